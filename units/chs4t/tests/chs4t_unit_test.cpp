// The ChS4T loaded from the generated demo folder: what its load registers, the states
// its reset puts right or leaves, and the servo, cams and drums of its logic and steps.
#include "units/chs4t/chs4t_state.h"
#include "units/kit/node_access.h"
#include "units/kit/tests/loaded_sheets.h"
#include "units/kit/tests/unit_load_fixture.h"

#include "base/driver_input.h"
#include "base/language.h"
#include "base/lpt_inputs.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/panel_registries.h"
#include "equipment/score.h"
#include "units/chs4t/chs4t_panel.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>

namespace {

class Chs4tUnitTest : public UnitLoadTest {
protected:
    void LoadUnit() {
        Settings.resize(2);
        Settings[1] = ParseSettingLine("LocNum=001");
        SettingCount = 1;
        Chs4t_Load();
    }
    static TLocoSection& Section() { return LocoSections[0]; }
    static void SetPressure(int32_t volume, float p) { FindAirVolume(volume)->Pressure = p; }
};

TEST_F(Chs4tUnitTest, LoadRegistersEverythingWithoutLoadErrors) {
    LoadUnit();
    for (const std::string& line : LoadErrorsSnapshot()) ADD_FAILURE() << line;
    EXPECT_EQ(CircuitNodeCount, 1069);
    EXPECT_EQ(CircuitLinkCount, 358);
    EXPECT_EQ(SchemePageCount, 3);
    EXPECT_EQ(CabControlCount, 66);
    EXPECT_EQ(PanelViewCount, 17);
    EXPECT_EQ(PanelViews[8].Kind, 3); // the relay assembly opens from the wall behind cabin 1
    EXPECT_EQ(PanelDoorCount, 4);
    EXPECT_EQ(AnimatedDeviceCount, 7);
    EXPECT_EQ(PanelSwitchCount, 44);
    EXPECT_EQ(PanelRelayCount, 47);
    EXPECT_EQ(TerminalCount, 324);
    EXPECT_EQ(FaultCandidateCount, 200); // of 549 offered, the first 200
    EXPECT_EQ(FaultCandidates[200].NodeId, 561256);
    EXPECT_EQ(AirCockCount, 38);
    EXPECT_EQ(GaugeCount, 12);
    EXPECT_EQ(HeatedElementCount, 19);
    EXPECT_EQ(CabModelCount, 14);
    EXPECT_EQ(CabTextureCount, 11);
    EXPECT_EQ(BogieCount, 2);
    EXPECT_EQ(WheelsetCount, 6);
    EXPECT_EQ(HandbrakeCount, 2);
    EXPECT_EQ(TrainPipeCockId, 9712);
    EXPECT_EQ(EmergencyValveId, 9713);
    EXPECT_EQ(BrakeValveCockId, 9721);
    EXPECT_EQ(CircuitNodeById(6).Closed, 0); // the main switch starts open
    EXPECT_EQ(Section().ControllerPosition, 0.25f);
    EXPECT_EQ(Section().BrakeUnit.AuxReservoir.Volume, 57.0f);
    EXPECT_EQ(Section().BrakeUnit.BrakeCylinder.Volume, 15.0f);
    for (int b = 1; b <= 2; ++b) {
        EXPECT_GE(Bogies[b].OverVoltageLimit, 850);
        EXPECT_LT(Bogies[b].OverVoltageLimit, 950);
        EXPECT_EQ(Bogies[b].ProtectionNode, 189 + b);
    }
    for (const auto& [volume, litres] :
         {std::pair{3980, 5.0f}, {1580, 0.5f}, {3480, 0.5f}, {3580, 2.0f}, {28201, 1.0f}})
        EXPECT_EQ(FindAirVolume(volume)->Volume, litres) << volume;
    EXPECT_EQ(FindAirVolume(902)->Pressure, 9.0f);
    EXPECT_EQ(FindAirVolume(9111)->Pressure, 3.0f);
    // Fans cool their motors while their node's Minus runs them, the transformer's
    // own node its Plus.
    EXPECT_EQ(*HeatedElements[FindHeatedElement(50)].FanState, kit::Minus(2390));
    CircuitNodeById(2390).Minus = 1;
    EXPECT_EQ(*HeatedElements[FindHeatedElement(50)].FanState, 1);
}

// What the load registers of the sheets: the counts by page and kind, by block and page
// (the block read from the node's place in the table), the nodes with the most segments
// and the rows with given places; a weak computer gets every segment but no page.
TEST_F(Chs4tUnitTest, SheetsHoldTheStatedSegments) {
    LoadUnit();
    TLoadedSheets s = TLoadedSheets::Read();
    EXPECT_EQ(SchemeWireCount, 3508);
    //                                           k0  k1   k2    k3   k4  k5  k6
    const std::map<int, TKindCounts> stated = {{1, {19, 133, 926, 14, 1, 57, 16}},
                                               {2, {32, 317, 1484, 102, 38, 22, 7}},
                                               {3, {1, 106, 191, 0, 41, 0, 1}}};
    EXPECT_EQ(s.ByPage, stated);
    // Blocks by their nodes' places: the init's two nodes and the power circuit, the PUM
    // sheet, the control circuits' two halves.
    std::map<int, std::map<int, int>> blocks;
    for (const auto& [node, pages] : s.ByNode) {
        const int32_t index = FindCircuitNode(node);
        ASSERT_GT(index, 0) << node;
        const int block = index <= 280 ? 1 : index <= 419 ? 2 : index <= 707 ? 3 : 4;
        for (const auto& [page, count] : pages) blocks[block][page] += count;
    }
    EXPECT_EQ(blocks[1], (std::map<int, int>{{1, 1146}, {2, 139}, {3, 1}}));
    EXPECT_EQ(blocks[2], (std::map<int, int>{{3, 303}}));
    EXPECT_EQ(blocks[3], (std::map<int, int>{{1, 20}, {2, 871}, {3, 36}}));
    EXPECT_EQ(blocks[4], (std::map<int, int>{{2, 992}}));
    // The nodes drawn most, 822 the most of all; 24 nodes on two pages, 18 on none.
    const std::map<int32_t, int> most = {{822, 104}, {208, 69}, {85000, 43}, {552, 42}, {357, 35}};
    for (const auto& [node, count] : most) EXPECT_EQ(s.OfNode(node), count) << node;
    int twoPages = 0;
    for (const auto& [node, pages] : s.ByNode) {
        EXPECT_LE(s.OfNode(node), 104) << node;
        twoPages += pages.size() == 2 ? 1 : 0;
    }
    EXPECT_EQ(twoPages, 24);
    for (int32_t node : {2710, 2711, 2712, 2713, 27112, 27134, 150, 15010, 15020, 15034, 15056,
                         8962, 8963, 81902, 819112, 819134, 819212, 819412})
        EXPECT_EQ(s.ByNode.count(node), 0u) << node;
    // The supply node's feed comes first; then the rows with given places.
    ASSERT_GE(SchemeWireCount, 2);
    EXPECT_EQ(SchemeWires[1].NodeId, 100);
    EXPECT_EQ(SchemeWires[2].NodeId, 100);
    ExpectRows(s, {{100, 2, 1, 660, 44, 680, 44},
                   {100, 2, 1, 829, 44, 851, 44},
                   {6, 1, 1, 578, 105, 560, 105},
                   {6, 1, 1, 546, 105, 527, 105},
                   {6, 0, 1, 527, 105, 539, 93},
                   {6, 0, 1, 560, 105, 574, 93},
                   {6, 2, 1, 545, 105, 558, 105},
                   {1, 1, 1, 670, 61, 662, 51},
                   {1, 1, 1, 662, 51, 671, 43},
                   {1, 0, 1, 670, 61, 657, 57},
                   {1, 0, 1, 657, 57, 670, 53},
                   {2390, 6, 1, 43, 1409, 62, 1428},
                   {2620, 3, 1, 1236, 1456, 1244, 1473},
                   {56210, 4, 3, 175, 459, 204, 488},
                   {2030, 5, 1, 234, 634, 242, 652},
                   {411, 2, 2, 513, 1454, 513, 1454}});
    // Node 6 is its five strokes; node 1 has six wires besides its blades; 2390 and
    // 56210 have two leads, 2030 one stroke.
    EXPECT_EQ(s.OfNode(6), 5);
    TKindCounts one{};
    for (const TSchemeWire& w : s.Of[1]) ++one[w.Kind];
    EXPECT_EQ(one, (TKindCounts{2, 2, 6, 0, 0, 0, 0}));
    for (int32_t node : {2390, 56210}) {
        TKindCounts kinds{};
        for (const TSchemeWire& w : s.Of[node]) ++kinds[w.Kind];
        EXPECT_EQ(kinds[kWireConductor], 2) << node;
        EXPECT_EQ(s.OfNode(node), 3) << node;
    }
    EXPECT_EQ(s.OfNode(2030), 2);

    ResetRegistries(7);
    WeakComputer = 1;
    LoadUnit();
    WeakComputer = 0;
    EXPECT_EQ(SchemePageCount, 0);
    EXPECT_EQ(SchemeWireCount, 3508);
}

TEST_F(Chs4tUnitTest, ResetReadiesTheUnitButKeepsWhatTheDriverSet) {
    LoadUnit();
    FindAirCock(9721)->State = 1; // the driver opened the brake valve cock
    FindAirCock(10013)->State = 1;
    FindAirCock(9713)->State = 1;
    PanelRelays[FindPanelRelay(5650)].ContactClosed = 0;
    PanelRelays[FindPanelRelay(3000)].ContactClosed = 0;
    FindAirVolume(902)->Pressure = 2.0f;
    Chs4t_Reset();
    EXPECT_EQ(AirCockState(9721), 1);
    EXPECT_EQ(AirCockState(10013), 1);
    EXPECT_EQ(AirCockState(9713), 0);
    EXPECT_EQ(AirCockState(9712), 0);
    for (int32_t open : {983, 996, 9771, 10011, 9951, 10041, 10042})
        EXPECT_EQ(AirCockState(open), 1);
    EXPECT_EQ(PanelRelays[FindPanelRelay(5650)].ContactClosed, 0);
    EXPECT_EQ(PanelRelays[FindPanelRelay(3000)].ContactClosed, 1);
    EXPECT_EQ(FindAirVolume(902)->Pressure, 9.0f);
    for (const auto& [control, position] :
         {std::pair{807, 2}, {1503, 0}, {330, 0}, {31, 1}, {201, 1}, {560, 0}, {1506, 1}})
        EXPECT_EQ(kit::Control(control), position) << control;
    for (int k = 1; k <= PanelDoorCount; ++k) EXPECT_EQ(PanelDoors[k].State, 1);
}

// The servo from its valves' pressures, one step a call, and its edge cases.
TEST_F(Chs4tUnitTest, ServoTurnsByItsValvesOnlyWithItsCockOpen) {
    LoadUnit();
    Chs4t_Reset();
    struct TCase {
        const char* Name;
        float A, B;
        int8_t Cock;
        int32_t From;
        float FromCp;
        int Steps;
        int32_t To;
        float ToCp;
    } cases[] = {
        {"both vented: 15 down to 10", 0, 0, 1, 15, 0.25f, 3, 10, 0.0f},
        {"A+ B- from 10 rests at 20", 3, 0, 1, 10, 0.0f, 5, 20, 0.5f},
        {"a full turn forward is two positions", 3, 3, 1, 20, 0.5f, 2, 30, 1.0f},
        {"A- B+ from 10 turns back", 0, 3, 1, 10, 2.0f, 1, 45, 1.75f},
        {"exactly 2.0 moves nothing", 2, 3, 1, 10, 1.0f, 3, 10, 1.0f},
        {"cock closed moves nothing", 3, 0, 0, 10, 1.0f, 3, 10, 1.0f},
    };
    for (const TCase& c : cases) {
        SetPressure(1580, c.A);
        SetPressure(1590, c.B);
        FindAirCock(996)->State = c.Cock;
        Chs4t.ServoPosition = c.From;
        Section().ControllerPosition = c.FromCp;
        for (int k = 0; k < c.Steps; ++k) {
            // The valves' own volumes keep what the case gives them.
            SetPressure(1580, c.A);
            SetPressure(1590, c.B);
            Chs4t_Logic();
        }
        EXPECT_EQ(Chs4t.ServoPosition, c.To) << c.Name;
        EXPECT_EQ(Section().ControllerPosition, c.ToCp) << c.Name;
    }
}

TEST_F(Chs4tUnitTest, CamsFollowTheControllerAndTheBrakeLevelTheValve) {
    LoadUnit();
    Chs4t_Reset();
    FindAirCock(996)->State = 0; // the servo idle: the position is the case's
    struct TCase {
        float Cp;
        uint8_t C151113, C151156, C151117, C151123, C151134, C1521;
    } cases[] = {
        {0.0f, 1, 1, 0, 1, 0, 0}, {0.25f, 0, 1, 0, 1, 0, 1}, {0.5f, 0, 0, 0, 1, 0, 1},
        {1.0f, 0, 0, 0, 1, 1, 1}, {26.0f, 0, 0, 1, 1, 1, 1}, {32.0f, 0, 0, 1, 0, 1, 1},
    };
    for (const TCase& c : cases) {
        Section().ControllerPosition = c.Cp;
        Chs4t_Logic();
        Chs4t_Logic(); // 1521 follows the position the previous step left
        EXPECT_EQ(kit::Closed(151113), c.C151113) << c.Cp;
        EXPECT_EQ(kit::Closed(151156), c.C151156) << c.Cp;
        EXPECT_EQ(kit::Closed(151117), c.C151117) << c.Cp;
        EXPECT_EQ(kit::Closed(151123), c.C151123) << c.Cp;
        EXPECT_EQ(kit::Closed(151134), c.C151134) << c.Cp;
        EXPECT_EQ(kit::Closed(1521), c.C1521) << c.Cp;
    }
    SetPressure(3580, 2.0f);
    Chs4t_Logic();
    EXPECT_EQ(Bogies[1].BrakeSetting, 0.5f);
    EXPECT_EQ(Bogies[2].BrakeSetting, 0.5f);
}

// At the start the worker's first round runs the once-a-second step before the first
// logic step, while the servo still stands at the angle the load gave it (the controller a
// quarter up): the first hint is the row the state after that step meets, the main switch
// with the controller at 0; the next seconds build it as before.
TEST_F(Chs4tUnitTest, FirstHintIsTheRowTheStateAfterTheFirstStepMeets) {
    LoadUnit();
    Chs4t_Reset();
    LocomotiveType = 621;
    for (int n = 146; n <= 182; ++n) LangStrings[static_cast<size_t>(n)] = "t" + std::to_string(n);
    LangStringCount = 182;
    Professional = 0;
    LineVoltage = 27.5;
    HintText.clear();
    ASSERT_EQ(Section().ControllerPosition, 0.25f);
    Chs4t_Update(); // job A
    CircuitStep();  // job B: the logic turns the servo back to its rest, then the solve
    Chs4t_AirStep();
    EXPECT_EQ(Section().ControllerPosition, 0.0f);
    EXPECT_EQ(CircuitNodeById(6).Closed, 0);
    EXPECT_EQ(HintText, "t172 Shift+P");
    Section().ControllerPosition = 1.0f;
    Chs4t_Update();
    EXPECT_EQ(HintText, "t175 E");
    ResetLanguage();
    ResetDriverScore();
    LineVoltage = 0.0;
}

// The pneumatic drums set the bogies (equal pressures keep them); the update turns
// their contacts, electric braking giving the complement of traction.
TEST_F(Chs4tUnitTest, DrumsFollowTheirValves) {
    LoadUnit();
    Chs4t_Reset();
    SetPressure(71211, 0.0f);
    SetPressure(71221, 3.0f);
    SetPressure(31311, 3.0f);
    SetPressure(31312, 3.0f);
    Bogies[1].Direction = -1;
    Chs4t_AirStep();
    EXPECT_EQ(Bogies[1].TractionOn, -1);
    EXPECT_EQ(Bogies[1].Direction, -1); // equal pair: kept
    Chs4t_Update();
    EXPECT_EQ(kit::Closed(710112), 0);
    EXPECT_EQ(kit::Closed(710712), 1);
    EXPECT_EQ(kit::Closed(711612), 1);
    EXPECT_EQ(kit::Closed(713134), 0);
    EXPECT_EQ(kit::Closed(310112), 0); // reverser drum of bogie 1 backward
    EXPECT_EQ(kit::Closed(310232), 1);
}

} // namespace

