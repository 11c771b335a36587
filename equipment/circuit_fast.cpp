// The fast form of the main sweeps and group passes. Every rule (a node's rule in the
// passes, a link's or a jumper's rule in the sweeps) is a function of the marks and
// states of the nodes it reads only, so once applied it changes nothing more until one of
// those nodes changes. The passes keep a pending bit per rule, set whenever a node it
// reads changes, apply only pending rules and skip the visits where nothing is pending,
// in the literal order: the marks and states after every visit are those of the literal
// sweeps. A step whose passes start from exactly the marks, states and jumpers of the
// previous step reuses its result.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_rules.h"
#include "equipment/circuit_solver.h"

TCircuitFastStats CircuitFastStats;

namespace {

enum RuleKind : uint8_t { kNone, kExchange, kDirected, kJumperExchange };

struct Rule {
    int32_t A = 0; // node indices
    int32_t B = 0;
    RuleKind Kind = kNone;
    bool operator==(const Rule&) const = default;
};

// Per-node lists in one array each: the entries of node i are Start[i] .. Start[i + 1] - 1.
struct Lists {
    std::vector<int32_t> Start;
    std::vector<int32_t> Items;

    void Build(int32_t nodes, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
        Start.assign(static_cast<size_t>(nodes) + 2, 0);
        for (const auto& [node, item] : pairs) ++Start[static_cast<size_t>(node) + 1];
        for (size_t i = 1; i < Start.size(); ++i) Start[i] += Start[i - 1];
        Items.assign(pairs.size(), 0);
        std::vector<int32_t> fill(Start.begin(), Start.end() - 1);
        for (const auto& [node, item] : pairs)
            Items[static_cast<size_t>(fill[static_cast<size_t>(node)]++)] = item;
    }
};

struct Bits {
    std::vector<uint64_t> Words;

    void Assign(size_t count, bool set) { Words.assign(count / 64 + 1, set ? ~uint64_t{0} : 0); }
    bool Test(int32_t i) const { return (Words[static_cast<size_t>(i) >> 6] >> (i & 63) & 1) != 0; }
    void Set(int32_t i) { Words[static_cast<size_t>(i) >> 6] |= uint64_t{1} << (i & 63); }
    void Reset(int32_t i) { Words[static_cast<size_t>(i) >> 6] &= ~(uint64_t{1} << (i & 63)); }
    // First set bit in from..to, or to + 1.
    int32_t NextSet(int32_t from, int32_t to) const {
        if (from > to) return to + 1;
        size_t w = static_cast<size_t>(from) >> 6;
        uint64_t word = Words[w] & (~uint64_t{0} << (from & 63));
        const size_t last = static_cast<size_t>(to) >> 6;
        while (word == 0) {
            if (++w > last) return to + 1;
            word = Words[w];
        }
        const int32_t found = static_cast<int32_t>(w * 64) + std::countr_zero(word);
        return found <= to ? found : to + 1;
    }
    // Last set bit in from..to, or from - 1.
    int32_t PrevSet(int32_t from, int32_t to) const {
        if (from > to) return from - 1;
        size_t w = static_cast<size_t>(to) >> 6;
        uint64_t word = Words[w] & (~uint64_t{0} >> (63 - (to & 63)));
        const size_t first = static_cast<size_t>(from) >> 6;
        while (word == 0) {
            if (w == first) return from - 1;
            word = Words[--w];
        }
        const int32_t found = static_cast<int32_t>(w * 64) + 63 - std::countl_zero(word);
        return found >= from ? found : from - 1;
    }
};

struct FastSolver {
    // Compiled once per table.
    uint64_t Version = ~uint64_t{0};
    int32_t NodeCount = -1;
    int32_t LinkCount = -1;
    int32_t ReturnIndex = 0;
    std::vector<int32_t> Reads;  // per node: its parent (sweeping node) or sensed node, 0 none
    std::vector<uint8_t> Sweeps; // per node: 1 when its visit runs the sweeps (Prev > 0)
    std::vector<Rule> Rules;     // link rules, then this step's jumper rules
    Lists LinkRules;             // per node: the link rules that read it
    Lists Readers;               // per node: the other nodes whose node rule reads it
    // Jumper rules of this step: (node, rule position), and which nodes have any.
    std::vector<std::pair<int32_t, int32_t>> JumperReaders;
    std::vector<uint8_t> HasJumper;

