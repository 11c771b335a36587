// The 2ES5K circuit table loaded through the production loader, after the two nodes the
// init makes: its blocks, kinds of node and links, and the solved table driven through
// the switching sequence of a start (pantographs, main switches, fans, reverser and
// handle) with the unit's own contacts set before each solve as its logic sets them.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "equipment/circuit_notation.h"
#include "equipment/tests/circuit_fixture.h"
#include "world/lead_section.h"

namespace {

std::string TablePath() {
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : ES5K_SOURCE_DIR) + "/units/2es5k/circuit.txt";
}

bool IsBreaker(int32_t id) {
    return id >= 1962101 && id <= 1964602;
}

const std::set<int32_t> kTrainWires = {3101, 3103, 3110, 3119, 3120, 3126, 3127,
                                       3128, 312,  313,  314,  3141, 3142};
// The three-position switches of both sections, in position 1 after the reset.
constexpr int32_t kSectionSwitches[] = {19111, 19121, 19131, 19112, 19122, 19132};
// The two-position switches and the push button K.
constexpr int32_t kCabSwitches[] = {19201, 19203, 19205, 19207, 19208, 192012, 192014};

class Es5kCircuitTest : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        TCircuitLoadOptions options;
        options.Counts = {322, 44, 0, 0};
        ASSERT_TRUE(LoadCircuitNotation(
            TablePath(), [&](const TCircuitNotationNode& n, int32_t) { read_.push_back(n); },
            options));
        ASSERT_EQ(ErrorLineCount, 0) << ErrorLines[1];
    }
    static const TCircuitNode& At(int32_t index) {
        return CircuitNodes[static_cast<size_t>(index)];
    }
    std::vector<TCircuitNotationNode> read_;
};

TEST_F(Es5kCircuitTest, BlocksAndLinks) {
    EXPECT_EQ(CircuitNodeCount, 324);
    EXPECT_EQ(CircuitLinkCount, 44);
    EXPECT_EQ(CircuitGroupCount, 0);
    EXPECT_TRUE(RelayTimings.empty());
    // Block 1 ends with train wire 312, block 2 starts with section 2's battery.
    EXPECT_EQ(FindCircuitNode(150601), 3);
    EXPECT_EQ(FindCircuitNode(312), 2 + 196);
    EXPECT_EQ(FindCircuitNode(150602), 2 + 197);
    EXPECT_EQ(FindCircuitNode(123302), 2 + 322);

    // The links by block: directed between nodes, to the return, undirected.
    const auto kinds = [](int32_t from, int32_t to) {
        std::vector<int> k(3, 0);
        for (int32_t i = from; i <= to; ++i) {
            const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
            EXPECT_NE(FindCircuitNode(link.FromId), 0) << link.FromId;
            EXPECT_NE(FindCircuitNode(link.ToId), 0) << link.ToId;
            EXPECT_NE(link.FromId, ReturnNode);
            if (link.ToId == ReturnNode) {
                EXPECT_EQ(link.Directed, 1) << link.FromId;
                ++k[1];
            } else {
                ++k[link.Directed ? 0 : 2];
            }
        }
        return k;
    };
    EXPECT_EQ(kinds(1, 26), (std::vector<int>{6, 13, 7}));
    EXPECT_EQ(kinds(27, 44), (std::vector<int>{2, 9, 7}));
    // 100 feeds nothing here.
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        EXPECT_NE(CircuitLinks[static_cast<size_t>(i)].FromId, SupplyNode);
        EXPECT_NE(CircuitLinks[static_cast<size_t>(i)].ToId, SupplyNode);
    }
}

