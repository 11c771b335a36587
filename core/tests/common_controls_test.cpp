// The instructor's keypad entries, the event effects, the fog steps and the restart
// keys.
#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/common_controls.h"
#include "core/second_step_parts.h"
#include "core/tests/input_fake.h"
#include "equipment/circuit.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "scene/draw_scenery.h"
#include "world/scenario.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Each test starts from freshly reset state, with the instructor events registered and the
// keyboard replaced by the input fake's key set.
class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        input_fake::Install();
        ResetSimState();
        ResetSettings();
        ResetDriverInput();
        ResetCommonControls();
        ResetInstructorEvents();
        RegisterInstructorEvents();
        ResetCircuit();
        ResetTrainBrake();
        // Clear-weather fog and a 27.5 line voltage are the baseline that the fog and voltage
        // tests change.
        FogTarget = FogDistance = 4500.0;
        LineVoltage = 27.5;
    }
    void TearDown() override {
        input_fake::Remove();
        ResetInstructorEvents();
        ResetCircuit();
        ResetTrainBrake();
    }
    // One call is one controls tick, with exactly the keys in `held` down.
    static void Tick(const std::set<int32_t>& held) {
        input_fake::keys = held;
        ProcessCommonControls();
    }
    // Types digits one tick each with `key` held, then lets every key go until the
    // digit locks have run out.
    static void Type(int32_t key, const std::vector<int>& digits) {
        for (int d : digits) {
            // The digit is pressed on one tick and released on the next, with the mode key held
            // throughout. A digit held longer would type again.
            Tick({key, VK_NUMPAD0 + d});
            Tick({key});
        }
        for (int t = 0; t < 10; ++t) Tick({});
    }
};

// Entering 16 with Ctrl switches 16 on and its group mates 17 to 19 off. The entry buffer is left
// empty afterwards.
TEST_F(CommonControlsTest, EventEntryTogglesAndSwitchesItsGroupOff) {
    for (int e : {17, 18, 19}) SetEventState(e, 1);
    Type(VK_CONTROL, {1, 6});
    EXPECT_EQ(EventState(16), 1);
    for (int e : {17, 18, 19}) EXPECT_EQ(EventState(e), 0) << e;
    EXPECT_TRUE(EventEntry.empty());

    Type(VK_CONTROL, {1, 6});
    EXPECT_EQ(EventState(16), 0) << "a second entry toggles it back";

    // Entry 72 belongs to the same group. It leaves 16 to 19 off and ends with itself off too.
    for (int e : {16, 17, 18, 19}) SetEventState(e, 1);
    Type(VK_CONTROL, {7, 2});
    for (int e : {16, 17, 18, 19, 72}) EXPECT_EQ(EventState(e), 0) << e;

    // Event 999 does not exist, so no state may leave the 0/1 range.
    Type(VK_CONTROL, {9, 9, 9});
    for (int e = 1; e <= InstructorEventCount; ++e)
        EXPECT_LE(EventState(e), 1) << "an entry past the table toggles nothing";
}

TEST_F(CommonControlsTest, HeldDigitTypesOncePerTenTicks) {
    // Over 25 held ticks a digit is typed at ticks 0, 10 and 20, giving three digits.
    for (int t = 0; t < 25; ++t) Tick({VK_CONTROL, VK_NUMPAD3});
    EXPECT_EQ(EventEntry, "333");
    Tick({});
    EXPECT_EQ(EventState(33), 0) << "event 333 does not exist; 33 stays off";
}

// Node 45 must exist for a fault on it to be accepted. The mode key picks the fault mode.
TEST_F(CommonControlsTest, FaultEntryByModeKeys) {
    AddCircuitNode(45, 45, 0, 1, 0, 0, 0, 0);
    Type(VK_HOME, {4, 5});
    ASSERT_EQ(ElementFaultCount, 1);
    EXPECT_EQ(ElementFaults[1].Id, 45);
    EXPECT_EQ(ElementFaults[1].Mode, 0) << "Home opens the element";
    EXPECT_EQ(ElementFaults[1].Delay, 0);
    Type(VK_NEXT, {4, 5});
    ASSERT_EQ(ElementFaultCount, 2);
    EXPECT_EQ(ElementFaults[2].Mode, 3);
    // A number too long for 32 bits adds nothing.
    Type(VK_END, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1});
    EXPECT_EQ(ElementFaultCount, 2);
    // Del repairs every fault.
    Tick({VK_DELETE});
    EXPECT_EQ(ElementFaultCount, 0);
    // After Del, a repeat lock of 10 ticks is left behind.
    EXPECT_EQ(KeyRepeatDelay, 10);
}

// The scenario lock and multiplayer each stop Del from repairing on their own.
TEST_F(CommonControlsTest, DelIsLockedByTheScenarioAndInMultiplayer) {
    AddCircuitNode(45, 45, 0, 1, 0, 0, 0, 0);
    AddElementFault(45, 1, 0);
    FaultResetLocked = 1;
    Tick({VK_DELETE});
    EXPECT_EQ(ElementFaultCount, 1);
    FaultResetLocked = 0;
    MultiPlayer = 1;
    Tick({VK_DELETE});
    EXPECT_EQ(ElementFaultCount, 1);
}