// The over-voltage protection: dynamics closes node 190 while bogie 1's motor voltage is
// over its limit (as at position 26 with little current); the relays then latch contact 860212 (its
// lamp 8880 lit) until button 860 on view 5 is pressed.
TEST_F(Chs4tUnitTest, OverVoltageLatchesUntilItsButton) {
    LoadUnit();
    Chs4t_Reset();
    LocomotiveType = 621;
    CircuitHooks.LineLive = [] { return true; };
    // Notched: the protection relays hang from the traction circuit.
    FindAirCock(996)->State = 0;
    Section().ControllerPosition = 26.0f;
    const auto step = [](uint8_t overVoltage) {
        CircuitNodeById(1).Closed = 1;
        CircuitNodeById(6).Closed = 1;
        CircuitNodeById(190).Closed = overVoltage;
        CircuitNodeById(191).Closed = 0;
        CircuitStep();
        Chs4t_Update();
    };
    for (int k = 0; k < 5; ++k) step(0);
    EXPECT_EQ(kit::Closed(860212), 0);
    EXPECT_EQ(kit::Minus(8880), 0);
    for (int k = 0; k < 3; ++k) step(1);
    for (int k = 0; k < 5; ++k) step(0);
    EXPECT_EQ(kit::Closed(860212), 1) << "the latch holds after the voltage fell";
    EXPECT_EQ(kit::Minus(8880), 1);
    // The button is held with the mouse, as on its view.
    auto* const mouse = IsLeftMouseButtonPressed;
    IsLeftMouseButtonPressed = [] { return true; };
    kit::SetControl(860, 1);
    Chs4t_Input();
    kit::SetControl(860, 0);
    IsLeftMouseButtonPressed = mouse;
    for (int k = 0; k < 5; ++k) step(0);
    EXPECT_EQ(kit::Closed(860212), 0);
    EXPECT_EQ(kit::Minus(8880), 0);
}

