// The ChS4T circuit table loaded through the production loader, after the two nodes the
// init makes: its blocks, counts, kinds of node, ids, timings and groups, and the
// behaviours of the solved table that its description calls out.
#include <algorithm>
#include <cstdlib>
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
    return std::string(dir != nullptr ? dir : CHS4T_SOURCE_DIR) + "/units/chs4t/circuit.txt";
}

// The table block by block: first and last node with their indices, and the links
// listed with it, of them directed and to the return.
struct Block {
    int32_t FirstId, First, LastId, Last, Links, Directed, ToReturn;
};
constexpr Block kBlocks[] = {
    {1, 3, 8120, 280, 66, 38, 11},         // power circuit
    {5650, 281, 561321, 419, 93, 42, 25},  // PUM sheet
    {8130, 420, 861212, 707, 103, 76, 62}, // control circuits, first half
    {5350, 708, 827, 1069, 96, 70, 63},    // control circuits, second half
};

class Chs4tCircuitTest : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        linksAt_.assign(3, 0);
        TCircuitLoadOptions options;
        options.Counts = {1067, 358, 3, 3};
        ASSERT_TRUE(LoadCircuitNotation(
            TablePath(),
            [&](const TCircuitNotationNode&, int32_t) { linksAt_.push_back(CircuitLinkCount); },
            options));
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
    static bool Driven(const TCircuitNode& n) { return n.DependZ > 0 || n.DependO > 0 || n.Sw > 0; }

    std::vector<int32_t> linksAt_; // links added before each node index
};

TEST_F(Chs4tCircuitTest, BlocksInBuildOrder) {
    EXPECT_EQ(CircuitNodeCount, 1069);
    EXPECT_EQ(CircuitLinkCount, 358);
    for (size_t b = 0; b < std::size(kBlocks); ++b) {
        const Block& block = kBlocks[b];
        EXPECT_EQ(FindCircuitNode(block.FirstId), block.First) << "block " << b;
        EXPECT_EQ(FindCircuitNode(block.LastId), block.Last) << "block " << b;
        // Each block's links follow its nodes.
        const int32_t from = linksAt_[static_cast<size_t>(block.First)];
        const int32_t to = b + 1 < std::size(kBlocks)
                               ? linksAt_[static_cast<size_t>(kBlocks[b + 1].First)]
                               : CircuitLinkCount;
        int directed = 0, toReturn = 0;
        for (int32_t i = from + 1; i <= to; ++i) {
            const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
            directed += link.Directed;
            toReturn += link.ToId == ReturnNode;
        }
        EXPECT_EQ(to - from, block.Links) << "block " << b;
        EXPECT_EQ(directed, block.Directed) << "block " << b;
        EXPECT_EQ(toReturn, block.ToReturn) << "block " << b;
    }
    std::set<int32_t> ids;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i)
        EXPECT_TRUE(ids.insert(At(i).Id).second) << At(i).Id << " added twice";
}

TEST_F(Chs4tCircuitTest, LinksAndTheSpecialNodes) {
    int toReturn = 0, fromReturn = 0, directed = 0;
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
        EXPECT_NE(FindCircuitNode(link.FromId), 0) << link.FromId;
        EXPECT_NE(FindCircuitNode(link.ToId), 0) << link.ToId;
        if (link.ToId == ReturnNode) {
            ++toReturn;
            EXPECT_EQ(link.Directed, 1) << link.FromId; // stored directed whatever was passed
        }
        fromReturn += link.FromId == ReturnNode;
        directed += link.Directed;
    }
    EXPECT_EQ(toReturn, 161);
    EXPECT_EQ(fromReturn, 0);
    EXPECT_EQ(directed, 226);

    std::vector<int32_t> underSupply;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        if (At(i).Prev == SupplyNode) underSupply.push_back(At(i).Id);
        EXPECT_NE(At(i).Prev, ReturnNode) << At(i).Id;
        if (At(i).Prev > 0 && At(i).Prev != At(i).Id) {
            EXPECT_NE(FindCircuitNode(At(i).Prev), 0) << At(i).Id;
        }
    }
    EXPECT_EQ(underSupply, (std::vector<int32_t>{1, 2}));
    // The charger's feed onto the control supply.
    const auto charger =
        std::find_if(CircuitLinks.begin() + 1, CircuitLinks.begin() + CircuitLinkCount + 1,
                     [](const TCircuitLink& l) { return l.FromId == 2716; });
    ASSERT_NE(charger, CircuitLinks.begin() + CircuitLinkCount + 1);
    EXPECT_EQ(charger->ToId, 823);
    EXPECT_EQ(charger->Directed, 1);
}