    // Per step.
    TCircuitNode* Nodes = nullptr;
    Bits Pending;             // rules still to apply in the current sweep
    Bits PendingNext;         // rules behind the cursor, for the next sweep
    int32_t PendingCount = 0; // set bits of Pending outside a sweep
    int32_t NextCount = 0;    // set bits of PendingNext
    int32_t Cursor = -1;      // rule position being applied, -1 outside a sweep
    Bits NodePending;         // node rules to apply at their next visit

    // The last step's passes: what they started from and what they left.
    bool HaveLast = false;
    std::vector<uint32_t> Entry;
    std::vector<uint32_t> LastEntry;
    std::vector<uint32_t> LastExit;
    std::vector<Rule> LastJumpers;
    std::array<TCircuitGroup, kMaxCircuitGroups + 1> LastGroups{};
    uint8_t LastGroupCount = 0;
};

FastSolver Fast;

// Plus, Minus, R and Closed: everything a rule reads or writes. The passes move them
// between the nodes and locals as one word, so a rule never reads back a byte it just
// stored (a wide load after narrow stores waits for them to reach the cache).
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

TMarks LoadMarks(const TCircuitNode& n) {
    TMarks m;
    std::memcpy(&m, &n.Plus, sizeof m);
    return m;
}

void StoreMarks(TCircuitNode& n, const TMarks& m) {
    std::memcpy(&n.Plus, &m, sizeof m);
}

uint32_t MarksWord(const TCircuitNode& n) {
    uint32_t word;
    std::memcpy(&word, &n.Plus, sizeof word);
    return word;
}

void SetMarks(TCircuitNode& n, uint32_t word) {
    std::memcpy(&n.Plus, &word, sizeof word);
}

TCircuitNode& NodeAt(int32_t index) {
    return Fast.Nodes[index];
}

// A rule behind the cursor waits for the next sweep; one ahead runs in this one.
void MarkRule(int32_t position) {
    if (position <= Fast.Cursor) {
        if (!Fast.PendingNext.Test(position)) {
            Fast.PendingNext.Set(position);
            ++Fast.NextCount;
        }
    } else if (!Fast.Pending.Test(position)) {
        Fast.Pending.Set(position);
        ++Fast.PendingCount;
    }
}

// An exchange with an open end changes nothing, and in the passes only indicators open or
// close, so a rule whose ends are not both closed need not wait: if an end closes later,
// that change marks it again. A directed rule clears marks on open ends: it always waits.
bool BothClosed(int32_t a, int32_t b) {
    return NodeAt(a).Closed == 1 && NodeAt(b).Closed == 1;
}

bool NodeRuleCanChange(int32_t index) {
    const size_t i = static_cast<size_t>(index);
    if (Fast.Sweeps[i] == 0) return true;
    return Fast.Reads[i] != 0 && BothClosed(Fast.Reads[i], index);
}

void MarkLinkRule(int32_t position) {
    const Rule& rule = Fast.Rules[static_cast<size_t>(position)];
    if (rule.Kind == kDirected || BothClosed(rule.A, rule.B)) MarkRule(position);
}

// Marks what reads node `index` after it changed. The rule that changed it skips itself
// (`selfNode` for a node rule, `selfRule` for a link or jumper rule) when applying it once
// more would change nothing.
void NodeChanged(int32_t index, int32_t selfNode = -1, int32_t selfRule = -1) {
    if (index != selfNode && NodeRuleCanChange(index)) Fast.NodePending.Set(index);
    const size_t i = static_cast<size_t>(index);
    for (int32_t k = Fast.Readers.Start[i]; k < Fast.Readers.Start[i + 1]; ++k) {
        const int32_t reader = Fast.Readers.Items[static_cast<size_t>(k)];
        if (reader != selfNode && NodeRuleCanChange(reader)) Fast.NodePending.Set(reader);
    }
    for (int32_t k = Fast.LinkRules.Start[i]; k < Fast.LinkRules.Start[i + 1]; ++k) {
        const int32_t position = Fast.LinkRules.Items[static_cast<size_t>(k)];
        if (position != selfRule) MarkLinkRule(position);
    }
    if (Fast.HasJumper[i] != 0)
        for (const auto& [node, position] : Fast.JumperReaders)
            if (node == index && position != selfRule) MarkLinkRule(position);
}

// Applies `rule` to the nodes at indices a and b (possibly one node). Returns what it
// changed (bit 1 a, bit 2 b) and sets `settled` when applying it once more would change
// nothing.
template <typename RuleFn> unsigned ApplyPair(int32_t a, int32_t b, RuleFn rule, bool& settled) {
    if (a == b) {
        TMarks m = LoadMarks(NodeAt(a));
        if (rule(m, m) == 0) return 0;
        StoreMarks(NodeAt(a), m);
        TMarks again = m;
        settled = rule(again, again) == 0;
        return 1;
    }
    TMarks ma = LoadMarks(NodeAt(a));
    TMarks mb = LoadMarks(NodeAt(b));
    const unsigned changed = rule(ma, mb);
    if (changed == 0) return 0;
    if ((changed & 1) != 0) StoreMarks(NodeAt(a), ma);
    if ((changed & 2) != 0) StoreMarks(NodeAt(b), mb);
    settled = rule(ma, mb) == 0;
    return changed;
}

// The rules as function objects, so each application is inlined.
struct ExchangeFn {
    unsigned operator()(TMarks& a, TMarks& b) const { return Exchange(a, b); }
};

struct DirectedFn {
    unsigned operator()(TMarks& a, TMarks& b) const { return Directed(a, b); }
};

struct ExchangeBothWaysFn {
    unsigned operator()(TMarks& a, TMarks& b) const {
        const unsigned first = Exchange(a, b);
        const unsigned second = Exchange(b, a);
        return first | (second & 1) << 1 | (second & 2) >> 1;
    }
};

struct IndicatorFn {
    unsigned operator()(TMarks& n, TMarks& q) const { return Indicator(n, q); }
};

void Compile() {
    Fast.Version = CircuitTopologyVersion;
    Fast.NodeCount = CircuitNodeCount;
    Fast.LinkCount = CircuitLinkCount;
    Fast.ReturnIndex = FindCircuitNode(ReturnNode);
    const size_t nodes = static_cast<size_t>(CircuitNodeCount) + 1;
    Fast.Reads.assign(nodes, 0);
    Fast.Sweeps.assign(nodes, 0);
    std::vector<std::pair<int32_t, int32_t>> readers;
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) {
        const int32_t prev = CircuitNodes[static_cast<size_t>(i)].Prev;
        const int32_t reads = prev > 0 ? FindCircuitNode(prev) : IndicatorSource(prev);
        Fast.Reads[static_cast<size_t>(i)] = reads;
        Fast.Sweeps[static_cast<size_t>(i)] = prev > 0 ? 1 : 0;
        if (reads != 0 && reads != i) readers.emplace_back(reads, i);
    }
    Fast.Readers.Build(CircuitNodeCount, readers);
    Fast.Rules.assign(static_cast<size_t>(CircuitLinkCount), Rule{});
    std::vector<std::pair<int32_t, int32_t>> incident;
    for (int32_t l = 1; l <= CircuitLinkCount; ++l) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(l)];
        Rule rule{FindCircuitNode(link.FromId), FindCircuitNode(link.ToId), kNone};
        if (rule.A != 0 && rule.B != 0)
            rule.Kind = link.ToId == ReturnNode || link.Directed == 1 ? kDirected : kExchange;
        Fast.Rules[static_cast<size_t>(l - 1)] = rule;
        if (rule.Kind == kNone) continue;
        incident.emplace_back(rule.A, l - 1);
        if (rule.B != rule.A) incident.emplace_back(rule.B, l - 1);
    }
    Fast.LinkRules.Build(CircuitNodeCount, incident);
    Fast.HasJumper.assign(nodes, 0);
    Fast.JumperReaders.clear();
    Fast.HaveLast = false;
}