namespace {

struct DeskCase {
    const char* What;
    std::initializer_list<int> Bits; // desk entries made
    std::initializer_list<int32_t> Keys;
    int8_t Reverser;         // before the tick
    int32_t Control;         // the handle looked at
    int8_t Before, Expected; // its position
};

} // namespace

// The desk's table first, then the keys; a handle no key moves keeps the desk's place.
TEST_F(Chs4tUnitTest, DeskThenKeys) {
    constexpr int32_t kShift = 0x10;
    static std::set<int32_t> held;
    auto* const keys = IsKeyPressed;
    IsKeyPressed = [](int32_t key) { return held.count(key) != 0; };
    LoadUnit();
    CircuitNodeById(3403).Minus = 1;
    const DeskCase cases[] = {
        // Bits 0 and 2 set the controller to 1, 2 and 4 to 0; bit 3 the reverser forward.
        {"desk at 1 holds", {0, 2, 3}, {}, 0, 34021, 0, 1},
        {"E after the desk", {0, 2, 3}, {'E'}, 0, 34021, 0, -2},
        {"Shift+A after the desk", {2, 4, 3}, {'A', kShift}, 0, 34021, 0, 5},
        {"reverser neutral: keys idle", {0, 2}, {'A'}, 1, 34021, 0, 1},
        {"main switch handle at 2 holds", {1, 3}, {}, 0, 368, 1, 2},
        {"P after the desk", {5, 3}, {'P'}, 0, 368, 1, 0},
        {"S after the desk", {2, 4, 3}, {'S'}, 0, 3401, 0, 1},
    };
    LptCabMode = 1;
    for (const DeskCase& c : cases) {
        LptInputs.fill(0);
        for (int bit : c.Bits) LptInputs[static_cast<size_t>(bit)] = 1;
        held = c.Keys;
        for (int32_t id : {34021, 368, 3401}) FindCabControl(id)->RepeatLock = 0;
        kit::SetControl(3401, c.Reverser);
        kit::SetControl(c.Control, c.Before);
        Chs4t_Input();
        EXPECT_EQ(kit::Control(c.Control), c.Expected) << c.What;
    }
    LptCabMode = 0;
    LptInputs.fill(0);
    held.clear();
    IsKeyPressed = keys;
}

// The thermometer's ends are rounded half to even: 10 degrees put one end at 456.5,
// 90 degrees the other at 526.5.
TEST_F(Chs4tUnitTest, ThermometerRoundsHalvesToEven) {
    LoadUnit();
    const int32_t n = FindHeatedElement(15);
    ASSERT_NE(n, 0);
    CurrentView = 9;
    struct Case {
        float T;
        int32_t X1, X2;
    };
    for (const Case& c : {Case{10.0f, 456, 449}, Case{90.0f, 518, 526}}) {
        HeatedElements[static_cast<size_t>(n)].Temperature = c.T;
        TDrawList ops;
        Chs4tPanelOps(ops, 0, 0);
        const auto line = std::find_if(ops.begin(), ops.end(), [](const TDrawOp& op) {
            return op.Kind == TDrawKind::Line && op.Y == 565 && op.Y2 == 588;
        });
        ASSERT_NE(line, ops.end()) << c.T;
        EXPECT_EQ(line->X, c.X1) << c.T;
        EXPECT_EQ(line->X2, c.X2) << c.T;
    }
    CurrentView = 0;
}
