// The air step of the family: governors, the safety valve, the high-speed boost, the
// pneumatic drums and the brake cylinders' check valves.
#include "units/chs4/tests/chs4_unit_fixture.h"

namespace {

int petardaPlays = 0;

class Chs4AirTest : public Chs4UnitTest {
protected:
    void SetUp() override {
        Chs4UnitTest::SetUp();
        Chs4_Load();
        Chs4_Reset();
        petardaPlays = 0;
        SoundBackend.Play = [](int32_t slot) { petardaPlays += slot == kSlotPetarda; };
    }
    void TearDown() override {
        SoundBackend = {};
        Chs4UnitTest::TearDown();
    }
    static TAirVolume& V(int32_t id) { return *FindAirVolume(id); }
};

TEST_F(Chs4AirTest, CompressorGovernorKeepsItsBand) {
    struct {
        float Pressure;
        uint8_t Before, After;
    } cases[] = {
        {7.4f, 0, 1},               // below 7.5 the contact closes
        {8.0f, 0, 0},               // inside the band it holds
        {8.0f, 1, 1}, {9.0f, 1, 1}, // only above 9.0 it opens
        {9.1f, 1, 0},
    };
    for (const auto& c : cases) {
        V(902).Pressure = c.Pressure;
        CircuitNodeById(43012).Closed = c.Before;
        Chs4_AirStep();
        EXPECT_EQ(CircuitNodeById(43012).Closed, c.After) << c.Pressure << " from " << +c.Before;
    }
}

TEST_F(Chs4AirTest, SafetyValveBlowsOnlyAboveTen) {
    // Nothing else draws on the main reservoir: only its leak and the valve.
    for (int32_t cock : {982, 985, 9881, 9882, 9812, 9781, 987}) FindAirCock(cock)->State = 0;
    V(902).Pressure = 10.0f;
    Chs4_AirStep();
    EXPECT_EQ(petardaPlays, 0);
    const float atTen = V(902).Pressure;

    V(902).Pressure = 10.5f;
    Chs4_AirStep();
    EXPECT_EQ(petardaPlays, 1);
    // The valve's orifice 5 on top of the leak's 1: about 26 times the leak alone.
    EXPECT_GT(10.5f - V(902).Pressure, 20 * (10.0f - atTen));
}

TEST_F(Chs4AirTest, HighSpeedBoostFillsFromEightyKmh) {
    FindAirCock(1002)->State = 1;
    V(937).Pressure = 4.0f;
    V(910).Pressure = 0.5f;
    Wheelsets[1].WheelSpeedKmh = 79.9f;
    Chs4_AirStep();
    EXPECT_LT(V(910).Pressure, 0.5f);

    V(910).Pressure = 0.5f;
    Wheelsets[1].WheelSpeedKmh = -80.0f; // either direction
    Chs4_AirStep();
    EXPECT_GT(V(910).Pressure, 0.5f);
}

TEST_F(Chs4AirTest, DrumsFollowTheHigherValveAndHoldWhenEqual) {
    for (int32_t id : {3121, 3122, 13121, 13122, 7121, 7122, 17121, 17122}) V(id).Pressure = 0;
    Bogies[1].Direction = -1;
    Bogies[2].Direction = -1;
    Bogies[1].TractionOn = 1;
    Chs4_AirStep();
    EXPECT_EQ(Bogies[1].Direction, -1);
    EXPECT_EQ(Bogies[2].Direction, -1);
    EXPECT_EQ(Bogies[1].TractionOn, 1);

    V(3121).Pressure = 3;  // forward valve of bogie 1
    V(13122).Pressure = 3; // forward valve of bogie 2
    V(7122).Pressure = 3;  // traction off for bogie 1
    V(17121).Pressure = 3; // traction on for bogie 2
    Chs4_AirStep();
    EXPECT_EQ(Bogies[1].Direction, 1);
    EXPECT_EQ(Bogies[2].Direction, 1);
    EXPECT_EQ(Bogies[1].TractionOn, 0);
    EXPECT_EQ(Bogies[2].TractionOn, 1);
}

TEST_F(Chs4AirTest, CylinderFollowsTheLocomotiveValveThroughItsCockOnly) {
    V(9352).Pressure = 0;
    V(9111).Pressure = 0;
    V(9381).Pressure = 3;
    FindAirCock(9841)->State = 0;
    FindAirCock(9911)->State = 0; // the relay valve cannot fill its output
    Chs4_AirStep();
    EXPECT_EQ(V(9111).Pressure, 0.0f);
    FindAirCock(9841)->State = 1;
    Chs4_AirStep();
    EXPECT_GT(V(9111).Pressure, 0.0f);
}

TEST_F(Chs4AirTest, BrakePipeCopyWorksThePressureSwitchOf37712) {
    FindAirCock(983)->State = 0; // no distributor draws on the pipe after the copy
    LocoSections[0].BrakeUnit.BrakePipe.Pressure = 5.0f;
    Chs4_AirStep();
    EXPECT_FLOAT_EQ(V(377).Pressure, LocoSections[0].BrakeUnit.BrakePipe.Pressure);
    EXPECT_EQ(V(377).SwitchNode, 37712);
    EXPECT_EQ(V(377).OnPressure, 3.8f);
    EXPECT_EQ(V(6).SwitchNode, 6);
    EXPECT_EQ(V(906).SwitchNode, 63);
}

} // namespace