// Each node counted once, in the first kind that matches.
TEST_F(Chs4tCircuitTest, KindsOfNode) {
    std::map<std::string, int> kinds;
    std::map<std::string, int> selfFed;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = At(i);
        std::string kind;
        if (n.Prev < 0) {
            kind = "sensing";
        } else if (n.Prev == n.Id) {
            kind = "self-fed";
            ++selfFed[n.Sw > 0 ? "control" : Driven(n) ? "coil" : n.R > 0 ? "consumer" : "plain"];
        } else if (n.DependZ > 0) {
            kind = "coil on";
        } else if (n.DependO > 0) {
            kind = "coil off";
        } else if (n.Sw > 0) {
            kind = "control";
        } else if (n.R > 0) {
            kind = "consumer";
        } else {
            kind = n.Closed ? "wire" : "open wire";
        }
        ++kinds[kind];
        // Driven contacts start open, everything else closed but the open wires.
        if (Driven(n)) {
            EXPECT_EQ(n.Closed, 0) << n.Id;
        }
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"sensing", 4},
                                                 {"self-fed", 22},
                                                 {"coil on", 96},
                                                 {"coil off", 36},
                                                 {"control", 177},
                                                 {"consumer", 220},
                                                 {"open wire", 10},
                                                 {"wire", 502}}));
    EXPECT_EQ(selfFed, (std::map<std::string, int>{
                           {"plain", 7}, {"consumer", 3}, {"coil", 1}, {"control", 11}}));
    for (int32_t id :
         {151512, 3734, 152812, 860212, 861212, 713178, 713191, 713211, 713278, 713291})
        EXPECT_EQ(N(id).Closed, 0) << id << " is a normally open wire";
}

TEST_F(Chs4tCircuitTest, CoilsControlsLoadsAndClicks) {
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.DependZ > 0; }), 97);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.DependO > 0; }), 36);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.Sw > 0; }), 188);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) { return n.DependZ > 0 && n.DependO > 0; }), 0);
    EXPECT_EQ(CountNodes([](const TCircuitNode& n) {
                  return (n.DependZ > 0 || n.DependO > 0) && n.Sw > 0;
              }),
              0);
    std::set<int32_t> coils, controls;
    std::map<int, int> loads, clicks;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = At(i);
        if (n.DependZ > 0) coils.insert(n.DependZ);
        if (n.DependO > 0) coils.insert(n.DependO);
        if (n.Sw > 0) controls.insert(n.Sw);
        if (n.R > 0) ++loads[n.R];
        if (n.ClickGain > 0) {
            ++clicks[n.ClickGain];
            EXPECT_TRUE(n.DependZ > 0 || n.DependO > 0) << n.Id << " clicks but has no coil";
        }
    }
    // The description counts 80 distinct coils; the lists name 79, among them 7100,
    // which no node carries.
    EXPECT_EQ(coils.size(), 79u);
    EXPECT_EQ(*coils.rbegin(), 32520);
    std::vector<int32_t> absent;
    for (int32_t coil : coils)
        if (FindCircuitNode(coil) == 0) absent.push_back(coil);
    EXPECT_EQ(absent, (std::vector<int32_t>{7100}));
    EXPECT_EQ(controls.size(), 62u);
    EXPECT_EQ(loads, (std::map<int, int>{{1, 217}, {5, 5}, {20, 1}}));
    EXPECT_EQ(clicks, (std::map<int, int>{{1, 4}, {2, 3}, {5, 1}}));
}

