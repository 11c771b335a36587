// The VL82's load from the demo folder, with every registry the load fills reset first:
// what it registers by locomotive number, the breakers, terminals and fault candidates,
// the air system, and the reset's ready-to-drive state.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "units/kit/panel_registration.h"
#include "units/kit/tests/loaded_sheets.h"
#include "units/kit/tests/unit_load_fixture.h"
#include "units/vl82/vl82_state.h"

namespace {

// Fixture that loads the VL82 through the shared unit-load base. Each test starts from the
// registries and settings that the base and TearDown leave behind.
class Vl82LoadTest : public UnitLoadTest {
protected:
    // Settings and WeakComputer are process-wide, so they are cleared here before the base
    // teardown. Otherwise a test that sets LocNum, NoAir or a weak computer would change the next
    // test's load.
    void TearDown() override {
        ResetSettings();
        WeakComputer = 0;
        UnitLoadTest::TearDown();
    }
    // Appends one parsed setting line. SettingCount is kept one below the vector's size, so it has
    // to be updated after every push, or the new line stays out of its range.
    static void Set(const std::string& line) {
        Settings.push_back(ParseSettingLine(line));
        SettingCount = static_cast<uint16_t>(Settings.size() - 1);
    }
    // An empty number writes no LocNum line at all, so the load sees the key missing rather than
    // empty.
    static void Load(const std::string& locNum) {
        if (!locNum.empty()) Set("LocNum=" + locNum);
        Vl82_Load();
    }
    // Returns the control's place in registration order, which is what shifts when the EPT switch
    // is registered.
    static int ControlIndex(int32_t id) { return FindCabControlNumber(id); }
};

// Expected results for one locomotive number. The desk adds 1226 - 1217 = 9 nodes, 328 - 326 = 2
// links and 47 - 46 = 1 control.
struct TVariantCase {
    const char* LocNum;
    uint8_t Variant;
    int32_t Nodes, Links, Controls;
};

// Runs the same checks once per TVariantCase.
class Vl82VariantTest : public Vl82LoadTest, public ::testing::WithParamInterface<TVariantCase> {};

// 49 and 42 carry no EPT desk; every other number does, a missing key too.
INSTANTIATE_TEST_SUITE_P(LocNums, Vl82VariantTest,
                         ::testing::Values(TVariantCase{"49", 0, 1217, 326, 46},
                                           TVariantCase{"42", 0, 1217, 326, 46},
                                           TVariantCase{"50", 1, 1226, 328, 47},
                                           TVariantCase{"001", 1, 1226, 328, 47},
                                           TVariantCase{"", 1, 1226, 328, 47}),
                         [](const auto& test) { return "Case" + std::to_string(test.index); });

// Everything asserted after the control indices is the same for both variants; only the circuit
// and control counts follow the desk.
TEST_P(Vl82VariantTest, RegistersEveryTable) {
    const TVariantCase& c = GetParam();
    Load(c.LocNum);
    EXPECT_EQ(Vl82.Variant, c.Variant);
    EXPECT_EQ(CircuitNodeCount, c.Nodes); // the table's and the init's two
    EXPECT_EQ(CircuitLinkCount, c.Links);
    EXPECT_EQ(CabControlCount, c.Controls);
    // Control 8192 exists only in variant 1, which accounts for the one extra control.
    EXPECT_EQ(FindCabControl(8192) != nullptr, c.Variant == 1);
    // The reverser and the last battery switch move up one place with the EPT switch.
    EXPECT_EQ(ControlIndex(340), 24 + c.Variant);
    // 46 + Variant equals CabControlCount in both cases, so battery switch 15012 is the last
    // control registered.
    EXPECT_EQ(ControlIndex(15012), 46 + c.Variant);
    // These registry counts are fixed for both variants: the desk adds circuit nodes and a
    // control, not breakers, terminals or air parts.
    EXPECT_EQ(FaultCandidateCount, 77);
    EXPECT_EQ(PanelRelayCount, 44);
    EXPECT_EQ(TerminalCount, 1528);
    EXPECT_EQ(AirVolumeCount, 14);
    EXPECT_EQ(AirCockCount, 19);
    EXPECT_EQ(VentilCount, 2);
    EXPECT_EQ(GaugeCount, 12);
    EXPECT_EQ(CabModelCount, 15);
    EXPECT_EQ(CabTextureCount, 3);
    EXPECT_EQ(LocoSectionCount, 2);
    EXPECT_EQ(BogieCount, 4);
    EXPECT_EQ(WheelsetCount, 8);
    EXPECT_EQ(HandbrakeCount, 2);
    EXPECT_EQ(PanelViewCount, 13);
    EXPECT_EQ(SchemePageCount, 4);
    EXPECT_EQ(AnimatedDeviceCount, 8);
    EXPECT_EQ(PanelSwitchCount, 45);
    // Every line the load logged becomes its own failure, so each message appears in the output
    // instead of a single count.
    for (const std::string& line : LoadErrorsSnapshot()) ADD_FAILURE() << line;
}

// The supply node, which the table adds again, draws its segment once; the counts are
// the registered ones, and a weak computer gets every segment without pages.
TEST_F(Vl82LoadTest, SheetsHoldEverySegmentOnce) {
    // Covers both weak settings against a variant-1 number and a variant-0 number: four loads in
    // one test.
    for (int weak : {0, 1})
        for (const char* locNum : {"001", "49"}) {
            // TearDown runs only once after all four loads, so each pass clears the registries and
            // settings itself.
            ResetRegistries(7);
            ResetSettings();
            WeakComputer = weak;
            Load(locNum);
            TLoadedSheets s = TLoadedSheets::Read();
            // The same 4448 segments are registered whether or not schematic pages are built. The
            // page totals add up to it: 593 + 590 + 1871 + 1394.
            EXPECT_EQ(SchemeWireCount, 4448) << weak << " " << locNum;
            // The seven fields are the counts for wire kinds 0 to 6.
            EXPECT_EQ(s.ByPage[1], (TKindCounts{10, 88, 470, 0, 0, 18, 7}));
            EXPECT_EQ(s.ByPage[2], (TKindCounts{9, 87, 469, 0, 0, 18, 7}));
            int page3 = 0, page4 = 0;
            for (int k = 0; k < kWireKindCount; ++k) {
                page3 += s.ByPage[3][k];
                page4 += s.ByPage[4][k];
            }
            EXPECT_EQ(page3, 1871);
            EXPECT_EQ(page4, 1394);
            // By block: the power block (its first node is the supply node), the two
            // control blocks; no kind 3 anywhere.
            std::map<int, TKindCounts> blocks;
            // Nodes are split into blocks by their index in the circuit table, with the two
            // battery nodes as the boundaries.
            const int32_t second = FindCircuitNode(15012);
            const int32_t first = FindCircuitNode(15011);
            // If 15011 were missing, FindCircuitNode would return 0 and every node would fall into
            // block 2 or 3, so the test stops here.
            ASSERT_GT(first, 0);
            ASSERT_GT(second, first);
            for (const auto& [node, wires] : s.Of) {
                const int32_t index = FindCircuitNode(node);
                // An index at or past 15012's goes to block 3, one at or past 15011's goes to
                // block 2, and anything earlier goes to block 1.
                const int block = index >= second ? 3 : index >= first ? 2 : 1;
                for (const TSchemeWire& w : wires) ++blocks[block][w.Kind];
            }
            // The three blocks total 1189 + 2257 + 1002 = 4448, so every segment falls in exactly
            // one block.
            EXPECT_EQ(blocks[1], (TKindCounts{19, 175, 945, 0, 0, 36, 14}));
            EXPECT_EQ(blocks[2], (TKindCounts{18, 249, 1966, 0, 17, 6, 1}));
            EXPECT_EQ(blocks[3], (TKindCounts{15, 144, 839, 0, 0, 3, 1}));
            // Segment counts per page for single nodes. Node 100 has one segment, on page 1 only.
            const std::map<int32_t, std::map<int, int>> nodes = {
                {100, {{1, 1}}}, {11, {{1, 13}}}, {21, {{1, 2}}}, {31, {{1, 7}}},
                {12, {{2, 13}}}, {22, {{2, 2}}},  {32, {{2, 7}}}};
            for (const auto& [node, pages] : nodes) EXPECT_EQ(s.ByNode[node], pages) << node;
            EXPECT_EQ(s.ByNode[10401][3], 3);
            EXPECT_EQ(s.ByNode[10402][4], 3);
        }
}

// A weak computer loses only the schematic pages; terminals and panel switches are registered
// exactly as before.
TEST_F(Vl82LoadTest, WeakComputerGetsNoSchematicPages) {
    WeakComputer = 1;
    Load("001");
    EXPECT_EQ(SchemePageCount, 0);
    EXPECT_EQ(TerminalCount, 1528);
    EXPECT_EQ(PanelSwitchCount, 45);
}

TEST_F(Vl82LoadTest, SectionsAndRunningGear) {
    Load("001");
    // Section k (0 or 1) gets node ids that end in k + 1, for example battery 15011 and charger
    // 142101 for section 0.
    for (int k = 0; k < 2; ++k) {
        const TLocoSection& s = LocoSections[static_cast<size_t>(k)];
        EXPECT_EQ(s.BatteryNode, 15011 + k);
        EXPECT_EQ(s.ChargerNode, 142101 + k);
        EXPECT_EQ(s.PantographNode[0], 11 + k);
        EXPECT_EQ(s.PantographAirVolume[0], 24501 + k);
        EXPECT_EQ(s.ControllerPosition, 20.0f);
        EXPECT_EQ(s.MotorConnection, 0);
    }
    // Both sections share one body texture.
    EXPECT_EQ(LocoSections[1].BodyTexture, LocoSections[0].BodyTexture);
    // The motor ids run through the bogies of section 1 and then back through section 2. The
    // overload relays come in pairs of wheelsets.
    const int32_t motors[] = {14101, 14201, 14301, 14401, 14402, 14302, 14202, 14102};
    const int32_t relays[] = {-1817111, -1817111, -1817211, -1817211,
                              -1817221, -1817221, -1817121, -1817121};
    for (int w = 1; w <= 8; ++w) {
        const TWheelset& wheelset = Wheelsets[static_cast<size_t>(w)];
        EXPECT_EQ(wheelset.MotorNode, motors[w - 1]);
        EXPECT_EQ(wheelset.OverloadNode, relays[w - 1]);
        EXPECT_EQ(wheelset.OverloadCurrent, 700);
        EXPECT_EQ(wheelset.MotorType, 882);
        EXPECT_EQ(wheelset.BrakeCylinder, 17);
        // With w from 1 to 8, (w + 3) / 4 puts wheelsets 1 to 4 in section 1 and 5 to 8 in section
        // 2. For example, w = 4 gives 7 / 4 = 1 and w = 5 gives 8 / 4 = 2.
        EXPECT_EQ(Bogies[static_cast<size_t>(wheelset.Bogie)].Section, (w + 3) / 4);
    }
    // The load leaves every handbrake applied. Only Vl82_Reset releases them.
    for (int h = 1; h <= HandbrakeCount; ++h)
        EXPECT_EQ(Handbrakes[static_cast<size_t>(h)].Applied, 1);
}

// The 33 breakers with a node load it with 100; the 11 without switch nothing.
TEST_F(Vl82LoadTest, BreakersInPairsAndTheirNodes) {
    Load("001");
    // These 11 breakers name no circuit node; the other 33 do.
    const std::set<int32_t> withoutNode = {2181,  2182,  2192,  21101, 21102, 21142,
                                           21161, 21162, 21171, 21172, 21182};
    int cabOff = 0;
    for (int i = 1; i <= PanelRelayCount; ++i) {
        const TPanelRelay& relay = PanelRelays[static_cast<size_t>(i)];
        EXPECT_EQ(relay.RelayKind, kRelayBreaker) << relay.NodeId;
        // Odd places hold section 1's breaker and even places section 2's, so the pairs alternate
        // 1, 2.
        EXPECT_EQ(relay.NodeId % 10, i % 2 == 1 ? 1 : 2) << relay.NodeId;
        // Places 1 to 32 go to views 2 and 3, and the rest to views 4 and 5. For example, place 33
        // goes to view 4 and place 34 to view 5.
        EXPECT_EQ(relay.View, (i <= 32 ? 2 : 4) + (i % 2 == 0 ? 1 : 0)) << relay.NodeId;
        // The last 12 breakers always load open. The first 32 can each come up open at random, so
        // they are only counted.
        if (i > 32) {
            EXPECT_EQ(relay.ContactClosed, 0) << relay.NodeId;
        } else {
            cabOff += relay.ContactClosed == 0;
        }
        // The two breakers of a pair sit at the same spot on their two views.
        if (i % 2 == 0) {
            const TPanelRelay& first = PanelRelays[static_cast<size_t>(i - 1)];
            EXPECT_EQ(relay.X, first.X);
            EXPECT_EQ(relay.Y, first.Y);
        }
        // FindCircuitNode returns 0 when no node has the id.
        const bool hasNode = FindCircuitNode(relay.NodeId) != 0;
        EXPECT_EQ(hasNode, withoutNode.count(relay.NodeId) == 0) << relay.NodeId;
        if (hasNode) {
            EXPECT_EQ(CircuitNodeById(relay.NodeId).R, 100) << relay.NodeId;
        }
    }
    // With 32 breakers each open with chance 1 in 20, the expected count is 1.6, so 8 or more is
    // treated as a failure.
    EXPECT_LT(cabOff, 8); // each off with chance 1 in 20
    EXPECT_EQ(PanelRelays[33].NodeId, 21321);
    EXPECT_EQ(PanelRelays[44].NodeId, 21272);
}

// Counts by view, the section rule of the odd views, and hit squares that never overlap.
TEST_F(Vl82LoadTest, TerminalsByViewWithSectionTwins) {
    Load("001");
    std::map<int, int> byView;
    std::set<int32_t> ids;
    for (int i = 1; i <= TerminalCount; ++i) {
        const TTerminal& t = Terminals[static_cast<size_t>(i)];
        ++byView[t.View];
        ids.insert(t.NodeId);
        // Every terminal has radius 7, so two hit squares can only overlap if their centres are
        // within 14 on both axes.
        EXPECT_EQ(t.Radius, 7);
        for (int j = 1; j < i; ++j) {
            const TTerminal& u = Terminals[static_cast<size_t>(j)];
            if (u.View == t.View) {
                // This pairwise check compares about 1.17 million pairs for 1528 terminals.
                EXPECT_TRUE(std::abs(u.X - t.X) > 14 || std::abs(u.Y - t.Y) > 14)
                    << i << " and " << j << " on view " << int(t.View);
            }
        }
    }
    // The counts come in equal pairs for each even view and the odd view after it: 2 × 764 = 1528.
    const std::map<int, int> expected = {{2, 73},   {3, 73},   {4, 102},  {5, 102},
                                         {6, 69},   {7, 69},   {8, 142},  {9, 142},
                                         {10, 217}, {11, 217}, {12, 161}, {13, 161}};
    EXPECT_EQ(byView, expected);
    // The 1528 terminals name 352 distinct ids, and 114 of those have no circuit node.
    EXPECT_EQ(ids.size(), 352u);
    EXPECT_EQ(ids.count(0), 0u);
    int onNoNode = 0;
    for (int32_t id : ids) onNoNode += FindCircuitNode(id) == 0;
    EXPECT_EQ(onNoNode, 114);
    // Each odd view repeats the even one before it in order and place.
    std::map<int, std::vector<const TTerminal*>> lists;
    for (int i = 1; i <= TerminalCount; ++i)
        lists[Terminals[static_cast<size_t>(i)].View].push_back(&Terminals[static_cast<size_t>(i)]);
    // Trainline ids are shared by both sections. Every other id on an odd view is its even twin's
    // id plus 1, for example 150111 becomes 150112.
    const auto trainline = [](int32_t id) {
        return (id >= 311 && id <= 319) || (id >= 3110 && id <= 3199) ||
               (id >= 31100 && id <= 31114) || id == 999;
    };
    for (int view = 2; view <= 12; view += 2) {
        const auto& first = lists[view];
        const auto& second = lists[view + 1];
        // Views of different sizes would make the pairing below read past the shorter list, so
        // this check stops the test.
        ASSERT_EQ(first.size(), second.size()) << view;
        for (size_t k = 0; k < first.size(); ++k) {
            EXPECT_EQ(second[k]->X, first[k]->X);
            EXPECT_EQ(second[k]->Y, first[k]->Y);
            const int32_t id = first[k]->NodeId;
            EXPECT_EQ(second[k]->NodeId, trainline(id) ? id : id + 1) << id;
        }
    }
    // Registration order: views 2, 3, then the first 85 of view 12.
    EXPECT_EQ(Terminals[1].NodeId, 150111);
    // Views 2 and 3 hold 73 terminals each, so place 147 is the first terminal of view 12. The 85
    // that follow end at place 231, and place 232 opens view 13.
    EXPECT_EQ(Terminals[147].View, 12);
    EXPECT_EQ(Terminals[147].NodeId, 152731);
    EXPECT_EQ(Terminals[231].NodeId, 151401);
    EXPECT_EQ(Terminals[232].View, 13);
}

TEST_F(Vl82LoadTest, FaultCandidatesInOrder) {
    Load("001");
    int earthed = 0;
    // Exactly 10 of the 77 candidates earth their node; the rest open it.
    for (int i = 1; i <= FaultCandidateCount; ++i)
        earthed += FaultCandidates[static_cast<size_t>(i)].Mode == kFaultEarth;
    EXPECT_EQ(earthed, 10);
    EXPECT_EQ(FaultCandidates[1].NodeId, 11);
    EXPECT_EQ(FaultCandidates[1].Mode, kFaultOpen);
    EXPECT_EQ(FaultCandidates[77].NodeId, 12);
    EXPECT_EQ(FaultCandidates[77].Mode, kFaultEarth);
    EXPECT_EQ(FaultCandidates[42].NodeId, 3185);
    EXPECT_EQ(FaultCandidates[42].Mode, kFaultEarth);
    EXPECT_EQ(FindCircuitNode(1222121), 0); // a candidate that names no node
}

// The air system as registered; NoAir empties every volume, the reset refills only the
// main reservoir.
TEST_F(Vl82LoadTest, AirSystemAndNoAir) {
    // The setting line and the global are both set so the load sees NoAir. The global is cleared
    // right after, so the reset below runs without it.
    Set("NoAir=1");
    NoAir = 1;
    Load("001");
    NoAir = 0;
    for (int32_t v = 1; v <= AirVolumeCount; ++v)
        EXPECT_EQ(AirVolumes[static_cast<size_t>(v)].Pressure, 0.0f)
            << AirVolumes[static_cast<size_t>(v)].Id;
    // Volumes keep their sizes even when every pressure is zero.
    EXPECT_EQ(FindAirVolume(8)->Volume, 1800.0f);
    EXPECT_EQ(FindAirVolume(24502)->Volume, 1.0f);
    EXPECT_EQ(TrainPipeCockId, 22);
    EXPECT_EQ(EmergencyValveId, 21);
    EXPECT_EQ(BrakeValveCockId, 31);
    EXPECT_EQ(FindAirCock(31)->State, 0);
    // The selector's cock has three states, 0 to 2.
    EXPECT_EQ(FindAirCock(kVl82Selector1)->MaxState, 2);
    Vl82_Reset();
    // After the reset, volume 8 is back at 9 and volume 3 is still empty.
    EXPECT_EQ(FindAirVolume(8)->Pressure, 9.0f);
    EXPECT_EQ(FindAirVolume(3)->Pressure, 0.0f);
    // Gauges hold pointers to the live values, so writing the source shows up through the gauge
    // without another load.
    Vl82.DcVoltmeter = 3.1f;
    Wheelsets[8].MotorCurrent = 512.0f;
    EXPECT_EQ(*Gauges[9].Value, 3.1f);
    EXPECT_EQ(*Gauges[8].Value, 512.0f);
}

TEST_F(Vl82LoadTest, ResetIsReadyToDriveAndIdempotent) {
    Load("001");
    // Sets handbrakes, controls, cocks and one breaker away from the ready-to-drive state before
    // the reset.
    for (int i = 1; i <= HandbrakeCount; ++i) Handbrakes[static_cast<size_t>(i)].Applied = 1;
    for (int32_t id : {22712, 15011, 15012, 1101}) FindCabControl(id)->Position = 0;
    FindCabControl(461)->Position = 1;
    FindAirCock(22)->State = 1;
    FindAirCock(9993)->State = 1;
    PanelRelays[1].ContactClosed = 0;
    // The second round checks that a reset applied to an already reset state gives the same
    // result.
    for (int round = 0; round < 2; ++round) {
        Vl82_Reset();
        for (int i = 1; i <= HandbrakeCount; ++i)
            EXPECT_EQ(Handbrakes[static_cast<size_t>(i)].Applied, 0);
        for (int i = 1; i <= PanelRelayCount; ++i) {
            const TPanelRelay& r = PanelRelays[static_cast<size_t>(i)];
            // After the reset every breaker is closed except the pair 21321 and 21322, which stay
            // open.
            EXPECT_EQ(r.ContactClosed, r.NodeId == 21321 || r.NodeId == 21322 ? 0 : 1) << r.NodeId;
        }
        for (int32_t id : {22712, 15011, 15012, 1101, 1512, 21, 22})
            EXPECT_EQ(FindCabControl(id)->Position, 1) << id;
        EXPECT_EQ(FindCabControl(461)->Position, 0);
        EXPECT_EQ(FindCabControl(22718)->Position, 0); // not the reset's
        EXPECT_EQ(FindAirCock(22)->State, 1);          // kept
        EXPECT_EQ(FindAirCock(31)->State, 0);          // kept
        // Cocks 21, 9993 and 9994 are closed by the reset, including 9993, which was set to 1
        // before it.
        for (int32_t id : {21, 9993, 9994}) EXPECT_EQ(FindAirCock(id)->State, 0) << id;
        for (int32_t id : {111, 112, 851, 852, 881, kVl82Selector1, 32})
            EXPECT_EQ(FindAirCock(id)->State, 1) << id;
    }
}

} // namespace
