// The ChS8's load: what it registers, in which order, and the start states it draws.
#include "units/chs8/tests/chs8_unit_fixture.h"
#include "units/kit/tests/loaded_sheets.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// Load errors that are not a missing demo file: a refused or mis-addressed registration.
std::vector<std::string> RegistryErrors() {
    // Only lines without the phrase «не найден» are kept, so an empty snapshot or one holding only
    // missing-file lines yields no failures.
    std::vector<std::string> out;
    for (const std::string& line : LoadErrorsSnapshot())
        if (line.find("не найден") == std::string::npos) out.push_back(line);
    return out;
}

using Chs8LoadTest = Chs8UnitTest;

TEST_F(Chs8LoadTest, RegistersEveryTableInFull) {
    Chs8_Load();
    // Each registry error becomes its own failure, so every refused or mis-addressed registration
    // is reported rather than only the first.
    for (const std::string& line : RegistryErrors()) ADD_FAILURE() << line;
    EXPECT_EQ(CabModelCount, 25);
    EXPECT_EQ(CabTextureCount, 19);
    // This is the 1467 nodes that the sheets test lays out, plus two more.
    EXPECT_EQ(CircuitNodeCount, 2 + 1467);
    EXPECT_EQ(CircuitLinkCount, 390);
    EXPECT_EQ(CircuitGroupCount, 4);
    EXPECT_EQ(RelayTimings.size(), 9u);
    EXPECT_EQ(LocoSectionCount, 2);
    EXPECT_EQ(BogieCount, 4);
    EXPECT_EQ(WheelsetCount, 8);
    EXPECT_EQ(HandbrakeCount, 2);
    EXPECT_EQ(PanelViewCount, 26);
    EXPECT_EQ(AnimatedDeviceCount, 3);
    EXPECT_EQ(PanelDoorCount, 16);
    EXPECT_EQ(SchemePageCount, 8);
    EXPECT_EQ(SchemeWireCount, 4630);
    EXPECT_EQ(CabControlCount, 51);
    EXPECT_EQ(PanelSwitchCount, 73);
    EXPECT_EQ(HeatedElementCount, 10);
    EXPECT_EQ(CabEyeY, 6.5);
    EXPECT_EQ(PlanLeanOutZone.Y2, 276);
}

// The supply node, which the table adds again as its first node, draws its feed once;
// the counts by sheet and kind and the given rows are the registered ones.
TEST_F(Chs8LoadTest, SheetsHoldEverySegmentOnce) {
    Chs8_Load();
    // The snapshot is read after one load, so every count below is for a single registration of
    // the sheets.
    const TLoadedSheets s = TLoadedSheets::Read();
    //                                   k0  k1   k2   k3  k4 k5  k6
    const std::map<int, TKindCounts> stated = {
        {1, {24, 49, 236, 4, 5, 9, 2}},   {2, {34, 94, 261, 15, 0, 6, 0}},
        {3, {12, 351, 744, 71, 4, 4, 0}}, {4, {6, 86, 721, 52, 0, 13, 1}},
        {5, {8, 223, 320, 10, 0, 0, 0}},  {6, {6, 87, 376, 14, 0, 4, 0}},
        {7, {10, 51, 297, 0, 0, 21, 10}}, {8, {10, 51, 297, 0, 0, 21, 10}}};
    // These per-page, per-kind counts match those in the layout test, so the registered segments
    // agree with what the layout tool produces.
    EXPECT_EQ(s.ByPage, stated);
    // Node 100 is drawn exactly once on each of sheets 7 and 8 and nowhere else.
    EXPECT_EQ(s.ByNode.at(100), (std::map<int, int>{{7, 1}, {8, 1}}));
    // Each row gives node, kind, page, then the two ends of a segment. These are the same places
    // the sheets test checks by kind name, e.g. node 100 as kind 2 on page 7 from (127, 8) to
    // (160, 8).
    ExpectRows(s, {{100, 2, 7, 127, 8, 160, 8},
                   {100, 2, 8, 127, 8, 160, 8},
                   {807112, 1, 1, 382, 175, 372, 175},
                   {81001, 3, 1, 850, 129, 866, 138},
                   {63301, 4, 1, 359, 851, 377, 869},
                   {511, 6, 7, 607, 157, 621, 174},
                   {5602910, 1, 2, 1817, 427, 1833, 427},
                   {5602910, 0, 2, 1817, 427, 1831, 419}});
    // The motor's three leads follow its circle; the controller contact is a square.
    const std::vector<TSchemeWire>& motor = s.Of.at(511);
    // Four segments: the motor's circle first, then its three leads.
    ASSERT_EQ(motor.size(), 4u);
    for (size_t k = 1; k < 4; ++k) EXPECT_EQ(motor[k].Kind, kWireConductor);
    ExpectRows(s, {{3402110, 1, 5, 120, 182, 127, 182},
                   {3402110, 1, 5, 127, 182, 127, 199},
                   {3402110, 1, 5, 127, 199, 120, 199},
                   {3402110, 1, 5, 120, 199, 120, 182}});
    // The builder adds them whether or not the sheets are shown.
    ResetRegistries(7);
    // The registries are reloaded with the weak-computer flag set, and the wire count must still
    // come out at 4630.
    WeakComputer = 1;
    Chs8_Load();
    // The flag is cleared so that later loads in this fixture build sheets again.
    WeakComputer = 0;
    EXPECT_EQ(SchemeWireCount, 4630);
}