// The naming habit of the ids: apparatus number and terminal digits.
TEST_F(Chs4tCircuitTest, IdsFollowTheApparatusNumbers) {
    std::map<size_t, int> byDigits;
    int32_t lowest = kMaxCircuitNodeId, highest = 0;
    std::map<std::string, int> contactEnds;
    int contacts = 0, consumers = 0, consumersEnding0 = 0, coilContacts = 0, coilPrefixed = 0,
        controlContacts = 0, controlPrefixed = 0, plain = 0, plainShort = 0;
    const auto startsWith = [](int32_t id, const std::string& prefix) {
        return std::to_string(id).rfind(prefix, 0) == 0;
    };
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = At(i);
        lowest = std::min(lowest, n.Id);
        highest = std::max(highest, n.Id);
        const std::string id = std::to_string(n.Id);
        ++byDigits[n.Id < 1000 ? 3 : std::min<size_t>(id.size(), 6)];
        if (Driven(n)) {
            ++contacts;
            ++contactEnds[id.substr(id.size() - 2)];
        }
        if (n.R > 0) {
            ++consumers;
            consumersEnding0 += n.Id % 10 == 0;
        }
        const int32_t coil = n.DependZ > 0 ? n.DependZ : n.DependO;
        if (coil > 0) {
            ++coilContacts;
            coilPrefixed += startsWith(n.Id, std::to_string(coil / 10));
        }
        if (n.Sw > 0) {
            ++controlContacts;
            controlPrefixed += startsWith(n.Id, std::to_string(n.Sw));
        }
        if (!Driven(n) && n.R == 0) {
            ++plain;
            plainShort += n.Id < 1000;
        }
    }
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 5661734);
    EXPECT_EQ(byDigits, (std::map<size_t, int>{{3, 312}, {4, 212}, {5, 250}, {6, 293}}));
    EXPECT_EQ(contacts, 321);
    EXPECT_EQ(contactEnds["12"], 123);
    EXPECT_EQ(contactEnds["34"], 64);
    EXPECT_EQ(contactEnds["56"], 28);
    EXPECT_EQ(contactEnds["78"], 13);
    EXPECT_EQ(consumers, 223);
    EXPECT_EQ(consumersEnding0, 162);
    EXPECT_EQ(coilContacts, 133);
    // The description says 100; the lists give 101.
    EXPECT_EQ(coilPrefixed, 101);
    EXPECT_EQ(controlContacts, 188);
    EXPECT_EQ(controlPrefixed, 184);
    EXPECT_EQ(plain, 523);
    EXPECT_EQ(plainShort, 301);
}

TEST_F(Chs4tCircuitTest, RelayTimingsAndGroups) {
    struct Timing {
        int32_t Coil;
        uint8_t Delay;
        int32_t Hold;
    };
    // The description counts two timings; its table and the lists give three.
    const Timing timings[] = {{3710, 50, 552}, {3280, 10, 357}, {3561, 5, 0}};
    ASSERT_EQ(RelayTimings.size(), std::size(timings));
    for (const Timing& t : timings) {
        ASSERT_EQ(RelayTimings.count(t.Coil), 1u) << t.Coil;
        EXPECT_EQ(RelayTimings[t.Coil].ReleaseDelay, t.Delay) << t.Coil;
        EXPECT_EQ(RelayTimings[t.Coil].HoldNode, t.Hold) << t.Coil;
        EXPECT_EQ(RelayTimings[t.Coil].Countdown, 0) << t.Coil;
    }
    EXPECT_EQ(N(37112).DependZ, 3710);
    EXPECT_EQ(N(32812).DependZ, 3280);
    EXPECT_EQ(N(35667).DependZ, 3561);
    EXPECT_EQ(N(35635).DependO, 3561);

    // Groups 2 and 3 share one range: it is walked twice after the main passes.
    ASSERT_EQ(CircuitGroupCount, 3);
    const std::pair<int32_t, int32_t> ranges[] = {{281, 981}, {281, 513}, {281, 513}};
    for (size_t g = 0; g < std::size(ranges); ++g) {
        EXPECT_EQ(CircuitGroups[g + 1].First, ranges[g].first) << "group " << g + 1;
        EXPECT_EQ(CircuitGroups[g + 1].Last, ranges[g].second) << "group " << g + 1;
    }
    EXPECT_EQ(FindCircuitNode(5650), 281);
    EXPECT_EQ(FindCircuitNode(8740), 981);
    EXPECT_EQ(FindCircuitNode(3781), 513);
}

