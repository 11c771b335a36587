// The fast form of the main sweeps and group passes. Every rule (a node's rule in the
// passes, a link's or a jumper's rule in the sweeps) is a function of the marks of the
// nodes it reads only, so a rule that would change nothing now changes nothing until one
// of those nodes changes. The passes keep a pending bit per rule, set when applying it
// would change something, and apply only pending rules, in the literal order: the marks
// after every visit are those of the literal sweeps. Marks are small codes and the rules'
// effects are looked up in tables made by applying the rules. A step whose passes start
// from exactly the marks, jumpers and groups of the previous step reuses its result; one
// where only some nodes' starting marks differ re-solves from the trace of the previous
// passes (circuit_rerun.cpp), and the full passes run when that would cost more.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "equipment/circuit.h"
#include "equipment/circuit_fast_tables.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_rules.h"
#include "equipment/circuit_solver.h"

TCircuitFastStats CircuitFastStats;

namespace {

// The most steps that solve in full after re-solves gave up one after another.
constexpr int kMaxRerunBackoff = 32;

using namespace circuit_fast;

uint16_t BaseOutcome(uint8_t form, int ca, int cb) {
    if (form == kNoRule) return static_cast<uint16_t>(ca | cb << 5);
    if (ca == kOddCode || cb == kOddCode) return kApplyToSee;
    uint16_t first = 0;
    for (uint32_t r : {1u, 200u}) {
        const uint32_t wa = CodeWord(ca) | (ca / 6 % 2 != 0 ? r << 16 : 0);
        const uint32_t wb = CodeWord(cb) | (cb / 6 % 2 != 0 ? r << 16 : 0);
        TMarks a = std::bit_cast<TMarks>(wa);
        TMarks b = std::bit_cast<TMarks>(wb);
        const unsigned changed = ApplyForm(form, a, b);
        const uint32_t na = std::bit_cast<uint32_t>(a);
        const uint32_t nb = std::bit_cast<uint32_t>(b);
        if (CodeOf(na) == kOddCode || CodeOf(nb) == kOddCode || ((na ^ wa) & kRMask) != 0 ||
            ((nb ^ wb) & kRMask) != 0)
            return kApplyToSee;
        const uint16_t outcome = static_cast<uint16_t>(CodeOf(na) | CodeOf(nb) << 5 |
                                                       ((changed & 1) != 0 ? kChangesA : 0) |
                                                       ((changed & 2) != 0 ? kChangesB : 0));
        if (r == 1)
            first = outcome;
        else if (outcome != first)
            return kApplyToSee;
    }
    return first;
}

// With kStays when applying the rule once more would change something again.
uint16_t OutcomeOf(uint8_t form, int ca, int cb) {
    const uint16_t outcome = BaseOutcome(form, ca, cb);
    if ((outcome & kApplyToSee) != 0 || (outcome & (kChangesA | kChangesB)) == 0) return outcome;
    const int na = outcome & 31;
    const int nb = (form & kSelf) != 0 ? na : outcome >> 5 & 31;
    const uint16_t again = BaseOutcome(form, na, nb);
    const bool stays = (again & (kApplyToSee | kChangesA | kChangesB)) != 0;
    return static_cast<uint16_t>(outcome | (stays ? kStays : 0));
}

const TOutcomes& Outcomes() {
    static const TOutcomes outcomes = [] {
        TOutcomes o{};
        for (int form = 0; form < kFormCount; ++form)
            for (int ca = 0; ca < kCodes; ++ca)
                for (int cb = 0; cb < kCodes; ++cb)
                    o[static_cast<size_t>(form)][static_cast<size_t>(ca * kCodes + cb)] =
                        OutcomeOf(static_cast<uint8_t>(form), ca, cb);
        return o;
    }();
    return outcomes;
}

// Whether the return node needs setting (Closed 1, Minus 2), by its code.
const std::array<uint8_t, kCodes>& ReturnUnsetCodes() {
    static const std::array<uint8_t, kCodes> unset = [] {
        std::array<uint8_t, kCodes> u{};
        for (int c = 0; c < kCodes; ++c) {
            const TMarks m = std::bit_cast<TMarks>(CodeWord(c));
            u[static_cast<size_t>(c)] = m.Closed != 1 || m.Minus != 2 ? 1 : 0;
        }
        return u;
    }();
    return unset;
}

FastSolver Fast;

bool TestBit(const uint64_t* words, int32_t i) {
    return (words[static_cast<size_t>(i) >> 6] >> (i & 63) & 1) != 0;
}

// First set bit in from..to, or to + 1.
int32_t NextSet(const uint64_t* words, int32_t from, int32_t to) {
    if (from > to) return to + 1;
    size_t w = static_cast<size_t>(from) >> 6;
    uint64_t word = words[w] & (~uint64_t{0} << (from & 63));
    const size_t last = static_cast<size_t>(to) >> 6;
    while (word == 0) {
        if (++w > last) return to + 1;
        word = words[w];
    }
    const int32_t found = static_cast<int32_t>(w * 64) + std::countr_zero(word);
    return found <= to ? found : to + 1;
}

// Last set bit in from..to, or from - 1.
int32_t PrevSet(const uint64_t* words, int32_t from, int32_t to) {
    if (from > to) return from - 1;
    size_t w = static_cast<size_t>(to) >> 6;
    uint64_t word = words[w] & (~uint64_t{0} >> (63 - (to & 63)));
    const size_t first = static_cast<size_t>(from) >> 6;
    while (word == 0) {
        if (w == first) return from - 1;
        word = words[--w];
    }
    const int32_t found = static_cast<int32_t>(w * 64) + 63 - std::countl_zero(word);
    return found >= from ? found : from - 1;
}

// One run of the passes. While they run a node's code holds its marks (R aside) unless it
// is odd; the marks word is then the truth. The arrays are held as plain pointers, so a
// store to the codes never makes the compiler fetch them again.
class Passes {
public:
    explicit Passes(FastSolver& f)
        : M(f.Marks.data()), C(f.Codes.data()), NodeRules(f.NodeRules.data()),
          NextSweeper(f.NextSweeper.data()), PrevSweeper(f.PrevSweeper.data()),
          Rules(f.Rules.data()), NodeStart(f.NodeReaders.Start.data()),
          NodeItems(f.NodeReaders.Items.data()), LinkStart(f.LinkReaders.Start.data()),
          LinkItems(f.LinkReaders.Items.data()), Jumpers(f.JumperReaders.data()),
          JumperEnd(f.JumperReaders.data() + f.JumperReaders.size()), Pending(f.Pending.data()),
          PendingNext(f.PendingNext.data()), NodePending(f.NodePending.data()),
          FirstReader(f.FirstReader.data()), Late(f.Late), LatePos(f.LatePos.data()),
          RuleWords(f.Pending.size()), RuleCount(f.Rules.size()), ReturnIndex(f.ReturnIndex),
          Outcome(Outcomes()), UnsetCodes(ReturnUnsetCodes().data()), Times(f.Last.Times.data()),
          Words(f.Last.Words.data()), Counts(f.Last.Counts.data()),
          Cap(static_cast<uint32_t>(f.Last.Cap)), Stride(f.Last.Stride) {}

