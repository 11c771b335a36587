// The fast passes' compiled form of the circuit, shared by the passes and by the re-solve
// that starts from the last step's passes: the rules over node indices, who reads each
// node, and the trace of the last passes.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "equipment/circuit.h"
#include "equipment/circuit_rules.h"

namespace circuit_fast {

// Plus, Minus, R and Closed: everything a rule reads or writes, one 32-bit word per node.
struct TMarks {
    uint8_t Plus = 0;
    uint8_t Minus = 0;
    uint8_t R = 0;
    uint8_t Closed = 0;
};
static_assert(sizeof(TMarks) == 4 &&
              offsetof(TCircuitNode, Minus) == offsetof(TCircuitNode, Plus) + 1 &&
              offsetof(TCircuitNode, R) == offsetof(TCircuitNode, Plus) + 2 &&
              offsetof(TCircuitNode, Closed) == offsetof(TCircuitNode, Plus) + 3);
static_assert(std::endian::native == std::endian::little);

inline uint32_t MarksWord(const TCircuitNode& n) {
    uint32_t word;
    std::memcpy(&word, &n.Plus, sizeof word);
    return word;
}

inline void SetMarks(TCircuitNode& n, uint32_t word) {
    std::memcpy(&n.Plus, &word, sizeof word);
}

// The rules, each on two nodes a and b or on one node read twice (a node that is its
// own parent or senses itself).
enum Form : uint8_t {
    kExchangeForm,  // Exchange(a, b)
    kDirectedForm,  // Directed(a, b)
    kBothWaysForm,  // a jumper: Exchange(a, b), then Exchange(b, a)
    kIndicatorForm, // node b is the indicator of node a: Indicator(b, a)
    kSelf = 4,      // added to a form: a and b are one node
    kNoRule = 8,    // changes nothing
    kFormCount = 9,
};

struct ExchangeFn {
    unsigned operator()(TMarks& a, TMarks& b) const { return Exchange(a, b); }
};

struct DirectedFn {
    unsigned operator()(TMarks& a, TMarks& b) const { return Directed(a, b); }
};

struct BothWaysFn {
    unsigned operator()(TMarks& a, TMarks& b) const {
        const unsigned first = Exchange(a, b);
        const unsigned second = Exchange(b, a);
        return first | (second & 1) << 1 | (second & 2) >> 1;
    }
};

struct IndicatorFn {
    unsigned operator()(TMarks& q, TMarks& n) const { return Indicator(n, q) != 0 ? 2 : 0; }
};

// Applies a rule to the marks of a and b in place; what changed, bit 1 a, bit 2 b. For
// one node (kSelf) only `a` is used and bit 1 tells.
inline unsigned ApplyForm(uint8_t form, TMarks& a, TMarks& b) {
    auto apply = [&](auto rule) -> unsigned {
        if ((form & kSelf) != 0) return rule(a, a) != 0 ? 1 : 0;
        return rule(a, b);
    };
    if (form == kNoRule) return 0;
    switch (form & 3) {
    case kExchangeForm:
        return apply(ExchangeFn{});
    case kDirectedForm:
        return apply(DirectedFn{});
    case kBothWaysForm:
        return apply(BothWaysFn{});
    default:
        return apply(IndicatorFn{});
    }
}

// A rule: its form over node indices a and b.
struct Rule {
    int32_t A = 0;
    int32_t B = 0;
    uint8_t Form = kNoRule;
    bool operator==(const Rule&) const = default;
};

inline Rule MakeRule(int32_t a, int32_t b, uint8_t form) {
    return {a, b, static_cast<uint8_t>(a == b ? form | kSelf : form)};
}

// The rule of node i in the passes is its form over (A, i).
enum NodeFlags : uint8_t {
    kSweeps = 1,
    kHasLinks = 2,
    kHasJumper = 4,
    kReturn = 8,
    kWatched = kHasLinks | kHasJumper | kReturn, // what the first pass marks on a change
};
struct NodeRule {
    int32_t A = 0;
    uint8_t Form = kNoRule;
    uint8_t Flags = 0;
};

// A rule that reads a node: `Target` is the node whose rule it is, or the rule's position
// in the sweep.
struct Reader {
    int32_t Target = 0;
    Rule Of;
};

// Per-node lists in one array each: the entries of node i are Start[i] .. Start[i + 1] - 1.
struct Readers {
    std::vector<int32_t> Start;
    std::vector<Reader> Items;

