// The VL80T circuit table loaded through the production loader, after the two nodes the
// init makes, with and without the passenger variant: its counts, the blocks it is built
// in, section 2's power sheet as the twin of section 1's, links, loads, contacts and
// timings, and the behaviours of the solved table that its description calls out.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "equipment/circuit_notation.h"
#include "equipment/tests/circuit_fixture.h"

namespace {

std::string TablePath() {
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : VL80T_SOURCE_DIR) + "/units/vl80t/circuit.txt";
}

// The init's nodes 100 and 999 come first, so the table's row r is node index r + 2.
constexpr int32_t kRowBase = 2;
constexpr int32_t kRows = 1077; // without the variant
constexpr int32_t kPowerSheetRows = 120;

const std::vector<int32_t> kVariantIds = {8240, 819112, 81901, 896,   819212,
                                          8962, 819412, 8963,  819312};

// The table after the init's two nodes, with each node as the loader read it.
class Vl80tCircuitTest : public CircuitTest {
protected:
    void Load(int variant) {
        TCircuitLoadOptions options;
        options.Variant = variant;
        // The loader checks what the unit states of its table.
        options.Counts = {variant ? 1086 : 1077, variant ? 310 : 308, 0, 2};
        read_.assign(3, {});
        ASSERT_TRUE(LoadCircuitNotation(
            TablePath(), [&](const TCircuitNotationNode& node, int32_t) { read_.push_back(node); },
            options));
        ASSERT_EQ(ErrorLineCount, 0) << ErrorLines[1];
    }
    void SetUp() override {
        CircuitTest::SetUp();
        Load(0);
    }

    static const TCircuitNode& At(int32_t index) {
        return CircuitNodes[static_cast<size_t>(index)];
    }
    static const TCircuitNode& Row(int32_t row) { return At(row + kRowBase); }
    template <typename Pred> static int CountRows(int32_t first, int32_t last, Pred pred) {
        int count = 0;
        for (int32_t row = first; row <= last; ++row) count += pred(Row(row)) ? 1 : 0;
        return count;
    }
    template <typename Pred> static int CountNodes(Pred pred) {
        return CountRows(1, CircuitNodeCount - kRowBase, pred);
    }

    std::vector<TCircuitNotationNode> read_; // by node index
};

// What the table states of itself, without and with the variant.
struct Stated {
    int Variant;
    int32_t NodeCount, Closed, Open, ControlContacts, Controls, LoadOne;
    int32_t Links, ToReturn, TwoWay, OneWay;
};
class Vl80tCountsTest : public Vl80tCircuitTest, public ::testing::WithParamInterface<Stated> {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        Load(GetParam().Variant);
    }
};

// The description states 826 closed and 260 open nodes, 156 links to 999 and 139 two-way
// links for the table whose links it counts as 308: those figures hold with the variant's
// nine nodes and two links (81901-999, 819312-8963). The lists are the data: without the
// variant they give 819 / 258 and 155 / 138.
INSTANTIATE_TEST_SUITE_P(
    Variants, Vl80tCountsTest,
    ::testing::Values(Stated{0, 1079, 819, 258, 51, 35, 196, 308, 155, 138, 15},
                      Stated{1, 1088, 826, 260, 53, 36, 197, 310, 156, 139, 15}),
    [](const auto& param) {
        return param.param.Variant ? std::string("Passenger") : std::string("Freight");
    });

