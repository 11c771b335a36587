// Loader of circuit tables written in the compact list notations. docs/circuit-notation.md
// describes every form; in short:
//
//   # comment                      blank lines and lines from '#' on are ignored
//   group begin | group end        opens / closes the next circuit group at the node count
//   group N [M...] begin [next]    numbered groups: First of each := node count (+1 with
//   group N [M...] end             next), Last := node count; groups may share a range and
//                                  be written in any order; all of 1..highest must exist
//   nodes: ENTRY; ENTRY; ... .     node entries, in build order, on this and later lines,
//                                  ended by a full stop (a group mark may stand as an entry)
//   rows: [page N]                 then one node a line: Id Parent [marks]
//   chains:                        then one run of nodes a line: P: a > b(marks) > c,
//                                  =a > b (a is its own parent) or -P: a (senses P)
//   runs:                          then one run a line in the run notation (below)
//   links: A-B; A>B; A->B ... .    links: '-' passes Directed 0, '>' and '->' pass 1
//   timing COIL DELAY [hold NODE]  release delay (solves) and hold node of a coil
//   quirk absent ID...             ids the data names on purpose though nothing has them
//   quirk repeat ID...             ids the data adds twice on purpose
//
// A node entry is Id<Prev followed by blank-separated attributes that differ from the
// defaults: L<n> load, open, on<coil>, off<coil>, g<n> click gain, ctl<id>(p,q,...)
// control contact closed at the listed positions (-2..13), and the drawing marks
// nodraw, both and drawn(s,...).
//
// Row and chain marks are words: open, load N, click N, on C, off C, ctl K at p,q; in a
// chain they stand in parentheses after the node, separated by ';', and closed and
// breaker are allowed too. Rows and chains also take the drawing marks nodraw, both and
// drawn p,q, and a "page N" line among rows draws the rows after it that have none
// on page N. A row's node starts closed unless marked open; a chain's starts closed
// unless it has a coil or a control (then open), open and closed saying otherwise.
//
// After the last line every parent, coil, hold node and link end must name a node,
// every control must be a cab control (when the caller says which are), no id may be
// added twice, no parents may run in a circle and every group must be closed, unless a
// quirk line names the id. Each fault is a load error "FILE:LINE: reason"; a number is
// read through its kind of column in the field table ("circuit.txt": node, parent, coil,
// control, position, load, click, page, link, group, delay, hold, variant, digit,
// place), so one off its range reads "FILE:LINE: load=300 вне 0..255". A last line cut
// inside is named and left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TCircuitNotationNode {
    int32_t Id = 0;
    int32_t Prev = 0;
    uint8_t R = 0;
    uint8_t Closed = 1;
    int32_t DependZ = 0;
    int32_t DependO = 0;
    uint8_t ClickGain = 0;
    int32_t Sw = 0;
    std::vector<int> Positions; // control positions in which the contact is closed
    bool NoDraw = false;
    bool BothSheets = false;
    std::vector<int> Sheets; // drawn(...) list
    int32_t TwinOf = 0;      // the node this one was derived from (run notation)
    size_t Line = 0;         // where the table writes it
};

// What the unit states of its table: a file that loads other counts is cut or damaged.
// -1 = not stated.
struct TCircuitCounts {
    int32_t Nodes = -1;   // nodes the file adds
    int32_t Links = -1;   // links the file adds
    int32_t Groups = -1;  // CircuitGroupCount after the file
    int32_t Timings = -1; // timing lines
};

struct TCircuitLoadOptions {
    // When set, a control a contact names must pass it (or be declared absent).
    std::function<bool(int32_t)> IsControl;
    TCircuitCounts Counts;
    int Variant = 0; // which "variant N" stretches are read
};

// Called after each node is added (its control positions written), with its index,
// so a unit can draw its segments or write what the table cannot say.
using TCircuitNodeAdded = std::function<void(const TCircuitNotationNode&, int32_t index)>;

// Feeds the table to the circuit builders in list order. Malformed entries are reported
// through AddLoadError with the source name and line and skipped; false when the file
// cannot be read or any entry was malformed.
bool LoadCircuitNotation(std::string_view fileName, const TCircuitNodeAdded& onNode = {},
                         const TCircuitLoadOptions& options = {});
bool LoadCircuitNotationLines(const std::vector<std::string>& lines, std::string_view source,
                              const TCircuitNodeAdded& onNode = {},
                              const TCircuitLoadOptions& options = {});

// A unit's table at start: any fault ends the start. Throws std::runtime_error naming
// the first fault (file, line, reason) and how many there are; all are load errors.
void LoadUnitCircuit(std::string_view fileName, const TCircuitNodeAdded& onNode,
                     const TCircuitLoadOptions& options);

// Parses one node entry ("3112<1 open ctl31(1)"); false with `error` set when malformed.
bool ParseCircuitNodeEntry(std::string_view entry, TCircuitNotationNode& node, std::string& error);
// Parses one row ("125134 1811 open on 12501 click 10").
bool ParseCircuitNodeRow(std::string_view row, TCircuitNotationNode& node, std::string& error);
// Parses one chain ("- 3112: 3 > 6 > 22010(on 32310; click 5)") into its nodes in order.
bool ParseCircuitNodeChain(std::string_view chain, std::vector<TCircuitNotationNode>& nodes,
                           std::string& error);
