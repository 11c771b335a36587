// The re-solve from the last step's passes. The passes are a fixed order of rule
// applications, each a function of the marks of the nodes it reads. Where this step's
// passes read the same marks as the traced ones at the same time they do the same, so
// only the applications that read a node whose marks differ from the trace at that time
// are applied again: those that the traced run applied with a change, and those that
// would change something now. A node's traced changes are followed while it or a node
// sharing a rule with it differs, so every such application is found in time order.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "equipment/circuit_fast_tables.h"

namespace circuit_fast {

namespace {

constexpr uint64_t kNever = ~uint64_t{0};
// A queue entry: time, then a bit for following a node's trace (after the applications
// at that time), then a rule or node number.
constexpr int kIdBits = 17;
constexpr uint64_t kFollowBit = uint64_t{1} << kIdBits;
constexpr uint64_t kIdMask = kFollowBit - 1;
constexpr int kTimeShift = kIdBits + 1;
constexpr uint8_t kReturnForm = 0x10; // sets the return node

// Rule numbers: 1..N a node's rule, N + 1 the return node's setting, N + 2 + p the
// sweep's rule p.
struct Ends {
    int32_t A;
    int32_t B;
    uint8_t Form;
};

class Rerun {
public:
    explicit Rerun(FastSolver& f)
        : F(f), T(f.Last), S(f.Space), N(f.NodeCount), ReturnRule(f.NodeCount + 1),
          FirstSweepRule(f.NodeCount + 2), Cap(static_cast<size_t>(f.Last.Cap)),
          Budget(static_cast<size_t>(f.NodeCount) / 2 + 256) {}

    bool Run() {
        const uint32_t* entry = F.LastEntry.data();
        for (const int32_t v : F.Changed) {
            S.Initial[static_cast<size_t>(v)] = 1;
            Touch(v);
            S.Differs[static_cast<size_t>(v)] = 1;
            S.Now[static_cast<size_t>(v)] = entry[v];
        }
        for (const int32_t v : F.Changed) {
            WatchAround(v, 0);
            ScheduleChanging(v, 0, false);
        }
        const bool done = Drain() && Rebuild();
        if (done) Commit();
        Clean();
        return done;
    }

private:
    Ends EndsOf(int32_t rule) const {
        if (rule <= N) {
            const NodeRule& r = F.NodeRules[static_cast<size_t>(rule)];
            return {r.A, rule, r.Form};
        }
        if (rule == ReturnRule) return {F.ReturnIndex, F.ReturnIndex, kReturnForm};
        const Rule& r = F.Rules[static_cast<size_t>(rule - FirstSweepRule)];
        return {r.A, r.B, r.Form};
    }

    template <typename Fn> void ForReaders(int32_t v, Fn&& fn) {
        const auto& nodes = F.NodeReaders;
        Work += static_cast<size_t>(nodes.Start[static_cast<size_t>(v) + 1] -
                                    nodes.Start[static_cast<size_t>(v)] +
                                    F.LinkReaders.Start[static_cast<size_t>(v) + 1] -
                                    F.LinkReaders.Start[static_cast<size_t>(v)]);
        for (int32_t k = nodes.Start[static_cast<size_t>(v)];
             k < nodes.Start[static_cast<size_t>(v) + 1]; ++k)
            fn(nodes.Items[static_cast<size_t>(k)].Target);
        const auto& links = F.LinkReaders;
        for (int32_t k = links.Start[static_cast<size_t>(v)];
             k < links.Start[static_cast<size_t>(v) + 1]; ++k)
            fn(FirstSweepRule + links.Items[static_cast<size_t>(k)].Target);
        if ((F.NodeRules[static_cast<size_t>(v)].Flags & kHasJumper) != 0)
            for (const auto& [node, position] : F.JumperReaders)
                if (node == v) fn(FirstSweepRule + position);
        if (v == F.ReturnIndex && v != 0) fn(ReturnRule);
    }

    // The rule applied at time t.
    int32_t RuleAt(uint64_t t) const {
        const uint64_t slot = t % T.Stride;
        if (slot == 1) return ReturnRule;
        if (slot > 1) return FirstSweepRule + static_cast<int32_t>(slot - 2);
        const int64_t k = static_cast<int64_t>(t / T.Stride);
        const PassRange* p = PassOf(k);
        const int32_t offset = static_cast<int32_t>(k - p->Base);
        return p->Forward ? p->First + offset : p->Last - offset;
    }

    // The pass holding visit k, or nullptr past the last.
    const PassRange* PassOf(int64_t k) const {
        for (const PassRange& p : T.Passes)
            if (k < p.Base + std::max(0, p.Last - p.First + 1)) return &p;
        return nullptr;
    }