TEST_P(Vl80tCountsTest, NodesByKind) {
    const Stated& s = GetParam();
    ASSERT_EQ(CircuitNodeCount, s.NodeCount);
    EXPECT_EQ(FindCircuitNode(SupplyNode), 1);
    EXPECT_EQ(FindCircuitNode(ReturnNode), 2);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.Closed == 1; }), s.Closed);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.Closed == 0; }), s.Open);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.DependZ != 0; }), 122);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.DependO != 0; }), 44);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.ClickGain != 0; }), 24);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) {
                  return n.ClickGain == 10 && (n.DependZ != 0 || n.DependO != 0);
              }),
              24);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.R == 1; }), s.LoadOne);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.R > 1; }), s.Variant);
    if (s.Variant) {
        EXPECT_EQ(N(81901).R, 10);
    }
    // Open nodes that neither a coil nor a control rewrites: only the unit sets them.
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) {
                  return n.Closed == 0 && n.DependZ == 0 && n.DependO == 0 && n.Sw == 0;
              }),
              53);

    std::set<int32_t> controls;
    int contacts = 0;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = At(i);
        EXPECT_FALSE(n.DependZ != 0 && n.DependO != 0) << n.Id;
        EXPECT_FALSE((n.DependZ != 0 || n.DependO != 0) && n.Sw != 0) << n.Id;
        bool any = false;
        for (int e = 0; e < kClosedInPositionCount; ++e) {
            const int position = e + kLowestControlPosition;
            if (n.ClosedInPosition[e] == 0) continue;
            any = true;
            EXPECT_TRUE(position >= -1 && position <= 6) << n.Id << " at " << position;
        }
        EXPECT_EQ(any, n.Sw != 0) << n.Id;
        if (n.Sw == 0) continue;
        ++contacts;
        controls.insert(n.Sw);
    }
    EXPECT_EQ(contacts, s.ControlContacts);
    EXPECT_EQ(static_cast<int32_t>(controls.size()), s.Controls);
    EXPECT_EQ(controls.count(8192), static_cast<size_t>(s.Variant));

    std::vector<int32_t> ownParents;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = At(i);
        EXPECT_GT(n.Prev, 0) << n.Id;
        EXPECT_NE(FindCircuitNode(n.Prev), 0) << n.Id;
        if (n.Prev == n.Id) {
            ownParents.push_back(n.Id);
            EXPECT_EQ(n.R, 0) << n.Id;
        }
    }
    std::sort(ownParents.begin(), ownParents.end());
    EXPECT_EQ(ownParents,
              (std::vector<int32_t>{1501, 1502, 3158, 15901, 15902, 31107, 151022, 151782}));

    std::set<int32_t> ids;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        EXPECT_TRUE(ids.insert(At(i).Id).second) << At(i).Id;
        EXPECT_EQ(FindCircuitNode(At(i).Id), i) << At(i).Id;
    }
    for (int32_t id : kVariantIds) EXPECT_EQ(FindCircuitNode(id) != 0, s.Variant == 1) << id;
}

TEST_P(Vl80tCountsTest, LinksByKind) {
    const Stated& s = GetParam();
    ASSERT_EQ(CircuitLinkCount, s.Links);
    int toReturn = 0, twoWay = 0, oneWay = 0;
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
        EXPECT_NE(FindCircuitNode(link.FromId), 0) << link.FromId;
        EXPECT_NE(FindCircuitNode(link.ToId), 0) << link.ToId;
        EXPECT_NE(link.FromId, link.ToId);
        EXPECT_TRUE(seen.insert({link.FromId, link.ToId}).second)
            << link.FromId << "-" << link.ToId;
        if (link.ToId == ReturnNode) {
            ++toReturn;
            EXPECT_EQ(link.Directed, 1) << link.FromId; // passed two-way, stored directed
        } else {
            (link.Directed ? oneWay : twoWay) += 1;
        }
    }
    EXPECT_EQ(toReturn, s.ToReturn);
    EXPECT_EQ(twoWay, s.TwoWay);
    EXPECT_EQ(oneWay, s.OneWay);
    if (s.Variant) {
        const TCircuitLink& last = CircuitLinks[static_cast<size_t>(CircuitLinkCount)];
        EXPECT_EQ(last.FromId, 819312);
        EXPECT_EQ(last.ToId, 8963);
    }
}