TEST_F(Chs8LoadTest, EveryControlTheCircuitNamesIsACabControl) {
    Chs8_Load();
    std::set<int32_t> named;
    // Circuit nodes are indexed from 1 to CircuitNodeCount. A zero Sw means the node names no
    // control, and duplicates collapse in the set.
    for (int32_t i = 1; i <= CircuitNodeCount; ++i)
        if (CircuitNodes[static_cast<size_t>(i)].Sw != 0)
            named.insert(CircuitNodes[static_cast<size_t>(i)].Sw);
    // Forty-three distinct controls are named, and each must resolve to a registered cab control.
    EXPECT_EQ(named.size(), 43u);
    for (int32_t id : named) EXPECT_NE(FindCabControl(id), nullptr) << id;
}

TEST_F(Chs8LoadTest, WeakComputerMakesNoSheetsAndChangesNothingElse) {
    Chs8_Load();
    // These counts are captured before the weak reload so that the reload can be compared with a
    // normal load.
    const int32_t controls = CabControlCount, switches = PanelSwitchCount;
    const int32_t views = PanelViewCount, doors = PanelDoorCount;
    ResetRegistries(7);
    WeakComputer = 1;
    Chs8_Load();
    WeakComputer = 0;
    // The weak load creates no scheme pages, yet leaves controls, switches, views and doors
    // exactly as the normal load did.
    EXPECT_EQ(SchemePageCount, 0);
    EXPECT_EQ(CabControlCount, controls);
    EXPECT_EQ(PanelSwitchCount, switches);
    EXPECT_EQ(PanelViewCount, views);
    EXPECT_EQ(PanelDoorCount, doors);
}

TEST_F(Chs8LoadTest, SectionsAndRunningGear) {
    Chs8_Load();
    struct Section {
        int32_t Battery, Charger, Pantograph, PantographVolume;
    };
    constexpr Section kSections[] = {{8021, 8211, 11, 39801}, {8022, 8061, 12, 39802}};
    for (int s = 0; s < 2; ++s) {
        const TLocoSection& section = LocoSections[static_cast<size_t>(s)];
        EXPECT_EQ(section.BatteryNode, kSections[s].Battery) << s;
        EXPECT_EQ(section.ChargerNode, kSections[s].Charger) << s;
        EXPECT_EQ(section.PantographNode[0], kSections[s].Pantograph) << s;
        EXPECT_EQ(section.PantographNode[1], 0) << s;
        EXPECT_EQ(section.PantographAirVolume[0], kSections[s].PantographVolume) << s;
        // Each section's controller starts at 0.25, not at zero.
        EXPECT_EQ(section.ControllerPosition, 0.25f) << s;
        EXPECT_EQ(section.BrakeUnit.AuxReservoir.Volume, 57.0f) << s;
        EXPECT_EQ(section.BrakeUnit.BrakeCylinder.Volume, 19.0f) << s;
        // Section s uses body model s+1, while both sections share texture 1.
        EXPECT_EQ(section.BodyModel, CabModels[static_cast<size_t>(s + 1)]) << s;
        EXPECT_EQ(section.BodyTexture, CabTextures[1]) << s;
    }
    constexpr int32_t kProtection[] = {1901, 1911, 1912, 1902};
    constexpr uint8_t kSectionOfBogie[] = {1, 1, 2, 2};
    // Bogies are indexed from 1: bogies 1 and 2 belong to section 1, bogies 3 and 4 to section 2.
    for (int b = 1; b <= 4; ++b) {
        EXPECT_EQ(Bogies[b].ProtectionNode, kProtection[b - 1]) << b;
        EXPECT_EQ(Bogies[b].Section, kSectionOfBogie[b - 1]) << b;
        EXPECT_GE(Bogies[b].OverVoltageLimit, 850) << b;
        EXPECT_LT(Bogies[b].OverVoltageLimit, 950) << b;
    }
    // Section 2's motors are numbered back from the far end.
    constexpr int32_t kMotor[] = {511, 521, 531, 541, 542, 532, 522, 512};
    for (int w = 1; w <= 8; ++w) {
        EXPECT_EQ(Wheelsets[w].MotorNode, kMotor[w - 1]) << w;
        // Wheelset w sits on bogie (w+1)/2, so wheelsets 3 and 4 go to bogie 2 and wheelset 8 to
        // bogie 4.
        EXPECT_EQ(Wheelsets[w].Bogie, (w + 1) / 2) << w;
    }
    // Both overload limits must lie in the half-open range from 1100 up to, but not including,
    // 1600.
    for (int16_t limit : {Chs8.OverloadLimit1, Chs8.OverloadLimit2}) {
        EXPECT_GE(limit, 1100);
        EXPECT_LT(limit, 1600);
    }
}

