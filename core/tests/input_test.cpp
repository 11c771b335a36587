// The driver's keys as a table of cases (keys held, state before, repeat lock, effect),
// the repeat locks over several ticks, the field of view and the Esc dialog.
#include "base/clock.h"
#include "base/driver_input.h"
#include "base/message_log.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/input.h"
#include "core/lpt.h"
#include "core/panel_mouse.h"
#include "core/tests/input_fake.h"
#include "core/tests/klub_panel_fixture.h"
#include "core/trip_record.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/scheme.h"
#include "equipment/train_brake.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/windscreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Each test starts with the fake input installed, every module that ProcessInput reads reset, and
// a 1024x768 screen. Loops call SetUp again so that each case starts from this same state.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        input_fake::Install();
        ResetSimState();
        ResetSettings();
        ResetClock();
        ResetMessageLog();
        ResetDriverInput();
        ResetInput();
        ResetPanelMouse();
        ResetTrack();
        ResetCircuit();
        ResetPanelRegistries();
        ResetCabControls();
        ResetPneumatics();
        ResetSchemes();
        ResetTrainBrake();
        ResetLpt();
        ResetScenario();
        // These trip, wiper and screen globals are set directly rather than through a reset call.
        TripDistanceOffset = 0;
        TripLinePending = 0;
        WiperSpeed = 0.0f;
        ScreenWidth = 1024;
        ScreenHeight = 768;
        input_fake::mouse = {500, 400}; // away from every edge
    }
    // Removes the fake callbacks and empties the registries the tests filled, such as tracks,
    // cocks and scheme pages.
    void TearDown() override {
        input_fake::Remove();
        ResetTrack();
        ResetCircuit();
        ResetPanelRegistries();
        ResetCabControls();
        ResetPneumatics();
        ResetSchemes();
        ResetScenario();
    }
    // Replaces the whole held set, so any key not listed counts as released, then runs one input
    // frame.
    static void Tick(const std::set<int32_t>& held) {
        input_fake::keys = held;
        ProcessInput();
    }
};

struct KeyCase {
    const char* what;
    std::set<int32_t> keys;
    // Sets the state before the tick; effect is the predicate checked after it.
    std::function<void()> before;
    int32_t lock; // KeyRepeatDelay before the tick
    std::function<bool()> effect;
};