// Every coil is a load; all but the two machines of the power sheets return through 999.
TEST_F(Vl80tCircuitTest, CoilsAndTimings) {
    std::set<int32_t> coils;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i)
        for (int32_t coil : {At(i).DependZ, At(i).DependO})
            if (coil != 0) coils.insert(coil);
    EXPECT_EQ(coils.size(), 63u);
    std::set<int32_t> toReturn;
    for (int32_t i = 1; i <= CircuitLinkCount; ++i)
        if (CircuitLinks[static_cast<size_t>(i)].ToId == ReturnNode)
            toReturn.insert(CircuitLinks[static_cast<size_t>(i)].FromId);
    std::vector<int32_t> unreturned;
    for (int32_t coil : coils) {
        ASSERT_NE(FindCircuitNode(coil), 0) << coil;
        EXPECT_EQ(N(coil).R, 1) << coil;
        if (toReturn.count(coil) == 0) unreturned.push_back(coil);
    }
    EXPECT_EQ(unreturned, (std::vector<int32_t>{231801, 231802}));

    ASSERT_EQ(RelayTimings.size(), 2u);
    for (int32_t coil : {20401, 20402}) {
        ASSERT_EQ(RelayTimings.count(coil), 1u) << coil;
        EXPECT_EQ(RelayTimings[coil].ReleaseDelay, 10) << coil;
        EXPECT_EQ(RelayTimings[coil].HoldNode, 0) << coil;
    }
    EXPECT_EQ(N(204112).DependZ, 20401);
    EXPECT_EQ(N(204212).DependZ, 20402);
    EXPECT_EQ(N(249112).DependO, 231801);
}

// The blocks the table is built in: where each starts and ends, and what each holds.
TEST_F(Vl80tCircuitTest, RegistrationBlocks) {
    struct Block {
        int32_t First, Last, FirstId, LastId;
        int LoadOne, Open, On, Off, Controls;
    };
    const Block blocks[] = {
        {1, 120, 11, 0, 16, 23, 28, 0, 0},        {121, 240, 12, 0, 16, 23, 28, 0, 0},
        {241, 749, 1501, 0, 91, 135, 38, 24, 44}, {750, 1052, 1502, 0, 65, 70, 24, 17, 7},
        {1053, 1077, 0, 22234, 8, 7, 4, 3, 0},
    };
    for (const Block& b : blocks) {
        const std::string name =
            "rows " + std::to_string(b.First) + " to " + std::to_string(b.Last);
        if (b.FirstId != 0) {
            EXPECT_EQ(Row(b.First).Id, b.FirstId) << name;
        }
        if (b.LastId != 0) {
            EXPECT_EQ(Row(b.Last).Id, b.LastId) << name;
        }
        EXPECT_EQ(CountRows(b.First, b.Last, [](const TCircuitNode& n) { return n.R == 1; }),
                  b.LoadOne)
            << name;
        EXPECT_EQ(CountRows(b.First, b.Last, [](const TCircuitNode& n) { return n.Closed == 0; }),
                  b.Open)
            << name;
        EXPECT_EQ(CountRows(b.First, b.Last, [](const TCircuitNode& n) { return n.DependZ != 0; }),
                  b.On)
            << name;
        EXPECT_EQ(CountRows(b.First, b.Last, [](const TCircuitNode& n) { return n.DependO != 0; }),
                  b.Off)
            << name;
        EXPECT_EQ(CountRows(b.First, b.Last, [](const TCircuitNode& n) { return n.Sw != 0; }),
                  b.Controls)
            << name;
    }
    // Only the power sheets' contacts click.
    EXPECT_EQ(CountRows(241, kRows, [](const TCircuitNode& n) { return n.ClickGain != 0; }), 0);
    EXPECT_EQ(Row(241).Prev, 1501);
    EXPECT_EQ(Row(241).Sw, 151);
    EXPECT_EQ(Row(750).Sw, 152);
    EXPECT_EQ(Row(kRows).DependO, 2202);
    // Two nodes come before their parents.
    EXPECT_EQ(FindCircuitNode(31001), 488 + kRowBase);
    EXPECT_EQ(FindCircuitNode(3147), 887 + kRowBase);
    EXPECT_EQ(N(31001).Prev, 3147);
    EXPECT_EQ(FindCircuitNode(312001), 493 + kRowBase);
    EXPECT_EQ(FindCircuitNode(3149), 895 + kRowBase);
    EXPECT_EQ(N(312001).Prev, 3149);
    // The nodes drawn on no sheet are nodes all the same.
    for (int32_t id : {50101, 50201, 44269, 64101, 64201, 7401, 7601, 22201, 49102, 49202, 63102,
                       63202, 7402, 7602, 22202})
        EXPECT_NE(FindCircuitNode(id), 0) << id;
}

