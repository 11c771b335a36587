// The controller's ramp in single precision, the electric brake against the cylinder's
// air, the traction permission on and off the unit's supply, the compressor and the
// voltage behind the pantographs.
#include "units/emu/tests/emu_fixture.h"

#include "equipment/traction.h"

#include <cmath>

namespace {

// Single-precision sums of 0.2 lie at or just below the round ends (15.99999 for 16).
struct RampCase {
    // A unit, its handle and wheel speed, the number of logic steps run from position 0, and the
    // position expected.
    uint16_t Type;
    int8_t Handle;
    float Speed; // km/h
    int Steps;
    float Expected;
};

// Each step adds 0.2 in single precision, so 44 steps give 8.7999964 and the ED9M's 115 give
// 23.000015, both within the 2e-5 tolerance. The ED4M's handles end at 0.8, 9, 11, 16 and 18. At
// standstill, handle 5 stops at 7.8 on the ED4M and 1.8 on the ED9M.
TEST_F(EmuFixture, ControllerRampsInSinglePrecisionToItsPositionsEnd) {
    const RampCase cases[] = {
        {kEd4m, 1, 60, 4, 0.8f},   {kEd4m, 1, 60, 40, 0.8f},        {kEd4m, 2, 60, 44, 8.7999964f},
        {kEd4m, 2, 60, 45, 9.0f},  {kEd4m, 2, 60, 200, 9.0f},       {kEd4m, 3, 60, 55, 11.0f},
        {kEd4m, 4, 60, 80, 16.0f}, {kEd4m, 5, 60, 90, 18.0f},       {kEd4m, 5, 60, 300, 18.0f},
        {kEd4m, 5, 0, 300, 7.8f},  {kEd4m, 2, 21.8f, 300, 7.8f}, // the curve is still at its cap
        {kEd9m, 1, 80, 5, 1.0f},   {kEd9m, 2, 80, 31, 6.2f},        {kEd9m, 3, 80, 51, 10.2f},
        {kEd9m, 4, 80, 81, 16.2f}, {kEd9m, 5, 80, 115, 23.000015f}, {kEd9m, 5, 80, 300, 23.000015f},
        {kEd9m, 5, 0, 300, 1.8f},
    };
    // Reloading resets the position to 0. Ready gives the ED4M 3.3 kV and the ED9M 27.5 kV.
    for (const RampCase& c : cases) {
        Load(c.Type, 9, 4);
        Ready(c.Type == kEd4m ? 3.3 : 27.5);
        SetSpeed(c.Speed);
        Emu.ControllerHandle = c.Handle;
        Steps(c.Steps);
        EXPECT_NEAR(Cp(), c.Expected, 2e-5) << c.Type << " handle " << int(c.Handle) << " at "
                                            << c.Speed << " km/h after " << c.Steps << " steps";
    }
}

// Lowering the handle from 5 down to 1 leaves the position at exactly 18. Only handle 0 drops it,
// in a single step.
TEST_F(EmuFixture, PositionHoldsUntilTheHandleReachesZero) {
    Ready(3.3);
    SetSpeed(100);
    Emu.ControllerHandle = 5;
    Steps(100);
    const float held = Cp();
    ASSERT_NEAR(held, 18.0f, 2e-5);
    for (int8_t handle : {4, 3, 2, 1}) {
        Emu.ControllerHandle = handle;
        Steps(10);
        EXPECT_EQ(Cp(), held) << "handle " << int(handle);
    }
    Emu.ControllerHandle = 0;
    Steps(1);
    EXPECT_EQ(Cp(), 0.0f);
}

// The brake handle, the cylinder pressure set before the step, and the position expected after it.
struct BrakeCase {
    int8_t Handle;
    float Cylinder;
    float Expected;
};

// From position 5, one step goes straight to the brake value. With the cylinder at 1.0 or below,
// handle -1 gives -0.2 and handle -5 gives -1.0. With the cylinder at 1.2 or 3.0 the result is 0.
// No reload runs between cases, so Ready and the position are set again each time.
TEST_F(EmuFixture, AirInTheCylinderSwitchesTheElectricBrakeOff) {
    const BrakeCase cases[] = {
        {-1, 1.2f, 0.0f}, {-1, 0.9f, -0.2f}, {-1, 1.0f, -0.2f}, {-5, 0.0f, -1.0f}, {-3, 3.0f, 0.0f},
    };
    for (const BrakeCase& c : cases) {
        Ready(3.3);
        Cp() = 5.0f;
        Volume(kEmuCylinder).Pressure = c.Cylinder;
        Emu.ControllerHandle = c.Handle;
        Steps(1);
        EXPECT_FLOAT_EQ(Cp(), c.Expected) << int(c.Handle) << " at " << c.Cylinder;
    }
}

// Before is the TractionOn given to every bogie ahead of the step, so a 1 there shows the step
// clearing it.
struct PermissionCase {
    uint16_t Type;
    double Voltage; // kV behind the pantographs
    int8_t Main, Up, Enable;
    uint8_t Before, Expected;
};

// Traction is granted only with all three switches on and the voltage in range, and anything else
// clears it. Only bogie 1's direction is set, yet every bogie reads 1 after the step.
TEST_F(EmuFixture, TractionNeedsTheSwitchesAndTheVoltageInRange) {
    const PermissionCase cases[] = {
        {kEd4m, 3.3, 1, 1, 1, 0, 1},
        {kEd4m, 3.3, 0, 1, 1, 1, 0},
        {kEd4m, 3.3, 1, 1, 0, 1, 0},
        {kEd4m, 0.5, 1, 1, 1, 1, 0}, // live but below range
        // No voltage (the ED4M on a 27.5 kV line): the permission goes, however it stood.
        {kEd4m, 0.0, 1, 1, 1, 1, 0},
        {kEd4m, 0.0, 0, 0, 0, 1, 0},
        {kEd9m, 27.5, 1, 1, 1, 0, 1},
        {kEd9m, 15.0, 1, 1, 1, 1, 0},
        {kEd9m, 0.0, 1, 1, 1, 1, 0}, // refreshed whatever the voltage
    };
    for (const PermissionCase& c : cases) {
        Load(c.Type, 9, 4);
        Bogies[1].Direction = 1;
        Emu.MainSwitchOn = c.Main;
        Emu.PantographUp = c.Up;
        SetEnable(c.Enable);
        Emu.PantographVoltage = c.Voltage;
        for (int b = 1; b <= BogieCount; ++b) Bogies[static_cast<size_t>(b)].TractionOn = c.Before;
        Steps(1);
        for (int b = 1; b <= BogieCount; ++b) {
            EXPECT_EQ(Bogies[static_cast<size_t>(b)].TractionOn, c.Expected)
                << c.Type << " at " << c.Voltage << " kV, bogie " << b;
            EXPECT_EQ(Bogies[static_cast<size_t>(b)].Direction, 1) << "bogie " << b;
        }
    }
}

// The DC unit pulling on 3.3 kV runs straight onto a 27.5 kV line: its voltage is held
// at 0 there, and the next logic step takes the permission away from every bogie.
TEST_F(EmuFixture, DcUnitLosesItsPermissionOnTheAcLine) {
    // Ready already sets 3.3 kV, so the aux step on the 3.3 kV line keeps it, and the logic step
    // grants traction.
    Ready(3.3);
    LineVoltage = 3.3;
    Emu_AuxStep();
    Steps(1);
    ASSERT_EQ(Bogies[1].TractionOn, 1);
    // On the other system's line the voltage goes to 0 in one aux step instead of decaying.
    LineVoltage = 27.5;
    Emu_AuxStep();
    ASSERT_EQ(Emu.PantographVoltage, 0.0);
    Steps(1);
    for (int b = 1; b <= BogieCount; ++b)
        EXPECT_EQ(Bogies[static_cast<size_t>(b)].TractionOn, 0) << "bogie " << b;
}

// A unit, a voltage set directly, and whether the main tank should gain air.
struct PumpCase {
    uint16_t Type;
    double Voltage;
    bool Pumps;
};

// No aux step runs, so the voltage stays where Ready set it. In range, 10 steps add 0.02 to the
// main tank, and outside the range they add nothing.
TEST_F(EmuFixture, CompressorPumpsOnlyInTheWorkingRange) {
    const PumpCase cases[] = {
        {kEd4m, 3.3, true},  {kEd4m, 1.0, false},  {kEd4m, 10.0, false},
        {kEd9m, 27.5, true}, {kEd9m, 19.0, false},
    };
    for (const PumpCase& c : cases) {
        Load(c.Type, 9, 4);
        Ready(c.Voltage);
        Emu.CompressorOn = 1;
        const float before = Volume(kEmuMainTank).Pressure;
        Steps(10);
        EXPECT_NEAR(Volume(kEmuMainTank).Pressure - before, c.Pumps ? 0.02 : 0.0, 1e-5)
            << c.Type << " at " << c.Voltage << " kV";
    }
}

// A unit, the line voltage, and whether the pantograph voltage should follow it.
struct LineCase {
    uint16_t Type;
    double Line;
    bool Follows;
};

// Each aux step closes 3/40 of the gap, so from 0 the first step gives 3.3 × 3/40 = 0.2475. After
// 400 more steps the remaining gap is below 1e-9. On the other system's line or at 10 kV the
// voltage is 0 at once. The section's supply mirrors the voltage as a float.
TEST_F(EmuFixture, VoltageFollowsOnlyTheUnitsOwnSupply) {
    const LineCase cases[] = {
        {kEd4m, 3.3, true},  {kEd4m, 27.5, false}, {kEd4m, 10.0, false},
        {kEd9m, 27.5, true}, {kEd9m, 3.3, false},  {kEd9m, 10.0, false},
    };
    for (const LineCase& c : cases) {
        Load(c.Type, 9, 4);
        Emu.PantographUp = 1;
        LineVoltage = c.Line;
        Emu_AuxStep();
        EXPECT_DOUBLE_EQ(Emu.PantographVoltage, c.Follows ? c.Line * 3.0 / 40.0 : 0.0) << c.Line;
        for (int tick = 0; tick < 400; ++tick) Emu_AuxStep();
        EXPECT_NEAR(Emu.PantographVoltage, c.Follows ? c.Line : 0.0, 1e-9) << c.Line;
        EXPECT_FLOAT_EQ(Section().SupplyVoltage, static_cast<float>(Emu.PantographVoltage));
    }
}

// With the pantographs lowered, the voltage keeps 37/40 of itself each step. From 3.3 it falls to
// about 0.146 after 40 steps, still above 0 but below the ED4M's range, so traction goes.
TEST_F(EmuFixture, LoweredPantographsLetTheVoltageDecayButNotVanish) {
    Ready(3.3);
    LineVoltage = 3.3;
    Emu.PantographUp = 0;
    for (int tick = 0; tick < 40; ++tick) Emu_AuxStep();
    EXPECT_NEAR(Emu.PantographVoltage, 3.3 * std::pow(37.0 / 40.0, 40), 1e-9);
    EXPECT_GT(Emu.PantographVoltage, 0.0);
    Steps(1); // the ED4M still refreshes its permission: now off
    EXPECT_EQ(Bogies[1].TractionOn, 0);
}

} // namespace