    // The first pass of a step, which spreads supply and return over the whole circuit
    // again, visits every node instead of following pending bits: most nodes change in it.
    // It marks only link rules; the node rules pending after it are found at its end.
    void FirstPass(int32_t count) {
        ReturnUnset = ReturnNeedsSetting();
        Dense = true;
        // The link and jumper rules that would change something; the return node's
        // readers are marked when it changes.
        for (size_t w = 0; w < RuleWords; ++w) {
            uint64_t word = 0;
            const size_t first = w * 64;
            const size_t last = std::min(first + 64, RuleCount);
            for (size_t p = first; p < last; ++p) {
                const Rule& rule = Rules[p];
                word |= WouldChange(rule.A, rule.B, rule.Form) << (p & 63);
            }
            Pending[w] = word;
            Any[0] |= word;
        }
        std::fill(NodePending, NodePending + (count >> 6) + 1, 0);
        // Most rules read the node visited just before, whose code is kept here rather
        // than read back from the store just made: the visits form one chain of lookups.
        int32_t prevIndex = -1;
        uint8_t prevCode = 0;
        for (int32_t i = 1; i <= count; ++i) {
            VisitTime = static_cast<uint64_t>(i - 1) * Stride;
            const NodeRule rule = NodeRules[i];
            uint8_t ca;
            if (rule.A == prevIndex) [[likely]]
                ca = prevCode;
            else
                ca = C[rule.A];
            const uint8_t cb = C[i];
            const uint16_t outcome = Outcome[rule.Form][static_cast<size_t>(ca * kCodes + cb)];
            // The code of node i after this visit, while only this rule touched it.
            int code = cb;
            DensePos = 2 * i;
            if ((outcome & (kChangesA | kChangesB | kApplyToSee)) != 0) {
                if ((outcome & kApplyToSee) != 0) {
                    Applied(rule.A, i, rule.Form, outcome);
                    NodePending[static_cast<size_t>(i) >> 6] |= WouldChange(rule.A, i, rule.Form)
                                                                << (i & 63);
                    code = -1;
                } else {
                    // Only link rules and the return node are watched in this pass.
                    if ((outcome & kChangesA) != 0) {
                        if (rule.A == i) code = -1;
                        C[rule.A] = static_cast<uint8_t>(outcome & 31u);
                        Note(rule.A);
                        if ((NodeRules[rule.A].Flags & kWatched) != 0)
                            MarkReaders(rule.A);
                        else
                            NoteLate(rule.A);
                    }
                    if ((outcome & kChangesB) != 0) {
                        if (code >= 0) code = outcome >> 5 & 31u;
                        C[i] = static_cast<uint8_t>(outcome >> 5 & 31u);
                        Note(i);
                        if ((rule.Flags & kWatched) != 0)
                            MarkReaders(i);
                        else
                            NoteLate(i);
                    }
                    if ((outcome & kStays) != 0)
                        NodePending[static_cast<size_t>(i) >> 6] |= uint64_t{1} << (i & 63);
                }
            }
            DensePos = 2 * i + 1;
            if ((rule.Flags & kSweeps) != 0 && SweepHasWork()) {
                Sweep();
                code = -1;
            }
            prevIndex = i;
            prevCode = code >= 0 ? static_cast<uint8_t>(code) : C[i];
        }
        Dense = false;
        // A node rule that would change something now was left so by its own application,
        // or reads a node that changed after it was applied.
        for (const int32_t v : Late) {
            for (const Reader* r = NodeItems + NodeStart[v]; r != NodeItems + NodeStart[v + 1]; ++r)
                if (2 * r->Target < LatePos[v])
                    NodePending[static_cast<size_t>(r->Target) >> 6] |=
                        WouldChange(r->Of.A, r->Of.B, r->Of.Form) << (r->Target & 63);
            LatePos[v] = -1;
        }
        Late.clear();
    }

