// The 2ES5K's load from the demo folder, with every registry the load fills reset first:
// what it registers with and without the schematic pages, the reset's ready-to-drive state,
// and its main switches latching through the solved circuit.
#include <gtest/gtest.h>

#include "equipment/scheme.h"
#include "units/2es5k/es5k_state.h"
#include "units/kit/tests/unit_load_fixture.h"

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
