// Loader of circuit tables written in the compact list notations:
//
//   # comment                      blank lines and lines from '#' on are ignored
//   group begin | group end        opens / closes a circuit group at the node count
//   nodes: ENTRY; ENTRY; ...       node entries, in build order, on this and later lines
//   rows:                          then one node a line: Id Parent [marks]
//   chains:                        then one run of nodes a line: P: a > b(marks) > c,
//                                  =a > b (a is its own parent) or -P: a (senses P)
//   links: A-B; A>B; A->B ...      links: '-' passes Directed 0, '>' and '->' pass 1;
//                                  separated by ';', ',' or blanks
//   timing COIL DELAY [hold NODE]  release delay (solves) and hold node of a coil
//
// A node entry is Id<Prev followed by blank-separated attributes that differ from the
// defaults: L<n> load, open, on<coil>, off<coil>, g<n> click gain, ctl<id>(p,q,...)
// control contact closed at the listed positions (-2..13), and the drawing marks
// nodraw, both and drawn(s,...). A list may end with a full stop.
//
// Row and chain marks are words: open, load N, click N, on C, off C, ctl K at p,q; in a
// chain they stand in parentheses after the node, separated by ';', and closed and
// breaker are allowed too. A row's node starts closed unless marked open; a chain's
// starts closed unless it has a coil or a control (then open), open and closed saying
// otherwise.
#pragma once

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
};

// Called after each node is added (its control positions written), with its index,
// so a unit can draw its segments or write what the table cannot say.
using TCircuitNodeAdded = std::function<void(const TCircuitNotationNode&, int32_t index)>;

// Feeds the table to the circuit builders in list order. Malformed entries are reported
// through AddLoadError with the source name and line and skipped; false when the file
// cannot be read or any entry was malformed.
bool LoadCircuitNotation(std::string_view fileName, const TCircuitNodeAdded& onNode = {});
bool LoadCircuitNotationLines(const std::vector<std::string>& lines, std::string_view source,
                              const TCircuitNodeAdded& onNode = {});

// Parses one node entry ("3112<1 open ctl31(1)"); false with `error` set when malformed.
bool ParseCircuitNodeEntry(std::string_view entry, TCircuitNotationNode& node, std::string& error);
// Parses one row ("125134 1811 open on 12501 click 10").
bool ParseCircuitNodeRow(std::string_view row, TCircuitNotationNode& node, std::string& error);
// Parses one chain ("- 3112: 3 > 6 > 22010(on 32310; click 5)") into its nodes in order.
bool ParseCircuitNodeChain(std::string_view chain, std::vector<TCircuitNotationNode>& nodes,
                           std::string& error);
