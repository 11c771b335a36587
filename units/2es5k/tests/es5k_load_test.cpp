// The 2ES5K's load from the demo folder, with every registry the load fills reset first:
// what it registers with and without the schematic pages, the reset's ready-to-drive state,
// and its main switches latching through the solved circuit.
#include <gtest/gtest.h>

#include "equipment/scheme.h"
#include "units/2es5k/es5k_state.h"
#include "units/kit/tests/loaded_sheets.h"
#include "units/kit/tests/unit_load_fixture.h"

#include <string>

namespace {

class Es5kLoadTest : public UnitLoadTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        UnitLoadTest::SetUp();
        WeakComputer = static_cast<uint8_t>(GetParam());
        LocomotiveType = kEs5k; // the circuit step runs the unit's logic
        Es5k_Load();
    }
    void TearDown() override {
        WeakComputer = 0;
        LocomotiveType = 0;
        UnitLoadTest::TearDown();
    }
    static bool IsBreaker(int32_t id) { return id >= 1962101 && id <= 1964602; }
};

INSTANTIATE_TEST_SUITE_P(WeakComputer, Es5kLoadTest, ::testing::Values(0, 1));

TEST_P(Es5kLoadTest, RegistersItsTablesAndTheSegmentsWithOrWithoutPages) {
    EXPECT_EQ(ErrorLineCount, 0) << ErrorLines[1];
    EXPECT_EQ(CircuitNodeCount, 324);
    EXPECT_EQ(CircuitLinkCount, 44);
    // The segments exist either way; only the pages need a strong computer.
    ASSERT_EQ(SchemeWireCount, 1135);
    int onPage[3] = {};
    for (int32_t k = 1; k <= SchemeWireCount; ++k)
        ++onPage[SchemeWires[static_cast<size_t>(k)].Page];
    EXPECT_EQ(onPage[1], 641);
    EXPECT_EQ(onPage[2], 494);
    EXPECT_EQ(SchemePageCount, GetParam() == 0 ? 2 : 0);

    // The forty breakers are the only nodes with a load of 100.
    int breakers = 0;
    for (int32_t k = 1; k <= CircuitNodeCount; ++k) {
        const TCircuitNode& n = CircuitNodes[static_cast<size_t>(k)];
        if (IsBreaker(n.Id)) {
            ++breakers;
            EXPECT_EQ(n.R, 100) << n.Id;
        } else {
            EXPECT_LE(n.R, 1) << n.Id;
        }
    }
    EXPECT_EQ(breakers, 40);
    EXPECT_EQ(PanelRelayCount, 40);
    EXPECT_EQ(CabControlCount, 18);
    EXPECT_EQ(AirVolumeCount, 6);
    EXPECT_EQ(GaugeCount, 11);
    EXPECT_EQ(TrainPipeCockId, 3);
    EXPECT_EQ(BrakeValveCockId, 1);
    EXPECT_EQ(EmergencyValveId, 2);
    EXPECT_EQ(PanelViewCount, 5);
    ASSERT_EQ(LocoSectionCount, 2);
    EXPECT_EQ(LocoSections[0].BatteryNode, 150601);
    EXPECT_EQ(LocoSections[1].BatteryNode, 150602);
    ASSERT_EQ(BogieCount, 4);
    EXPECT_EQ(Bogies[1].Direction, 0);
    EXPECT_EQ(Bogies[1].TractionOn, 1);
    ASSERT_EQ(WheelsetCount, 8);
    for (int w = 1; w <= 8; ++w) {
        EXPECT_EQ(Wheelsets[static_cast<size_t>(w)].MotorType, 23152);
        EXPECT_EQ(Wheelsets[static_cast<size_t>(w)].BrakeCylinder, 17);
        EXPECT_EQ(Wheelsets[static_cast<size_t>(w)].Bogie, (w + 1) / 2);
    }
    EXPECT_EQ(HandbrakeCount, 2);
}