    // Notes a change of node v in the first pass that a node rule it has passed reads.
    [[gnu::always_inline]] void NoteLate(int32_t v) {
        if (DensePos > 2 * FirstReader[v]) [[unlikely]]
            AddLate(v);
    }

    [[gnu::noinline]] void AddLate(int32_t v) {
        if (LatePos[v] < 0) Late.push_back(v);
        LatePos[v] = DensePos;
    }

    void RunPass(const PassRange& pass) {
        Pass = pass;
        const int32_t first = pass.First;
        const int32_t last = pass.Last;
        if (pass.Forward) {
            if (first > last) return;
            for (int32_t i = NextVisit(first, last); i <= last; i = NextVisit(i + 1, last))
                Visit(i);
        } else {
            for (int32_t i = PrevVisit(first, last); i >= first; i = PrevVisit(first, i - 1))
                Visit(i);
        }
    }

    // Whether a node changed more often than the trace keeps.
    bool TraceOverflowed() const { return Overflow; }
    void StopTracing() { Tracing = false; }

    // The marks of node i.
    uint32_t Word(int32_t i) const {
        return C[i] == kOddCode ? M[i] : (M[i] & kRMask) | CodeWord(C[i]);
    }

private:
    uint16_t OutcomeAt(int32_t a, int32_t b, uint8_t form) const {
        return Outcome[form][static_cast<size_t>(C[a] * kCodes + C[b])];
    }