int32_t JumperEndNode(int32_t terminal) {
    if (terminal <= 0 || !CircuitHooks.TerminalNode) return 0;
    return CircuitHooks.TerminalNode(terminal);
}

// The jumper rules of this step, after the links, with the literal sweep's choices.
void AddJumperRules() {
    for (const auto& [node, position] : Fast.JumperReaders)
        Fast.HasJumper[static_cast<size_t>(node)] = 0;
    Fast.JumperReaders.clear();
    Fast.Rules.resize(static_cast<size_t>(Fast.LinkCount));
    const int32_t ret = Fast.ReturnIndex;
    for (int32_t j = 1; j <= JumperCount && j <= kMaxJumpers; ++j) {
        const int32_t a = JumperEndNode(Jumpers[static_cast<size_t>(j)].A);
        const int32_t b = JumperEndNode(Jumpers[static_cast<size_t>(j)].B);
        const int32_t ia = FindCircuitNode(a);
        const int32_t ib = FindCircuitNode(b);
        Rule rule;
        if (b == ReturnNode) {
            if (ia != 0 && ret != 0) rule = {ia, ret, kDirected};
        } else if (a == ReturnNode) {
            if (ib != 0 && ret != 0) rule = {ib, ret, kDirected};
        } else if (ia != 0 && ib != 0) {
            rule = {ia, ib, kJumperExchange};
        }
        const int32_t position = static_cast<int32_t>(Fast.Rules.size());
        Fast.Rules.push_back(rule);
        if (rule.Kind == kNone) continue;
        Fast.JumperReaders.emplace_back(rule.A, position);
        if (rule.B != rule.A) Fast.JumperReaders.emplace_back(rule.B, position);
        Fast.HasJumper[static_cast<size_t>(rule.A)] = 1;
        Fast.HasJumper[static_cast<size_t>(rule.B)] = 1;
    }
}

