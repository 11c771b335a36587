// The air step's own rules: the compressor governor's two limits, the brake positions'
// call on the electro-pneumatic brake, the emergency valve, the cylinder repeater and
// the reservoirs' feed in an emergency.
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

// In an emergency the main reservoir line keeps a car's reservoir up toward the charging
// pressure through a check valve; in service, with the reservoir charged, or with the
// line below the reservoir it gives nothing and takes nothing back.
TEST_F(EmuAirTest, EmergencyFeedsTheReservoirFromTheMainReservoirLine) {
    struct {
        const char* Name;
        float Pipe, Line, Reservoir;
        bool Fed;
    } const cases[] = {
        {"emergency", 0.0f, 6.0f, 3.7f, true},
        {"emergency, reservoir charged", 0.0f, 6.0f, 5.0f, false},
        {"emergency, line below the reservoir", 0.0f, 3.0f, 3.7f, false},
        {"service", 3.5f, 6.0f, 3.7f, false},
    };
    for (const auto& c : cases) {
        Load(kEd4m, 9, 4);
        ChargingPressure = 5.0f;
        Valve(2); // lap: the valve holds the pipe at the equalising reservoir
        TCarBrakeUnit& unit = Section().BrakeUnit;
        unit.BrakePipe.Pressure = Volume(kEmuEqualising).Pressure = c.Pipe;
        unit.AuxReservoir.Pressure = c.Reservoir;
        Volume(kEmuMainTank).Pressure = c.Line;
        Emu_AirStep();
        if (!c.Fed) {
            EXPECT_FLOAT_EQ(Volume(kEmuMainTank).Pressure, c.Line) << c.Name;
            continue;
        }
        EXPECT_LT(Volume(kEmuMainTank).Pressure, c.Line) << c.Name;
        // Held there, the cylinder fills past a full service application's 4.0 and the
        // reservoir stays at the charging pressure at most.
        for (int step = 0; step < 100; ++step) Emu_AirStep();
        EXPECT_EQ(unit.DistributorMode, kDistributorEmergency) << c.Name;
        EXPECT_GT(Volume(kEmuCylinder).Pressure, 4.5f) << c.Name;
        EXPECT_LE(unit.AuxReservoir.Pressure, ChargingPressure) << c.Name;
    }
}

} // namespace