TEST_F(Es5kCircuitTest, KindsOfNode) {
    std::map<std::string, int> kinds;
    std::set<int32_t> ids, coils, controls;
    std::vector<int32_t> selfFed, open;
    const std::set<int32_t> unitContacts = {19311,  19313,  19315,  19319, 193111,
                                            193113, 193115, 191112, 191212};
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = At(i);
        EXPECT_TRUE(ids.insert(n.Id).second) << n.Id << " added twice";
        if (n.Prev != n.Id) {
            // Every parent stands before its child.
            EXPECT_GT(FindCircuitNode(n.Prev), 2) << n.Id;
            EXPECT_LT(FindCircuitNode(n.Prev), i) << n.Id;
        }
        EXPECT_EQ(n.ClickGain, 0) << n.Id;
        EXPECT_FALSE((n.DependZ > 0 || n.DependO > 0) && n.Sw > 0) << n.Id;
        if (!n.Closed) open.push_back(n.Id);
        if (n.DependZ > 0) coils.insert(n.DependZ);
        if (n.DependO > 0) coils.insert(n.DependO);
        std::string kind;
        if (n.Prev == n.Id) {
            kind = n.Id == 150601 || n.Id == 150602 ? "battery" : "junction";
        } else if (IsBreaker(n.Id)) {
            kind = "breaker";
        } else if (n.Sw > 0) {
            kind = "control";
            controls.insert(n.Sw);
            // Closed in position 1 only.
            for (int e = 0; e < kClosedInPositionCount; ++e)
                EXPECT_EQ(n.ClosedInPosition[e], e == 1 - kLowestControlPosition ? 1 : 0) << n.Id;
        } else if (n.DependZ > 0) {
            kind = "coil on";
        } else if (n.DependO > 0) {
            kind = "coil off";
        } else if (unitContacts.count(n.Id)) {
            kind = "unit";
        } else if (n.R > 0) {
            kind = "consumer";
            EXPECT_EQ(n.R, 1) << n.Id;
        } else {
            kind = "wire";
        }
        ++kinds[kind];
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"battery", 2},
                                                 {"junction", 8},
                                                 {"breaker", 40},
                                                 {"control", 17},
                                                 {"coil on", 14},
                                                 {"coil off", 2},
                                                 {"unit", 9},
                                                 {"consumer", 24},
                                                 {"wire", 206}}));
    EXPECT_EQ(*ids.begin(), 312);
    EXPECT_EQ(*ids.rbegin(), 1976212);
    // Every node starts closed, coil and control contacts too, but the pressure contacts.
    EXPECT_EQ(open, (std::vector<int32_t>{191112, 191212}));
    EXPECT_EQ(coils, (std::set<int32_t>{12201, 12202, 124101, 124102, 124301, 124302, 124401,
                                        124402, 191301, 191302}));
    for (int32_t coil : coils) EXPECT_EQ(N(coil).R, 1) << coil;
    EXPECT_EQ(N(1241134).DependZ, 124101);
    EXPECT_EQ(N(1241112).DependO, 124101);
    std::set<int32_t> expectedControls(std::begin(kCabSwitches), std::end(kCabSwitches));
    expectedControls.insert(std::begin(kSectionSwitches), std::end(kSectionSwitches));
    EXPECT_EQ(controls, expectedControls);
    // Section 2's nodes are section 1's twins, one digit turned, as a rule.
    EXPECT_EQ(N(150212).Prev, 1962102);
    EXPECT_EQ(N(1913212).Sw, 19132);
}

// One step of the sequence: what changes, then from which solve after the change
// which consumers start or stop carrying current and which train wires are live.
struct Check {
    int Solve;
    std::set<int32_t> Start, Stop, WiresOn, WiresOff;
    std::set<int32_t> Live, Dead; // other nodes
};
struct Step {
    std::string What;
    std::function<void(int& reverser, int& handle)> Change;
    std::vector<Check> Checks;
};

std::vector<Step> Sequence(int32_t pantographSwitch, int32_t pantographCoil) {
    const auto control = [](int32_t id, int position) {
        return [id, position](int&, int&) { World.Controls[id] = position; };
    };
    return {
        {"pantograph switch on",
         control(pantographSwitch, 1),
         {{1, {}, {}, {}, {}, {}, {3128, 314, 3131}},
          {2, {124401, 124402, 12201, 12202, 251501, 251502}, {}, {3128, 314}, {}, {3131}, {}},
          {3, {pantographCoil}, {}, {}, {}, {}, {}}}},
        {"P on",
         control(19201, 1),
         {{1, {}, {}, {}, {}, {}, {}}, {2, {251201, 251202}, {}, {3126}, {}, {}, {}}}},
        {"K held",
         control(19203, 1),
         {{1, {}, {}, {}, {}, {}, {}},
          {2, {124301, 124302}, {}, {3127}, {}, {}, {}},
          {3, {251101, 251102, 124101, 124102}, {}, {}, {}, {}, {}},
          {4, {}, {251101, 251102}, {}, {}, {}, {}}}},
        {"K released",
         control(19203, 0),
         {{1, {}, {}, {}, {}, {}, {}},
          {2, {}, {124301, 124302}, {}, {3127}, {}, {}},
          {3, {}, {124101, 124102}, {}, {}, {}, {}}}},
        {"F on",
         control(192012, 1),
         {{1, {}, {}, {}, {}, {}, {}}, {2, {131101, 131102}, {}, {3141}, {}, {}, {}}}},
        {"R on",
         control(192014, 1),
         {{1, {}, {}, {}, {}, {}, {}}, {2, {131201, 131202}, {}, {3142}, {}, {}, {}}}},
        {"J on, reverser forward",
         [](int& reverser, int&) {
             World.Controls[19208] = 1;
             reverser = 1;
         },
         {{1, {}, {}, {}, {}, {}, {}}, {2, {123301}, {}, {3120}, {}, {}, {}}}},
        {"handle 4",
         [](int&, int& handle) { handle = 4; },
         {{1, {}, {}, {3119, 312}, {}, {15311}, {3110}}}},
        {"handle -8",
         [](int&, int& handle) { handle = -8; },
         {{1, {}, {}, {3110}, {3120}, {312}, {15311}}}},
        {"P off",
         control(19201, 0),
         {{1, {}, {}, {}, {}, {}, {}}, {2, {}, {251201, 251202}, {}, {3126}, {}, {}}}},
    };
}