    // The first visit at or after k that sweeps, or -1.
    int64_t NextSweepingVisit(int64_t k) const {
        for (const PassRange* p = PassOf(k); p != nullptr && p != T.Passes.data() + T.Passes.size();
             ++p) {
            const int32_t count = std::max(0, p->Last - p->First + 1);
            if (count == 0) continue;
            const int64_t offset = std::max<int64_t>(0, k - p->Base);
            if (p->Forward) {
                const int32_t from = p->First + static_cast<int32_t>(offset);
                const int32_t next = F.NextSweeper[static_cast<size_t>(from)];
                if (next <= p->Last) return p->Base + (next - p->First);
            } else {
                const int32_t from = p->Last - static_cast<int32_t>(offset);
                const int32_t prev = F.PrevSweeper[static_cast<size_t>(from)];
                if (prev >= p->First) return p->Base + (p->Last - prev);
            }
            k = p->Base + count;
        }
        return -1;
    }

    // The first application of the rule at or after time t, or kNever.
    uint64_t NextApplication(int32_t rule, uint64_t t) const {
        const uint64_t stride = T.Stride;
        if (rule > N) {
            const uint64_t slot =
                rule == ReturnRule ? 1 : 2 + static_cast<uint64_t>(rule - FirstSweepRule);
            uint64_t k = t / stride;
            if (t % stride > slot) ++k;
            const int64_t visit = NextSweepingVisit(static_cast<int64_t>(k));
            return visit < 0 ? kNever : static_cast<uint64_t>(visit) * stride + slot;
        }
        for (const PassRange& p : T.Passes) {
            if (rule < p.First || rule > p.Last) continue;
            const int64_t visit = p.Base + (p.Forward ? rule - p.First : p.Last - rule);
            const uint64_t time = static_cast<uint64_t>(visit) * stride;
            if (time >= t) return time;
        }
        return kNever;
    }

    // The traced marks of v just before time t, or with its change at t when `through`.
    uint32_t Traced(int32_t v, uint64_t t, bool through) const {
        const size_t base = static_cast<size_t>(v) * Cap;
        const uint16_t count = T.Counts[static_cast<size_t>(v)];
        uint32_t word = T.Entry[static_cast<size_t>(v)];
        if (!through && t == 0) return word;
        const uint64_t last = through ? t : t - 1;
        for (uint16_t j = 0; j < count && T.Times[base + j] <= last; ++j) word = T.Words[base + j];
        return word;
    }

    // This step's marks of v just before time t, or just after.
    uint32_t Marks(int32_t v, uint64_t t, bool after = false) const {
        return S.Differs[static_cast<size_t>(v)] != 0 ? S.Now[static_cast<size_t>(v)]
                                                      : Traced(v, t, after);
    }

    bool AnyDiffers(const Ends& e) const {
        return (S.Differs[static_cast<size_t>(e.A)] | S.Differs[static_cast<size_t>(e.B)]) != 0;
    }

    // Whether applying the rule to this step's marks at time t (after it when `after`)
    // would change something.
    bool WouldChange(const Ends& e, uint64_t t, bool after) const {
        uint32_t wa = Marks(e.A, t, after);
        if (e.Form == kReturnForm) return ReturnSet(wa) != wa;
        uint32_t wb = e.A == e.B ? wa : Marks(e.B, t, after);
        return ApplyToMarks(e.Form, wa, wb) != 0;
    }

    static uint32_t ReturnSet(uint32_t word) {
        TMarks m = std::bit_cast<TMarks>(word);
        m.Closed = 1;
        m.Minus = 2;
        return std::bit_cast<uint32_t>(m);
    }

    // Node v's marks changed at time t: its readers that read a differing node and would
    // change something now are applied at their next application.
    void ScheduleChanging(int32_t v, uint64_t t, bool after) {
        ForReaders(v, [&](int32_t rule) {
            const Ends e = EndsOf(rule);
            if (AnyDiffers(e) && WouldChange(e, t, after)) Schedule(rule, after ? t + 1 : t);
        });
    }

    void Push(uint64_t key) {
        S.Heap.push_back(key);
        std::push_heap(S.Heap.begin(), S.Heap.end(), std::greater<>());
    }

    void Schedule(int32_t rule, uint64_t from) {
        const uint64_t time = NextApplication(rule, from);
        if (time != kNever) Push(time << kTimeShift | static_cast<uint64_t>(rule));
    }

    // Follows the traced changes of v after time `from`.
    void Watch(int32_t v, uint64_t from) {
        const size_t k = static_cast<size_t>(v);
        if (S.Watched[k] != 0) return;
        S.Watched[k] = 1;
        S.WatchList.push_back(v);
        const size_t base = k * Cap;
        const uint16_t count = T.Counts[k];
        uint16_t j = 0;
        while (j < count && T.Times[base + j] < from) ++j;
        S.WatchAt[k] = j;
        if (j < count)
            Push(T.Times[base + j] << kTimeShift | kFollowBit | static_cast<uint64_t>(v));
    }