TEST_F(InputTest, KeyTable) {
    const std::vector<KeyCase> cases = {
        {"Esc opens the dialog",
         {VK_ESCAPE},
         [] {},
         0,
         [] { return EscDialog == 1 && KeyRepeatDelay == 10; }},
        {"Esc under the lock waits",
         {VK_ESCAPE},
         [] {},
         5,
         [] { return EscDialog == 0 && KeyRepeatDelay == 4; }},
        {"Esc closes the dialog",
         {VK_ESCAPE},
         [] { EscDialog = 1; },
         0,
         [] { return EscDialog == 0; }},
        {"Enter in the dialog quits",
         {VK_RETURN},
         [] { EscDialog = 1; },
         0,
         [] { return EscDialog == 2 && input_fake::quits == 1; }},
        {"Enter without the dialog does nothing",
         {VK_RETURN},
         [] {},
         0,
         [] { return EscDialog == 0 && input_fake::quits == 0; }},
        {"F1 shows the information panel",
         {VK_F1},
         [] {},
         0,
         [] { return InfoPanelShown == 1 && FunctionKeyDelay == 10; }},
        {"F1 under its own lock",
         {VK_F1},
         [] { FunctionKeyDelay = 3; },
         0,
         [] { return InfoPanelShown == 0 && FunctionKeyDelay == 2; }},
        // The briefing and the panel share the top of the screen.
        {"F1 over the briefing sends it on and shows the panel",
         {VK_F1},
         [] {
             // With a briefing to show, F1 moves to the next text page and also shows the panel.
             TextPage = 1;
             BriefingCount = 1;
         },
         0,
         [] { return TextPage == 2 && InfoPanelShown == 1; }},
        {"F1 over the briefing keeps the panel waiting under it",
         {VK_F1},
         [] {
             // With the panel already shown and restriction text waiting, F1 moves the page on and
             // leaves the panel shown.
             TextPage = 1;
             RestrictionTextCount = 1;
             InfoPanelShown = 1;
         },
         0,
         [] { return TextPage == 2 && InfoPanelShown == 1; }},
        {"F1 over a briefing page with nothing on it toggles the panel",
         {VK_F1},
         [] {
             // With no briefing or restriction text, F1 only toggles the panel and the page stays
             // at 1.
             TextPage = 1;
             InfoPanelShown = 1;
         },
         0,
         [] { return TextPage == 1 && InfoPanelShown == 0; }},
        {"F2 without a scenario skips the timetable",
         {VK_F2},
         [] { TextPage = 1; },
         0,
         [] { return TextPage == 0; }},
        {"F2 with a scenario shows the timetable",
         {VK_F2},
         [] {
             // With a scenario loaded, F2 goes to the timetable page 2. Without one it skips to
             // page 0.
             TextPage = 1;
             scenery = 5;
         },
         0,
         [] { return TextPage == 2; }},
        {"F9 shows the diagnostics", {VK_F9}, [] {}, 0, [] { return DebugInfoShown == 1; }},
        {"F6 with Ctrl hides the cab model",
         {VK_F6, VK_CONTROL},
         [] {},
         0,
         [] { return CabModelShown == 0; }},
        {"F7 back to the keyboard",
         {VK_F7},
         [] { LptCabMode = 1; },
         0,
         [] { return LptCabMode == 0; }},
        {"Shift+F8 culls back faces", {VK_F8, VK_SHIFT}, [] {}, 0, [] { return CullFaceOn == 1; }},
        {"numpad / without wagons skips the tail camera",
         {VK_DIVIDE},
         [] {
             // The tail camera needs wagons: with none, the key moves the camera mode to 0 instead
             // of 2.
             CameraMode = 1;
             WagonsAmount = 0;
         },
         0,
         [] { return CameraMode == 0; }},
        {"numpad / with wagons goes to the tail",
         {VK_DIVIDE},
         [] {
             CameraMode = 1;
             WagonsAmount = 5;
         },
         0,
         [] { return CameraMode == 2; }},
        {"'[' at release gives -1",
         {VK_OEM_4},
         [] {},
         0,
         [] { return LocoValvePosition == -1 && KeyRepeatDelay == 7; }},
        {"']' stops at 4",
         {VK_OEM_6},
         [] { LocoValvePosition = 4; },
         0,
         [] { return LocoValvePosition == 4 && KeyRepeatDelay == 0; }},
        {"Apps and backslash set the loco valve",
         {VK_APPS, VK_OEM_5},
         [] {},
         0,
         [] { return LocoValvePosition == 3; }},
        {"quote key steps the driver's valve",
         {VK_OEM_7},
         [] { DriverValvePosition = 2; },
         0,
         [] { return DriverValvePosition == 3 && KeyRepeatDelay == 8 && DriverValveMode == 4; }},
        {"';' steps back",
         {VK_OEM_1},
         [] { DriverValvePosition = 2; },
         0,
         [] { return DriverValvePosition == 1 && DriverValveMode == 2; }},
        {"';' under the lock",
         {VK_OEM_1},
         [] { DriverValvePosition = 2; },
         3,
         [] { return DriverValvePosition == 2; }},
        {"Apps and 9 give emergency",
         {VK_APPS, '9'},
         [] {},
         0,
         [] { return DriverValvePosition == 6 && DriverValveMode == 6; }},
        {"Apps and 7 give position 4 (mode 50)",
         {VK_APPS, '7'},
         [] {},
         0,
         [] { return DriverValvePosition == 4 && DriverValveMode == 50; }},
        {"desk valve switches replace the keys",
         {VK_OEM_7},
         [] {
             // In desk mode with this input set, the desk switches set the valve positions. The
             // quote key then leaves the driver's valve at 2, and the loco valve reads 4.
             LptCabMode = 1;
             LptInputs[21] = 1;
         },
         0,
         [] { return DriverValvePosition == 2 && LocoValvePosition == 4; }},
        {"Z holds the vigilance handle", {'Z'}, [] {}, 0, [] { return VigilanceButton == 1; }},
        {"M holds the second button", {'M'}, [] {}, 0, [] { return VigilanceButton2 == 1; }},
        {"'/' switches the EPT part off", {VK_OEM_2}, [] {}, 0, [] { return EptOffHeld == 1; }},
        {"Shift+Backspace speeds the wiper",
         {VK_BACK, VK_SHIFT},
         [] { WiperSpeed = 3.0f; },
         0,
         [] { return WiperSpeed == 6.0f; }},
        {"Shift+Backspace stops at 6",
         {VK_BACK, VK_SHIFT},
         [] { WiperSpeed = 6.0f; },
         0,
         [] { return WiperSpeed == 6.0f && KeyRepeatDelay == 10; }},
        {"Backspace slows a reversed wiper",
         {VK_BACK},
         [] { WiperSpeed = -3.0f; },
         0,
         [] { return WiperSpeed == 0.0f; }},
        {"Tab marks the trip record",
         {VK_TAB},
         [] {},
         0,
         [] { return TripDistanceOffset == 500 && TripLinePending == 1; }},
        {"Ctrl+Up runs the clock",
         {VK_CONTROL, VK_UP},
         [] { ClockSeconds = 100.0; },
         0,
         [] { return ClockSeconds == 110.0; }},
        {"Left walks back in the cab",
         {VK_LEFT},
         [] {},
         0,
         [] { return ViewOffsetX == 0.05 && KeyRepeatDelay == 2; }},
        {"Shift+Left looks left",
         {VK_LEFT, VK_SHIFT},
         [] {},
         0,
         [] { return ViewYaw == -2.0 && ViewOffsetX == 0.0; }},
        {"Left on a panel view does not walk",
         {VK_LEFT},
         [] { CurrentView = 2; },
         0,
         [] { return ViewOffsetX == 0.0; }},
        {"Down returns to the driver's seat",
         {VK_DOWN},
         [] {
             // Down restores the default offset, 0.3 here, and faces forward whatever the view
             // was.
             DefaultViewOffsetX = 0.3;
             ViewOffsetX = 2.0;
             ViewYaw = 180.0;
         },
         0,
         [] { return ViewOffsetX == 0.3 && ViewYaw == 0.0; }},
        {"Shift+Up moves the eye forward",
         {VK_UP, VK_SHIFT},
         [] {},
         0,
         [] { return CabEyeY == 0.1; }},
        {"leaning out with Left",
         {VK_LEFT},
         [] { CurrentView = -1; },
         0,
         [] { return ViewOffsetY == 0.05 && ViewOffsetX == -2.5 && ViewOffsetZ == 2.25; }},
        {"leaning out ends above 10 km/h",
         {},
         [] {
             // With no keys held, a speed of 11 km/h ends leaning out and puts the view back at
             // the seat.
             CurrentView = -1;
             TrainSpeed = 11.0;
         },
         0,
         [] { return CurrentView == 0 && ViewOffsetX == 0.0 && ViewOffsetZ == 0.0; }},
    };
    // The lock is written after before() runs, so every case starts its tick with exactly the
    // listed KeyRepeatDelay.
    for (const KeyCase& c : cases) {
        SetUp();
        c.before();
        KeyRepeatDelay = c.lock;
        Tick(c.keys);
        EXPECT_TRUE(c.effect()) << c.what;
    }
}

