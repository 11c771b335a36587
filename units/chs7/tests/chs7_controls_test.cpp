// The ChS7's controller, keys, main switch, pantographs and the once-a-second trip, run
// through the unit's own steps on its loaded registries.
#include "units/chs7/tests/chs7_unit_fixture.h"

#include "base/driver_input.h"
#include "units/kit/node_access.h"

namespace {

using Chs7ControlsTest = Chs7UnitTest;

// One row of the controller table: the position set before the runs, the handle value held
// throughout, the number of Chs7_Logic runs and the position expected after them.
struct TControllerCase {
    const char* Name;
    float Start;
    int8_t Handle;
    int Runs;
    float Expected;
};

// The controller's movement by handle, ten runs a second.
TEST_F(Chs7ControlsTest, ControllerRunsAndStepsAsItsHandleSays) {
    // Reading the expected values: single steps skip 21 and 39 (20→22, 38→40, 40→38, 22→20). The
    // run handles stop at 20, 38 and the bound 56, or at 0 going down. Handle 6 leaves 20
    // unchanged over 20 runs. Handle 0 rounds a fractional position to the nearest whole one, with
    // a half going to the even neighbour (1.5→2, 2.5→2).
    const TControllerCase cases[] = {
        {"A moves one position", 0, kChs7HandleStepUp, 12, 1},
        {"A from 20 passes 21 to 22", 20, kChs7HandleStepUp, 12, 22},
        {"A from 38 passes 39 to 40", 38, kChs7HandleStepUp, 12, 40},
        {"D from 40 passes 39 to 38", 40, kChs7HandleStepDown, 12, 38},
        {"D from 22 passes 21 to 20", 22, kChs7HandleStepDown, 12, 20},
        {"Q runs from 0 to 20 and stops", 0, kChs7HandleRunUp, 150, 20},
        {"Q runs from 20 to 38 and stops", 20, kChs7HandleRunUp, 150, 38},
        {"Q runs from 38 to the bound 56", 38, kChs7HandleRunUp, 150, 56},
        {"E runs down to 0", 13, kChs7HandleRunDown, 150, 0},
        {"a field stage holds the controller", 20, 6, 20, 20},
        {"handle at 0 rounds a quarter down", 0.25f, 0, 1, 0},
        {"handle at 0 rounds 1.5 up to 2", 1.5f, 0, 1, 2},
        {"handle at 0 rounds 2.5 to the even 2", 2.5f, 0, 1, 2},
    };
    // Every case first sets the EPK key on and clears the latch and run-down state, so a case does
    // not inherit them from the one before. With the key off the controller is run back to 0
    // instead, as the next test shows.
    for (const TControllerCase& c : cases) {
        kit::SetControl(kChs7EpkKey, 1);
        Chs7.ControllerLatch = 0;
        Chs7.RunDownState = 0;
        Position() = c.Start;
        Chs7.ControllerHandle = c.Handle;
        Logic(c.Runs);
        EXPECT_EQ(Position(), c.Expected) << c.Name;
    }
}

// With the key off, one run at StepUp gives 0.25 and the next takes it back to 0. From 5 with the
// handle at 0, twenty runs are enough to reach 0.
TEST_F(Chs7ControlsTest, EpkKeyOffRunsTheControllerBack) {
    kit::SetControl(kChs7EpkKey, 0);
    Chs7.ControllerHandle = kChs7HandleStepUp;
    Logic();
    EXPECT_EQ(Position(), 0.25f); // the handle moves it from 0 ...
    Logic();
    EXPECT_EQ(Position(), 0.0f); // ... and the key's absence takes it back
    Position() = 5.0f;
    Chs7.ControllerHandle = 0;
    Logic(20);
    EXPECT_EQ(Position(), 0.0f);
}

// A single one-tick press of T from 30 keeps running down until 20, the next lower stop in the
// controller table. At 20 the run-down state is cleared to 0.
TEST_F(Chs7ControlsTest, RunBackStopsAtTheNextRunningPosition) {
    kit::SetControl(kChs7EpkKey, 1);
    Position() = 30.0f;
    Press({'T'}, 1);
    Logic(60);
    EXPECT_EQ(Position(), 20.0f);
    EXPECT_EQ(Chs7.RunDownState, 0);
}

// W gives direction 1 and S gives -1 only while the handle and the position are both 0. A position
// of 0.25, or the handle at RunDown, leaves the direction at 0.
TEST_F(Chs7ControlsTest, ReverserOnlyWithHandleAndControllerAtZero) {
    struct {
        int8_t Handle;
        float Position;
        int32_t Key;
        int8_t Expected;
    } cases[] = {
        {0, 0, 'W', 1}, {0, 0, 'S', -1}, {0, 0.25f, 'W', 0}, {kChs7HandleRunDown, 0, 'W', 0}};
    for (const auto& c : cases) {
        // The direction is reset for each case, so a value left by an earlier case cannot satisfy
        // the check.
        Bogies[1].Direction = 0;
        Position() = c.Position;
        Chs7.ControllerHandle = c.Handle;
        HeldKeys().insert(c.Key);
        Tick(); // no handle key: the handle stays (E) or returns to 0 only with a direction
        HeldKeys().clear();
        EXPECT_EQ(Bogies[1].Direction, c.Expected) << char(c.Key) << " at " << c.Position;
        // Twelve idle ticks let the key repeat delay run out, so the next case's key acts.
        Tick(12);
    }
}

// At 19.75 Shift+A acts as a plain A and sets no stage. At 20 each press adds a field stage, with
// the handle at 4 plus the stage. Shift+D takes a stage away, and the last Shift+D returns the
// handle to 0.
TEST_F(Chs7ControlsTest, FieldStagesOnlyFromARunningPosition) {
    Bogies[1].Direction = 1;
    Position() = 19.75f;
    Press({VK_SHIFT, 'A'}, 1);
    EXPECT_EQ(Chs7.ControllerHandle, 0); // acted as A while held, 0 once let go
    EXPECT_EQ(LocoSections[0].FieldStage, 0.0f);
    Position() = 20.0f;
    Press({VK_SHIFT, 'A'}, 1);
    EXPECT_EQ(Chs7.ControllerHandle, 5);
    EXPECT_EQ(LocoSections[0].FieldStage, 1.0f);
    Press({VK_SHIFT, 'A'}, 1);
    EXPECT_EQ(LocoSections[0].FieldStage, 2.0f);
    EXPECT_TRUE(Played(kChs7SlotController));
    Press({'E'}, 1); // plain handle keys have no effect on a field stage
    EXPECT_EQ(Chs7.ControllerHandle, 6);
    Press({VK_SHIFT, 'D'}, 1);
    EXPECT_EQ(LocoSections[0].FieldStage, 1.0f);
    Press({VK_SHIFT, 'D'}, 1);
    EXPECT_EQ(Chs7.ControllerHandle, 0);
    EXPECT_EQ(LocoSections[0].FieldStage, 0.0f);
}

// Key value 2 closes both switches only once the position is 0; at 1.0 nothing happens. Key value
// 0 opens both. Each change sounds the main-switch slot.
TEST_F(Chs7ControlsTest, MainSwitchClosesOnlyAtZeroAndOpensOnItsKey) {
    Position() = 1.0f;
    Chs7.MainSwitchKey = 2;
    Logic();
    EXPECT_EQ(Chs7.MainSwitchOn, 0);
    Position() = 0.0f;
    Logic();
    EXPECT_EQ(Chs7.MainSwitchOn, 1);
    EXPECT_EQ(Chs7.MainSwitch2On, 1);
    EXPECT_TRUE(Played(kChs7SlotMainSwitch));
    PlayedSlots().clear();
    Chs7.MainSwitchKey = 0;
    Logic();
    EXPECT_EQ(Chs7.MainSwitchOn, 0);
    EXPECT_EQ(Chs7.MainSwitch2On, 0);
    EXPECT_TRUE(Played(kChs7SlotMainSwitch));
}

// The first two Shift+P presses bring the key to 1. Holding Shift+P for another tick takes it to
// 2, where it stays for as long as it is held. Twelve ticks after release it springs back to 1.
TEST_F(Chs7ControlsTest, MainSwitchKeySpringsBackFromTwo) {
    Press({VK_SHIFT, 'P'});
    Press({VK_SHIFT, 'P'}, 1);
    EXPECT_EQ(Chs7.MainSwitchKey, 1);
    HeldKeys() = {VK_SHIFT, 'P'};
    Tick();
    EXPECT_EQ(Chs7.MainSwitchKey, 2);
    Tick(20); // held: stays at 2
    EXPECT_EQ(Chs7.MainSwitchKey, 2);
    HeldKeys().clear();
    Tick(12);
    EXPECT_EQ(Chs7.MainSwitchKey, 1);
}

// A Pantograph1Up of -0.01 marks the pantograph as blocked. Switch position 1 alone does not clear
// the block; holding the switch at 2 clears it to 0, and returning to 1 raises it to 1.0. After
// the switch drops to 0 the block comes back, and moving the switch to 1 again does not raise it
// without another pass through 2.
TEST_F(Chs7ControlsTest, PantographsRiseOnlyAfterTheirReset) {
    EXPECT_EQ(Chs7.Pantograph1Switch, -1); // the load leaves both lowered and blocked
    Logic();
    EXPECT_EQ(Chs7.Pantograph1Up, -0.01f);
    Press({VK_SHIFT, 'I'});
    Press({VK_SHIFT, 'I'});
    Logic();
    EXPECT_EQ(Chs7.Pantograph1Switch, 1);
    EXPECT_LT(Chs7.Pantograph1Up, 0.0f); // still blocked
    HeldKeys() = {VK_SHIFT, 'I'};
    Tick();
    Logic(5);
    EXPECT_EQ(Chs7.Pantograph1Switch, 2);
    EXPECT_EQ(Chs7.Pantograph1Up, 0.0f); // unblocked, held at 0 while at 2
    HeldKeys().clear();
    Tick(12);
    Logic();
    EXPECT_EQ(Chs7.Pantograph1Switch, 1);
    EXPECT_EQ(Chs7.Pantograph1Up, 1.0f);
    EXPECT_EQ(Chs7.Pantograph2Up, 0.0f);
    // Emergency lowering: switch 2 at -1 while switch 1 is below 1.
    Chs7.Pantograph1Switch = 0;
    Logic();
    EXPECT_EQ(Chs7.Pantograph1Up, -0.01f);
    Chs7.Pantograph1Switch = 1;
    Logic();
    EXPECT_EQ(Chs7.Pantograph1Up, -0.01f);
}

// Supply follows the line only at 3.3 kV and only when at least one gauge height is above 0.9. Of
// the heights tested, 0.95 passes and 0.9 does not. Lines of 27.5, 0.5 and 5.0 kV give 0 even with
// both pantographs fully up.
TEST_F(Chs7ControlsTest, SupplyOnlyFromARaisedPantographOnTheDcLine) {
    const struct {
        double Line, Height1, Height2;
        float Expected;
    } cases[] = {{3.3, 0.95, 0, 3.3f}, {3.3, 0, 0.95, 3.3f}, {3.3, 0.9, 0.9, 0},
                 {27.5, 1, 1, 0},      {0.5, 1, 1, 0},       {5.0, 1, 1, 0}};
    for (const auto& c : cases) {
        LineVoltage = c.Line;
        // The loaded line voltage is kept in volts, so 3.3 kV becomes 3300.
        LoadedLineVoltage = static_cast<float>(c.Line * 1000.0);
        SetShown(kChs7GaugePantograph1, c.Height1);
        SetShown(kChs7GaugePantograph2, c.Height2);
        Logic();
        EXPECT_FLOAT_EQ(LocoSections[0].SupplyVoltage, c.Expected)
            << c.Line << " kV, heights " << c.Height1 << ", " << c.Height2;
    }
}

// 900 A on the first motor does not trip the switch and 900.5 A does, so the trip acts only above
// 900 A. The trip opens both switches but leaves the key at 1.
TEST_F(Chs7ControlsTest, OverloadOpensTheMainSwitchSilently) {
    Chs7.MainSwitchKey = 1;
    Chs7.MainSwitchOn = Chs7.MainSwitch2On = 1;
    Professional = 1; // no hint
    Wheelsets[1].MotorCurrent = 900.0f;
    Chs7_Update();
    EXPECT_EQ(Chs7.MainSwitchOn, 1);
    Wheelsets[1].MotorCurrent = 900.5f;
    Chs7_Update();
    EXPECT_EQ(Chs7.MainSwitchOn, 0);
    EXPECT_EQ(Chs7.MainSwitch2On, 0);
    EXPECT_EQ(Chs7.MainSwitchKey, 1);
    Logic(); // the key at 1 neither closes nor sounds it
    EXPECT_EQ(Chs7.MainSwitchOn, 0);
    EXPECT_FALSE(Played(kChs7SlotMainSwitch));
}

// From the cases: at 20 only the second ammeter reads. From 20.25 to 37.75 the first and fourth
// read. At 38 the second and fourth read. Above 38 all four read the same 500 A.
TEST_F(Chs7ControlsTest, AmmetersByGrouping) {
    Wheelsets[1].MotorCurrent = 500.0f;
    const struct {
        float Position;
        std::array<float, 4> Expected;
    } cases[] = {{20, {0, 500, 0, 0}},
                 {20.25f, {500, 0, 0, 500}},
                 {37.75f, {500, 0, 0, 500}},
                 {38, {0, 500, 0, 500}},
                 {38.25f, {500, 500, 500, 500}}};
    for (const auto& c : cases) {
        Position() = c.Position;
        // Only the aux step runs here, so the readings depend on the position and the one wheelset
        // current set above.
        Chs7_AuxStep();
        EXPECT_EQ(Chs7.AmmeterCurrents, c.Expected) << c.Position;
    }
}

} // namespace