    // Node v differs from the trace from time `from` on: follow it and every node it
    // shares a rule with.
    void WatchAround(int32_t v, uint64_t from) {
        Watch(v, from);
        ForReaders(v, [&](int32_t rule) {
            const Ends e = EndsOf(rule);
            Watch(e.A, from);
            Watch(e.B, from);
        });
    }

    // The traced run changed v at time t. The rule that did it is applied now, if it reads
    // a differing node; the others that read v and a differing node, if they would change
    // something.
    void Follow(int32_t v, uint64_t t) {
        const size_t k = static_cast<size_t>(v);
        if (t != Last) {
            Last = t;
            Apply(RuleAt(t), t);
        }
        ScheduleChanging(v, t, true);
        const uint16_t next = ++S.WatchAt[k];
        if (next < T.Counts[k])
            Push(T.Times[k * Cap + next] << kTimeShift | kFollowBit | static_cast<uint64_t>(v));
    }

    // Works through the queue in time order; false when the work grew past what solving in
    // full would take.
    bool Drain() {
        size_t steps = 0;
        while (!S.Heap.empty()) {
            std::pop_heap(S.Heap.begin(), S.Heap.end(), std::greater<>());
            const uint64_t key = S.Heap.back();
            S.Heap.pop_back();
            if (++steps + Work > Budget) return false;
            const uint64_t time = key >> kTimeShift;
            const int32_t id = static_cast<int32_t>(key & kIdMask);
            if ((key & kFollowBit) != 0) {
                Follow(id, time);
            } else if (time != Last) {
                Last = time;
                Apply(id, time);
            }
        }
        return true;
    }

    // Applies the rule at time t to this step's marks.
    void Apply(int32_t rule, uint64_t t) {
        const Ends e = EndsOf(rule);
        if (!AnyDiffers(e)) return;
        const uint32_t wa = Marks(e.A, t);
        if (e.Form == kReturnForm) {
            Update(e.A, t, wa, ReturnSet(wa));
            return;
        }
        uint32_t na = wa;
        if (e.A == e.B) {
            uint32_t same = wa;
            ApplyToMarks(e.Form, na, same);
            Update(e.A, t, wa, na);
            return;
        }
        const uint32_t wb = Marks(e.B, t);
        uint32_t nb = wb;
        ApplyToMarks(e.Form, na, nb);
        Update(e.A, t, wa, na);
        Update(e.B, t, wb, nb);
    }

    // Node x went from `before` to `after` at time t in this step's passes.
    void Update(int32_t x, uint64_t t, uint32_t before, uint32_t after) {
        const size_t k = static_cast<size_t>(x);
        const bool differed = S.Differs[k] != 0;
        const bool differs = after != Traced(x, t, true);
        if (differs == differed && (!differs || S.Now[k] == after)) return;
        S.Differs[k] = differs ? 1 : 0;
        S.Now[k] = after;
        Touch(x);
        const int32_t note = static_cast<int32_t>(S.Notes.size());
        S.Notes.push_back({t, after, static_cast<uint8_t>(differs ? 1 : 0), -1});
        if (S.LastNote[k] >= 0)
            S.Notes[static_cast<size_t>(S.LastNote[k])].Next = note;
        else
            S.FirstNote[k] = note;
        S.LastNote[k] = note;
        if (differs && !differed) WatchAround(x, t + 1);
        if (after != before || differs != differed) ScheduleChanging(x, t, true);
    }

    void Touch(int32_t v) {
        const size_t k = static_cast<size_t>(v);
        if (S.IsTouched[k] != 0) return;
        S.IsTouched[k] = 1;
        S.Touched.push_back(v);
    }

    // Each touched node's changes in this step's passes: the traced ones while it did
    // not differ, its own while it did.
    bool Rebuild() {
        const uint32_t* entry = F.LastEntry.data();
        for (size_t n = 0; n < S.Touched.size(); ++n) {
            const int32_t v = S.Touched[n];
            const size_t k = static_cast<size_t>(v);
            const size_t base = k * Cap;
            const uint16_t count = T.Counts[k];
            uint64_t* times = S.NewTimes.data() + n * Cap;
            uint32_t* words = S.NewWords.data() + n * Cap;
            bool differs = S.Initial[k] != 0;
            uint32_t now = entry[v];
            uint32_t traced = T.Entry[k];
            uint32_t value = entry[v];
            uint16_t out = 0;
            uint16_t j = 0;
            int32_t note = S.FirstNote[k];
            while (j < count || note >= 0) {
                uint64_t time = j < count ? T.Times[base + j] : kNever;
                if (note >= 0) time = std::min(time, S.Notes[static_cast<size_t>(note)].Time);
                for (; j < count && T.Times[base + j] == time; ++j) traced = T.Words[base + j];
                for (; note >= 0 && S.Notes[static_cast<size_t>(note)].Time == time;
                     note = S.Notes[static_cast<size_t>(note)].Next) {
                    differs = S.Notes[static_cast<size_t>(note)].Differs != 0;
                    now = S.Notes[static_cast<size_t>(note)].Word;
                }
                const uint32_t next = differs ? now : traced;
                if (next == value) continue;
                if (out == Cap) return false;
                times[out] = time;
                words[out] = next;
                ++out;
                value = next;
            }
            S.NewCounts[n] = out;
            S.NewExit[n] = value;
        }
        return true;
    }