// Section 2's id for section 1's: the same digits with one 1 turned into 2.
bool SectionTwin(int32_t one, int32_t two) {
    const std::string a = std::to_string(one), b = std::to_string(two);
    if (a.size() != b.size()) return false;
    int changed = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k] == b[k]) continue;
        if (a[k] != '1' || b[k] != '2') return false;
        ++changed;
    }
    return changed == 1;
}

// Section 2's power sheet repeats section 1's row for row, with the section digit changed
// in every id, parent and coil; the supply node 100 stays the parent of 12 as of 11.
TEST_F(Vl80tCircuitTest, PowerSheetOfSection2IsTheTwinOfSection1) {
    for (int32_t row = 1; row <= kPowerSheetRows; ++row) {
        const TCircuitNode& a = Row(row);
        const TCircuitNode& b = Row(row + kPowerSheetRows);
        const std::string name = std::to_string(a.Id) + " / " + std::to_string(b.Id);
        EXPECT_TRUE(SectionTwin(a.Id, b.Id)) << name;
        EXPECT_TRUE(SectionTwin(a.Prev, b.Prev) || (a.Prev == SupplyNode && b.Prev == SupplyNode))
            << name;
        for (auto coil : {&TCircuitNode::DependZ, &TCircuitNode::DependO})
            EXPECT_TRUE((a.*coil == 0 && b.*coil == 0) || SectionTwin(a.*coil, b.*coil)) << name;
        EXPECT_EQ(a.R, b.R) << name;
        EXPECT_EQ(a.Closed, b.Closed) << name;
        EXPECT_EQ(a.ClickGain, b.ClickGain) << name;
        EXPECT_EQ(a.Sw, b.Sw) << name;
    }
    EXPECT_EQ(Row(1).Id, 11);
    EXPECT_EQ(Row(kPowerSheetRows + 1).Id, 12);
    EXPECT_EQ(Row(kPowerSheetRows + 1).Prev, SupplyNode);
}

// The solved table, with either solver.
class Vl80tSolvedTest : public Vl80tCircuitTest,
                        public ::testing::WithParamInterface<TCircuitSolver> {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        Load(1);
        CircuitSolverMode = GetParam();
    }
    static bool Energised(int32_t id) { return N(id).Plus == 1 && N(id).Minus == 1; }
    // Section 1's battery switched in: 1501 is fed while control 151 closes it.
    static void Battery() {
        AddLocoSection(1, 1501, 0, 1000000, 0, 0);
        LocoSections[0].BatteryCharge = 1000000.0f;
        World.Controls[151] = 1;
    }
};

INSTANTIATE_TEST_SUITE_P(BothSolvers, Vl80tSolvedTest,
                         ::testing::Values(TCircuitSolver::Literal, TCircuitSolver::Fast),
                         SolverName);