// Controls that start where their row says, whatever the draws.
TEST_F(Chs8LoadTest, FixedStartPositions) {
    Chs8_Load();
    struct Start {
        int32_t Id;
        int8_t Position;
    };
    // These controls are checked after a single load, whichever seed produced the other draws.
    for (const Start& s : {Start{34031, 1}, Start{4141, 1}, Start{4151, 1}, Start{6151, 2},
                           Start{8071, 0}, Start{3311, 0}, Start{4561, 0}})
        EXPECT_EQ(FindCabControl(s.Id)->Position, s.Position) << s.Id;
}

// Over many loads the drawn starts take only the values their rules give, and the rare
// ones do turn up.
TEST_F(Chs8LoadTest, DrawnStartsStayInTheirRules) {
    std::set<int> emergency, horn, terminalSwitch;
    // Each seed resets the registries and the draws before loading, which gives 60 independent
    // start states.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        ResetRegistries(seed);
        Chs8_Load();
        emergency.insert(FindCabControl(2211)->Position);
        horn.insert(FindCabControl(1503)->Position);
        const int32_t feed = FindCabControl(3301)->Position;
        EXPECT_TRUE(feed == 0 || feed == 1) << seed;
        // Panel switch 54 is always node 71011, but its state is drawn; across all seeds, state 0
        // must appear at least once.
        terminalSwitch.insert(PanelSwitches[54].State);
        EXPECT_EQ(PanelSwitches[54].NodeId, 71011);
    }
    // Value 2 must appear for control 2211, and no value may fall outside 0 to 2.
    EXPECT_EQ(*emergency.rbegin(), 2);
    EXPECT_TRUE(std::includes(std::set<int>{0, 1, 2}.begin(), std::set<int>{0, 1, 2}.end(),
                              emergency.begin(), emergency.end()));
    // The horn's start must stay within 0 and 1, and value 1 must appear among the seeds.
    EXPECT_TRUE(std::includes(std::set<int>{0, 1}.begin(), std::set<int>{0, 1}.end(), horn.begin(),
                              horn.end()));
    EXPECT_TRUE(horn.count(1));
    EXPECT_TRUE(terminalSwitch.count(0));
}

TEST_F(Chs8LoadTest, HeaterTerminalNodesAreShownAtTwoPlaces) {
    Chs8_Load();
    // Switches 62 to 65 repeat 66 to 69 in both node and view; for example, 62 matches 66.
    for (int order = 62; order <= 65; ++order) {
        EXPECT_EQ(PanelSwitches[static_cast<size_t>(order)].NodeId,
                  PanelSwitches[static_cast<size_t>(order + 4)].NodeId);
        EXPECT_EQ(PanelSwitches[static_cast<size_t>(order)].View,
                  PanelSwitches[static_cast<size_t>(order + 4)].View);
    }
    // Switches 70 and 73 carry the node ids given here.
    EXPECT_EQ(PanelSwitches[70].NodeId, 313112);
    EXPECT_EQ(PanelSwitches[73].NodeId, 1313212);
}

} // namespace
