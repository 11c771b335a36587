// The fast form of the main sweeps. A link or jumper rule is a function of the marks
// and states of its two ends only, so once it has been applied without effect it stays
// without effect until one of its ends changes. The sweeps here keep, per rule, a
// pending bit set whenever an end changes, and apply in each sweep only the pending
// rules, in the same order as the full sweep: the marks and states after every visit
// are those of the literal sweeps.
#include <algorithm>
#include <bit>
#include <vector>

#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_rules.h"
#include "equipment/circuit_solver.h"

namespace {

enum RuleKind : uint8_t { kNone, kExchange, kDirected, kJumperExchange };

struct Rule {
    int32_t A = 0; // node indices
    int32_t B = 0;
    RuleKind Kind = kNone;
};

struct FastSolver {
    uint64_t Version = ~uint64_t{0};
    int32_t NodeCount = -1;
    int32_t LinkCount = 0;
    std::vector<Rule> Rules; // positions 0..LinkCount-1 links, then jumpers
    // Rules touching each node index (links only), as offsets into Incident.
    std::vector<int32_t> IncidentStart;
    std::vector<int32_t> Incident;
    // Jumper rules touching a node: (node index, rule position); rebuilt every step.
    std::vector<std::pair<int32_t, int32_t>> JumperIncident;
    std::vector<uint64_t> Pending;
    std::vector<uint64_t> PendingNext;
    int32_t Cursor = -1; // rule position being applied, -1 outside a sweep
    int32_t ReturnIndex = 0;
};

FastSolver Fast;

uint32_t Pack(const TCircuitNode& n) {
    return static_cast<uint32_t>(n.Plus) | static_cast<uint32_t>(n.Minus) << 8 |
           static_cast<uint32_t>(n.Closed) << 16;
}

void SetBit(std::vector<uint64_t>& bits, int32_t position) {
    bits[static_cast<size_t>(position) >> 6] |= uint64_t{1} << (position & 63);
}

// A rule behind the cursor waits for the next sweep; one ahead runs in this one.
void MarkRule(int32_t position) {
    if (position <= Fast.Cursor) {
        SetBit(Fast.PendingNext, position);
    } else {
        SetBit(Fast.Pending, position);
    }
}

void NodeChanged(int32_t index) {
    const size_t i = static_cast<size_t>(index);
    for (int32_t k = Fast.IncidentStart[i]; k < Fast.IncidentStart[i + 1]; ++k)
        MarkRule(Fast.Incident[static_cast<size_t>(k)]);
    for (const auto& [node, position] : Fast.JumperIncident)
        if (node == index) MarkRule(position);
}

void BuildLinks() {
    Fast.Version = CircuitTopologyVersion;
    Fast.NodeCount = CircuitNodeCount;
    Fast.LinkCount = CircuitLinkCount;
    Fast.Rules.assign(static_cast<size_t>(CircuitLinkCount), Rule{});
    std::vector<int32_t> degree(static_cast<size_t>(CircuitNodeCount) + 2, 0);
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
        Rule rule{FindCircuitNode(link.FromId), FindCircuitNode(link.ToId), kNone};
        if (rule.A != 0 && rule.B != 0)
            rule.Kind = link.ToId == ReturnNode || link.Directed == 1 ? kDirected : kExchange;
        Fast.Rules[static_cast<size_t>(i - 1)] = rule;
        if (rule.Kind == kNone) continue;
        ++degree[static_cast<size_t>(rule.A)];
        if (rule.B != rule.A) ++degree[static_cast<size_t>(rule.B)];
    }
    Fast.IncidentStart.assign(static_cast<size_t>(CircuitNodeCount) + 2, 0);
    for (int32_t n = 0; n <= CircuitNodeCount; ++n)
        Fast.IncidentStart[static_cast<size_t>(n) + 1] =
            Fast.IncidentStart[static_cast<size_t>(n)] + degree[static_cast<size_t>(n)];
    Fast.Incident.assign(static_cast<size_t>(Fast.IncidentStart.back()), 0);
    std::vector<int32_t> fill(Fast.IncidentStart.begin(), Fast.IncidentStart.end() - 1);
    for (int32_t p = 0; p < CircuitLinkCount; ++p) {
        const Rule& rule = Fast.Rules[static_cast<size_t>(p)];
        if (rule.Kind == kNone) continue;
        Fast.Incident[static_cast<size_t>(fill[static_cast<size_t>(rule.A)]++)] = p;
        if (rule.B != rule.A)
            Fast.Incident[static_cast<size_t>(fill[static_cast<size_t>(rule.B)]++)] = p;
    }
}

