/*
 * Exercises the cab controls: stepping by a held key with its repeat lock, push buttons that
 * follow a held key or mouse button, clicks that advance and wrap, strict scaled hit tests, the
 * texture for a position, and whole-tick steps over the control registry. In these cases
 * MaxPosition picks the kind: positive clamps to 0..max, negative wraps over 0..-max, and zero
 * makes a push button. Each held tick calls CabControlKeyStep and then CabControlTickDown, and a
 * held key steps again only every ten ticks. The tick fixture supplies held keys and picture sizes
 * through static callbacks reading a shared static key list.
 */
#include "equipment/cab_controls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Position is 8-bit while MaxPosition is 16-bit, so a maximum of 200 still stops an upward step at
// 127. Click kind 3 is what CabControlClick reports.
TCabControl Control(int8_t position, int16_t maxPosition, int16_t key = 'A', uint8_t click = 3) {
    TCabControl control;
    control.Id = 1;
    control.Position = position;
    control.MaxPosition = maxPosition;
    control.Key = key;
    control.ClickKind = click;
    control.Scale = 1.0f;
    return control;
}

// Runs `ticks` ticks of the key step with the same keys held, and records the
// position after every tick and how many ticks requested the click.
struct HeldRun {
    std::vector<int> Positions;
    int Clicks = 0;
};
// Positions[t] is read after the tick-down of tick t, so Positions[0] already shows the first
// step.
HeldRun Hold(TCabControl& control, const TCabKeys& keys, int ticks) {
    HeldRun run;
    for (int t = 0; t < ticks; ++t) {
        uint8_t clickSound = 0;
        CabControlKeyStep(control, keys, clickSound);
        if (clickSound != 0) ++run.Clicks;
        CabControlTickDown(control);
        run.Positions.push_back(control.Position);
    }
    return run;
}

// Tick 0 steps 0 to 1, the lock holds through tick 9 and tick 10 steps to 2; the attempts at ticks
// 20 and 30 meet the end, so there are only two clicks.
TEST(CabControls, HeldKeyStepsEveryTenTicksAndStopsAtTheEnd) {
    TCabControl control = Control(0, 2);
    const HeldRun run = Hold(control, {.Key = true, .Shift = true}, 40);
    EXPECT_EQ(run.Positions[0], 1);
    EXPECT_EQ(run.Positions[9], 1);
    EXPECT_EQ(run.Positions[10], 2);
    EXPECT_EQ(run.Positions[39], 2);
    EXPECT_EQ(run.Clicks, 2) << "a step against the end is no step and makes no click";
}

// Shift steps up and no Shift steps down. A clamped control clicks only when it moves; a wrapping
// one clicks inside its range but not when it wraps past either end.
TEST(CabControls, KeySteps) {
    struct Case {
        const char* what;
        int8_t start;
        int16_t max;
        bool shift;
        int expected;
        bool click;
    };
    const Case cases[] = {
        {"clamped up", 1, 3, true, 2, true},
        {"clamped down", 1, 3, false, 0, true},
        {"clamped at the top", 3, 3, true, 3, false},
        {"clamped at the bottom", 0, 3, false, 0, false},
        {"clamped above its end by the unit", 7, 3, true, 3, false},
        {"wrapping past the top", 3, -3, true, 0, false},
        {"wrapping past the bottom", 0, -3, false, 3, false},
        {"wrapping inside", 1, -3, true, 2, true},
        {"push button", 0, 0, true, 0, false},
        {"8-bit position at its top", 127, 200, true, 127, false},
    };
    for (const Case& c : cases) {
        TCabControl control = Control(c.start, c.max);
        uint8_t clickSound = 0;
        CabControlKeyStep(control, {.Key = true, .Shift = c.shift}, clickSound);
        EXPECT_EQ(control.Position, c.expected) << c.what;
        EXPECT_EQ(clickSound != 0, c.click) << c.what;
    }
}