    void Build(int32_t nodes, const std::vector<std::pair<int32_t, Reader>>& pairs) {
        Start.assign(static_cast<size_t>(nodes) + 2, 0);
        for (const auto& [node, item] : pairs) ++Start[static_cast<size_t>(node) + 1];
        for (size_t i = 1; i < Start.size(); ++i) Start[i] += Start[i - 1];
        Items.assign(pairs.size(), Reader{});
        std::vector<int32_t> fill(Start.begin(), Start.end() - 1);
        for (const auto& [node, item] : pairs)
            Items[static_cast<size_t>(fill[static_cast<size_t>(node)]++)] = item;
    }
};

// One pass of the passes' order: node indices First..Last, the first of them (or the last,
// going backward) being visit number Base.
struct PassRange {
    int32_t First = 1;
    int32_t Last = 0;
    int32_t Base = 0;
    bool Forward = true;
};

// What the last passes did, as every node's changes in time. A time is a visit's number
// times Stride plus the slot within the visit: 0 the node's rule, 1 setting the return
// node, 2 + p the sweep's rule p.
struct Trace {
    bool Valid = false;
    uint64_t Stride = 0;
    std::vector<PassRange> Passes;
    int32_t Visits = 0;
    std::vector<uint32_t> Entry; // the marks the traced passes started from
    // Node v's changes, in time order, at v * Cap .. v * Cap + Counts[v] - 1.
    int32_t Cap = 8;
    std::vector<uint64_t> Times;
    std::vector<uint32_t> Words;
    std::vector<uint16_t> Counts;
    bool Overflow = false; // a node changed more than Cap times
};

// Working space of a re-solve, sized per table and left clean after each.
struct RerunSpace {
    std::vector<uint8_t> Differs;  // per node: its marks differ from the traced ones
    std::vector<uint32_t> Now;     // and are these
    std::vector<uint8_t> Watched;  // per node: its traced changes are being followed
    std::vector<uint16_t> WatchAt; // the next of them
    std::vector<uint8_t> Initial;  // per node: its entry marks changed
    std::vector<int32_t> Touched;  // nodes whose marks were worked out again
    std::vector<uint8_t> IsTouched;
    std::vector<int32_t> WatchList;
    std::vector<uint64_t> Heap;
    // What each touched node's marks became, and when; chained per node in time order.
    struct Note {
        uint64_t Time;
        uint32_t Word;
        uint8_t Differs;
        int32_t Next;
    };
    std::vector<Note> Notes;
    std::vector<int32_t> FirstNote;
    std::vector<int32_t> LastNote;
    std::vector<uint64_t> NewTimes; // the rebuilt changes, Cap per touched node
    std::vector<uint32_t> NewWords;
    std::vector<uint16_t> NewCounts;
    std::vector<uint32_t> NewExit;
};

struct FastSolver {
    // Compiled once per table.
    uint64_t Version = ~uint64_t{0};
    int32_t NodeCount = -1;
    int32_t LinkCount = -1;
    int32_t ReturnIndex = 0;
    std::vector<NodeRule> NodeRules;
    // The nearest sweeping node at or after / at or before each index (N + 1 / 0 if none).
    std::vector<int32_t> NextSweeper;
    std::vector<int32_t> PrevSweeper;
    std::vector<Rule> Rules;          // link rules, then this step's jumper rules
    Readers NodeReaders;              // per node: the node rules that read it
    std::vector<int32_t> FirstReader; // per node: the lowest node whose rule reads it
    Readers LinkReaders;              // per node: the link rules that read it
    // Jumper rules of this step: (node, rule position).
    std::vector<std::pair<int32_t, int32_t>> JumperReaders;

    // Per step: the marks being worked on, their codes and the pending bits.
    std::vector<uint32_t> Marks;
    std::vector<uint8_t> Codes;
    std::vector<uint64_t> Pending;     // rules still to apply in the current sweep
    std::vector<uint64_t> PendingNext; // rules behind the cursor, for the next sweep
    std::vector<uint64_t> NodePending; // node rules to apply at their next visit
    // In the first pass: nodes that changed after some reader's visit, and when last.
    std::vector<int32_t> Late;
    std::vector<int32_t> LatePos;

    // The last step's passes: what they started from (with codes) and what they left.
    bool HaveLast = false;
    std::vector<uint32_t> LastEntry;
    std::vector<uint8_t> LastEntryCodes;
    std::vector<uint32_t> LastExit;
    std::vector<Rule> LastJumpers;
    std::array<TCircuitGroup, kMaxCircuitGroups + 1> LastGroups{};
    uint8_t LastGroupCount = 0;
    std::vector<int32_t> Changed; // nodes whose entry marks differ from the last step's

    Trace Last;
    RerunSpace Space;
    int RerunSkip = 0;    // steps left that solve in full after a re-solve gave up
    int RerunBackoff = 0; // how many the last give-up left
};

// Applies a rule to two nodes' marks in place by the fast passes' tables; what changed,
// bit 1 a, bit 2 b. For one node (kSelf) pass its marks as both.
unsigned ApplyToMarks(uint8_t form, uint32_t& a, uint32_t& b);

// The passes' order for the current groups, and the visit time stride for the rules.
void PlanPasses(FastSolver& f);
// Sizes the trace and the re-solve's space for the compiled table.
void SizeRerun(FastSolver& f);
// Works out the passes from the traced ones when only the entry marks of f.Changed differ
// (f.LastEntry holds the new ones): only the rule applications that read a node whose
// marks differ from the traced run are applied again. Leaves the result in f.LastExit
// and the trace of the new passes; false, with nothing changed, when it gave up.
bool RerunPasses(FastSolver& f);

} // namespace circuit_fast