void ApplyRule(int32_t position) {
    const Rule& rule = Fast.Rules[static_cast<size_t>(position)];
    bool settled = false;
    unsigned changed = 0;
    switch (rule.Kind) {
    case kExchange:
        changed = ApplyPair(rule.A, rule.B, ExchangeFn{}, settled);
        break;
    case kDirected:
        changed = ApplyPair(rule.A, rule.B, DirectedFn{}, settled);
        break;
    case kJumperExchange:
        changed = ApplyPair(rule.A, rule.B, ExchangeBothWaysFn{}, settled);
        break;
    case kNone:
        return;
    }
    if (changed == 0) return;
    const int32_t self = settled ? position : -1;
    if ((changed & 1) != 0) NodeChanged(rule.A, -1, self);
    if ((changed & 2) != 0) NodeChanged(rule.B, -1, self);
}

bool ReturnNeedsSetting() {
    if (Fast.ReturnIndex == 0) return false;
    const TCircuitNode& ret = NodeAt(Fast.ReturnIndex);
    return ret.Closed != 1 || ret.Minus != 2;
}

// Whether a sweep would change anything now.
bool SweepHasWork() {
    return Fast.PendingCount > 0 || ReturnNeedsSetting();
}

// PropagateCircuit followed by ApplyJumpers, applying only the pending rules.
void Sweep() {
    if (ReturnNeedsSetting()) {
        TMarks ret = LoadMarks(NodeAt(Fast.ReturnIndex));
        ret.Closed = 1;
        ret.Minus = 2;
        StoreMarks(NodeAt(Fast.ReturnIndex), ret);
        NodeChanged(Fast.ReturnIndex);
    }
    std::vector<uint64_t>& words = Fast.Pending.Words;
    for (size_t w = 0; w < words.size(); ++w) {
        while (words[w] != 0) {
            const int bit = std::countr_zero(words[w]);
            words[w] &= words[w] - 1;
            const int32_t position = static_cast<int32_t>(w * 64) + bit;
            Fast.Cursor = position;
            ApplyRule(position);
        }
    }
    Fast.Cursor = -1;
    Fast.Pending.Words.swap(Fast.PendingNext.Words);
    Fast.PendingCount = Fast.NextCount;
    Fast.NextCount = 0;
}

void Visit(int32_t index) {
    const size_t i = static_cast<size_t>(index);
    if (Fast.NodePending.Test(index)) {
        Fast.NodePending.Reset(index);
        const int32_t reads = Fast.Reads[i];
        bool settled = false;
        if (Fast.Sweeps[i] != 0) {
            if (reads != 0) {
                const unsigned changed = ApplyPair(reads, index, ExchangeFn{}, settled);
                const int32_t self = settled ? index : -1;
                if ((changed & 1) != 0) NodeChanged(reads, self);
                if ((changed & 2) != 0) NodeChanged(index, self);
            }
        } else {
            if (ApplyPair(index, reads, IndicatorFn{}, settled) != 0)
                NodeChanged(index, settled ? index : -1);
        }
    }
    if (Fast.Sweeps[i] != 0 && SweepHasWork()) Sweep();
}

// The next visit in first..last that can change anything, or last + 1. With a sweep
// pending every sweeping node is such a visit.
int32_t NextVisit(int32_t from, int32_t last) {
    if (!SweepHasWork()) return Fast.NodePending.NextSet(from, last);
    for (int32_t i = from; i <= last; ++i)
        if (Fast.Sweeps[static_cast<size_t>(i)] != 0 || Fast.NodePending.Test(i)) return i;
    return last + 1;
}