    unsigned ApplySlow(int32_t a, int32_t b, uint8_t form, TMarks& ma, TMarks& mb) const {
        ma = std::bit_cast<TMarks>(Word(a));
        mb = std::bit_cast<TMarks>(Word(b));
        return ApplyForm(form, ma, mb);
    }

    // 1 when applying the rule now would change something.
    uint64_t WouldChange(int32_t a, int32_t b, uint8_t form) const {
        const uint16_t outcome = OutcomeAt(a, b, form);
        if ((outcome & kApplyToSee) != 0) [[unlikely]]
            return WouldChangeSlow(a, b, form);
        return (outcome & (kChangesA | kChangesB)) != 0 ? 1 : 0;
    }

    [[gnu::noinline]] uint64_t WouldChangeSlow(int32_t a, int32_t b, uint8_t form) const {
        TMarks ma, mb;
        return ApplySlow(a, b, form, ma, mb) != 0 ? 1 : 0;
    }

    void Put(int32_t i, const TMarks& m) {
        M[i] = std::bit_cast<uint32_t>(m);
        C[i] = CodeOf(M[i]);
    }

    // Adds the change of node i just made to the trace.
    void Note(int32_t i) {
        if (!Tracing) return;
        uint16_t& n = Counts[i];
        if (n == Cap) {
            Overflow = true;
            return;
        }
        const size_t at = static_cast<size_t>(i) * Cap + n;
        Times[at] = VisitTime + Slot;
        Words[at] = Word(i);
        ++n;
    }

    // Applies the rule and marks what reads the nodes it changed.
    void Apply(int32_t a, int32_t b, uint8_t form) {
        const uint16_t outcome = OutcomeAt(a, b, form);
        if ((outcome & (kChangesA | kChangesB | kApplyToSee)) != 0) Applied(a, b, form, outcome);
    }

    // The changes of a rule whose outcome is a change or not known from the codes.
    [[gnu::noinline]] void Applied(int32_t a, int32_t b, uint8_t form, uint16_t outcome) {
        if ((outcome & (kChangesA | kChangesB)) != 0) {
            if ((outcome & kChangesA) != 0) {
                C[a] = static_cast<uint8_t>(outcome & 31u);
                Note(a);
                MarkReaders(a);
            }
            if ((outcome & kChangesB) != 0) {
                C[b] = static_cast<uint8_t>(outcome >> 5 & 31u);
                Note(b);
                MarkReaders(b);
            }
        } else if ((outcome & kApplyToSee) != 0) {
            TMarks ma, mb;
            const unsigned changed = ApplySlow(a, b, form, ma, mb);
            if ((changed & 1) != 0) {
                Put(a, ma);
                Note(a);
                MarkReaders(a);
            }
            if ((changed & 2) != 0) {
                Put(b, mb);
                Note(b);
                MarkReaders(b);
            }
        }
    }

    void Apply(const Rule& rule) { Apply(rule.A, rule.B, rule.Form); }

    // A rule behind the cursor waits for the next sweep; one ahead runs in this one.
    void MarkRule(int32_t position, const Rule& rule) {
        const uint64_t bit = WouldChange(rule.A, rule.B, rule.Form) << (position & 63);
        const size_t word = static_cast<size_t>(position) >> 6;
        if (position <= Cursor) {
            PendingNext[word] |= bit;
            Any[1] |= bit;
        } else {
            Pending[word] |= bit;
            Any[0] |= bit;
        }
    }