// The solved table. Both sections' batteries feed their circuits; the breakers carry
// the load the unit gives its panel relays and are switched on; the six section
// switches stand in position 1 as after the reset and the pressure contacts are closed.
class Es5kSolved : public Es5kCircuitTest {
protected:
    void SetUp() override {
        Es5kCircuitTest::SetUp();
        ResetLocoSections();
        reverser_ = 0;
        handle_ = 0;
        for (int32_t battery : {150601, 150602}) {
            AddLocoSection(1, battery, 0, 1000000, 0, 0);
            LocoSections[LocoSectionCount - 1u].BatteryCharge = 1000000.0f;
        }
        for (int32_t i = 3; i <= CircuitNodeCount; ++i)
            if (IsBreaker(At(i).Id)) CircuitNodes[static_cast<size_t>(i)].R = 100;
        for (int32_t control : kSectionSwitches) World.Controls[control] = 1;
        for (int32_t control : kCabSwitches) World.Controls[control] = 0;
    }

    // What the unit's logic sets before each solve from the reverser and the handle,
    // and its update from the main reservoir.
    void Solve() {
        const auto set = [](int32_t id, bool closed) { N(id).Closed = closed ? 1 : 0; };
        set(19311, reverser_ == 1);
        set(19313, reverser_ == -1);
        set(19315, reverser_ != 0);
        set(19319, handle_ > 0);
        set(193111, handle_ < 0);
        set(193113, handle_ != 0);
        set(193115, handle_ >= -4 && handle_ <= 4);
        set(191112, true);
        set(191212, true);
        CircuitStep();
    }

    static std::set<int32_t> Carrying() {
        std::set<int32_t> ids;
        for (int32_t i = 3; i <= CircuitNodeCount; ++i)
            if (At(i).R > 0 && At(i).Minus == 1) ids.insert(At(i).Id);
        return ids;
    }
    static std::set<int32_t> LiveTrainWires() {
        std::set<int32_t> ids;
        for (int32_t id : kTrainWires)
            if (N(id).Plus == 1) ids.insert(id);
        return ids;
    }

    // Runs the sequence from the rest state, after every solve comparing the consumers
    // that carry current and the live train wires with the running sets (when `check`);
    // `onSolve` sees each solve.
    void RunSequence(int32_t pantographSwitch, int32_t pantographCoil,
                     const std::function<void()>& onSolve, bool check) {
        // At rest only the coils 191301 and 191302 carry current, and of the train wires
        // only 3101 and 3103 are live.
        std::set<int32_t> carrying = {191301, 191302}, wires = {3101, 3103};
        for (int k = 0; k < 3; ++k) {
            Solve();
            onSolve();
        }
        if (check) {
            EXPECT_EQ(Carrying(), carrying);
            EXPECT_EQ(LiveTrainWires(), wires);
        }
        int closingSolves = 0; // after which the logic switches both main switches on
        for (const Step& step : Sequence(pantographSwitch, pantographCoil)) {
            step.Change(reverser_, handle_);
            int solves = 0;
            for (const Check& c : step.Checks) solves = std::max(solves, c.Solve);
            for (int s = 1; s <= solves; ++s) {
                Solve();
                onSolve();
                closingSolves += N(251201).Minus == 1 && N(251101).Minus == 1 &&
                                 N(251202).Minus == 1 && N(251102).Minus == 1;
                if (!check) continue;
                for (const Check& c : step.Checks) {
                    if (c.Solve != s) continue;
                    for (int32_t id : c.Start) carrying.insert(id);
                    for (int32_t id : c.Stop) carrying.erase(id);
                    for (int32_t id : c.WiresOn) wires.insert(id);
                    for (int32_t id : c.WiresOff) wires.erase(id);
                    for (int32_t id : c.Live) EXPECT_EQ(N(id).Plus, 1) << step.What << ": " << id;
                    for (int32_t id : c.Dead) EXPECT_EQ(N(id).Plus, 0) << step.What << ": " << id;
                }
                EXPECT_EQ(Carrying(), carrying) << step.What << ", solve " << s;
                EXPECT_EQ(LiveTrainWires(), wires) << step.What << ", solve " << s;
                // No breaker carries current, so none trips.
                for (int32_t i = 3; i <= CircuitNodeCount; ++i)
                    if (IsBreaker(At(i).Id)) {
                        EXPECT_NE(At(i).Minus, 1) << At(i).Id << " after " << step.What;
                    }
            }
        }
        if (check) {
            EXPECT_EQ(closingSolves, 1);
        }
    }