// The solved table, with either solver. The battery node 820 feeds the control supply
// 823 through the battery switch 807 in position 2.
class Chs4tSolvedTest : public Chs4tCircuitTest,
                        public ::testing::WithParamInterface<TCircuitSolver> {
protected:
    void SetUp() override {
        Chs4tCircuitTest::SetUp();
        CircuitSolverMode = GetParam();
        ResetLocoSections();
        AddLocoSection(1, 820, 2716, 1000000, 0, 0);
        LocoSections[0].BatteryCharge = 1000000.0f;
        World.Controls[807] = 2;
    }
    static bool Energised(int32_t id) { return N(id).Plus == 1 && N(id).Minus == 1; }
    static void Solve(int times = 1) {
        for (int k = 0; k < times; ++k) CircuitStep();
    }
};

INSTANTIATE_TEST_SUITE_P(BothSolvers, Chs4tSolvedTest,
                         ::testing::Values(TCircuitSolver::Literal, TCircuitSolver::Fast),
                         SolverName);

// 71012 names a coil no node carries: no solve switches it, so 4310 behind it stays
// dead while its twin 4311 beside it, through the plain wire 71034, carries current.
TEST_P(Chs4tSolvedTest, ContactOfTheMissingCoilNeverCloses) {
    Solve(); // the battery switch closes after the first solve
    for (int step = 0; step < 5; ++step) {
        Solve();
        ASSERT_EQ(N(552).Plus, 1) << step;
        EXPECT_EQ(N(71012).Closed, 0) << step;
        EXPECT_FALSE(Energised(4310)) << step;
        EXPECT_TRUE(Energised(4311)) << step;
    }
}

// The lamp row of the PUM sheet: control 560 in position k lights the k-th lamp only.
TEST_P(Chs4tSolvedTest, PumSheetLampFollowsControl560) {
    const int32_t lamps[] = {56210, 56220, 56230, 56240, 56250, 56260, 56270};
    for (int32_t control = 5611; control <= 5617; ++control) World.Controls[control] = 0;
    for (int position = 0; position <= 7; ++position) {
        World.Controls[560] = position;
        Solve(2); // the contacts follow the control after a solve
        ASSERT_EQ(N(5650).Plus, 1);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(Energised(lamps[k]), k + 1 == position)
                << lamps[k] << " with control 560 in position " << position;
    }
}

TEST_P(Chs4tSolvedTest, ContactsOfControl34021) {
    const int32_t contacts[] = {3402112, 3402134, 3402156, 3402178,
                                3402191, 3402219, 3402221, 3402223};
    const std::map<int, std::set<int32_t>> closed = {{0, {3402112, 3402134, 3402178}},
                                                     {9, {3402112, 3402134, 3402221, 3402223}}};
    for (const auto& [position, ids] : closed) {
        World.Controls[34021] = position;
        Solve();
        for (int32_t id : contacts)
            EXPECT_EQ(N(id).Closed, ids.count(id) ? 1 : 0) << id << " in position " << position;
    }
}

// The twin relays 6760 and 6770 each open their own break contact.
TEST_P(Chs4tSolvedTest, TwinRelaysOpenTheirBreakContacts) {
    const struct {
        int Position;
        bool Relay6760, Relay6770;
    } rows[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const auto& row : rows) {
        World.Controls[608] = row.Position;
        Solve(3);
        EXPECT_EQ(Energised(6760), row.Relay6760) << row.Position;
        EXPECT_EQ(Energised(6770), row.Relay6770) << row.Position;
        EXPECT_EQ(N(67634).Closed, row.Relay6760 ? 0 : 1) << row.Position;
        EXPECT_EQ(N(67734).Closed, row.Relay6770 ? 0 : 1) << row.Position;
    }
}