// Ctrl, a key of 0, a key not held or a running repeat lock each block the step, and a blocked
// step leaves RepeatLock as it was.
TEST(CabControls, KeysThatDoNotStep) {
    struct Case {
        const char* what;
        TCabControl control;
        TCabKeys keys;
    };
    TCabControl locked = Control(1, 3);
    locked.RepeatLock = 4;
    const Case cases[] = {
        {"Ctrl held", Control(1, 3), {.Key = true, .Shift = true, .Ctrl = true}},
        {"no key registered", Control(1, 3, 0), {.Key = true}},
        {"key not held", Control(1, 3), {.Shift = true}},
        {"repeat lock running", locked, {.Key = true}},
    };
    for (const Case& c : cases) {
        TCabControl control = c.control;
        uint8_t clickSound = 0;
        CabControlKeyStep(control, c.keys, clickSound);
        EXPECT_EQ(control.Position, 1) << c.what;
        EXPECT_EQ(clickSound, 0) << c.what;
        EXPECT_EQ(control.RepeatLock, c.control.RepeatLock) << c.what;
    }
}

// A push button reads 1 while its key or the mouse is held and 0 once released; a handle ignores
// both, and a push button with key 0 ignores the key.
TEST(CabControls, PushButtons) {
    TCabControl button = Control(0, 0, 'P');
    CabControlPushByKey(button, true);
    EXPECT_EQ(button.Position, 1);
    CabControlPushByKey(button, false);
    EXPECT_EQ(button.Position, 0);
    CabControlPushByMouse(button, true);
    EXPECT_EQ(button.Position, 1);
    CabControlPushByMouse(button, false);
    EXPECT_EQ(button.Position, 0);

    TCabControl handle = Control(2, 3, 'P');
    CabControlPushByKey(handle, true);
    CabControlPushByMouse(handle, true);
    EXPECT_EQ(handle.Position, 2) << "only push buttons follow a held key or button";
    TCabControl keyless = Control(0, 0, 0);
    CabControlPushByKey(keyless, true);
    EXPECT_EQ(keyless.Position, 0);
}

// A click adds one and wraps to 0 past the magnitude of MaxPosition, so 2 of 2 and 3 of -3 give 0,
// and 5 of 2, already past, also gives 0; a push button stays at 0. The click kind is reported
// every time.
TEST(CabControls, ClickAdvancesAndWrapsToZero) {
    struct Case {
        int8_t start;
        int16_t max;
        int expected;
    };
    const Case cases[] = {{0, 2, 1}, {2, 2, 0}, {0, 0, 0}, {3, -3, 0}, {1, -3, 2}, {5, 2, 0}};
    for (const Case& c : cases) {
        TCabControl control = Control(c.start, c.max);
        uint8_t clickSound = 0;
        CabControlClick(control, clickSound);
        EXPECT_EQ(control.Position, c.expected) << int(c.start) << " of " << c.max;
        EXPECT_EQ(clickSound, 3);
    }
}

// The control starts at X or Y plus the scroll and only the picture size is scaled: x runs from
// 100 - 20 = 80 to 80 + 40 × 0.5 = 100. Both edges miss.
TEST(CabControls, HitTestIsStrictAndScaled) {
    TCabControl control = Control(0, 1);
    control.X = 100;
    control.Y = 50;
    control.Scale = 0.5f;
    // Picture 40 x 20 at scale 0.5 on a view scrolled by (-20, 10): x 80..100, y 60..70.
    EXPECT_TRUE(CabControlHit(control, -20, 10, 40, 20, 90, 65));
    EXPECT_FALSE(CabControlHit(control, -20, 10, 40, 20, 80, 65));
    EXPECT_FALSE(CabControlHit(control, -20, 10, 40, 20, 100, 65));
    EXPECT_FALSE(CabControlHit(control, -20, 10, 40, 20, 90, 70));
    EXPECT_FALSE(CabControlHit(control, -20, 10, 40, 20, 90, 59));
}

// Textures is indexed by position; -1 and 12 both give 0 instead of an entry.
TEST(CabControls, TextureOfThePosition) {
    TCabControl control = Control(3, 9);
    for (int p = 0; p < kCabControlTextureCount; ++p)
        control.Textures[p] = static_cast<uint16_t>(10 + p);
    EXPECT_EQ(CabControlTexture(control), 13);
    control.Position = -1;
    EXPECT_EQ(CabControlTexture(control), 0);
    control.Position = 12;
    EXPECT_EQ(CabControlTexture(control), 0);
}

