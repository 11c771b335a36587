// The fast solver against the literal one: every step runs twice from the same state,
// once each way, and everything a step writes must come out the same. Runs long random
// and scripted sequences on every built unit's table and on random fixture circuits.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

#include "base/random.h"
#include "equipment/circuit_notation.h"
#include "equipment/tests/circuit_fixture.h"
#include "equipment/tests/circuit_tables.h"

namespace {

// The sanitizer builds run the literal solver some thirty times slower; they run a
// shorter random sequence, and the scripted run's stretches after its start a quarter as
// long, the plain build the long ones. Every unit's table runs in every build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRandomSteps = 80;
constexpr int kScriptedShare = 4;
#else
constexpr int kRandomSteps = 1500;
constexpr int kScriptedShare = 1;
#endif

struct State {
    TCircuitSnapshot Circuit;
    FakeWorld Outside;
};

State Capture() {
    return {CaptureCircuit(), World};
}

void Restore(const State& s) {
    RestoreCircuit(s.Circuit);
    World = s.Outside;
}

// The first difference between two results, or an empty text.
std::string FirstDifference(const State& lit, const State& fast) {
    if (std::string difference = CircuitDifference(lit.Circuit, fast.Circuit); !difference.empty())
        return difference;
    const FakeWorld& a = lit.Outside;
    const FakeWorld& b = fast.Outside;
    if (a.Clicks != b.Clicks) return "relay clicks";
    if (a.Flows != b.Flows || a.Jumps != b.Jumps || a.AlsnCuts != b.AlsnCuts) return "calls out";
    for (size_t v = 0; v < a.Volumes.size(); ++v)
        if (a.Volumes[v].Pressure != b.Volumes[v].Pressure)
            return "pressure of volume " + std::to_string(a.Volumes[v].Id);
    for (size_t v = 0; v < a.Ventils.size(); ++v)
        if (a.Ventils[v].Open != b.Ventils[v].Open)
            return "ventil " + std::to_string(a.Ventils[v].Id);
    return {};
}

// One step both ways from the same state; leaves the fast result in place.
std::string StepBothWays(int step) {
    const State before = Capture();
    RandomSeed(static_cast<uint64_t>(step) + 1);
    CircuitSolverMode = TCircuitSolver::Literal;
    CircuitStep();
    const State lit = Capture();
    Restore(before);
    RandomSeed(static_cast<uint64_t>(step) + 1);
    CircuitSolverMode = TCircuitSolver::Fast;
    CircuitStep();
    return FirstDifference(lit, Capture());
}

// The outside world a sequence plays with: controls, switches, terminals, volumes, valves.
struct Inputs {
    std::vector<int32_t> NodeIds;
    std::vector<int32_t> Controls;
    std::vector<int32_t> Coils;
};

Inputs Collect() {
    Inputs in;
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = CircuitNodes[static_cast<size_t>(i)];
        in.NodeIds.push_back(n.Id);
        if (n.Sw > 0 && n.Sw != 5) in.Controls.push_back(n.Sw);
        if (n.R > 0) in.Coils.push_back(n.Id);
    }
    return in;
}

template <typename T> const T& Pick(std::mt19937& rng, const std::vector<T>& v) {
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
}