int32_t JumperEndNode(int32_t terminal) {
    if (terminal <= 0 || !CircuitHooks.TerminalNode) return 0;
    return CircuitHooks.TerminalNode(terminal);
}

// The jumper rules of this step, after the links, with the literal sweep's choices.
void BuildJumpers() {
    Fast.Rules.resize(static_cast<size_t>(Fast.LinkCount));
    Fast.JumperIncident.clear();
    const int32_t ret = FindCircuitNode(ReturnNode);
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
        Fast.JumperIncident.emplace_back(rule.A, position);
        if (rule.B != rule.A) Fast.JumperIncident.emplace_back(rule.B, position);
    }
    const size_t words = (Fast.Rules.size() + 63) / 64 + 1;
    Fast.Pending.assign(words, 0);
    Fast.PendingNext.assign(words, 0);
    Fast.ReturnIndex = ret;
}

TCircuitNode& NodeAt(int32_t index) {
    return CircuitNodes[static_cast<size_t>(index)];
}

void ApplyRule(const Rule& rule) {
    TCircuitNode& a = NodeAt(rule.A);
    TCircuitNode& b = NodeAt(rule.B);
    const uint32_t beforeA = Pack(a);
    const uint32_t beforeB = Pack(b);
    switch (rule.Kind) {
    case kExchange:
        ExchangeRule(a, b);
        break;
    case kDirected:
        DirectedRule(a, b);
        break;
    case kJumperExchange:
        ExchangeRule(a, b);
        ExchangeRule(b, a);
        break;
    case kNone:
        return;
    }
    if (Pack(a) != beforeA) NodeChanged(rule.A);
    if (rule.B != rule.A && Pack(b) != beforeB) NodeChanged(rule.B);
}

// PropagateCircuit followed by ApplyJumpers, applying only the pending rules.
void Sweep() {
    if (Fast.ReturnIndex != 0) {
        TCircuitNode& ret = NodeAt(Fast.ReturnIndex);
        const uint32_t before = Pack(ret);
        ret.Closed = 1;
        ret.Minus = 2;
        if (Pack(ret) != before) NodeChanged(Fast.ReturnIndex);
    }
    const size_t words = Fast.Pending.size();
    for (size_t w = 0; w < words; ++w) {
        while (Fast.Pending[w] != 0) {
            const int bit = std::countr_zero(Fast.Pending[w]);
            Fast.Pending[w] &= Fast.Pending[w] - 1;
            const int32_t position = static_cast<int32_t>(w * 64 + static_cast<size_t>(bit));
            Fast.Cursor = position;
            ApplyRule(Fast.Rules[static_cast<size_t>(position)]);
        }
    }
    Fast.Cursor = -1;
    Fast.Pending.swap(Fast.PendingNext);
}

void Visit(int32_t index) {
    TCircuitNode& n = NodeAt(index);
    if (n.Prev > 0) {
        const int32_t parent = FindCircuitNode(n.Prev);
        if (parent != 0) {
            TCircuitNode& p = NodeAt(parent);
            const uint32_t beforeP = Pack(p);
            const uint32_t beforeN = Pack(n);
            ExchangeRule(p, n);
            if (Pack(p) != beforeP) NodeChanged(parent);
            if (parent != index && Pack(n) != beforeN) NodeChanged(index);
        }
        Sweep();
    } else {
        const uint32_t before = Pack(n);
        IndicatorRule(n);
        if (Pack(n) != before) NodeChanged(index);
    }
}

} // namespace

void RunCircuitPassesFast() {
    if (Fast.Version != CircuitTopologyVersion || Fast.NodeCount != CircuitNodeCount ||
        Fast.LinkCount != CircuitLinkCount)
        BuildLinks();
    BuildJumpers();
    // Everything before the passes may have changed: the first sweep applies every rule.
    for (size_t p = 0; p < Fast.Rules.size(); ++p) SetBit(Fast.Pending, static_cast<int32_t>(p));
    Fast.Cursor = -1;
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int32_t i = 1; i <= CircuitNodeCount; ++i) Visit(i);
        for (int32_t i = CircuitNodeCount; i >= 1; --i) Visit(i);
    }
    for (int g = 1; g <= CircuitGroupCount && g <= kMaxCircuitGroups; ++g) {
        const int32_t first = std::max<int32_t>(CircuitGroups[static_cast<size_t>(g)].First, 1);
        const int32_t last =
            std::min<int32_t>(CircuitGroups[static_cast<size_t>(g)].Last, CircuitNodeCount);
        for (int32_t i = first; i <= last; ++i) Visit(i);
        for (int32_t i = last; i >= first; --i) Visit(i);
    }
}