// A registry of three controls on view 2 for the whole-tick steps: a keyed push
// button, a keyless push button and a clamped handle, each picture 20 x 10.
class CabControlTick : public ::testing::Test {
protected:
    // Controls take indexes 1 to 4 in the order added; index 3, the handle, gets click kind 7.
    void SetUp() override {
        ResetCabControls();
        heldKeys.clear();
        AddCabControl(10, 0, 'P', 0, 2, 100, 100, 1.0f); // keyed push button
        AddCabControl(11, 0, 0, 0, 2, 200, 100, 1.0f);   // keyless push button
        AddCabControl(12, 0, 'Z', 2, 2, 300, 100, 1.0f); // handle 0..2
        AddCabControl(13, 0, 0, 0, 3, 200, 100, 1.0f);   // on another view
        CabControls[3].ClickKind = 7;
        // Nonzero textures for positions 0 to 2 let Size report 20 × 10; a zero texture reports 0
        // × 0, which no strict hit test can land in.
        for (int i = 1; i <= CabControlCount; ++i)
            for (int p = 0; p < 3; ++p) CabControls[i].Textures[p] = 1;
    }
    // Static because the tick's callbacks are static functions; SetUp clears it since it outlives
    // each test.
    static inline std::vector<int32_t> heldKeys;
    static bool KeyHeld(int32_t key) {
        for (int32_t k : heldKeys)
            if (k == key) return true;
        return false;
    }
    static void Size(int32_t texture, int32_t& w, int32_t& h) {
        w = texture != 0 ? 20 : 0;
        h = texture != 0 ? 10 : 0;
    }
    static TCabTick At(int32_t mx, int32_t my, bool left) {
        TCabTick tick;
        tick.CurrentView = 2;
        tick.PanelViewCount = 3;
        tick.MouseX = mx;
        tick.MouseY = my;
        tick.LeftHeld = left;
        tick.KeyHeld = KeyHeld;
        tick.TextureSize = Size;
        return tick;
    }
};

TEST_F(CabControlTick, PushButtonsFollowMouseAndKeys) {
    uint8_t click = 0;
    // The mouse at (205, 105) is inside control 11's 200..220 by 100..110, while control 13 at the
    // same place is on view 3.
    StepCabControls(At(205, 105, true), click);
    EXPECT_EQ(CabControls[2].Position, 1) << "held with the mouse";
    EXPECT_EQ(CabControls[4].Position, 0) << "another view";
    StepCabControls(At(205, 105, false), click);
    EXPECT_EQ(CabControls[2].Position, 0);

    // A push button with a key: in keyboard mode the key decides over the mouse.
    StepCabControls(At(105, 105, true), click);
    EXPECT_EQ(CabControls[1].Position, 0);
    heldKeys = {'P'};
    StepCabControls(At(0, 0, false), click);
    EXPECT_EQ(CabControls[1].Position, 1);
    TCabTick lpt = At(105, 105, true);
    lpt.LptCabMode = 1;
    heldKeys.clear();
    StepCabControls(lpt, click);
    EXPECT_EQ(CabControls[1].Position, 1) << "with the cab hardware the mouse holds it";
    EXPECT_EQ(click, 0);
}

TEST_F(CabControlTick, HeldKeyStepsTheHandleWithItsLock) {
    uint8_t click = 0;
    heldKeys = {'Z'};
    TCabTick tick = At(0, 0, false);
    tick.Shift = true;
    // 25 ticks with Shift step the handle from 0 to 1 to 2 under its lock and report its click
    // kind 7; Ctrl then blocks the steps down.
    for (int t = 0; t < 25; ++t) StepCabControls(tick, click);
    EXPECT_EQ(CabControls[3].Position, 2);
    EXPECT_EQ(click, 7);
    tick.Shift = false;
    tick.Ctrl = true;
    for (int t = 0; t < 25; ++t) StepCabControls(tick, click);
    EXPECT_EQ(CabControls[3].Position, 2) << "Ctrl is kept for the common controls";
}

TEST_F(CabControlTick, ClickStepsWhatLiesUnderTheCursor) {
    uint8_t click = 0;
    // x 310 lies in the handle's 300..320 and steps it; x 330 is outside. No panel views, or no
    // texture-size callback, makes the click miss without moving anything.
    EXPECT_TRUE(ClickCabControls(At(310, 105, true), click));
    EXPECT_EQ(CabControls[3].Position, 1);
    EXPECT_EQ(click, 7);
    EXPECT_FALSE(ClickCabControls(At(330, 105, true), click)) << "the border misses";
    TCabTick none = At(310, 105, true);
    none.PanelViewCount = 0;
    EXPECT_FALSE(ClickCabControls(none, click));
    none = At(310, 105, true);
    none.TextureSize = nullptr;
    EXPECT_FALSE(ClickCabControls(none, click));
    EXPECT_EQ(CabControls[3].Position, 1);
}

} // namespace
