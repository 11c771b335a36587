// The ChS8 circuit table loaded through the production loader, after the two nodes the
// init makes: its counts, where its nodes stand, its links, loads, contacts, timings and
// groups, and the behaviours of the solved table that its description calls out.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "equipment/circuit_notation.h"
#include "equipment/tests/circuit_fixture.h"

namespace {

std::string TablePath() {
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : CHS8_SOURCE_DIR) + "/units/chs8/circuit.txt";
}

// The table sheet by sheet: first and last node with their build orders, the links
// listed with them and the sheet they are drawn on (0: none).
struct Stretch {
    int32_t FirstId, FirstOrder, LastId, LastOrder, Links, Sheet;
};
constexpr Stretch kStretches[] = {
    {100, 1, 999, 2, 0, 0},              // the roots
    {8021, 3, 822, 128, 24, 1},          // batteries and lighting
    {2111, 129, 60052, 308, 24, 2},      // main switches
    {34901, 309, 363212, 738, 104, 3},   // reversers
    {26161, 739, 2721234, 914, 123, 4},  // block 850
    {368111, 915, 1511211, 1077, 41, 5}, // notching
    {40501, 1078, 597, 1242, 49, 6},     // auxiliary machines
    {11, 1243, 7001, 1350, 8, 7},        // power, section 1
    {12, 1351, 7002, 1456, 9, 8},        // power, section 2
    {757, 1457, 284, 1467, 8, 0},        // the lamp return, without segments
};

// The table loaded after the init's nodes 100 and 999, with each node as the loader
// read it and the link count seen when it was added (the links of a sheet are listed
// before the next sheet's nodes).
class Chs8CircuitTest : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        linksAt_.assign(3, 0);
        read_.assign(3, {});
        ASSERT_TRUE(
            LoadCircuitNotation(TablePath(), [&](const TCircuitNotationNode& node, int32_t) {
                linksAt_.push_back(CircuitLinkCount);
                read_.push_back(node);
            }));
        ASSERT_EQ(ErrorLineCount, 0) << ErrorLines[1];
    }

    static const TCircuitNode& At(int32_t index) {
        return CircuitNodes[static_cast<size_t>(index)];
    }
    template <typename Pred> static int CountNodes(Pred pred) {
        int count = 0;
        for (int32_t i = 3; i <= CircuitNodeCount; ++i) count += pred(At(i)) ? 1 : 0;
        return count;
    }

    std::vector<int32_t> linksAt_;           // by node index
    std::vector<TCircuitNotationNode> read_; // by node index
};

TEST_F(Chs8CircuitTest, NodesStandInBuildOrderAfterTheInitsTwo) {
    EXPECT_EQ(CircuitNodeCount, 1469);
    // The builder's 100 and 999 take over the id map; the init's records stay as plain
    // nodes at 1 and 2 whose parent is the builder's copy.
    EXPECT_EQ(FindCircuitNode(SupplyNode), 3);
    EXPECT_EQ(FindCircuitNode(ReturnNode), 4);
    EXPECT_EQ(At(1).Id, SupplyNode);
    EXPECT_EQ(At(2).Id, ReturnNode);
    EXPECT_EQ(At(1).Prev, SupplyNode);
    EXPECT_EQ(At(2).Prev, ReturnNode);

    for (size_t s = 0; s < std::size(kStretches); ++s) {
        const Stretch& st = kStretches[s];
        EXPECT_EQ(FindCircuitNode(st.FirstId), st.FirstOrder + 2) << "stretch " << s;
        EXPECT_EQ(FindCircuitNode(st.LastId), st.LastOrder + 2) << "stretch " << s;
        const int32_t nextFirst =
            s + 1 < std::size(kStretches) ? kStretches[s + 1].FirstOrder + 2 : 0;
        const int32_t linksAfter =
            nextFirst ? linksAt_[static_cast<size_t>(nextFirst)] : CircuitLinkCount;
        EXPECT_EQ(linksAfter - linksAt_[static_cast<size_t>(st.FirstOrder + 2)], st.Links)
            << "stretch " << s;
    }
    // Where section 2's half begins on sheets 3, 4 and 6.
    EXPECT_EQ(FindCircuitNode(34902), 552 + 2);
    EXPECT_EQ(FindCircuitNode(26162), 827 + 2);
    EXPECT_EQ(FindCircuitNode(40502), 1172 + 2);

    // No id but 100 and 999 is added twice.
    std::set<int32_t> ids;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i)
        EXPECT_TRUE(ids.insert(At(i).Id).second) << At(i).Id;
}