    int reverser_ = 0, handle_ = 0;
};

// The sequence with either pantograph switch (I raises 251001, O 251002), with either
// solver.
class Es5kSequenceTest : public Es5kSolved,
                         public ::testing::WithParamInterface<std::tuple<TCircuitSolver, int32_t>> {
};

INSTANTIATE_TEST_SUITE_P(Switches, Es5kSequenceTest,
                         ::testing::Combine(::testing::Values(TCircuitSolver::Literal,
                                                              TCircuitSolver::Fast),
                                            ::testing::Values(19205, 19207)),
                         [](const auto& param) {
                             return SolverName({std::get<0>(param.param), param.index}) +
                                    (std::get<1>(param.param) == 19205 ? "_I" : "_O");
                         });

TEST_P(Es5kSequenceTest, StartSequence) {
    CircuitSolverMode = std::get<0>(GetParam());
    const int32_t pantographSwitch = std::get<1>(GetParam());
    RunSequence(
        pantographSwitch, pantographSwitch == 19205 ? 251001 : 251002, [] {}, true);
    // Section 2's dead corner: fed by nothing at any step.
    for (int32_t id : {15192, 15312, 15202, 123302}) EXPECT_EQ(N(id).Plus, 0) << id;
}

// With every switch and breaker off, only the battery nodes and the wires before the
// first switch and breakers of each section are live.
TEST_F(Es5kSolved, EverythingOff) {
    for (int32_t control : kSectionSwitches) World.Controls[control] = 0;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i)
        if (IsBreaker(At(i).Id)) CircuitNodes[static_cast<size_t>(i)].Closed = 0;
    for (int k = 0; k < 2; ++k) Solve(); // contacts registered closed conduct in the first
    std::set<int32_t> live;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i)
        if (At(i).Plus == 1) live.insert(At(i).Id);
    EXPECT_EQ(live, (std::set<int32_t>{150601, 64401, 15011, 6101, 64501, 15051, 150602, 64402,
                                       15012, 6102, 64502, 15052}));
}

// The section switches at 0 or 2 (a start without the reset) leave the train wires
// 3101 and 3103 and all behind them dead; the breakers on the battery side still feed.
TEST_F(Es5kSolved, SectionSwitchesOutOfPosition1) {
    for (int position : {0, 2}) {
        for (int32_t control : kSectionSwitches) World.Controls[control] = position;
        for (int k = 0; k < 3; ++k) Solve();
        EXPECT_TRUE(LiveTrainWires().empty()) << position;
        for (int32_t id : {150211, 150231, 150261, 150212, 150232}) EXPECT_EQ(N(id).Plus, 0) << id;
        for (int32_t id : {153821, 150461, 153822, 150462}) EXPECT_EQ(N(id).Plus, 1) << id;
    }
}

// Both solvers leave the same marks and states on this table, solve after solve,
// through the whole sequence.
TEST_F(Es5kSolved, SolversAgree) {
    const auto run = [this](TCircuitSolver solver) {
        CircuitSolverMode = solver;
        std::vector<uint8_t> marks;
        RunSequence(
            19205, 251001,
            [&] {
                for (int32_t i = 1; i <= CircuitNodeCount; ++i)
                    for (uint8_t v : {At(i).Plus, At(i).Minus, At(i).Closed}) marks.push_back(v);
            },
            false);
        return marks;
    };
    const std::vector<uint8_t> literal = run(TCircuitSolver::Literal);
    TearDown();
    SetUp();
    const std::vector<uint8_t> fast = run(TCircuitSolver::Fast);
    EXPECT_EQ(ErrorLineCount, 0);
    EXPECT_FALSE(literal.empty());
    EXPECT_TRUE(literal == fast);
}

} // namespace