    // Marks the rules reading node i (its own among them) that would change something now.
    // The first pass applies every node rule anyway and marks none.
    void MarkReaders(int32_t i) {
        if (i == ReturnIndex) ReturnUnset = ReturnNeedsSetting();
        if (Dense)
            NoteLate(i);
        else
            for (const Reader* r = NodeItems + NodeStart[i]; r != NodeItems + NodeStart[i + 1]; ++r)
                NodePending[static_cast<size_t>(r->Target) >> 6] |=
                    WouldChange(r->Of.A, r->Of.B, r->Of.Form) << (r->Target & 63);
        const uint8_t flags = NodeRules[i].Flags;
        if ((flags & (kHasLinks | kHasJumper)) == 0) return;
        for (const Reader* r = LinkItems + LinkStart[i]; r != LinkItems + LinkStart[i + 1]; ++r)
            MarkRule(r->Target, r->Of);
        if ((flags & kHasJumper) != 0)
            for (const auto* j = Jumpers; j != JumperEnd; ++j)
                if (j->first == i) MarkRule(j->second, Rules[j->second]);
    }

    bool ReturnNeedsSetting() const {
        if (ReturnIndex == 0) return false;
        const uint8_t code = C[ReturnIndex];
        if (code != kOddCode) return UnsetCodes[code] != 0;
        const TMarks ret = std::bit_cast<TMarks>(M[ReturnIndex]);
        return ret.Closed != 1 || ret.Minus != 2;
    }

    // Whether a sweep would change anything now.
    bool SweepHasWork() const { return (Any[0] != 0) | ReturnUnset; }

    // PropagateCircuit followed by ApplyJumpers, applying only the pending rules.
    void Sweep() {
        if (ReturnNeedsSetting()) {
            TMarks ret = std::bit_cast<TMarks>(Word(ReturnIndex));
            ret.Closed = 1;
            ret.Minus = 2;
            Put(ReturnIndex, ret);
            Slot = 1;
            Note(ReturnIndex);
            MarkReaders(ReturnIndex);
        }
        for (size_t w = 0; w < RuleWords; ++w) {
            while (Pending[w] != 0) {
                const int bit = std::countr_zero(Pending[w]);
                Pending[w] &= Pending[w] - 1;
                const int32_t position = static_cast<int32_t>(w * 64) + bit;
                Cursor = position;
                Slot = 2 + static_cast<uint64_t>(position);
                Apply(Rules[position]);
            }
        }
        Cursor = -1;
        Slot = 0;
        std::swap(Pending, PendingNext);
        Any[0] = Any[1];
        Any[1] = 0;
    }

    void Visit(int32_t i) {
        const int32_t visit = Pass.Base + (Pass.Forward ? i - Pass.First : Pass.Last - i);
        VisitTime = static_cast<uint64_t>(visit) * Stride;
        const NodeRule rule = NodeRules[i];
        if (TestBit(NodePending, i)) {
            NodePending[static_cast<size_t>(i) >> 6] &= ~(uint64_t{1} << (i & 63));
            Apply(rule.A, i, rule.Form);
        }
        if ((rule.Flags & kSweeps) != 0 && SweepHasWork()) Sweep();
    }

    // The next visit in from..last that can change anything, or last + 1: a pending node
    // rule, or with a sweep pending the next sweeping node.
    int32_t NextVisit(int32_t from, int32_t last) const {
        const int32_t next = NextSet(NodePending, from, last);
        if (!SweepHasWork()) return next;
        return std::min(next, std::min(NextSweeper[from], last + 1));
    }

    int32_t PrevVisit(int32_t first, int32_t from) const {
        const int32_t prev = PrevSet(NodePending, first, from);
        if (!SweepHasWork() || from < first) return prev;
        return std::max(prev, std::max(PrevSweeper[from], first - 1));
    }

