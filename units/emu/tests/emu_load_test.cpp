// What the load builds: the train's motor cars as bogies and wheelsets (at most ten
// cars), the cars' looks, the air system the steps address and the enable switch.
#include "units/emu/tests/emu_fixture.h"

#include "base/load_errors.h"

namespace {

// The motor cars asked for, with the bogies, wheelsets and load-error lines expected after the
// load.
struct GearCase {
    int32_t Cars, MotorCars;
    int Bogies, Wheelsets, LoadErrors;
};

// Each case reloads from scratch. A request for 12 motor cars is cut to 10, which gives 20 bogies,
// 40 wheelsets and one error line.
TEST_F(EmuFixture, EachMotorCarAddsTwoBogiesOfTwoMotoredWheelsets) {
    const GearCase cases[] = {
        {9, 4, 8, 16, 0},
        {3, 1, 2, 4, 0},
        {50, 10, 20, 40, 0},
        {50, 12, 20, 40, 1},
    };
    for (const GearCase& c : cases) {
        Load(kEd9m, c.Cars, c.MotorCars);
        EXPECT_EQ(BogieCount, c.Bogies) << c.MotorCars;
        EXPECT_EQ(WheelsetCount, c.Wheelsets) << c.MotorCars;
        EXPECT_EQ(ErrorLineCount, c.LoadErrors) << c.MotorCars;
        // Right after the load, odd bogies stand in neutral and even ones face forward.
        for (int b = 1; b <= BogieCount; ++b)
            EXPECT_EQ(Bogies[static_cast<size_t>(b)].Direction, b % 2 == 1 ? 0 : 1)
                << "bogie " << b;
        for (int w = 1; w <= WheelsetCount; ++w) {
            const TWheelset& ws = Wheelsets[static_cast<size_t>(w)];
            EXPECT_EQ(ws.MotorType, kEd9m);
            // Wheelsets pair up per bogie, so wheelsets 3 and 4 belong to bogie 2.
            EXPECT_EQ(ws.Bogie, (w + 1) / 2);
            EXPECT_EQ(ws.BrakeCylinder, kEmuCylinder);
        }
    }
    // The last case's line names the key and the file it was read from.
    EXPECT_EQ(LoadErrorsSnapshot().back(), "Settings.ini: WagonsWithCondition=12 моторных вагонов "
                                           "больше 10, ходовая часть взята для 10");
}

// Every model and picture load gets the next handle, so equal handles mean equal looks. With 6
// cars and 2 motored, cars 1 and 2 show the motor model, 3 to 5 the trailer, and 6 the rear head
// car with its own picture.
TEST_F(EmuFixture, CarsTakeTheLooksOfMotorTrailerAndRearHeadCars) {
    Load(kEd4m, 6, 2);
    // Guards the indexing below.
    ASSERT_GE(CabModels.size(), 12u);
    ASSERT_GE(CabTextures.size(), 5u);
    const int32_t motor = CabModels[10], trailer = CabModels[9], tail = CabModels[11];
    const int32_t body = CabTextures[4], head = CabTextures[1];
    const int32_t models[] = {motor, motor, trailer, trailer, trailer, tail};
    const int32_t pictures[] = {body, body, body, body, body, head};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(Wagons[static_cast<size_t>(i)].Model, models[i - 1]) << "car " << i;
        EXPECT_EQ(Wagons[static_cast<size_t>(i)].DayTexture, pictures[i - 1]) << "car " << i;
        EXPECT_EQ(Wagons[static_cast<size_t>(i)].NightTexture, 0);
    }
    // Mass is 40 per car, so 240 for six.
    EXPECT_EQ(TrainMass, 6 * 40);
    EXPECT_EQ(WagonMass, 40);
    EXPECT_FLOAT_EQ(WagonLength, 22.0f);
}

// Reads the state left by SetUp's ED4M load of 9 cars, 4 of them motored, before any step. The
// equaliser is at 5, the main tank at 6, the cylinder empty and the valve cock open.
TEST_F(EmuFixture, AirSystemAndControlsStartAsTheStepsExpect) {
    EXPECT_FLOAT_EQ(Volume(kEmuEqualising).Pressure, 5.0f);
    EXPECT_FLOAT_EQ(Volume(kEmuMainTank).Pressure, 6.0f);
    EXPECT_FLOAT_EQ(Volume(kEmuCylinder).Pressure, 0.0f);
    EXPECT_EQ(AirCockState(kEmuValveCock), 1);
    EXPECT_EQ(AirCockState(kEmuEmergency), 0);
    EXPECT_EQ(BrakeValveCockId, kEmuValveCock);
    EXPECT_EQ(EmergencyValveId, kEmuEmergency);
    EXPECT_EQ(GaugeCount, 4);
    ASSERT_NE(FindCabControl(kEmuEnable), nullptr);
    EXPECT_EQ(FindCabControl(kEmuEnable)->Position, 0);
    EXPECT_EQ(Emu.MainSwitchOn, 0);
    EXPECT_EQ(Emu.PantographUp, 0);
    EXPECT_EQ(Emu.ControllerHandle, 0);
    EXPECT_EQ(ErrorLineCount, 0);
}

} // namespace