// A node lies on the sheet it is listed with unless drawn() names others; nodraw nodes
// have no segment.
TEST_F(Chs8CircuitTest, NodesDrawnOnEachSheet) {
    std::map<int, int> drawn;
    int none = 0;
    for (const Stretch& st : kStretches)
        for (int32_t order = st.FirstOrder; order <= st.LastOrder; ++order) {
            const TCircuitNotationNode& node = read_[static_cast<size_t>(order + 2)];
            if (node.NoDraw) {
                EXPECT_TRUE(node.Sheets.empty()) << node.Id;
                ++none;
                continue;
            }
            const std::set<int> sheets =
                node.Sheets.empty() ? std::set<int>{st.Sheet}
                                    : std::set<int>(node.Sheets.begin(), node.Sheets.end());
            EXPECT_FALSE(sheets.count(0)) << node.Id << " has no sheet";
            for (int sheet : sheets) ++drawn[sheet];
        }
    EXPECT_EQ(none, 79);
    EXPECT_EQ(drawn,
              (std::map<int, int>{
                  {1, 112}, {2, 179}, {3, 426}, {4, 208}, {5, 164}, {6, 163}, {7, 101}, {8, 101}}));
}

TEST_F(Chs8CircuitTest, LinksByKind) {
    ASSERT_EQ(CircuitLinkCount, 390);
    int toReturn = 0, toReturnUndirected = 0, directed = 0, undirected = 0, repeated = 0;
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
        EXPECT_NE(FindCircuitNode(link.FromId), 0) << link.FromId;
        EXPECT_NE(FindCircuitNode(link.ToId), 0) << link.ToId;
        if (link.ToId == ReturnNode) {
            ++toReturn;
            toReturnUndirected += link.Directed == 0;
        } else {
            (link.Directed ? directed : undirected) += 1;
        }
        repeated += link.FromId == 2521134 && link.ToId == 850001 && link.Directed == 0;
    }
    EXPECT_EQ(toReturn, 182);
    EXPECT_EQ(toReturnUndirected, 0); // passed undirected, stored directed
    EXPECT_EQ(directed, 89);
    EXPECT_EQ(undirected, 119);
    EXPECT_EQ(repeated, 2); // once in each section's half of sheet 4
}

TEST_F(Chs8CircuitTest, LoadsAndCoils) {
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.R > 0; }), 246);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) {
                  return n.R > 0 && (n.Id % 100 == 1 || n.Id % 100 == 2);
              }),
              117);
    for (int32_t id : {81901, 81902, 62501}) EXPECT_EQ(N(id).R, 10) << id;
    EXPECT_EQ(N(81201).R, 20);
    for (int32_t motor : {511, 521, 531, 541, 512, 522, 532, 542})
        EXPECT_EQ(N(motor).R, 0) << motor;

    std::set<int32_t> coils;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = At(i);
        EXPECT_FALSE(n.DependZ > 0 && n.DependO > 0) << n.Id;
        EXPECT_FALSE((n.DependZ > 0 || n.DependO > 0) && n.Sw > 0) << n.Id;
        if (n.DependZ > 0) coils.insert(n.DependZ);
        if (n.DependO > 0) coils.insert(n.DependO);
    }
    EXPECT_EQ(coils.size(), 117u);
    for (int32_t coil : coils) EXPECT_NE(FindCircuitNode(coil), 0) << coil;
}

TEST_F(Chs8CircuitTest, ParentsOfTheSpecialNodes) {
    std::vector<int32_t> ownParents;
    std::vector<std::pair<int32_t, int32_t>> derived;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        if (At(i).Prev == At(i).Id) ownParents.push_back(At(i).Id);
        if (At(i).Prev < 0) derived.emplace_back(At(i).Id, -At(i).Prev);
    }
    EXPECT_EQ(ownParents,
              (std::vector<int32_t>{100, 999, 8021, 8022, 823, 6002112, 6002212, 3403156, 353,
                                    33611, 85041, 85042, 27101, 27102, 757, 756}));
    EXPECT_EQ(derived, (std::vector<std::pair<int32_t, int32_t>>{{8391, 20001},
                                                                 {8371, 22001},
                                                                 {8501, 151},
                                                                 {8521, 7001},
                                                                 {1841, 2181},
                                                                 {8392, 20002},
                                                                 {8372, 22002},
                                                                 {8502, 152},
                                                                 {8522, 7002},
                                                                 {1842, 2182}}));
    // 819134 hangs on 800, which is no node: it never receives anything from a parent.
    EXPECT_EQ(N(819134).Prev, 800);
    EXPECT_EQ(FindCircuitNode(800), 0);
    for (int32_t i = 3; i <= CircuitNodeCount; ++i)
        if (At(i).Prev > 0 && At(i).Id != 819134) {
            EXPECT_NE(FindCircuitNode(At(i).Prev), 0) << At(i).Id;
        }
}