    uint32_t* M;
    uint8_t* C;
    const NodeRule* NodeRules;
    const int32_t* NextSweeper;
    const int32_t* PrevSweeper;
    const Rule* Rules;
    const int32_t* NodeStart;
    const Reader* NodeItems;
    const int32_t* LinkStart;
    const Reader* LinkItems;
    const std::pair<int32_t, int32_t>* Jumpers;
    const std::pair<int32_t, int32_t>* JumperEnd;
    uint64_t* Pending;
    uint64_t* PendingNext;
    uint64_t* NodePending;
    const int32_t* FirstReader;
    std::vector<int32_t>& Late;
    int32_t* LatePos;
    size_t RuleWords;
    size_t RuleCount;
    int32_t ReturnIndex;
    const TOutcomes& Outcome;
    const uint8_t* UnsetCodes;
    uint64_t* Times;
    uint32_t* Words;
    uint16_t* Counts;
    uint32_t Cap;
    uint64_t Stride;
    PassRange Pass;
    uint64_t VisitTime = 0; // the time of the visit under way, slot 0
    uint64_t Slot = 0;
    bool Overflow = false;
    bool Tracing = true;
    // Any bit of Pending (outside a sweep) and of PendingNext.
    uint64_t Any[2] = {0, 0};
    int32_t Cursor = -1; // rule position being applied, -1 outside a sweep
    bool Dense = false;  // in the first pass, which marks no node rules
    // Its position: 2i applying node i's rule, 2i + 1 in the sweep after it.
    int32_t DensePos = 0;
    // Whether a sweep would set the return node, kept up to date as it changes.
    bool ReturnUnset = false;
};

void Compile() {
    Fast.Version = CircuitTopologyVersion;
    Fast.NodeCount = CircuitNodeCount;
    Fast.LinkCount = CircuitLinkCount;
    Fast.ReturnIndex = FindCircuitNode(ReturnNode);
    const int32_t count = CircuitNodeCount;
    const size_t nodes = static_cast<size_t>(count) + 1;
    Fast.NodeRules.assign(nodes, NodeRule{});
    std::vector<std::pair<int32_t, Reader>> readers;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t prev = CircuitNodes[static_cast<size_t>(i)].Prev;
        NodeRule& node = Fast.NodeRules[static_cast<size_t>(i)];
        Rule rule;
        if (prev > 0) {
            node.Flags = kSweeps;
            const int32_t parent = FindCircuitNode(prev);
            if (parent != 0) rule = MakeRule(parent, i, kExchangeForm);
        } else {
            // A missing sensed node reads element 0, which never changes.
            rule = MakeRule(IndicatorSource(prev), i, kIndicatorForm);
        }
        node.A = rule.A;
        node.Form = rule.Form;
        if (rule.Form == kNoRule) continue;
        readers.push_back({i, {i, rule}});
        if (rule.A != i && rule.A != 0) readers.push_back({rule.A, {i, rule}});
    }
    Fast.NodeReaders.Build(count, readers);
    Fast.FirstReader.assign(nodes, count + 1);
    for (const auto& [node, reader] : readers) {
        int32_t& first = Fast.FirstReader[static_cast<size_t>(node)];
        first = std::min(first, reader.Target);
    }
    Fast.LatePos.assign(nodes, -1);
    Fast.Late.clear();
    Fast.NextSweeper.assign(nodes + 1, count + 1);
    Fast.PrevSweeper.assign(nodes + 1, 0);
    for (int32_t i = count; i >= 1; --i) {
        const size_t k = static_cast<size_t>(i);
        const bool sweeps = (Fast.NodeRules[k].Flags & kSweeps) != 0;
        Fast.NextSweeper[k] = sweeps ? i : Fast.NextSweeper[k + 1];
    }
    for (int32_t i = 1; i <= count; ++i) {
        const size_t k = static_cast<size_t>(i);
        const bool sweeps = (Fast.NodeRules[k].Flags & kSweeps) != 0;
        Fast.PrevSweeper[k] = sweeps ? i : Fast.PrevSweeper[k - 1];
    }
    Fast.Rules.assign(static_cast<size_t>(CircuitLinkCount), Rule{});
    readers.clear();
    for (int32_t l = 1; l <= CircuitLinkCount; ++l) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(l)];
        const int32_t a = FindCircuitNode(link.FromId);
        const int32_t b = FindCircuitNode(link.ToId);
        if (a == 0 || b == 0) continue; // an end without a node never conducts
        const bool directed = link.ToId == ReturnNode || link.Directed == 1;
        const Rule rule = MakeRule(a, b, directed ? kDirectedForm : kExchangeForm);
        Fast.Rules[static_cast<size_t>(l - 1)] = rule;
        readers.push_back({a, {l - 1, rule}});
        if (b != a) readers.push_back({b, {l - 1, rule}});
        Fast.NodeRules[static_cast<size_t>(a)].Flags |= kHasLinks;
        Fast.NodeRules[static_cast<size_t>(b)].Flags |= kHasLinks;
    }
    Fast.LinkReaders.Build(count, readers);
    if (Fast.ReturnIndex != 0)
        Fast.NodeRules[static_cast<size_t>(Fast.ReturnIndex)].Flags |= kReturn;
    Fast.JumperReaders.clear();
    Fast.NodePending.assign(nodes / 64 + 1, 0);
    Fast.HaveLast = false;
    // The per-step buffers, sized once here rather than by the first step.
    const size_t ruleWords = (static_cast<size_t>(CircuitLinkCount) + kMaxJumpers) / 64 + 1;
    Fast.Rules.reserve(static_cast<size_t>(CircuitLinkCount) + kMaxJumpers);
    Fast.LastJumpers.reserve(kMaxJumpers);
    Fast.Pending.reserve(ruleWords);
    Fast.PendingNext.reserve(ruleWords);
    Fast.Marks.reserve(nodes);
    Fast.Codes.reserve(nodes);
    Fast.LastEntry.reserve(nodes);
    Fast.LastEntryCodes.reserve(nodes);
    Fast.LastExit.reserve(nodes);
    Fast.Changed.reserve(nodes);
    Fast.Late.reserve(nodes);
    Fast.Last.Cap = 8;
    Fast.OutcomeTable = Outcomes()[0].data();
    SizeRerun(Fast);
}