// The registered segments by page and kind and the rows with given places; a
// section-2 node draws its twin's segments on page 2.
TEST_P(Es5kLoadTest, SheetsHoldTheStatedSegments) {
    TLoadedSheets s = TLoadedSheets::Read();
    EXPECT_EQ(s.ByPage[1], (TKindCounts{61, 89, 472, 14, 0, 3, 2}));
    EXPECT_EQ(s.ByPage[2], (TKindCounts{39, 59, 381, 10, 0, 3, 2}));
    ASSERT_GE(SchemeWireCount, 6);
    EXPECT_EQ(SchemeWires[1].NodeId, 150601);
    ExpectRows(s, {{150601, 2, 1, 2076, 290, 2029, 290},
                   {150601, 2, 1, 2107, 290, 2118, 290},
                   {150601, 2, 1, 2118, 290, 2118, 211},
                   {150601, 2, 1, 2118, 211, 2107, 211},
                   {150601, 2, 1, 2090, 290, 2090, 316},
                   {150601, 2, 1, 2090, 316, 2094, 316},
                   {64401, 5, 1, 2009, 287, 2029, 294},
                   {1962101, 1, 1, 1681, 561, 1699, 561},
                   {1962101, 0, 1, 1699, 561, 1681, 549},
                   {19201, 1, 1, 158, 91, 158, 109},
                   {19201, 0, 1, 158, 109, 151, 93},
                   {1913112, 1, 1, 1934, 293, 1945, 289},
                   {1913112, 6, 1, 1874, 177, 1894, 197},
                   {1913112, 6, 1, 1854, 234, 1874, 253},
                   {251201, 3, 1, 813, 106, 825, 127}});
    EXPECT_EQ(s.OfNode(150601), 6);
    EXPECT_EQ(s.OfNode(64401), 1);
    EXPECT_EQ(s.OfNode(1913112), 14);
    std::string kinds; // the switch's blade, its eleven lines, then its two circles
    for (const TSchemeWire& w : s.Of[1913112]) kinds += static_cast<char>('0' + w.Kind);
    EXPECT_EQ(kinds, "1" + std::string(11, '2') + "66");
    const std::vector<TSchemeWire>& one = s.Of[150601];
    for (const TSchemeWire& twin : s.Of[150602]) {
        EXPECT_EQ(twin.Page, 2);
        EXPECT_GE(FindRow(s, {150601, twin.Kind, 1, twin.X1, twin.Y1, twin.X2, twin.Y2}), 0);
    }
    EXPECT_EQ(s.Of[150602].size(), one.size());
    // A train wire draws on both pages.
    EXPECT_EQ(s.ByNode[3103].size(), 2u);
}

TEST_P(Es5kLoadTest, ResetReadiesTheSwitchesBreakersAndBrakes) {
    for (int32_t k = 1; k <= PanelRelayCount; ++k)
        PanelRelays[static_cast<size_t>(k)].ContactClosed = 0;
    for (int k = 1; k <= HandbrakeCount; ++k) Handbrakes[static_cast<size_t>(k)].Applied = 1;
    FindAirCock(2)->State = 1;
    Es5k_Reset();
    for (int32_t id : {19111, 19112, 19121, 19122, 19131, 19132})
        EXPECT_EQ(CabControlPosition(id), 1) << id;
    for (int32_t k = 1; k <= PanelRelayCount; ++k)
        EXPECT_EQ(PanelRelays[static_cast<size_t>(k)].ContactClosed, 1) << k;
    for (int k = 1; k <= HandbrakeCount; ++k)
        EXPECT_EQ(Handbrakes[static_cast<size_t>(k)].Applied, 0);
    EXPECT_EQ(AirCockState(2), 0);
    EXPECT_EQ(CabControlPosition(19201), 0) << "the desk's switches are the driver's";
}

// Switch P and a pantograph on, K held: both main switches close in the logic before the
// fourth solve and hold without K; P off opens both after two more solves.
TEST_P(Es5kLoadTest, MainSwitchesLatchOnBothCoilsAndDropWithTheHoldingOne) {
    Es5k_Reset();
    for (TLocoSection& s : LocoSections) s.BatteryCharge = 0.87f * 5760000;
    Es5k_Update(); // the pressure contacts, from the charged main reservoir
    for (int i = 0; i < 3; ++i) CircuitStep();
    ASSERT_EQ(CircuitNodeById(191301).Minus, 1) << "the control circuits are live at rest";
    FindCabControl(19201)->Position = 1;
    FindCabControl(19207)->Position = 1;
    for (int i = 0; i < 3; ++i) CircuitStep();
    EXPECT_EQ(Es5k.MainSwitch1, 0);
    FindCabControl(19203)->Position = 1;
    for (int i = 0; i < 3; ++i) CircuitStep();
    EXPECT_EQ(Es5k.MainSwitch1, 0) << "three solves: not yet";
    CircuitStep();
    EXPECT_EQ(Es5k.MainSwitch1, 1);
    EXPECT_EQ(Es5k.MainSwitch2, 1);
    FindCabControl(19203)->Position = 0;
    for (int i = 0; i < 4; ++i) CircuitStep();
    EXPECT_EQ(Es5k.MainSwitch1, 1) << "held without the closing coil";
    FindCabControl(19201)->Position = 0;
    for (int i = 0; i < 3; ++i) CircuitStep();
    EXPECT_EQ(Es5k.MainSwitch1, 0);
    EXPECT_EQ(Es5k.MainSwitch2, 0);
}

} // namespace