int32_t PrevVisit(int32_t first, int32_t from) {
    if (!SweepHasWork()) return Fast.NodePending.PrevSet(first, from);
    for (int32_t i = from; i >= first; --i)
        if (Fast.Sweeps[static_cast<size_t>(i)] != 0 || Fast.NodePending.Test(i)) return i;
    return first - 1;
}

void ForwardPass(int32_t first, int32_t last) {
    for (int32_t i = NextVisit(first, last); i <= last; i = NextVisit(i + 1, last)) Visit(i);
}

void BackwardPass(int32_t first, int32_t last) {
    for (int32_t i = PrevVisit(first, last); i >= first; i = PrevVisit(first, i - 1)) Visit(i);
}

// True when this step's passes start where the last step's did; the marks it left are
// then the result.
bool SameStartAsLast() {
    const int32_t count = CircuitNodeCount;
    Fast.Entry.resize(static_cast<size_t>(count) + 1);
    for (int32_t i = 1; i <= count; ++i) Fast.Entry[static_cast<size_t>(i)] = MarksWord(NodeAt(i));
    const std::vector<Rule> jumpers(Fast.Rules.begin() + Fast.LinkCount, Fast.Rules.end());
    const bool same = Fast.HaveLast && Fast.Entry == Fast.LastEntry &&
                      jumpers == Fast.LastJumpers && CircuitGroupCount == Fast.LastGroupCount &&
                      std::memcmp(&CircuitGroups, &Fast.LastGroups, sizeof CircuitGroups) == 0;
    if (!same) {
        Fast.LastEntry.swap(Fast.Entry);
        Fast.LastJumpers = jumpers;
        Fast.LastGroupCount = CircuitGroupCount;
        Fast.LastGroups = CircuitGroups;
    }
    return same;
}

void RunPasses() {
    const int32_t count = CircuitNodeCount;
    Fast.Pending.Assign(Fast.Rules.size(), true);
    Fast.PendingNext.Assign(Fast.Rules.size(), false);
    // Bits past the last rule stay clear, so a sweep never runs a rule that is not there.
    const size_t rules = Fast.Rules.size();
    Fast.Pending.Words.back() = rules % 64 == 0 ? 0 : ~uint64_t{0} >> (64 - rules % 64);
    Fast.PendingCount = static_cast<int32_t>(rules);
    Fast.NextCount = 0;
    Fast.NodePending.Assign(static_cast<size_t>(count) + 1, false);
    for (int32_t i = 1; i <= count; ++i)
        if (NodeRuleCanChange(i)) Fast.NodePending.Set(i);
    Fast.Cursor = -1;
    for (int cycle = 0; cycle < 2; ++cycle) {
        ForwardPass(1, count);
        BackwardPass(1, count);
    }
    for (int g = 1; g <= CircuitGroupCount && g <= kMaxCircuitGroups; ++g) {
        const int32_t first = std::max<int32_t>(CircuitGroups[static_cast<size_t>(g)].First, 1);
        const int32_t last = std::min<int32_t>(CircuitGroups[static_cast<size_t>(g)].Last, count);
        ForwardPass(first, last);
        BackwardPass(first, last);
    }
}

} // namespace

void RunCircuitPassesFast() {
    if (Fast.Version != CircuitTopologyVersion || Fast.NodeCount != CircuitNodeCount ||
        Fast.LinkCount != CircuitLinkCount)
        Compile();
    Fast.Nodes = CircuitNodes.data();
    AddJumperRules();
    ++CircuitFastStats.Steps;
    const int32_t count = CircuitNodeCount;
    if (SameStartAsLast()) {
        ++CircuitFastStats.Reused;
        for (int32_t i = 1; i <= count; ++i)
            SetMarks(NodeAt(i), Fast.LastExit[static_cast<size_t>(i)]);
        return;
    }
    RunPasses();
    Fast.LastExit.resize(static_cast<size_t>(count) + 1);
    for (int32_t i = 1; i <= count; ++i)
        Fast.LastExit[static_cast<size_t>(i)] = MarksWord(NodeAt(i));
    Fast.HaveLast = true;
}

void ResetCircuitPassesFast() {
    Fast = FastSolver{};
    CircuitFastStats = {};
}
