// The driver's keys: the interlocks of the reverser and the handle with their lock, the
// main switch's closing only at handle 0, the doors and their sound.
#include "units/emu/tests/emu_fixture.h"

#include <initializer_list>
#include <vector>

namespace {

// Adds Tick, which plays one frame of the driver's input with a chosen set of held keys.
class EmuInputTest : public EmuFixture {
protected:
    // Replaces the held keys with exactly this set, then counts the repeat lock down by one before
    // the input reads it. A lock of 10 set by a step therefore lets the next step through ten
    // ticks later.
    void Tick(std::initializer_list<int32_t> keys) {
        EmuHeldKeys = keys;
        if (KeyRepeatDelay > 0) --KeyRepeatDelay;
        Emu_Input();
    }
};

// One key press from a given reverser direction and handle. The After fields are what the input
// leaves behind.
struct StepCase {
    const char* Name;
    int8_t Direction, Handle;
    std::vector<int32_t> Keys;
    int8_t DirectionAfter, HandleAfter;
    int32_t LockAfter; // KeyRepeatDelay
};

// The reverser (W, S) moves only with the handle at 0, and the handle (A, D) only with the
// reverser out of neutral. A blocked press leaves the lock at 0, while a press at the end of
// travel still sets it to 10. W held with A moves only the reverser.
TEST_F(EmuInputTest, ReverserAndHandleStepOnlyWhereTheirInterlocksAllow) {
    const StepCase cases[] = {
        {"A in neutral", 0, 0, {'A'}, 0, 0, 0},
        {"D in neutral", 0, 0, {'D'}, 0, 0, 0},
        {"W with the handle at 1", 1, 1, {'W'}, 1, 1, 0},
        {"S with the handle at -2", 1, -2, {'S'}, 1, -2, 0},
        {"W at handle 0", 0, 0, {'W'}, 1, 0, 10},
        {"W held at its end still locks", 1, 0, {'W'}, 1, 0, 10},
        {"S to reverse", 0, 0, {'S'}, -1, 0, 10},
        {"A forward", 1, 0, {'A'}, 1, 1, 10},
        {"A at 5 still locks", 1, 5, {'A'}, 1, 5, 10},
        {"D to the brake", -1, 0, {'D'}, -1, -1, 10},
        {"W blocks A in its tick", 0, 0, {'W', 'A'}, 1, 0, 10},
    };
    for (const StepCase& c : cases) {
        // Each case starts unlocked, or the 10 left by the previous case would block it.
        KeyRepeatDelay = 0;
        Bogies[1].Direction = c.Direction;
        Emu.ControllerHandle = c.Handle;
        EmuHeldKeys = {c.Keys.begin(), c.Keys.end()};
        Emu_Input();
        EXPECT_EQ(Bogies[1].Direction, c.DirectionAfter) << c.Name;
        EXPECT_EQ(Emu.ControllerHandle, c.HandleAfter) << c.Name;
        EXPECT_EQ(KeyRepeatDelay, c.LockAfter) << c.Name;
    }
}

TEST_F(EmuInputTest, HeldKeyStepsOncePerTenTicks) {
    Bogies[1].Direction = 1;
    for (int tick = 0; tick < 25; ++tick) Tick({'A'});
    EXPECT_EQ(Emu.ControllerHandle, 3); // ticks 0, 10 and 20
}

// Closing needs the handle at 0. With the handle at 2 the next press leaves the switch at 0, and a
// further press cannot close it.
TEST_F(EmuInputTest, ShiftPClosesTheMainSwitchOnlyAtHandleZero) {
    Bogies[1].Direction = 1;
    Tick({VK_SHIFT, 'P'});
    EXPECT_EQ(Emu.MainSwitchOn, 1);
    Emu.ControllerHandle = 2;
    Tick({VK_SHIFT, 'P'});
    EXPECT_EQ(Emu.MainSwitchOn, 0);
    Tick({VK_SHIFT, 'P'});
    EXPECT_EQ(Emu.MainSwitchOn, 0);
}

// Shift with a key turns its switch on and the bare key turns it off. Horn and whistle last only
// while Space and B are held.
TEST_F(EmuInputTest, SwitchesFollowShiftAndKey) {
    Tick({VK_SHIFT, 'O', 'V', 'J', 'H'});
    EXPECT_EQ(Emu.PantographUp, 1);
    EXPECT_EQ(EptEnabled, 1);
    EXPECT_EQ(Emu.InstrumentLightOn, 1);
    EXPECT_DOUBLE_EQ(HeadlightTarget, 0.25);
    Tick({'O', 'V', 'J', 'H'});
    EXPECT_EQ(Emu.PantographUp, 0);
    EXPECT_EQ(EptEnabled, 0);
    EXPECT_EQ(Emu.InstrumentLightOn, 0);
    EXPECT_DOUBLE_EQ(HeadlightTarget, 0.0);
    Tick({VK_SPACE, 'B'});
    EXPECT_EQ(HornOn, 1);
    EXPECT_EQ(WhistleOn, 1);
    Tick({});
    EXPECT_EQ(HornOn, 0);
    EXPECT_EQ(WhistleOn, 0);
}

// The stub given to the backend captures nothing, so the played slots are kept here.
std::vector<int32_t> PlayedSlots;

// Holding T for 20 ticks presses it more than once, yet only a real move plays a sound. Three
// moves give exactly three plays of the doors slot.
TEST_F(EmuInputTest, DoorsSoundOnlyWhenTheyMove) {
    PlayedSlots.clear();
    SoundBackend.Play = [](int32_t slot) { PlayedSlots.push_back(slot); };
    ASSERT_EQ(DoorsLeftClosed, 0);
    for (int tick = 0; tick < 20; ++tick) Tick({'T'});
    EXPECT_EQ(DoorsLeftClosed, 1);
    for (int tick = 0; tick < 20; ++tick) Tick({VK_SHIFT, 'T'});
    EXPECT_EQ(DoorsLeftClosed, 0);
    Tick({'Y'});
    EXPECT_EQ(DoorsRightClosed, 1);
    EXPECT_EQ(PlayedSlots, (std::vector<int32_t>{kEmuSlotDoors, kEmuSlotDoors, kEmuSlotDoors}));
    // Clears the stub so later tests don't record into PlayedSlots.
    SoundBackend = {};
}

} // namespace