TEST_F(Chs8CircuitTest, ControlDrivenContacts) {
    std::set<int32_t> controls;
    std::vector<int32_t> otherIds;
    int contacts = 0;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = At(i);
        const int firstEntry = -kLowestControlPosition; // position 0
        bool anyEntry = false;
        for (int e = 0; e < kClosedInPositionCount; ++e)
            anyEntry = anyEntry || n.ClosedInPosition[e];
        // Nothing is closed above position 9, so position 10 is 0 for every node.
        for (int position = 10; position <= 13; ++position)
            EXPECT_EQ(n.ClosedInPosition[firstEntry + position], 0) << n.Id;
        if (n.Sw == 0) {
            EXPECT_FALSE(anyEntry) << n.Id;
            continue;
        }
        ++contacts;
        controls.insert(n.Sw);
        EXPECT_EQ(n.Closed, 0) << n.Id; // every control contact starts open
        const std::string id = std::to_string(n.Id), control = std::to_string(n.Sw);
        if (id.rfind(control, 0) != 0) otherIds.push_back(n.Id);
    }
    EXPECT_EQ(contacts, 165);
    EXPECT_EQ(controls,
              (std::set<int32_t>{1503, 1505, 2011, 2012, 2211, 2212, 2711, 2712, 3191,  3241,  3301,
                                 3302, 3311, 3441, 3461, 3471, 3681, 3691, 3961, 3971,  4141,  4151,
                                 4181, 4191, 4561, 4571, 5361, 5401, 5601, 5602, 6081,  6131,  6151,
                                 8071, 8072, 8191, 8192, 8193, 8321, 8501, 8502, 34031, 340211}));
    std::sort(otherIds.begin(), otherIds.end());
    EXPECT_EQ(otherIds, (std::vector<int32_t>{54101, 150112, 150156, 850001, 850002}));
}

TEST_F(Chs8CircuitTest, RelayTimings) {
    struct Timing {
        int32_t Coil;
        uint8_t Delay;
        int32_t Hold;
    };
    const Timing timings[] = {{32801, 20, 3001}, {3621, 60, 3001}, {32802, 20, 3002},
                              {3622, 60, 3002},  {3561, 4, 0},     {3562, 4, 0},
                              {3711, 80, 550},   {3712, 80, 510},  {8851, 10, 0}};
    ASSERT_EQ(RelayTimings.size(), std::size(timings));
    for (const Timing& t : timings) {
        ASSERT_EQ(RelayTimings.count(t.Coil), 1u) << t.Coil;
        EXPECT_EQ(RelayTimings[t.Coil].ReleaseDelay, t.Delay) << t.Coil;
        EXPECT_EQ(RelayTimings[t.Coil].HoldNode, t.Hold) << t.Coil;
        EXPECT_EQ(RelayTimings[t.Coil].Countdown, 0) << t.Coil;
        EXPECT_NE(FindCircuitNode(t.Coil), 0) << t.Coil;
        if (t.Hold != 0) {
            EXPECT_NE(FindCircuitNode(t.Hold), 0) << t.Coil;
        }
    }
    // The quick relays of the cam drives hang on the buses 822 and 864.
    EXPECT_EQ(N(3561).Prev, 822);
    EXPECT_EQ(N(3562).Prev, 864);
    EXPECT_EQ(N(356112).DependZ, 3561);
    EXPECT_EQ(N(356212).DependZ, 3562);
    // The charger relays have no timing, though their contacts follow them.
    EXPECT_EQ(RelayTimings.count(271102), 0u);
    EXPECT_EQ(RelayTimings.count(271202), 0u);
    EXPECT_EQ(N(2711234).DependZ, 271102);
    EXPECT_EQ(N(2711212).DependO, 271102);
    EXPECT_EQ(N(2712234).DependO, 271202);
    EXPECT_EQ(N(2712212).DependZ, 271202);
}