TEST_F(InputTest, HeldKeysActOncePerLock) {
    // The three toggles leave the dialog open, since each toggle sets the shared lock to 10, as
    // the table shows.
    for (int t = 0; t < 25; ++t) Tick({VK_ESCAPE});
    // Toggled at ticks 1, 11 and 21.
    EXPECT_EQ(EscDialog, 1);
    Tick({});
    SetUp();
    // The '[' position lasts only while the key is held, and the first tick without it returns the
    // valve to 0.
    Tick({VK_OEM_4});
    EXPECT_EQ(LocoValvePosition, -1);
    Tick({});
    EXPECT_EQ(LocoValvePosition, 0) << "'[' released";
}

// A tap reaches one tick (the engine sees to that however long the frame): one step or
// toggle. A key held for 20 ticks repeats at its own lock: the valves every 8 and 7
// ticks, the shared lock's keys every 10, the function keys every 11 (the count-down
// waits while one of them acts).
TEST_F(InputTest, ATapStepsOnceAndAHoldRepeatsAtItsLock) {
    struct StepCase {
        const char* what;
        int32_t key;
        std::function<void()> before;
        std::function<int()> value;
        // The value read after a single tick of holding, and after 20 ticks of holding.
        int tapped, held; // after one tick, after 20 ticks
    };
    const std::vector<StepCase> cases = {
        {"quote", VK_OEM_7, [] { DriverValvePosition = 0; }, [] { return DriverValvePosition; }, 1,
         3},
        {"semicolon", VK_OEM_1, [] { DriverValvePosition = 6; }, [] { return DriverValvePosition; },
         5, 3},
        {"]", VK_OEM_6, [] { LocoValvePosition = 0; }, [] { return LocoValvePosition; }, 1, 3},
        {"Tab", VK_TAB, [] {}, [] { return TripDistanceOffset / 500; }, 1, 2},
        {"F3", VK_F3, [] { SchemePageCount = 5; }, [] { return CurrentSchemePage; }, 1, 2},
        {"Esc", VK_ESCAPE, [] {}, [] { return int(EscDialog); }, 1, 0},
        {"F1", VK_F1, [] {}, [] { return int(InfoPanelShown); }, 1, 0},
        {"F9", VK_F9, [] {}, [] { return int(DebugInfoShown); }, 1, 0},
        {"F2", VK_F2, [] { scenery = 4; }, [] { return int(TextPage); }, 1, 2},
    };
    // Each case is run as a tap and as a 20-tick hold. The 30 empty ticks after it let every lock
    // run out before the value is read. For the quote key, the steps come at ticks 1, 9 and 17,
    // giving 3. For ']', they come at 1, 8 and 15, also giving 3. For Esc, the toggles at ticks 1
    // and 11 leave the dialog closed.
    for (const StepCase& c : cases) {
        for (const int ticks : {1, 20}) {
            SetUp();
            c.before();
            for (int t = 0; t < ticks; ++t) Tick({c.key});
            for (int t = 0; t < 30; ++t) Tick({});
            EXPECT_EQ(c.value(), ticks == 1 ? c.tapped : c.held)
                << c.what << " for " << ticks << " ticks";
        }
    }
    // Clears the scenario and scheme count that the cases set.
    scenery = 0;
    SchemePageCount = 0;
}

