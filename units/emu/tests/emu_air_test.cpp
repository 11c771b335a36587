// The air step's own rules: the compressor governor's two limits, the brake positions'
// call on the electro-pneumatic brake, the emergency valve and the cylinder repeater.
#include "units/emu/tests/emu_fixture.h"

#include "equipment/brake_valves.h"

namespace {

class EmuAirTest : public EmuFixture {
protected:
    void SetUp() override {
        EmuFixture::SetUp();
        Valve(1); // the train position
    }
    static void Valve(int32_t position) {
        DriverValvePosition = position;
        DriverValveMode = DriverValveModeOf(position);
    }
};

struct GovernorCase {
    uint16_t Type;
    double Voltage;
    float Tank;
    int8_t Before, After;
};

TEST_F(EmuAirTest, GovernorHoldsBetweenItsLimits) {
    const GovernorCase cases[] = {
        {kEd4m, 3.3, 7.0f, 0, 0}, {kEd4m, 3.3, 6.4f, 0, 1}, {kEd4m, 3.3, 7.0f, 1, 1},
        {kEd4m, 3.3, 8.1f, 1, 0}, {kEd4m, 0.0, 6.0f, 0, 0}, {kEd9m, 27.5, 6.0f, 0, 1},
        {kEd9m, 9.0, 6.0f, 0, 0}, // no call below 10 kV
    };
    for (const GovernorCase& c : cases) {
        Load(c.Type, 9, 4);
        Valve(1);
        Emu.PantographVoltage = c.Voltage;
        Emu.CompressorOn = c.Before;
        Volume(kEmuMainTank).Pressure = c.Tank;
        Emu_AirStep();
        EXPECT_EQ(Emu.CompressorOn, c.After) << c.Type << " " << c.Voltage << " kV, " << c.Tank;
    }
}

TEST_F(EmuAirTest, BrakePositionsCallOnTheElectroPneumaticBrake) {
    const std::pair<int8_t, uint8_t> cases[] = {{-5, 2}, {-4, 1}, {-3, 0}, {0, 0}, {2, 0}};
    for (const auto& [handle, command] : cases) {
        Emu.ControllerHandle = handle;
        EptCommand = 0;
        Emu_AirStep();
        EXPECT_EQ(EptCommand, command) << int(handle);
    }
}

TEST_F(EmuAirTest, RepeaterFollowsTheCylinderAndTheEmergencyValveVents) {
    Section().BrakeUnit.BrakeCylinder.Pressure = 2.5f;
    Emu_AirStep();
    EXPECT_FLOAT_EQ(Volume(kEmuCylinder).Pressure, Section().BrakeUnit.BrakeCylinder.Pressure);
    // The valve at lap, so only the emergency valve moves the pipe.
    Valve(3);
    Section().BrakeUnit.BrakePipe.Pressure = 5.0f;
    Emu_AirStep();
    const float charged = Section().BrakeUnit.BrakePipe.Pressure;
    ASSERT_GT(charged, 4.5f);
    FindAirCock(kEmuEmergency)->State = 1;
    for (int step = 0; step < 50; ++step) Emu_AirStep();
    EXPECT_LT(Section().BrakeUnit.BrakePipe.Pressure, charged - 1.0f);
    EXPECT_GE(Section().BrakeUnit.BrakePipe.Pressure, 0.0f);
}

} // namespace
