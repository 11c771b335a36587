// The run notation of circuit tables and the twin sections derived from a recorded
// block (docs/circuit-notation.md).
//
//   runs: [page N]                 then one run a line; "page N" lines set the page the
//                                  following runs are drawn on
//   - P: a > b (marks) > c         a with parent P, b with parent a, ...; P may be "own"
//                                  (a is its own parent)
// Marks, in parentheses and separated by ';': control C: p, q | on K | off K | click G |
// load [N] | open | closed | pN (drawn on page N too) | no segments | ret (a link to 999)
// | => X (a directed link) | <> X (a plain link). A node starts closed unless it has a
// control, a coil or open. Its links follow it in the order written.
//
//   twin begin | twin end          record the calls between them (nodes, links, groups)
//   twin build                     build the twin of the recorded block here
//   twin digit D E                 the section digit D becomes E (default 1 2)
//   twin place N ID...             these ids carry the digit in place N from the right
//                                  (default: the last place)
//   twin pair ID TWIN ...          explicit twins
//   twin none ID...                block nodes without twin (left out, with links
//                                  between two such nodes)
//   twin control C D ...           control C of a block node is D in the twin
//   twin swap A B                  a reference to A that has no twin names B, and back
//   twin plain ID                  the twin of ID drops its control and starts closed
//   twin group G H                 the block's group G is group H in the twin
//   twin page P Q                  drawing on page P is on page Q in the twin
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/circuit_notation.h"

struct TGroupMark {
    std::vector<int> Numbers; // empty: the unnumbered form
    bool Begin = false;
    bool Next = false; // First := node count + 1
};

// Parses "group [N...] begin [next]" or "group [N...] end". Here and below, a number
// off its column of the field table throws std::runtime_error (circuit_notation::Number).
bool ParseGroupMark(std::string_view text, TGroupMark& mark);

// Where the notation loader takes what a run or a twin block builds.
class TCircuitSink {
public:
    virtual void AddNode(TCircuitNotationNode node, size_t line) = 0;
    virtual void AddLink(int32_t from, int32_t to, uint8_t directed, size_t line) = 0;
    virtual void ApplyGroup(const TGroupMark& mark, size_t line) = 0;
    virtual void Fail(size_t line, const std::string& message) = 0;

protected:
    ~TCircuitSink() = default;
};

struct TRunLink {
    size_t After; // index of the run's node it follows
    int32_t From, To;
    uint8_t Directed;
};

// Parses one run. `page` (0: none) is the page its nodes are drawn on.
bool ParseCircuitRun(std::string_view run, int page, std::vector<TCircuitNotationNode>& nodes,
                     std::vector<TRunLink>& links, std::string& error);

class TTwinBlock {
public:
    // A "twin ..." statement (without the word twin); false with `error` when malformed.
    bool Statement(std::string_view text, size_t line, TCircuitSink& sink, std::string& error);
    bool Recording() const { return recording_; }
    void Node(const TCircuitNotationNode& node);
    void Link(int32_t from, int32_t to, uint8_t directed, size_t line);
    void Group(const TGroupMark& mark, size_t line);
    // At the end of the table: a block still recording is an error.
    void Finish(TCircuitSink& sink) const;

private:
    enum class Kind { Node, Link, Group };
    struct TCall {
        Kind What = Kind::Node;
        TCircuitNotationNode Node;
        int32_t From = 0, To = 0;
        uint8_t Directed = 0;
        TGroupMark Mark;
        size_t Line = 0;
    };
    int32_t TwinId(int32_t id, std::string& error) const;
    int32_t Reference(int32_t id) const; // a parent or link end in the twin
    void Build(TCircuitSink& sink);

    bool recording_ = false;
    size_t begunAt_ = 0;
    std::vector<TCall> calls_;
    int digit_ = 1, twinDigit_ = 2;
    std::map<int32_t, int> place_;
    std::map<int32_t, int32_t> pairs_, controls_, swaps_;
    std::map<int, int> groups_, pages_;
    std::set<int32_t> none_, plain_;
    std::map<int32_t, int32_t> twins_, back_; // block id -> twin, twin -> block id
};