TEST_F(InputTest, WheelChangesTheFieldOfViewOrTheEyeHeight) {
    input_fake::wheel = 2; // a fast turn is not one notch
    // A wheel value of 2 leaves the target field of view at 60.
    Tick({});
    EXPECT_EQ(FovTarget, 60.0);
    input_fake::wheel = -1;
    // The lock is cleared every tick so each tick takes a notch. After 200 notches the target
    // stops at 120, and the field of view has nearly reached it.
    for (int t = 0; t < 200; ++t) {
        KeyRepeatDelay = 0;
        Tick({});
    }
    EXPECT_EQ(FovTarget, 120.0);
    EXPECT_NEAR(Fov, 120.0, 0.11);
    input_fake::wheel = 1;
    KeyRepeatDelay = 0;
    // With Ctrl held, a notch moves the eye by -0.05 along Z and leaves the field of view alone.
    Tick({VK_CONTROL});
    EXPECT_NEAR(ViewOffsetZ, -0.05, 1e-12);
    EXPECT_EQ(FovTarget, 120.0);
    // The left button in the cab puts the view back, field of view included.
    input_fake::wheel = 0;
    input_fake::left = true;
    Tick({});
    EXPECT_EQ(FovTarget, 60.0);
}

TEST_F(InputTest, SchematicPagesCycleAndZoom) {
    // Pages are indexed from 1, so two pages need three entries. Page 0 means no scheme is shown.
    SchemePages.resize(3);
    SchemePageCount = 2;
    SchemePages[2].Zoom = 2.0f;
    CurrentSchemePage = 1;
    // F3 moves from page 1 to page 2 and sets that page's zoom back to 1. From the last page it
    // wraps to 0.
    Tick({VK_F3});
    EXPECT_EQ(CurrentSchemePage, 2);
    EXPECT_EQ(SchemePages[2].Zoom, 1.0f) << "a page is shown at zoom 1";
    KeyRepeatDelay = 0;
    Tick({VK_F3});
    EXPECT_EQ(CurrentSchemePage, 0);
    KeyRepeatDelay = 0;
    // F4 goes backwards, so from 0 it goes to the last page, 2.
    Tick({VK_F4});
    EXPECT_EQ(CurrentSchemePage, 2);
    KeyRepeatDelay = 0;
    // On a scheme page one notch raises the zoom from 1.0 to 1.2.
    input_fake::wheel = 1;
    Tick({});
    EXPECT_FLOAT_EQ(SchemePages[2].Zoom, 1.2f);
    EXPECT_EQ(FovTarget, 60.0) << "the wheel zooms the page, not the view";
}