// Groups 1 and 2 share the notching sheet's range; 3 and 4 are the two sections' chains
// on the reverser sheet, written before them.
TEST_F(Chs8CircuitTest, CircuitGroups) {
    ASSERT_EQ(CircuitGroupCount, 4);
    struct Group {
        int32_t FirstId, LastId, First, Last;
    };
    const Group groups[] = {{157125, 1511211, 927, 1079},
                            {157125, 1511211, 927, 1079},
                            {327112, 35701, 479, 491},
                            {327212, 35702, 667, 679}};
    for (size_t g = 0; g < std::size(groups); ++g) {
        const TCircuitGroup& group = CircuitGroups[g + 1];
        EXPECT_EQ(group.First, groups[g].First) << "group " << g + 1;
        EXPECT_EQ(group.Last, groups[g].Last) << "group " << g + 1;
        EXPECT_EQ(FindCircuitNode(groups[g].FirstId), group.First) << "group " << g + 1;
        EXPECT_EQ(FindCircuitNode(groups[g].LastId), group.Last) << "group " << g + 1;
    }
}

// The solved table, with either solver.
class Chs8SolvedTest : public Chs8CircuitTest,
                       public ::testing::WithParamInterface<TCircuitSolver> {
protected:
    void SetUp() override {
        Chs8CircuitTest::SetUp();
        CircuitSolverMode = GetParam();
    }
    static bool Energised(int32_t id) { return N(id).Plus == 1 && N(id).Minus == 1; }
};

INSTANTIATE_TEST_SUITE_P(BothSolvers, Chs8SolvedTest,
                         ::testing::Values(TCircuitSolver::Literal, TCircuitSolver::Fast),
                         SolverName);

TEST_P(Chs8SolvedTest, ContactsCloseInTheirControlsPositions) {
    struct Contact {
        int32_t Control, Id;
        std::vector<int> Closed; // positions
    };
    const Contact contacts[] = {
        {8071, 807112, {1}},
        {8071, 807123, {2}},
        {1505, 150112, {0}},
        {1505, 150156, {1}},
        {340211, 3402110, {-2, 0, 2, 5, 6, 7, 8, 9}},
        {340211, 3402112, {1, 2}},
        {340211, 3402116, {1, 2}},
        {340211, 3402114, {-2, -1}},
        {340211, 3402118, {-2, -1}},
        {3311, 331112, {1, 2}},
        {3311, 331134, {2, 3}},
        {4141, 414112, {4}},
        {4141, 414134, {3, 4}},
        {4141, 414156, {2, 3, 4}},
        {4141, 414178, {0}},
        {4151, 415112, {4}},
        {4151, 415134, {3, 4}},
        {4151, 415156, {2, 3, 4}},
        {4151, 415178, {0}},
        {8501, 850001, {0}},
        {8502, 850002, {0}},
    };
    for (const Contact& c : contacts) World.Controls[c.Control] = 0;
    for (int position = kLowestControlPosition;
         position < kLowestControlPosition + kClosedInPositionCount; ++position) {
        for (const Contact& c : contacts) World.Controls[c.Control] = position;
        CircuitStep();
        for (const Contact& c : contacts) {
            const bool closed =
                std::find(c.Closed.begin(), c.Closed.end(), position) != c.Closed.end();
            EXPECT_EQ(N(c.Id).Closed, closed ? 1 : 0) << c.Id << " in position " << position;
        }
    }
    EXPECT_EQ(ErrorLineCount, 0);
}

// Section 1's charger relay: fed through 27112, it holds itself through 2711234 and
// keeps the charger node 8211 cut until its control drops it.
TEST_P(Chs8SolvedTest, ChargerRelayOfSection1HoldsItself) {
    World.LineLive = true;
    World.Controls[2011] = 1; // 2121 and so 2131 behind the section's main switch
    World.Controls[2711] = 0;
    N(60001).Closed = 1;
    CircuitStep();
    CircuitStep();
    ASSERT_EQ(N(2131).Plus, 1);
    EXPECT_FALSE(Energised(271102));
    EXPECT_EQ(N(2711212).Closed, 1);
    EXPECT_EQ(N(8211).Plus, 1);

    N(27112).Closed = 1;
    CircuitStep();
    CircuitStep();
    EXPECT_TRUE(Energised(271102));
    EXPECT_EQ(N(2711234).Closed, 1);
    EXPECT_EQ(N(8211).Plus, 0);

    N(27112).Closed = 0;
    for (int step = 0; step < 5; ++step) {
        CircuitStep();
        EXPECT_TRUE(Energised(271102)) << step;
        EXPECT_EQ(N(8211).Plus, 0) << step;
    }

    World.Controls[2711] = 1;
    CircuitStep();
    CircuitStep();
    EXPECT_FALSE(Energised(271102));
    EXPECT_EQ(N(2711234).Closed, 0);
}

