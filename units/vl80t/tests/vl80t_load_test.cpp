// The VL80T's load from the demo folder, with every registry the load fills reset first:
// what it registers in both variants, the air system and breakers, the terminals and
// fault candidates, and the reset's ready-to-drive state.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "equipment/scheme_sheets.h"
#include "units/kit/tests/loaded_sheets.h"
#include "units/kit/tests/unit_load_fixture.h"
#include "units/vl80t/vl80t_state.h"

namespace {

// A fixture that writes settings lines and loads the unit. The loaded tables and the settings are
// globals shared by every test, so each test starts from its own `Load` call.
class Vl80tLoadTest : public UnitLoadTest {
protected:
    // `Set` appends to the global `Settings`. Resetting them here keeps one test's LocNum or NoAir
    // line from reaching the next test's load.
    void TearDown() override {
        ResetSettings();
        UnitLoadTest::TearDown();
    }
    // Parses one "Key=Value" line and appends it. The count is kept one below the vector's size,
    // so it equals the index of the line just added.
    static void Set(const std::string& line) {
        Settings.push_back(ParseSettingLine(line));
        SettingCount = static_cast<uint16_t>(Settings.size() - 1);
    }
    // An empty `locNum` adds no LocNum line, so the load sees only earlier settings. The "" case
    // below expects the freight variant 0 from that.
    static void Load(const std::string& locNum) {
        if (!locNum.empty()) Set("LocNum=" + locNum);
        Vl80t_Load();
    }
    // Counts registered nodes 1..`CircuitNodeCount` with any nonzero `DependZ`, `DependO` or `Sw`;
    // slot 0 is skipped. Each bool adds 0 or 1.
    static int Offered() {
        int offered = 0;
        for (int32_t k = 1; k <= CircuitNodeCount; ++k) {
            const TCircuitNode& n = CircuitNodes[static_cast<size_t>(k)];
            offered += n.DependZ != 0 || n.DependO != 0 || n.Sw != 0;
        }
        return offered;
    }
};

// One LocNum with the variant it should select and the node, link, control and offered counts that
// variant registers.
struct TVariantCase {
    const char* LocNum;
    uint8_t Variant;
    int32_t Nodes, Links, Controls, Offered;
};

class Vl80tVariantTest : public Vl80tLoadTest,
                         public ::testing::WithParamInterface<TVariantCase> {};

// 1422 and 1818 select variant 1, which has 9 more nodes, 2 more links, 1 more control and 2 more
// offered nodes. Empty, "x1422" and "0" all fall back to variant 0. Cases are named by index
// because a LocNum can be empty or not a valid name.
INSTANTIATE_TEST_SUITE_P(LocNums, Vl80tVariantTest,
                         ::testing::Values(TVariantCase{"1155", 0, 1079, 308, 42, 217},
                                           TVariantCase{"1422", 1, 1088, 310, 43, 219},
                                           TVariantCase{"1818", 1, 1088, 310, 43, 219},
                                           TVariantCase{"", 0, 1079, 308, 42, 217}, // no LocNum
                                           TVariantCase{"x1422", 0, 1079, 308, 42,
                                                        217}, // not a number
                                           TVariantCase{"0", 0, 1079, 308, 42, 217}),
                         [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST_P(Vl80tVariantTest, RegistersEveryTableInBothVariants) {
    const TVariantCase& c = GetParam();
    Load(c.LocNum);
    EXPECT_EQ(Vl80tVariant, c.Variant);
    EXPECT_EQ(CircuitNodeCount, c.Nodes);
    EXPECT_EQ(CircuitLinkCount, c.Links);
    EXPECT_EQ(CabControlCount, c.Controls);
    // Control 8192 is the one control variant 1 adds, which is why it has 43 controls to variant
    // 0's 42.
    EXPECT_EQ(FindCabControl(8192) != nullptr, c.Variant == 1);
    EXPECT_EQ(Offered(), c.Offered);
    EXPECT_EQ(FaultCandidateCount, 200);
    EXPECT_EQ(FaultCandidates[200].NodeId, 206212);
    EXPECT_EQ(PanelRelayCount, 28);
    EXPECT_EQ(TerminalCount, 1024);
    EXPECT_EQ(AirVolumeCount, 6);
    EXPECT_EQ(AirCockCount, 5);
    EXPECT_EQ(VentilCount, 2);
    EXPECT_EQ(GaugeCount, 8);
    EXPECT_EQ(CabModelCount, 15);
    EXPECT_EQ(CabTextureCount, 3);
    EXPECT_EQ(LocoSectionCount, 2);
    EXPECT_EQ(BogieCount, 4);
    EXPECT_EQ(WheelsetCount, 8);
    EXPECT_EQ(HandbrakeCount, 2);
    EXPECT_EQ(PanelViewCount, 17);
    EXPECT_EQ(SchemePageCount, 4);
    EXPECT_EQ(AnimatedDeviceCount, 14);
    EXPECT_EQ(PanelSwitchCount, 1);
    EXPECT_EQ(PanelDoorCount, 0);
    EXPECT_EQ(HeatedElementCount, 0);
    // Each load error line becomes its own failure, so a clean load adds none.
    for (const std::string& line : LoadErrorsSnapshot()) ADD_FAILURE() << line;
}

// Records the freight candidates' node ids in order, reloads as variant 1 and compares them
// position by position. Every freight candidate must also have mode 0.
TEST_F(Vl80tLoadTest, FirstFaultCandidatesAreTheSameInBothVariants) {
    Load("1155");
    std::vector<int32_t> freight;
    for (int i = 1; i <= FaultCandidateCount; ++i) {
        freight.push_back(FaultCandidates[static_cast<size_t>(i)].NodeId);
        EXPECT_EQ(FaultCandidates[static_cast<size_t>(i)].Mode, 0); // opens the node
    }
    // Clears the tables the first load filled. Without it the second load would add to them, and
    // the counts would double.
    ResetRegistries(7);
    Load("1422");
    ASSERT_EQ(FaultCandidateCount, static_cast<int>(freight.size()));
    for (int i = 1; i <= FaultCandidateCount; ++i)
        EXPECT_EQ(FaultCandidates[static_cast<size_t>(i)].NodeId,
                  freight[static_cast<size_t>(i - 1)]);
    // The table's end is no load error: the unit leaves out the offers past it.
    for (const std::string& line : LoadErrorsSnapshot())
        EXPECT_EQ(line.find("fault"), std::string::npos) << line;
}

// Every node brings its laid-out segments, so every segment of the sheets lands; the
// variant's nodes have none, and the unit registers no labels.
TEST_F(Vl80tLoadTest, SegmentsOfTheRegisteredNodesOnTheFourSheets) {
    // The total segment count over all nodes in the sheet file is compared below with what each
    // variant registers.
    TSchemeSheetData sheets;
    ASSERT_TRUE(LoadSchemeSheetData("data\\vl80t\\sheets.dat", sheets));
    size_t all = 0;
    for (const auto& [node, wires] : sheets.WiresOf) all += wires.size();
    // Both variants must register every segment in the file. That means every node with segments
    // exists in both.
    for (const char* locNum : {"1155", "1422"}) {
        ResetRegistries(7);
        Load(locNum);
        size_t expected = 0;
        for (int32_t k = 1; k <= CircuitNodeCount; ++k) {
            const auto found = sheets.WiresOf.find(CircuitNodes[static_cast<size_t>(k)].Id);
            if (found != sheets.WiresOf.end()) expected += found->second.size();
        }
        EXPECT_GT(SchemeWireCount, 0);
        EXPECT_EQ(static_cast<size_t>(SchemeWireCount), expected) << locNum;
        EXPECT_EQ(static_cast<size_t>(SchemeWireCount), all) << locNum;
        for (int32_t w = 1; w <= SchemeWireCount; ++w) {
            const TSchemeWire& wire = SchemeWires[static_cast<size_t>(w)];
            // A registered segment must belong to a registered node and lie on page 1 to 4.
            EXPECT_NE(FindCircuitNode(wire.NodeId), 0) << wire.NodeId;
            EXPECT_GE(wire.Page, 1);
            EXPECT_LE(wire.Page, 4);
        }
        EXPECT_EQ(SchemeLabelCount, 0);
    }
}

// The registered segments by page and kind, the nodes drawn on each page, the rows with
// given places, and page 2 repeating page 1 (node 3552 drawing more than its twin).
TEST_F(Vl80tLoadTest, SheetsHoldTheStatedSegments) {
    // `ResetSettings` is needed here too: without it, the second pass would append a second LocNum
    // line after the first.
    for (const char* locNum : {"1155", "1422"}) {
        ResetRegistries(7);
        ResetSettings();
        Load(locNum);
        TLoadedSheets s = TLoadedSheets::Read();
        EXPECT_EQ(SchemeWireCount, 3527) << locNum;
        //                                             k0  k1   k2    k3  k4  k5 k6
        const std::map<int, TKindCounts> stated = {{1, {18, 65, 395, 7, 0, 1, 19}},
                                                   {2, {18, 65, 398, 7, 0, 1, 19}},
                                                   {3, {10, 246, 1126, 60, 17, 2, 1}},
                                                   {4, {10, 157, 829, 47, 7, 1, 1}}};
        // Page sums: 505, 508, 1462 and 1052, totalling 3527. Page 2 differs from page 1 only by
        // three more kind-2 segments (398 against 395).
        EXPECT_EQ(s.ByPage, stated) << locNum;
    }
    // Read after the loop, so these checks use the last load, variant 1422.
    TLoadedSheets s = TLoadedSheets::Read();
    std::map<int, int> nodesOn;
    for (const auto& [node, pages] : s.ByNode)
        for (const auto& [page, count] : pages) ++nodesOn[page];
    // Page 2 draws one node fewer than page 1, yet holds more segments, which the 3551/3552 counts
    // below account for.
    EXPECT_EQ(nodesOn, (std::map<int, int>{{1, 121}, {2, 120}, {3, 507}, {4, 350}}));
    EXPECT_EQ(SchemeWires[1].NodeId, 100);
    // Each row is node id, kind, page, then the two end points, in the field order `FindRow` uses
    // below.
    ExpectRows(s, {{100, 2, 1, 10, 26, 29, 26},
                   {11, 1, 1, 19, 28, 11, 35},
                   {11, 1, 1, 11, 35, 19, 44},
                   {11, 0, 1, 19, 44, 8, 39},
                   {11, 0, 1, 8, 39, 20, 34},
                   {11, 2, 1, 10, 45, 28, 45},
                   {11, 2, 1, 19, 45, 19, 103},
                   {11, 2, 1, 19, 56, 40, 56},
                   {11, 2, 1, 64, 56, 76, 56},
                   {11, 2, 1, 40, 52, 65, 52},
                   {20401, 3, 3, 669, 260, 682, 285},
                   {30101, 4, 3, 1910, 871, 1930, 890},
                   {143101, 6, 1, 906, 345, 949, 387},
                   {143101, 6, 1, 913, 351, 943, 381},
                   {12101, 5, 1, 1036, 746, 1060, 755},
                   {12101, 1, 1, 1036, 751, 1059, 751}});
    EXPECT_EQ(s.OfNode(3551), 9);
    EXPECT_EQ(s.OfNode(3552), 13);
    // A node drawn on both control pages lies at the same places on each.
    ASSERT_EQ(s.ByNode[311].size(), 2u);
    // Each page-3 segment of node 311 must have a row of the same kind and coordinates on page 4.
    for (const TSchemeWire& w : s.Of[311])
        if (w.Page == 3) {
            EXPECT_GE(FindRow(s, {311, w.Kind, 4, w.X1, w.Y1, w.X2, w.Y2}), 0);
        }
    // No segment has zero length.
    for (int32_t k = 1; k <= SchemeWireCount; ++k) {
        const TSchemeWire& w = SchemeWires[static_cast<size_t>(k)];
        EXPECT_TRUE(w.X1 != w.X2 || w.Y1 != w.Y2) << w.NodeId;
    }
}

TEST_F(Vl80tLoadTest, WeakComputerGetsNoSchematicPages) {
    // Cleared straight after the load, so the flag does not reach later tests. Expectations do not
    // abort the test, so the line is always reached.
    WeakComputer = 1;
    Load("1155");
    WeakComputer = 0;
    EXPECT_EQ(SchemePageCount, 0);
    EXPECT_EQ(TerminalCount, 1024);
}

TEST_F(Vl80tLoadTest, ControlsClickOnlyOnTheKeyedDesk) {
    // The first 19 controls take clicks and the rest do not. Control 43 is variant 1's extra
    // control 8192, on key V, with positions 0 to 2 and starting at 0.
    Load("1818");
    for (int i = 1; i <= CabControlCount; ++i) {
        const TCabControl& control = CabControls[static_cast<size_t>(i)];
        EXPECT_EQ(control.ClickKind, i <= 19 ? 1 : 0) << control.Id;
    }
    EXPECT_EQ(CabControls[1].Id, 1505);
    EXPECT_EQ(CabControls[22].Id, 1214);
    EXPECT_EQ(CabControls[42].Id, 152);
    const TCabControl& ept = CabControls[43];
    EXPECT_EQ(ept.Id, 8192);
    EXPECT_EQ(ept.Key, 'V');
    EXPECT_EQ(ept.MaxPosition, 2);
    EXPECT_EQ(ept.Position, 0);
}

TEST_F(Vl80tLoadTest, RunningGearAndSections) {
    Load("1155");
    // Sections are indexed from 0, wheelsets from 1. Section k's battery, pantograph and
    // pantograph air volume ids each end in k + 1.
    for (int k = 0; k < 2; ++k) {
        const TLocoSection& s = LocoSections[static_cast<size_t>(k)];
        EXPECT_EQ(s.BatteryNode, 1501 + k);
        EXPECT_EQ(s.PantographNode[0], 11 + k);
        EXPECT_EQ(s.PantographNode[1], 0);
        EXPECT_EQ(s.PantographAirVolume[0], 24501 + k);
        EXPECT_EQ(s.BrakeUnit.AuxReservoir.Volume, 78.0f);
        EXPECT_EQ(s.BrakeUnit.BrakeCylinder.Volume, 23.0f);
    }
    // The motor nodes run 141..144 with suffix 01, then back from 144 to 141 with suffix 02. So
    // wheelset 1 has 14101 and wheelset 8 has 14102.
    const int32_t motors[] = {14101, 14201, 14301, 14401, 14402, 14302, 14202, 14102};
    for (int w = 1; w <= 8; ++w) {
        const TWheelset& wheelset = Wheelsets[static_cast<size_t>(w)];
        EXPECT_EQ(wheelset.MotorNode, motors[w - 1]);
        EXPECT_LT(wheelset.OverloadNode, 0); // every overload contact opens on overload
        EXPECT_GE(wheelset.OverloadCurrent, 1400);
        EXPECT_LT(wheelset.OverloadCurrent, 1500);
        EXPECT_EQ(wheelset.BrakeCylinder, 17);
    }
}

// The air system as registered, and NoAir does not empty it.
TEST_F(Vl80tLoadTest, AirSystemStartsChargedWithItsRoleCocks) {
    // NoAir is set before the load. The volume checks below still find the charged pressures, so
    // the setting does not empty them.
    Set("NoAir=1");
    Load("1155");
    const struct {
        int32_t Id;
        float Litres, Pressure;
    } volumes[] = {{1, 20, 5.0f},  {2, 10, 5.0f},    {8, 1800, 7.0f},
                   {17, 40, 0.0f}, {24501, 1, 0.0f}, {24502, 1, 0.0f}};
    for (const auto& v : volumes) {
        const TAirVolume* volume = FindAirVolume(v.Id);
        ASSERT_NE(volume, nullptr) << v.Id;
        EXPECT_EQ(volume->Volume, v.Litres) << v.Id;
        EXPECT_EQ(volume->Pressure, v.Pressure) << v.Id;
    }
    EXPECT_EQ(TrainPipeCockId, 22);
    EXPECT_EQ(EmergencyValveId, 21);
    EXPECT_EQ(BrakeValveCockId, 31);
    for (int32_t id : {22, 21, 31}) EXPECT_EQ(FindAirCock(id)->State, 0) << id;
    for (int32_t id : {41, 51}) EXPECT_EQ(FindAirCock(id)->State, 1) << id;
    // Gauges follow their values: gauge 7 the line voltmeter, 6 wheelset 8's current.
    Vl80tLineVoltmeter = 25.5f;
    Wheelsets[8].MotorCurrent = 812.0f;
    Bogies[1].MotorVoltage = 950.0f;
    EXPECT_EQ(*Gauges[7].Value, 25.5f);
    EXPECT_EQ(*Gauges[6].Value, 812.0f);
    EXPECT_EQ(*Gauges[8].Value, 950.0f);
    EXPECT_EQ(*Gauges[3].Value, 7.0f);
    EXPECT_EQ(Gauges[1].Rate, 15.0f);
    EXPECT_EQ(Gauges[5].Rate, 3.0f);
}

// The loaded relays all start open. The first 24 alternate between views 2 and 3, the last four
// between 4 and 5: relay 1 is on view 2, relay 2 on view 3, relay 25 on view 4.
TEST_F(Vl80tLoadTest, BreakersStartOffAndLoadOnlyTheirOwnNodes) {
    Load("1155");
    const std::set<int32_t> withoutNode = {3141, 3142, 3152, 3161, 3162, 31101, 31102};
    EXPECT_EQ(PanelRelays[1].NodeId, 2111);
    EXPECT_EQ(PanelRelays[2].NodeId, 2112);
    EXPECT_EQ(PanelRelays[27].NodeId, 31221);
    EXPECT_EQ(PanelRelays[28].NodeId, 31222);
    for (int i = 1; i <= PanelRelayCount; ++i) {
        const TPanelRelay& relay = PanelRelays[static_cast<size_t>(i)];
        EXPECT_EQ(relay.ContactClosed, 0) << relay.NodeId;
        EXPECT_EQ(relay.RelayKind, 3) << relay.NodeId;
        EXPECT_EQ(relay.View, (i <= 24 ? 2 : 4) + (i % 2 == 0 ? 1 : 0)) << relay.NodeId;
        const bool hasNode = FindCircuitNode(relay.NodeId) != 0;
        // Seven of the 28 relays name nodes the unit never registers. Each of the rest has R 100
        // on its node.
        EXPECT_EQ(hasNode, withoutNode.count(relay.NodeId) == 0) << relay.NodeId;
        if (hasNode) {
            EXPECT_EQ(CircuitNodeById(relay.NodeId).R, 100) << relay.NodeId;
        }
    }
}

// Terminals come in pairs of views with equal counts: 2 × (153 + 66 + 64 + 24 + 60 + 145) = 1024.
// 317 of them point at ids with no registered node.
TEST_F(Vl80tLoadTest, TerminalsByViewWithSectionTwins) {
    Load("1155");
    std::map<int, int> byView;
    std::set<int32_t> nodes;
    int onNoNode = 0;
    for (int i = 1; i <= TerminalCount; ++i) {
        const TTerminal& t = Terminals[static_cast<size_t>(i)];
        ++byView[t.View];
        nodes.insert(t.NodeId);
        onNoNode += FindCircuitNode(t.NodeId) == 0;
        EXPECT_EQ(t.Radius, 7);
    }
    const std::map<int, int> expected = {{2, 153}, {3, 153}, {6, 66},   {7, 66},
                                         {8, 64},  {9, 64},  {10, 24},  {11, 24},
                                         {12, 60}, {13, 60}, {16, 145}, {17, 145}};
    EXPECT_EQ(byView, expected);
    EXPECT_EQ(nodes.size(), 261u);
    EXPECT_EQ(onNoNode, 317);
    const auto at = [](int i) { return Terminals[static_cast<size_t>(i)]; };
    EXPECT_EQ(at(1).NodeId, 3168);
    EXPECT_EQ(at(1).X, 36);
    EXPECT_EQ(at(1).Y, 555);
    EXPECT_EQ(at(13).View, 3);
    // Terminal 13 is terminal 1's copy on view 3, at the same place and on the same node.
    EXPECT_EQ(at(13).X, at(1).X);
    EXPECT_EQ(at(13).Y, at(1).Y);
    EXPECT_EQ(at(13).NodeId, 3168); // unmarked nodes stay the same
    EXPECT_EQ(at(25).NodeId, 150121);
    // Twin node ids differ in their last digit by section: 150121 on one view, 150122 on the
    // other.
    EXPECT_EQ(at(61).NodeId, 150122); // the twin on section 2's view
    EXPECT_EQ(at(307).NodeId, 15921);
    EXPECT_EQ(at(307).View, 8);
    EXPECT_EQ(at(687).NodeId, 311);
    EXPECT_EQ(at(687).View, 16);
    EXPECT_EQ(at(832).NodeId, 311);
    EXPECT_EQ(at(1024).NodeId, 15472);
    EXPECT_EQ(at(1024).View, 11);
}

// A jumper on a terminal of no node joins nothing and writes no element 0; the
// jumpers are capped at 30.
TEST_F(Vl80tLoadTest, JumpersOnTerminalsWithoutNodesReachNoNode) {
    // `FindCircuitNode` returns 0 for an unregistered id, so slot 0 of `CircuitNodes` is where a
    // jumper to such a terminal could write.
    Load("1155");
    ASSERT_EQ(FindCircuitNode(Terminals[1].NodeId), 0); // 3168
    ASSERT_NE(FindCircuitNode(Terminals[25].NodeId), 0);
    // Only terminal 25's node carries Plus. A jumper spreading it to a terminal with no node must
    // leave slot 0 all zero.
    for (TCircuitNode& node : CircuitNodes) node.Plus = 0;
    CircuitNodeById(Terminals[25].NodeId).Plus = 1;
    ASSERT_TRUE(AddJumper(1, 2));
    // Jumper 1 runs from terminal 1 (no node) to 25, and jumper 2 from 25 to terminal 3 (no node).
    // Both ends of the live node lead nowhere.
    Jumpers[1].B = 25;
    ASSERT_TRUE(AddJumper(25, 2));
    Jumpers[2].B = 3; // 3169, no node either
    ApplyJumpers();
    const TCircuitNode& empty = CircuitNodes[0];
    EXPECT_EQ(empty.Id, 0);
    EXPECT_EQ(empty.Plus, 0);
    EXPECT_EQ(empty.Minus, 0);
    EXPECT_EQ(empty.Closed, 0);
    // Two jumpers already exist, so 28 more fill the table to 30, and the 31st add is refused.
    for (int j = 3; j <= 30; ++j) EXPECT_TRUE(AddJumper(1, 2));
    EXPECT_FALSE(AddJumper(1, 2));
    EXPECT_EQ(JumperCount, 30);
}

TEST_F(Vl80tLoadTest, ResetPutsTheRandomStartRight) {
    Load("1155");
    // What the load drew stays with Professional (no reset): force the worst draw.
    for (int i = 1; i <= HandbrakeCount; ++i) Handbrakes[static_cast<size_t>(i)].Applied = 1;
    // Sets a worst-case start: handbrakes on, the switches Reset should close left open, and cock
    // 22 changed from its loaded state.
    for (int32_t id : {1101, 151, 22625}) FindCabControl(id)->Position = 0;
    FindCabControl(22711)->Position = 0;
    FindCabControl(2235)->Position = 1;
    FindAirCock(22)->State = 1;
    // Reset runs twice to show a second reset gives the same state as the first.
    for (int run = 0; run < 2; ++run) {
        Vl80t_Reset();
        for (int i = 1; i <= PanelRelayCount; ++i)
            EXPECT_EQ(PanelRelays[static_cast<size_t>(i)].ContactClosed, 1);
        EXPECT_EQ(FindAirVolume(8)->Pressure, 9.0f);
        EXPECT_EQ(FindAirVolume(1)->Pressure, 5.0f);
        for (int32_t id : {1101, 1102, 22715, 22725, 22717, 22727, 22719, 22729, 22611, 22621,
                           22613, 22623, 22615, 22625, 151, 152})
            EXPECT_EQ(FindCabControl(id)->Position, 1) << id;
        for (int i = 1; i <= HandbrakeCount; ++i)
            EXPECT_EQ(Handbrakes[static_cast<size_t>(i)].Applied, 0);
        // Nothing else moves: a fixed-start panel switch, a keyed control, the cocks.
        EXPECT_EQ(FindCabControl(22711)->Position, 0);
        EXPECT_EQ(FindCabControl(2235)->Position, 1);
        EXPECT_EQ(FindAirCock(22)->State, 1);
        for (int32_t id : {21, 31}) EXPECT_EQ(FindAirCock(id)->State, 0) << id;
    }
    const int32_t relays = PanelRelayCount, terminals = TerminalCount;
    // Freeing the unit leaves the relay and terminal counts as they were.
    Vl80t_Free();
    EXPECT_EQ(PanelRelayCount, relays);
    EXPECT_EQ(TerminalCount, terminals);
}

} // namespace