TEST_F(InputTest, JumpAlongTheTrackSkipsSwitchZonesAndStopsAtTheEnd) {
    Route = 1;
    // Segments are numbered 1 to 10, so the route needs 11 entries.
    Tracks[1].resize(11);
    TrackSegmentCount = 10;
    Tracks[1][6].Tag = "512";
    CurrentSegment = 5;
    // From segment 5 the forward jump lands on 8, past the tagged segment 6.
    Tick({VK_CONTROL, VK_ADD});
    EXPECT_EQ(GotoSegment, 8);
    GotoSegment = 0;
    CurrentSegment = 10;
    KeyRepeatDelay = 0;
    // From the last segment a forward jump leaves GotoSegment at 0, meaning no jump.
    Tick({VK_CONTROL, VK_ADD});
    EXPECT_EQ(GotoSegment, 0) << "nothing past the last segment";
    CurrentSegment = 3;
    KeyRepeatDelay = 0;
    Tick({VK_CONTROL, VK_SUBTRACT});
    EXPECT_EQ(GotoSegment, 2);
}

TEST_F(InputTest, BrakeValveCockOpensWithShiftL) {
    // BrakeValveCockId picks cock 7 as the one these keys work. Shift+L sets it to 1 and L alone
    // sets it back to 0.
    AddAirCock(7, 0, 0, 0, 0, 1, 1.0, 1);
    BrakeValveCockId = 7;
    Tick({'L', VK_SHIFT});
    EXPECT_EQ(FindAirCock(7)->State, 1);
    Tick({'L'});
    EXPECT_EQ(FindAirCock(7)->State, 0);
}

TEST_F(InputTest, EscDialogButtons) {
    CommonTextures.assign(23, 0);
    CommonTextures[22] = 99;
    input_fake::sizes[99] = {320, 120};
    // The dialog is centred on the screen by the size of common texture 22: (1024 - 320) / 2 = 352
    // and (768 - 120) / 2 = 324.
    const TEscDialogBox box = EscDialogBox();
    EXPECT_EQ(box.X0, 512 - 160);
    EXPECT_EQ(box.Y0, 384 - 60);
    struct Case {
        int32_t x, y, button;
    };
    // Button 1's left edge lies between x 60 and 57, and button 2's bottom edge between y 83 and
    // 84. Button 3 is at (230, 41), and (120, 60) lies between the buttons.
    for (const Case& c : {Case{box.X0 + 60, box.Y0 + 50, 1}, Case{box.X0 + 57, box.Y0 + 50, 0},
                          Case{box.X0 + 150, box.Y0 + 83, 2}, Case{box.X0 + 150, box.Y0 + 84, 0},
                          Case{box.X0 + 230, box.Y0 + 41, 3}, Case{box.X0 + 120, box.Y0 + 60, 0}})
        EXPECT_EQ(EscDialogButtonAt(box, c.x, c.y), c.button)
            << c.x - box.X0 << "," << c.y - box.Y0;

    // Save without a scenario says why it cannot.
    EscDialog = 1;
    // A click on button 2 (save) with no scenario keeps the dialog open and starts the message
    // timer at 255.
    input_fake::mouse = {box.X0 + 150, box.Y0 + 60};
    input_fake::left = true;
    Tick({});
    EXPECT_EQ(EscDialog, 1);
    EXPECT_EQ(MessageTimer, 255);
    // The close button.
    input_fake::mouse = {box.X0 + 230, box.Y0 + 60};
    Tick({});
    EXPECT_EQ(EscDialog, 0);
}