// The jumper rules of this step, after the links, with the literal sweep's choices.
void AddJumperRules() {
    for (const auto& [node, position] : Fast.JumperReaders)
        Fast.NodeRules[static_cast<size_t>(node)].Flags &= static_cast<uint8_t>(~kHasJumper);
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
            if (ia != 0 && ret != 0) rule = MakeRule(ia, ret, kDirectedForm);
        } else if (a == ReturnNode) {
            if (ib != 0 && ret != 0) rule = MakeRule(ib, ret, kDirectedForm);
        } else if (ia != 0 && ib != 0) {
            rule = MakeRule(ia, ib, kBothWaysForm);
        }
        const int32_t position = static_cast<int32_t>(Fast.Rules.size());
        Fast.Rules.push_back(rule);
        if (rule.Form == kNoRule) continue;
        Fast.JumperReaders.emplace_back(rule.A, position);
        if (rule.B != rule.A) Fast.JumperReaders.emplace_back(rule.B, position);
        Fast.NodeRules[static_cast<size_t>(rule.A)].Flags |= kHasJumper;
        Fast.NodeRules[static_cast<size_t>(rule.B)].Flags |= kHasJumper;
    }
}

// How this step's passes start against the last step's.
enum class Start : uint8_t {
    Same,    // from the same marks, jumpers and groups: the last result stands
    Entry,   // only some nodes' marks differ (listed in Fast.Changed)
    Unknown, // no last passes, or other jumpers or groups
};

// Reads the marks the passes start from into the last entry, with their codes, and
// lists the nodes whose marks changed.
Start CompareStart() {
    const size_t nodes = static_cast<size_t>(CircuitNodeCount) + 1;
    const bool known = Fast.HaveLast && Fast.LastEntry.size() == nodes;
    Fast.LastEntry.resize(nodes);
    Fast.LastEntryCodes.resize(nodes);
    Fast.Changed.clear();
    uint32_t* entry = Fast.LastEntry.data();
    uint8_t* codes = Fast.LastEntryCodes.data();
    const TCircuitNode* node = CircuitNodes.data();
    if (!known)
        for (size_t i = 0; i < nodes; ++i) entry[i] = ~MarksWord(node[i]);
    for (size_t i = 0; i < nodes; ++i) {
        const uint32_t word = MarksWord(node[i]);
        if (word == entry[i]) continue;
        entry[i] = word;
        codes[i] = CodeOf(word);
        Fast.Changed.push_back(static_cast<int32_t>(i));
    }
    const auto jumpers = Fast.Rules.begin() + Fast.LinkCount;
    const bool sameShape =
        std::equal(jumpers, Fast.Rules.end(), Fast.LastJumpers.begin(), Fast.LastJumpers.end()) &&
        CircuitGroupCount == Fast.LastGroupCount &&
        std::memcmp(&CircuitGroups, &Fast.LastGroups, sizeof CircuitGroups) == 0;
    if (!sameShape) {
        Fast.LastJumpers.assign(jumpers, Fast.Rules.end());
        Fast.LastGroupCount = CircuitGroupCount;
        Fast.LastGroups = CircuitGroups;
    }
    if (!known || !sameShape) return Start::Unknown;
    return Fast.Changed.empty() ? Start::Same : Start::Entry;
}