TEST_F(CommonControlsTest, FogStepsOneWayAndTheOther) {
    std::vector<double> thicker;
    double fog = 4500.0;
    // From 4500 each thicker step gives 1000, 500, 250, 100 and 30, then stops at 30. Clearer
    // steps walk the same ladder back up to 4500.
    for (int i = 0; i < 6; ++i) thicker.push_back(fog = ThickerFog(fog));
    EXPECT_EQ(thicker, (std::vector<double>{1000, 500, 250, 100, 30, 30}));
    std::vector<double> clearer;
    for (int i = 0; i < 5; ++i) clearer.push_back(fog = ClearerFog(fog));
    EXPECT_EQ(clearer, (std::vector<double>{100, 250, 500, 1000, 4500}));

    // Event 34 moves only the target one step thicker. FogDistance then takes many ticks to reach
    // it, and 2000 ticks are enough.
    SetEventState(34, 1);
    Tick({});
    EXPECT_EQ(FogTarget, 1000.0);
    EXPECT_EQ(EventState(34), 0) << "one-shot";
    for (int t = 0; t < 2000; ++t) Tick({});
    EXPECT_EQ(FogDistance, 1000.0);
}

TEST_F(CommonControlsTest, EventEffectsOnVoltageAndTheBrakePipe) {
    // Event 5 drops the voltage by an amount that depends on the level: 27.5 becomes 26.5 and 3.3
    // becomes 3.0. The event clears itself.
    SetEventState(5, 1);
    Tick({});
    EXPECT_DOUBLE_EQ(LineVoltage, 26.5);
    EXPECT_EQ(EventState(5), 0);
    LineVoltage = 3.3;
    SetEventState(5, 1);
    Tick({});
    EXPECT_DOUBLE_EQ(LineVoltage, 3.0);

    // With one brake group the middle of the train is group 0: nothing leaks there.
    BrakeGroups.resize(2);
    BrakeGroupCount = 1;
    BrakeGroups[1].BrakePipe.Pressure = 5.0f;
    SetEventState(27, 1);
    Tick({});
    EXPECT_FLOAT_EQ(BrakeGroups[1].BrakePipe.Pressure, 5.0f);
    // Event 26 leaks group 1 by 0.005 in one tick.
    SetEventState(26, 1);
    Tick({});
    EXPECT_FLOAT_EQ(BrakeGroups[1].BrakePipe.Pressure, 4.995f);
}

TEST_F(CommonControlsTest, RestartKeysCostTenPointsEachUnlessRefused) {
    LangStrings[130] = "restart";
    LangStrings[131] = "repair";
    struct Case {
        const char* What;
        std::set<int32_t> Keys;
        uint8_t MultiPlayer, Locked;
        int32_t Pending; // a change already posted this step
        int32_t Change;
        const char* Text;
        int32_t Lock;
    };
    // A posted change is not replaced: Del still takes the 10-tick lock but charges nothing. In
    // multiplayer Ctrl+Del charges even when locked, with a 50-tick lock.
    const Case cases[] = {
        {"Ctrl+Del resets the unit", {VK_CONTROL, VK_DELETE}, 0, 0, 0, -10, "-10 restart", 50},
        {"Ctrl+Del in multiplayer", {VK_CONTROL, VK_DELETE}, 1, 1, 0, -10, "-10 restart", 50},
        {"Del repairs", {VK_DELETE}, 0, 0, 0, -10, "-10 repair", 10},
        {"Del in multiplayer", {VK_DELETE}, 1, 0, 0, 0, "", 0},
        {"Del locked by the scenario", {VK_DELETE}, 0, 1, 0, 0, "", 0},
        {"a change already pending", {VK_DELETE}, 0, 0, 5, 5, "+5 late", 10},
    };
    for (const Case& c : cases) {
        // The score, the lock and both flags are reset in every case, so no case inherits the one
        // before.
        ResetDriverScore();
        KeyRepeatDelay = 0;
        MultiPlayer = c.MultiPlayer;
        FaultResetLocked = c.Locked;
        if (c.Pending != 0) PostScoreChange(c.Pending, "late");
        Tick(c.Keys);
        EXPECT_EQ(ScoreChange, c.Change) << c.What;
        EXPECT_EQ(ScoreChangeText, c.Text) << c.What;
        EXPECT_EQ(KeyRepeatDelay, c.Lock) << c.What;
    }
    // The lock keeps a held key from costing again.
    ResetDriverScore();
    MultiPlayer = FaultResetLocked = 0;
    KeyRepeatDelay = 0;
    Tick({VK_DELETE});
    // Zeroing ScoreChange shows that the second tick, still inside the 10-tick lock, posts nothing
    // new.
    ScoreChange = 0;
    Tick({VK_DELETE});
    EXPECT_EQ(ScoreChange, 0);
    LangStrings[130].clear();
    LangStrings[131].clear();
    FaultResetLocked = 0;
}

TEST_F(CommonControlsTest, CrossingCarStopsOnTheCrossingAndDrivesOnAgain) {
    // The car moves 0.1 a tick. From 49.95 it reaches 50.05, and the tick after that it wraps to
    // -50.
    CrossingCarX = 49.95f;
    Tick({});
    EXPECT_NEAR(CrossingCarX, 50.05f, 1e-4);
    Tick({});
    EXPECT_EQ(CrossingCarX, -50.0f) << "past the far side it starts again";
    Tick({});
    EXPECT_NEAR(CrossingCarX, -49.9f, 1e-4) << "and drives on from there";
    // Event 7 brings it to the crossing's middle from either side and holds it there.
    SetEventState(7, 1);
    // Event 7 brings the car to 0 from either side within 400 ticks and keeps it there.
    for (float start : {-30.0f, 12.34f}) {
        CrossingCarX = start;
        for (int t = 0; t < 400; ++t) Tick({});
        EXPECT_EQ(CrossingCarX, 0.0f) << start;
    }
    // Once event 7 is off, the car leaves 0 at the normal 0.1 a tick.
    SetEventState(7, 0);
    Tick({});
    EXPECT_NEAR(CrossingCarX, 0.1f, 1e-6);
}

} // namespace