// Relay 3561's two contacts lower one countdown: each solve after the coil drops takes
// two from it, so they let go in the third solve instead of the fifth.
TEST_P(Chs4tSolvedTest, Relay3561SharesOneCountdown) {
    Solve(3);
    ASSERT_TRUE(Energised(3561));
    ASSERT_EQ(N(35667).Closed, 1);
    ASSERT_EQ(N(35635).Closed, 0);
    N(1571920).Closed = 0; // the coil's return
    std::vector<int> make, brk;
    for (int step = 0; step < 5; ++step) {
        Solve();
        EXPECT_FALSE(Energised(3561)) << step;
        make.push_back(N(35667).Closed);
        brk.push_back(N(35635).Closed);
    }
    EXPECT_EQ(make, (std::vector<int>{1, 1, 0, 0, 0}));
    EXPECT_EQ(brk, (std::vector<int>{0, 0, 1, 1, 1}));
}

// The current-sensing nodes close exactly while their sensed node is live and joined
// to the return. Control 31 in 1 feeds the line through 6 onto node 15; control 32 in 0
// earths the supply through 3213, which joins 15 to the return. Node 20 is joined to it
// through the plain wires of motor group 1 while 35 closes.
TEST_P(Chs4tSolvedTest, CurrentSensingNodes) {
    World.LineLive = true;
    World.Controls[31] = 1;
    World.Controls[32] = 1;
    World.Controls[35] = 0;
    World.Controls[36] = 0;
    Solve(2);
    ASSERT_EQ(N(15).Plus, 1);
    ASSERT_NE(N(15).Minus, 2);
    for (int32_t id : {1517, 1518, 15215, 15226}) EXPECT_EQ(N(id).Closed, 0) << id;

    World.Controls[32] = 0;
    Solve(2);
    ASSERT_EQ(N(15).Minus, 2);
    for (int32_t id : {1517, 1518}) {
        EXPECT_EQ(N(id).Closed, 1) << id;
        EXPECT_EQ(Marks(id), "1/1") << id;
    }
    EXPECT_EQ(N(15215).Closed, N(20).Plus == 1 && N(20).Minus == 2 ? 1 : 0);

    World.Controls[32] = 1;
    World.Controls[35] = 1;
    Solve(2);
    ASSERT_EQ(N(20).Plus, 1);
    ASSERT_EQ(N(20).Minus, 2);
    EXPECT_EQ(N(15215).Closed, 1);
    EXPECT_EQ(N(1517).Closed, 0);
    EXPECT_EQ(N(15226).Closed, N(22).Plus == 1 && N(22).Minus == 2 ? 1 : 0);
}

// Both solvers leave the same marks and states on this table, step after step, while
// the controls move through their positions.
TEST_F(Chs4tCircuitTest, SolversAgree) {
    const auto run = [](TCircuitSolver solver) {
        CircuitSolverMode = solver;
        ResetLocoSections();
        AddLocoSection(1, 820, 2716, 1000000, 0, 0);
        LocoSections[0].BatteryCharge = 1000000.0f;
        World.LineLive = true;
        for (int32_t control : {807, 31,  32,  35,  36,  201, 271, 560, 5611, 5661, 608, 34021, 368,
                                344, 346, 330, 331, 420, 418, 426, 414, 456,  458,  606, 611})
            World.Controls[control] = 1;
        std::vector<uint8_t> marks;
        for (int step = 0; step < 40; ++step) {
            if (step % 8 == 4) World.Controls[34021] = step / 8 - 1;
            if (step == 12) World.Controls[807] = 2;
            if (step == 20) World.Controls[560] = 3;
            if (step == 30) N(1571920).Closed = 0;
            CircuitStep();
            for (int32_t i = 1; i <= CircuitNodeCount; ++i)
                for (uint8_t v : {At(i).Plus, At(i).Minus, At(i).Closed}) marks.push_back(v);
        }
        return marks;
    };
    const std::vector<uint8_t> literal = run(TCircuitSolver::Literal);
    TearDown();
    SetUp();
    const std::vector<uint8_t> fast = run(TCircuitSolver::Fast);
    EXPECT_EQ(ErrorLineCount, 0);
    EXPECT_TRUE(literal == fast);
}

} // namespace