// The pointer at an edge of the window turns the cab view and scrolls a panel view
// larger than the window. A pointer outside the window (the engine reports one that has
// left it, or has not come in yet, at (-1, -1)) is at no edge and moves neither.
TEST_F(InputTest, OnlyAPointerInsideTheWindowLooksAndScrollsAtItsEdges) {
    struct Case {
        const char* what;
        MorvanePoint at;
        bool moves;
    } cases[] = {{"top edge", {500, 0}, true},
                 {"left edge", {0, 400}, true},
                 {"bottom edge", {500, 767}, true},
                 {"right edge", {1023, 400}, true},
                 {"outside the window", {-1, -1}, false},
                 {"past the right", {1030, 400}, false},
                 {"above", {500, -20}, false},
                 {"below", {500, 800}, false}};
    for (const Case& c : cases) {
        SetUp();
        input_fake::mouse = c.at;
        CurrentView = 0;
        // The pitch and offset are recorded before ten ticks. Any change to either counts as a
        // move of the cab view.
        const double pitch = ViewPitch, offset = ViewOffsetX;
        for (int k = 0; k < 10; ++k) Tick({});
        EXPECT_EQ(ViewPitch != pitch || ViewOffsetX != offset, c.moves) << c.what << ", cab";

        // A 2000x1500 view at origin (-200, -200) is larger than the window on both axes. It can
        // therefore scroll from any edge, and any change of origin counts as a scroll.
        PanelViews.resize(2);
        PanelViewCount = 1;
        PanelViews[1].Width = 2000;
        PanelViews[1].Height = 1500;
        PanelViews[1].OriginX = PanelViews[1].OriginY = -200;
        CurrentView = 1;
        for (int k = 0; k < 3; ++k) Tick({});
        EXPECT_EQ(PanelViews[1].OriginX != -200 || PanelViews[1].OriginY != -200, c.moves)
            << c.what << ", panel view";
    }
}

} // namespace

// A click on a KLUB key is one tick held and the next released when its press and release
// come within a millisecond (the engine sees to that however long the frame): the tick
// that sees the button held presses the key under the pointer, on a shown panel only,
// and the KLUB takes it once the button is up.
TEST_F(InputTest, AClickOfOneTickPressesTheKlubKeyUnderIt) {
    struct Case {
        const char* what;
        int32_t x, y;
        uint8_t shown;
        uint8_t pressed;
    };
    for (const Case& c : {Case{"on the key", 700, 690, 1, 1}, Case{"beside it", 690, 690, 1, 0},
                          Case{"panel hidden", 700, 690, 0, 0}}) {
        // The KLUB is reset on each pass so the fixture's panel and key are always entry 1.
        SetUp();
        ResetKlub();
        // Slid out: its left edge at 674, the key at (695, 685).
        AddKlubPanelWithOneKey(c.shown, 350.0);
        CurrentView = 0;
        input_fake::mouse = {c.x, c.y};
        input_fake::left = true;
        // The first tick sees the button held over the key, and the second sees it released.
        Tick({});
        input_fake::left = false;
        Tick({});
        EXPECT_EQ(KlubButtons[1].Pressed, c.pressed) << c.what;
    }
    ResetKlub();
}