// Random changes between steps, as the unit's logic, the user and the instructor make them.
void Perturb(std::mt19937& rng, const Inputs& in) {
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    if (chance(5)) World.LineLive = !World.LineLive;
    for (int k = 0; k < 3; ++k)
        if (chance(30)) {
            TCircuitNode& n = CircuitNodeById(Pick(rng, in.NodeIds));
            n.Closed = static_cast<uint8_t>(1 - n.Closed);
        }
    if (!in.Controls.empty() && chance(40))
        World.Controls[Pick(rng, in.Controls)] = static_cast<int32_t>(rng() % 18) - 3;
    if (chance(10)) {
        World.Switches.push_back({Pick(rng, in.NodeIds), static_cast<int8_t>(rng() % 4 - 1),
                                  static_cast<uint8_t>(rng() % 2)});
        if (World.Switches.size() > 6) World.Switches.erase(World.Switches.begin());
    }
    if (chance(6)) {
        const uint8_t mode = static_cast<uint8_t>(rng() % 4);
        const int32_t id =
            mode == 3 ? Pick(rng, World.Volumes).Id : (chance(90) ? Pick(rng, in.NodeIds) : 4242);
        AddElementFault(id, mode, static_cast<int16_t>(rng() % 3));
    }
    if (chance(10)) // the once-a-second count-down
        for (int32_t f = 1; f <= ElementFaultCount; ++f)
            if (ElementFaults[static_cast<size_t>(f)].Delay > 0)
                --ElementFaults[static_cast<size_t>(f)].Delay;
    if (chance(2)) ClearElementFaults();
    if (chance(8)) {
        if (JumperCount > 0 && chance(40)) {
            RemoveLastJumper();
        } else if (AddJumper(static_cast<int32_t>(rng() % 12), 1)) {
            Jumpers[static_cast<size_t>(JumperCount)].B = static_cast<int32_t>(rng() % 12);
        }
    }
    for (FakeVolume& v : World.Volumes)
        if (chance(15)) v.Pressure = static_cast<float>(rng() % 100) / 10.0f;
    for (FakeVentil& v : World.Ventils)
        if (chance(5)) v.Override = static_cast<uint8_t>(rng() % 3);
    if (chance(5)) World.Cocks[12] = static_cast<int32_t>(rng() % 2);
    if (chance(3)) LocoSections[0].BatteryCharge = static_cast<float>(rng() % 5760001);
    if (chance(2)) CircuitLoadDivisor = static_cast<uint8_t>(rng() % 3);
    if (chance(2)) CircuitNodeById(Pick(rng, in.NodeIds)).R = static_cast<uint8_t>(rng() % 3 * 50);
    if (chance(2)) GotoSegment = static_cast<int32_t>(rng() % 300);
}

// Terminals, volumes and valves over the nodes of the loaded table.
void Furnish(std::mt19937& rng, const Inputs& in) {
    for (int32_t t = 1; t < 12; ++t)
        World.Terminals[t] = t == 1 ? 999 : t == 2 ? 4242 : Pick(rng, in.NodeIds);
    for (int k = 0; k < 4; ++k) {
        const float on = static_cast<float>(rng() % 60) / 10.0f;
        World.Volumes.push_back(
            {1000 + k, 50.0f, 5.0f, on, k % 2 ? on + 2.0f : 0.0f, Pick(rng, in.NodeIds)});
    }
    for (int k = 0; k < 3 && !in.Coils.empty(); ++k) {
        const int32_t coil = Pick(rng, in.Coils);
        World.Volumes.push_back({coil, 1.0f, 0.0f});
        World.Ventils.push_back({k == 1 ? -coil : coil, 1000, k == 2 ? 12 : 0});
    }
}

class CircuitDiffTest : public CircuitTest {};

std::string SourceDir() {
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return dir != nullptr ? dir : CIRCUIT_SOURCE_DIR;
}

// The built units' tables, and the last doubled under new ids.
class CircuitTableDiffTest : public CircuitTest,
                             public ::testing::WithParamInterface<TCircuitTableCase> {
protected:
    void LoadTable() {
        ASSERT_TRUE(LoadDrivingTable(SourceDir(), GetParam(), State, Driving, &Copies));
    }
    // Both halves of a doubled table.
    std::vector<int32_t> Halves(int32_t id) {
        std::vector<int32_t> ids = {id};
        if (GetParam().Doubled) ids.push_back(CopyId(Copies, id));
        return ids;
    }
    TDrivingState State;
    std::map<int32_t, int32_t> Driving; // control positions of the driving state
    std::map<int32_t, int32_t> Copies;
};