// Section 2's contacts are swapped: the coil loses its feed as soon as it picks up and
// has no delay, so it changes state at every solve and feeds 8061 every second one.
TEST_P(Chs8SolvedTest, ChargerRelayOfSection2ChangesAtEverySolve) {
    World.LineLive = true;
    World.Controls[2012] = 1;
    World.Controls[2712] = 0;
    N(60002).Closed = 1;
    CircuitStep(); // controls follow their positions after the first solve
    CircuitStep();
    ASSERT_EQ(N(2132).Plus, 1);
    std::vector<int> coil, charger;
    for (int step = 0; step < 6; ++step) {
        CircuitStep();
        coil.push_back(Energised(271202) ? 1 : 0);
        charger.push_back(N(8061).Plus);
    }
    for (size_t k = 1; k < coil.size(); ++k) {
        EXPECT_NE(coil[k], coil[k - 1]) << k;
        EXPECT_NE(charger[k], charger[k - 1]) << k;
    }
}

// The lamp-return relay 8851 feeds itself through its own break contact: while 757 is
// live and control 3681 is in position 1 it keeps dropping and picking up again, at the
// pace of its release delay, and 885134 follows it.
TEST_P(Chs8SolvedTest, LampReturnRelayPulses) {
    AddLocoSection(1, 8021, 8211, 1000000, 0, 0);
    LocoSections[0].BatteryCharge = 1000000.0f;
    World.Controls[8071] = 2; // battery switch on: 8021 to the bus 823
    World.Controls[3681] = 1;
    CircuitStep();
    int changes = 0, closedSteps = 0;
    uint8_t last = N(885134).Closed;
    constexpr int kSteps = 40; // a few of its release delays
    for (int step = 0; step < kSteps; ++step) {
        CircuitStep();
        ASSERT_EQ(N(757).Plus, 1) << step;
        changes += N(885134).Closed != last;
        closedSteps += N(885134).Closed;
        last = N(885134).Closed;
    }
    EXPECT_GE(changes, 4);
    EXPECT_GT(closedSteps, 0);
    EXPECT_LT(closedSteps, kSteps);
}

// A coil-driven contact with a click gain clicks at every change of its coil: none is
// muted, as no contact is closed in position 10.
TEST_P(Chs8SolvedTest, RelayContactsClickOnEveryChange) {
    AddLocoSection(1, 8021, 8211, 1000000, 0, 0);
    LocoSections[0].BatteryCharge = 1000000.0f;
    World.Controls[8071] = 2;
    World.Controls[4561] = 0;
    for (int step = 0; step < 3; ++step) CircuitStep();
    const auto halfClicks = [] {
        return std::count(World.Clicks.begin(), World.Clicks.end(), 0.5);
    };
    const auto before = halfClicks();
    World.Controls[4561] = 1; // feeds coil 81001, whose contact 810121 has gain 5
    for (int step = 0; step < 3; ++step) CircuitStep();
    EXPECT_TRUE(Energised(81001));
    EXPECT_EQ(N(810121).Closed, 1);
    EXPECT_EQ(halfClicks() - before, 1);
    World.Controls[4561] = 0;
    for (int step = 0; step < 3; ++step) CircuitStep();
    EXPECT_EQ(N(810121).Closed, 0);
    EXPECT_EQ(halfClicks() - before, 2);
}

// Both solvers leave the same marks and states on this table, step after step.
TEST_F(Chs8CircuitTest, SolversAgree) {
    const auto run = [](TCircuitSolver solver) {
        CircuitSolverMode = solver;
        World.LineLive = true;
        for (int32_t control : {8071, 8072, 2011, 2012, 3681, 2211, 2212, 340211, 34031})
            World.Controls[control] = 1;
        N(60001).Closed = 1;
        N(60002).Closed = 1;
        std::vector<uint8_t> marks;
        for (int step = 0; step < 20; ++step) {
            CircuitStep();
            for (int32_t i = 1; i <= CircuitNodeCount; ++i)
                for (uint8_t v : {At(i).Plus, At(i).Minus, At(i).Closed}) marks.push_back(v);
        }
        return marks;
    };
    const std::vector<uint8_t> literal = run(TCircuitSolver::Literal);
    SetUp();
    const std::vector<uint8_t> fast = run(TCircuitSolver::Fast);
    EXPECT_EQ(ErrorLineCount, 0);
    EXPECT_TRUE(literal == fast);
}

} // namespace