// Every control contact, swept over all positions its control can take.
TEST_P(Vl80tSolvedTest, ContactsCloseInTheirControlsPositions) {
    struct Contact {
        int32_t Control, Id;
        std::vector<int> Closed; // positions
    };
    const Contact contacts[] = {
        {151, 1501, {1}},
        {152, 1502, {1}},
        {1212, 121212, {-1, 1, 2, 3, 4}},
        {1212, 121234, {1, 2, 3, 4}},
        {1212, 121256, {-1}},
        {1212, 121278, {2, 3, 4}},
        {1212, 1212910, {3, 4}},
        {1212, 1212111, {4}},
        {1214, 121412, {0, 1, 2, 3, 4, 5, 6}},
        {1214, 121434, {1, 2, 3, 4, 5, 6}},
        {1214, 121456, {1, 2, 3, 4, 5, 6}},
        {1214, 121478, {4, 5, 6}},
        {1214, 1214910, {1, 3, 4, 6}},
        {1214, 1214111, {5, 6}},
        {1214, 1214131, {0, 5, 6}},
        {1214, 1214171, {0, 1, 2}},
        {1214, 1214151, {0, 1, 2}},
        {1505, 150112, {0}},
        {1505, 150134, {0}},
        {2231, 22312, {1}},
        {2259, 225910, {1, 2}},
        {2259, 2251516, {2}},
        {8192, 819212, {1, 2}},
        {8192, 819312, {2}},
        {22315, 2231516, {1, 2}},
        {22315, 2231718, {2}},
        {22729, 2272910, {1}},
    };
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

// The cab switches that feed the pantograph relay and, through the controller handle,
// relay 20401: 1501 > 2111 > 15461 (2235) > 22356 > 3115, then 22378 (2237) > 3116 >
// 31107 > coil 24801 and coil 24501, and 22312 (2231) > 15881 > 121412 (1214) > 3113 >
// 248134 (24801) > coil 20401.
class Vl80tRelayTest : public Vl80tSolvedTest {
protected:
    void SetUp() override {
        Vl80tSolvedTest::SetUp();
        Battery();
        for (int32_t control : {2235, 2237, 2231}) World.Controls[control] = 1;
        World.Controls[1214] = 0;
        for (int step = 0; step < 4; ++step) CircuitStep();
    }
};

INSTANTIATE_TEST_SUITE_P(BothSolvers, Vl80tRelayTest,
                         ::testing::Values(TCircuitSolver::Literal, TCircuitSolver::Fast),
                         SolverName);

TEST_P(Vl80tRelayTest, TimedRelayReleasesOnTheTenthSolve) {
    ASSERT_TRUE(Energised(24801));
    ASSERT_TRUE(Energised(20401));
    ASSERT_EQ(N(204112).Closed, 1);
    World.Controls[1214] = -1;
    CircuitStep(); // the handle's contact 121412 opens at the end of this solve
    EXPECT_TRUE(Energised(20401));
    CircuitStep(); // the coil's first solve without current
    EXPECT_FALSE(Energised(20401));
    EXPECT_EQ(N(204112).Closed, 1);
    for (int solve = 2; solve <= 9; ++solve) {
        CircuitStep();
        EXPECT_EQ(N(204112).Closed, 1) << "solve " << solve;
    }
    CircuitStep();
    EXPECT_EQ(N(204112).Closed, 0);
}

TEST_P(Vl80tRelayTest, UntimedContactFollowsItsCoilInTheSameSolve) {
    ASSERT_TRUE(Energised(24501));
    ASSERT_EQ(N(11).Closed, 1);
    const size_t clicks = World.Clicks.size();
    World.Controls[2237] = 0;
    CircuitStep(); // 22378 opens at the end of this solve: 3116 and 24501 lose their feed
    EXPECT_TRUE(Energised(24501));
    CircuitStep();
    EXPECT_FALSE(Energised(24501));
    EXPECT_EQ(N(11).Closed, 0);
    EXPECT_EQ(World.Clicks.size(), clicks); // 11 is silent
}

// The power sheet's machine 231801, fed from the line through the pantograph contact 11
// and contact 125134 of coil 12501, has no timing: its break contact 249112 opens in the
// solve the machine takes current and closes in the solve it loses it. The relay contacts
// that change on the way click at full gain.
TEST_P(Vl80tRelayTest, BreakContactFollowsTheMachineInTheSameSolve) {
    World.LineLive = true;
    World.Controls[2241] = 1; // feeds coils 11901 and 12501
    N(41).Closed = 1;         // an open node of the power sheet that the unit closes
    const size_t clicks = World.Clicks.size();
    for (int step = 0; step < 8 && !Energised(231801); ++step) {
        CircuitStep();
        EXPECT_EQ(N(249112).Closed, Energised(231801) ? 0 : 1) << step;
    }
    ASSERT_TRUE(Energised(231801));
    EXPECT_EQ(N(125134).Closed, 1);
    ASSERT_GT(World.Clicks.size(), clicks);
    for (size_t k = clicks; k < World.Clicks.size(); ++k) EXPECT_EQ(World.Clicks[k], 1.0);

    World.LineLive = false;
    CircuitStep();
    EXPECT_FALSE(Energised(231801));
    EXPECT_EQ(N(249112).Closed, 1);
}

// The self-parented battery node has no links: without the battery nothing reaches it or
// its children; 3158 is fed only through its links from 124112 and 124212.
TEST_P(Vl80tSolvedTest, SelfParentedNodesAreReachedOnlyFromOutside) {
    World.Controls[151] = 1;
    World.Controls[2235] = 1;
    for (int step = 0; step < 3; ++step) CircuitStep();
    EXPECT_EQ(N(1501).Plus, 0);
    EXPECT_EQ(N(2111).Plus, 0);
    EXPECT_EQ(N(3158).Plus, 0);
    Battery();
    for (int step = 0; step < 3; ++step) CircuitStep();
    EXPECT_EQ(N(1501).Plus, 1);
    EXPECT_EQ(N(2111).Plus, 1);
    EXPECT_EQ(N(15461).Plus, 1);
    EXPECT_EQ(N(3115).Plus, 1);
    EXPECT_EQ(N(1502).Plus, 0); // section 2's battery is not in
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
        for (int32_t id : {1501, 1502, 151022, 151782}) {
            EXPECT_NE(link.FromId, id);
            EXPECT_NE(link.ToId, id);
        }
        if (link.ToId == 3158) {
            EXPECT_TRUE(link.FromId == 124112 || link.FromId == 124212) << link.FromId;
            EXPECT_EQ(link.Directed, 1);
        }
        EXPECT_NE(link.FromId, 3158);
    }
    EXPECT_EQ(N(30501).Prev, 3158);
}