TEST_P(CircuitTableDiffTest, RandomSequence) {
    LoadTable();
    for (const auto& [coil, timing] : State.RandomTimings) RelayTimingOf(coil) = timing;
    std::mt19937 rng(20261214);
    const Inputs in = Collect();
    Furnish(rng, in);
    World.LineLive = true;
    for (int32_t control : in.Controls) World.Controls[control] = 1;
    // The doubled table costs the literal solver four times as much a step; a single table
    // larger than the ChS4's gets fewer steps by its size, for the same reason.
    const int steps = GetParam().Doubled
                          ? kRandomSteps / 3
                          : std::max(10, kRandomSteps * std::min(700, CircuitNodeCount) /
                                             std::max(1, CircuitNodeCount));
    for (int step = 0; step < steps; ++step) {
        Perturb(rng, in);
        const std::string difference = StepBothWays(step);
        ASSERT_TRUE(difference.empty()) << "step " << step << ": " << difference;
    }
}

// A scripted run: raise the pantograph, close the main switch and battery, work the
// controller through its positions, then faults, jumpers and a dead line.
TEST_P(CircuitTableDiffTest, ScriptedDrive) {
    LoadTable();
    std::mt19937 rng(7);
    const Inputs in = Collect();
    Furnish(rng, in);
    for (int32_t control : in.Controls) World.Controls[control] = 0;
    // The main switch, when the state names one, opens for the start and closes after.
    const std::vector<int32_t> mainSwitch =
        State.Closed.empty() ? std::vector<int32_t>{} : Halves(State.Closed.front());
    for (int32_t id : mainSwitch) N(id).Closed = 0;
    if (State.TerminalA > 0) {
        World.Terminals[3] = State.TerminalA;
        World.Terminals[4] = State.TerminalB;
    }
    int step = 0;
    auto run = [&](int count) {
        for (int k = 0; k < count; ++k, ++step) {
            const std::string difference = StepBothWays(step);
            ASSERT_TRUE(difference.empty()) << "step " << step << ": " << difference;
        }
    };
    World.LineLive = true;
    run(10);
    for (const auto& [control, position] : Driving) World.Controls[control] = position;
    run(20);
    for (int32_t id : mainSwitch) N(id).Closed = 1;
    run(20);
    // The sequence drives a live circuit, not an idle one.
    int loadsOn = 0;
    for (const TCircuitNode& n : CircuitNodes) loadsOn += n.Minus == 1 && n.R > 0;
    EXPECT_GE(loadsOn, GetParam().Doubled ? 2 * State.Loads : State.Loads);
    // From here on the sanitizer builds take a share of each stretch.
    auto stretch = [&](int count) { run(std::max(1, count / kScriptedShare)); };
    const TDrivingState::TStep& controller = State.Steps.front();
    for (int k = 0; k <= controller.Last - controller.First; ++k) {
        for (const TDrivingState::TStep& s : State.Steps)
            World.Controls[s.Control] = SteppedPosition(s, k);
        stretch(8);
    }
    for (uint8_t mode = 0; mode < 4; ++mode) {
        AddElementFault(mode == 3 ? 1000 : Pick(rng, in.NodeIds), mode, 0);
        stretch(10);
    }
    ClearElementFaults();
    ASSERT_TRUE(AddJumper(3, 1));
    Jumpers[1].B = 4;
    stretch(20);
    World.LineLive = false;
    stretch(40);
    // Steady stretches start their passes where the step before did, and reuse its result.
    EXPECT_GT(CircuitFastStats.Reused, 0u);
}

INSTANTIATE_TEST_SUITE_P(Units, CircuitTableDiffTest,
                         ::testing::ValuesIn(CircuitTableCases(SourceDir())),
                         [](const ::testing::TestParamInfo<TCircuitTableCase>& param) {
                             return CircuitTableName(param.param);
                         });