    void Commit() {
        for (size_t n = 0; n < S.Touched.size(); ++n) {
            const size_t k = static_cast<size_t>(S.Touched[n]);
            std::copy_n(S.NewTimes.data() + n * Cap, S.NewCounts[n], T.Times.data() + k * Cap);
            std::copy_n(S.NewWords.data() + n * Cap, S.NewCounts[n], T.Words.data() + k * Cap);
            T.Counts[k] = S.NewCounts[n];
            F.LastExit[k] = S.NewExit[n];
        }
        for (const int32_t v : F.Changed)
            T.Entry[static_cast<size_t>(v)] = F.LastEntry[static_cast<size_t>(v)];
    }

    void Clean() {
        for (const int32_t v : S.Touched) {
            const size_t k = static_cast<size_t>(v);
            S.Differs[k] = 0;
            S.IsTouched[k] = 0;
            S.Initial[k] = 0;
            S.FirstNote[k] = -1;
            S.LastNote[k] = -1;
        }
        for (const int32_t v : S.WatchList) S.Watched[static_cast<size_t>(v)] = 0;
        S.Touched.clear();
        S.WatchList.clear();
        S.Notes.clear();
        S.Heap.clear();
    }

    FastSolver& F;
    Trace& T;
    RerunSpace& S;
    const int32_t N;
    const int32_t ReturnRule;
    const int32_t FirstSweepRule;
    const size_t Cap;
    // Entries taken from the queue plus readers looked at. A re-solve this long costs
    // about what the full passes do.
    const size_t Budget;
    size_t Work = 0;
    uint64_t Last = kNever; // the time of the last application
};

} // namespace

void PlanPasses(FastSolver& f) {
    Trace& t = f.Last;
    const int32_t count = f.NodeCount;
    t.Passes.clear();
    int32_t base = 0;
    auto add = [&](int32_t first, int32_t last, bool forward) {
        t.Passes.push_back({first, last, base, forward});
        base += std::max(0, last - first + 1);
    };
    for (int cycle = 0; cycle < 2; ++cycle) {
        add(1, count, true);
        add(1, count, false);
    }
    for (int g = 1; g <= CircuitGroupCount && g <= kMaxCircuitGroups; ++g) {
        const int32_t first = std::max<int32_t>(CircuitGroups[static_cast<size_t>(g)].First, 1);
        const int32_t last = std::min<int32_t>(CircuitGroups[static_cast<size_t>(g)].Last, count);
        add(first, last, true);
        add(first, last, false);
    }
    t.Visits = base;
    t.Stride = f.Rules.size() + 2;
}

void SizeRerun(FastSolver& f) {
    const size_t nodes = static_cast<size_t>(std::max(f.NodeCount, 0)) + 1;
    Trace& t = f.Last;
    const size_t cap = static_cast<size_t>(t.Cap);
    t.Valid = false;
    t.Passes.reserve(4 + 2 * kMaxCircuitGroups);
    t.Entry.assign(nodes, 0);
    t.Times.assign(nodes * cap, 0);
    t.Words.assign(nodes * cap, 0);
    t.Counts.assign(nodes, 0);
    RerunSpace& s = f.Space;
    s.Differs.assign(nodes, 0);
    s.Now.assign(nodes, 0);
    s.Watched.assign(nodes, 0);
    s.WatchAt.assign(nodes, 0);
    s.Initial.assign(nodes, 0);
    s.IsTouched.assign(nodes, 0);
    s.FirstNote.assign(nodes, -1);
    s.LastNote.assign(nodes, -1);
    s.Touched.reserve(nodes);
    s.WatchList.reserve(nodes);
    s.Heap.reserve(4 * nodes);
    s.Notes.reserve(4 * nodes);
    s.NewTimes.assign(nodes * cap, 0);
    s.NewWords.assign(nodes * cap, 0);
    s.NewCounts.assign(nodes, 0);
    s.NewExit.assign(nodes, 0);
}

bool RerunPasses(FastSolver& f) {
    // Rule numbers must fit the queue's entries.
    if (static_cast<uint64_t>(f.NodeCount) + 2 + f.Rules.size() > kIdMask) return false;
    return Rerun(f).Run();
}

} // namespace circuit_fast