// The passes in full, traced when the next step may re-solve from them.
void RunPasses() {
    const int32_t count = CircuitNodeCount;
    PlanPasses(Fast);
    Trace& trace = Fast.Last;
    const bool tracing = Fast.RerunSkip == 0;
    if (tracing) {
        trace.Entry.assign(Fast.LastEntry.begin(), Fast.LastEntry.end());
        std::fill(trace.Counts.begin(), trace.Counts.end(), uint16_t{0});
    }
    Fast.Marks.assign(Fast.LastEntry.begin(), Fast.LastEntry.end());
    Fast.Codes.assign(Fast.LastEntryCodes.begin(), Fast.LastEntryCodes.end());
    const size_t ruleWords = Fast.Rules.size() / 64 + 1;
    Fast.Pending.assign(ruleWords, 0);
    Fast.PendingNext.assign(ruleWords, 0);
    Passes passes(Fast);
    if (!tracing) passes.StopTracing();
    passes.FirstPass(count);
    for (size_t p = 1; p < trace.Passes.size(); ++p) passes.RunPass(trace.Passes[p]);
    trace.Valid = tracing && !passes.TraceOverflowed();
    Fast.LastExit.resize(static_cast<size_t>(count) + 1);
    for (int32_t i = 1; i <= count; ++i) {
        const uint32_t word = passes.Word(i);
        Fast.LastExit[static_cast<size_t>(i)] = word;
        SetMarks(CircuitNodes[static_cast<size_t>(i)], word);
    }
    // A node that changed more often than the trace keeps: keep more from the next run.
    if (passes.TraceOverflowed() && trace.Cap < 4096) {
        trace.Cap *= 2;
        SizeRerun(Fast);
    }
}

void PutLastExit() {
    const uint32_t* exit = Fast.LastExit.data();
    TCircuitNode* nodes = CircuitNodes.data();
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) SetMarks(nodes[i], exit[i]);
}

} // namespace

void CompileCircuitPassesFast() {
    if (Fast.Version != CircuitTopologyVersion || Fast.NodeCount != CircuitNodeCount ||
        Fast.LinkCount != CircuitLinkCount)
        Compile();
}

void RunCircuitPassesFast() {
    CompileCircuitPassesFast();
    AddJumperRules();
    ++CircuitFastStats.Steps;
    const Start start = CompareStart();
    if (start == Start::Same) {
        ++CircuitFastStats.Reused;
        PutLastExit();
        return;
    }
    // A re-solve that gives up has cost time for nothing; after one, the next few steps
    // solve in full (untraced but for the last), more of them after each further one.
    if (Fast.RerunSkip > 0) {
        --Fast.RerunSkip;
    } else if (start == Start::Entry && Fast.Last.Valid) {
        if (RerunPasses(Fast)) {
            ++CircuitFastStats.Rerun;
            Fast.RerunBackoff = 0;
            PutLastExit();
            return;
        } else {
            Fast.RerunBackoff = std::min(kMaxRerunBackoff, std::max(1, 2 * Fast.RerunBackoff));
            Fast.RerunSkip = Fast.RerunBackoff;
        }
    }
    RunPasses();
    Fast.HaveLast = true;
}

void ResetCircuitPassesFast() {
    Fast = FastSolver{};
    CircuitFastStats = {};
}