// A random small circuit: every shape the rules allow, links before their ends exist,
// repeated ids, indicators, groups, timings with hold nodes. Returns the ids it drew.
std::vector<int32_t> BuildRandomCircuit(std::mt19937& rng) {
    const int count = 3 + static_cast<int>(rng() % 40);
    std::vector<int32_t> ids = {100, 999};
    for (int k = 0; k < count; ++k) ids.push_back(rng() % 8 == 0 ? Pick(rng, ids) : 1 + k);
    const bool grouped = rng() % 2 == 0;
    if (grouped) BeginCircuitGroup();
    for (size_t k = 2; k < ids.size(); ++k) {
        int32_t prev = Pick(rng, ids);
        if (rng() % 6 == 0) prev = -Pick(rng, ids);
        if (rng() % 20 == 0) prev = 0;
        if (rng() % 20 == 0) prev = 4242;
        const int32_t z = rng() % 5 == 0 ? Pick(rng, ids) : 0;
        const int32_t o = rng() % 7 == 0 ? Pick(rng, ids) : 0;
        const int32_t sw = rng() % 6 == 0 ? 1 + static_cast<int32_t>(rng() % 3) : 0;
        AddCircuitNode(ids[k], prev, static_cast<uint8_t>(rng() % 3 == 0 ? rng() % 21 : 0),
                       static_cast<uint8_t>(rng() % 4 != 0), z, o,
                       static_cast<uint8_t>(rng() % 3 * 5), sw);
        for (int p = 0; p < kClosedInPositionCount; ++p)
            CircuitNodes.back().ClosedInPosition[p] = static_cast<uint8_t>(rng() % 2);
        if (z > 0 && rng() % 2)
            RelayTimingOf(z) = {static_cast<uint8_t>(rng() % 6), 0,
                                rng() % 3 == 0 ? Pick(rng, ids) : 0};
    }
    if (grouped) EndCircuitGroup();
    const int links = static_cast<int>(rng() % (2 * ids.size()));
    for (int k = 0; k < links; ++k)
        AddCircuitLink(rng() % 10 == 0 ? 999 : Pick(rng, ids),
                       rng() % 3 == 0 ? 999 : Pick(rng, ids), static_cast<uint8_t>(rng() % 2));
    return ids;
}

TEST_F(CircuitDiffTest, RandomFixtureCircuits) {
    std::mt19937 rng(99);
    int step = 0;
    for (int circuit = 0; circuit < 150; ++circuit) {
        SetUp();
        const std::vector<int32_t> ids = BuildRandomCircuit(rng);
        const Inputs in = Collect();
        Furnish(rng, in);
        AddLocoSection(2, Pick(rng, ids), Pick(rng, ids), 5760000, 0, 0);
        LocoSections[0].BatteryCharge = 5000000.0f;
        for (int k = 0; k < 40; ++k, ++step) {
            Perturb(rng, in);
            const std::string difference = StepBothWays(step);
            ASSERT_TRUE(difference.empty())
                << "circuit " << circuit << " step " << k << ": " << difference;
        }
    }
}