// Both solvers leave the same marks and states on this table, step after step.
TEST_F(Vl80tCircuitTest, SolversAgree) {
    const auto run = [this](TCircuitSolver solver) {
        CircuitTest::SetUp();
        Load(1);
        CircuitSolverMode = solver;
        World.LineLive = true;
        AddLocoSection(1, 1501, 0, 1000000, 0, 0);
        AddLocoSection(1, 1502, 0, 1000000, 0, 0);
        for (TLocoSection& s : LocoSections) s.BatteryCharge = 1000000.0f;
        for (int32_t control : {151, 152, 2235, 2237, 2231, 2241, 2233, 2239, 1505, 8192})
            World.Controls[control] = 1;
        World.Controls[1212] = 4;
        std::vector<uint8_t> marks;
        for (int step = 0; step < 30; ++step) {
            World.Controls[1214] = step / 4 - 1; // the handle through -1..6
            CircuitStep();
            for (int32_t i = 1; i <= CircuitNodeCount; ++i)
                for (uint8_t v : {At(i).Plus, At(i).Minus, At(i).Closed}) marks.push_back(v);
        }
        return marks;
    };
    const std::vector<uint8_t> literal = run(TCircuitSolver::Literal);
    const std::vector<uint8_t> fast = run(TCircuitSolver::Fast);
    EXPECT_EQ(ErrorLineCount, 0);
    EXPECT_TRUE(literal == fast);
    EXPECT_GT(std::count(literal.begin(), literal.end(), uint8_t{1}), 0);
}

} // namespace