// A chain from the supply through a controller contact and a delayed relay contact to a
// load, a branch whose parent comes after its child, an indicator and a group. Each case
// changes something between steps; the steps after it re-solve from the step before, and
// every one must give the literal result.
TEST_F(CircuitDiffTest, ResolvingFromTheLastStepMatchesTheLiteralSweeps) {
    struct Case {
        const char* Name;
        std::function<void()> Change;
    };
    const std::vector<Case> cases = {
        {"controller contact deep in the chain opens", [] { World.Controls[1] = 0; }},
        {"and closes again", [] { World.Controls[1] = 2; }},
        {"coil loses supply, its contact waits out the delay", [] { World.Controls[2] = 0; }},
        {"coil gets supply again", [] { World.Controls[2] = 1; }},
        {"contact opened by hand", [] { N(12).Closed = 0; }},
        {"load becomes a conductor", [] { N(30).R = 0; }},
        {"and a load again", [] { N(30).R = 10; }},
        {"late parent's branch cut", [] { N(61).Closed = 0; }},
        {"line drops", [] { World.LineLive = false; }},
        {"line returns", [] { World.LineLive = true; }},
    };
    // 1..30 a chain from the supply; 15 a contact of control 1, 20 of coil 50.
    AddCircuitNode(1, SupplyNode, 0, 1, 0, 0, 0, 0);
    for (int32_t id = 2; id <= 30; ++id)
        AddCircuitNode(id, id - 1, id == 30 ? 10 : 0, 1, id == 20 ? 50 : 0, 0, 5, id == 15 ? 1 : 0);
    RelayTimingOf(50) = {3, 0, 0};
    // The coil behind contact 40 of control 2.
    AddCircuitNode(40, SupplyNode, 0, 1, 0, 0, 0, 2);
    AddCircuitNode(50, 40, 5, 1, 0, 0, 0, 0);
    // 60 hangs from 61, which is added after it; 70 lights while 30 carries current.
    BeginCircuitGroup();
    AddCircuitNode(60, 61, 7, 1, 0, 0, 0, 0);
    AddCircuitNode(61, 25, 0, 1, 0, 0, 0, 0);
    EndCircuitGroup();
    AddCircuitNode(70, -30, 0, 0, 0, 0, 0, 0);
    for (int32_t id : {15, 40})
        for (int p = 0; p < kClosedInPositionCount; ++p)
            N(id).ClosedInPosition[p] = p + kLowestControlPosition >= 1 ? 1 : 0;
    AddCircuitLink(30, ReturnNode, 1);
    AddCircuitLink(50, ReturnNode, 1);
    AddCircuitLink(60, ReturnNode, 1);
    AddCircuitLink(70, 5, 0);
    World.LineLive = true;
    World.Controls[1] = 2;
    World.Controls[2] = 1;
    int step = 0;
    auto run = [&](int count, const char* name) {
        for (int k = 0; k < count; ++k, ++step) {
            const std::string difference = StepBothWays(step);
            ASSERT_TRUE(difference.empty()) << name << ", step " << k << ": " << difference;
        }
    };
    run(5, "start");
    EXPECT_EQ(Marks(30), "1/1");
    for (const Case& c : cases) {
        const uint64_t rerun = CircuitFastStats.Rerun;
        c.Change();
        run(6, c.Name);
        EXPECT_GT(CircuitFastStats.Rerun, rerun) << c.Name;
    }
}

// Marks outside their usual range (a contact state of 2, marks left by a damaged saved
// state) go past the fast passes' tables to the rules themselves; the passes must still
// leave what the literal sweeps leave.
TEST_F(CircuitDiffTest, UnusualMarksMatchTheLiteralSweeps) {
    std::mt19937 rng(31);
    for (int circuit = 0; circuit < 60; ++circuit) {
        SetUp();
        const std::vector<int32_t> ids = BuildRandomCircuit(rng);
        for (int k = 0; k < 10; ++k) {
            for (int32_t id : ids) {
                if (rng() % 3 != 0) continue;
                TCircuitNode& n = N(id);
                n.Plus = static_cast<uint8_t>(rng() % 3);
                n.Minus = static_cast<uint8_t>(rng() % 4);
                n.Closed = static_cast<uint8_t>(rng() % 3);
            }
            const std::vector<TCircuitNode> before = CircuitNodes;
            TCircuitSnapshot literal;
            RunCircuitPassesLiteral();
            literal.Nodes = CircuitNodes;
            CircuitNodes = before;
            TCircuitSnapshot fast;
            RunCircuitPassesFast();
            fast.Nodes = CircuitNodes;
            const std::string difference = CircuitDifference(literal, fast);
            ASSERT_TRUE(difference.empty())
                << "circuit " << circuit << " round " << k << ": " << difference;
        }
    }
}

} // namespace
