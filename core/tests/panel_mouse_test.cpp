// Clicks on a fixture panel view: hit boxes are strict, doors leave a strip to close
// them by, views open from their parent's rectangle, switches step by their
// capabilities, jumpers are drawn between terminals, and a right click goes up a view.
#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/common_controls.h"
#include "core/panel_mouse.h"
#include "core/tests/input_fake.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"

#include <gtest/gtest.h>

namespace {

// Picture handles used only as keys; each gets its size in input_fake::sizes below.
constexpr int32_t kSwitchPicture = 31, kControlPicture = 32, kJumperIcon = 33, kRemoveIcon = 34;

// Each test starts from reset globals on a 1024 x 768 screen with views 1 and 2 and three circuit
// nodes; TearDown resets the circuit and equipment state again.
class PanelMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        input_fake::Install();
        ResetSimState();
        ResetSettings();
        ResetDriverInput();
        ResetPanelMouse();
        ResetCircuit();
        ResetPanelRegistries();
        ResetCabControls();
        ResetPneumatics();
        ScreenWidth = 1024;
        ScreenHeight = 768;
        // View 1, the plan, at (100, 50), 600 x 400; view 2 opens from (500, 300)-(560,
        // 340) on it and sits at (0, 0), 300 x 200.
        PanelViews.resize(3);
        // Views count from 1, so slot 0 stays unused; CurrentView 0 is the 3-D cab and -1 leaning
        // out, as the navigation test expects.
        PanelViewCount = 2;
        PanelViews[1].OriginX = 100;
        PanelViews[1].OriginY = 50;
        PanelViews[1].Width = 600;
        PanelViews[1].Height = 400;
        // X1..Y2 is view 2's opening area in view 1's coordinates; the screen point (630, 370) is
        // (530, 320) there, inside it.
        PanelViews[2].Kind = 1;
        PanelViews[2].X1 = 500;
        PanelViews[2].Y1 = 300;
        PanelViews[2].X2 = 560;
        PanelViews[2].Y2 = 340;
        PanelViews[2].Width = 300;
        PanelViews[2].Height = 200;
        CommonTextures.assign(10, 0);
        CommonTextures[5] = kJumperIcon;
        CommonTextures[6] = kRemoveIcon;
        // These sizes set the hit boxes: a switch is 20 x 10 at scale 1, a cab control or ventil
        // 16 x 16.
        input_fake::sizes[kSwitchPicture] = {20, 10};
        input_fake::sizes[kControlPicture] = {16, 16};
        input_fake::sizes[kJumperIcon] = {32, 32};
        input_fake::sizes[kRemoveIcon] = {32, 32};
        // Node 500 serves the switches, relay 1 and terminal 1; node 600 serves the door contact,
        // relay 2 and terminal 2.
        AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(500, 500, 0, 0, 0, 0, 0, 0);
        AddCircuitNode(600, 600, 0, 1, 0, 0, 0, 0);
    }
    void TearDown() override {
        input_fake::Remove();
        ResetCircuit();
        ResetPanelRegistries();
        ResetCabControls();
        ResetPneumatics();
    }
    // KeyRepeatDelay is zeroed first because a click leaves a 10-tick lock that would swallow a
    // click right after it.
    static void ClickAt(int32_t x, int32_t y) {
        input_fake::mouse = {x, y};
        input_fake::left = true;
        KeyRepeatDelay = 0;
        ProcessPanelMouse();
        input_fake::left = false;
        ProcessPanelMouse();
    }
};

// Offsets join the view origin unscaled while the size is scaled: x runs from 100 + 5 = 105 to 105
// + 20 * 2 = 145, and any point on an edge misses.
TEST_F(PanelMouseTest, PictureHitBoxesAreStrict) {
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // A 20 x 10 picture at (5, 5) scaled by 2 on a view at (100, 50): 105..145, 55..75.
    for (const Case& c : {Case{106, 56, true}, Case{105, 60, false}, Case{145, 60, false},
                          Case{144, 74, true}, Case{120, 75, false}, Case{120, 55, false}})
        EXPECT_EQ(PictureHit(kSwitchPicture, 5, 5, 2.0f, 100, 50, c.x, c.y), c.hit)
            << c.x << "," << c.y;
    EXPECT_FALSE(PictureHit(0, 0, 0, 1.0f, 0, 0, 0, 0)) << "no picture, nothing to hit";
}

TEST_F(PanelMouseTest, ViewsOpenFromTheirParentAndCloseOutsideTheirPicture) {
    CurrentView = 1;
    ClickAt(100 + 530, 50 + 320);
    EXPECT_EQ(CurrentView, 2);
    ClickAt(250, 150); // inside view 2's 300 x 200 picture
    EXPECT_EQ(CurrentView, 2);
    // View 2 sits at (0, 0) and is 300 wide, so x = 350 is past its picture.
    ClickAt(350, 150);
    EXPECT_EQ(CurrentView, 1) << "a click outside the picture goes back to the parent";
    PlanCabZone = {200, 100, 260, 160};
    // (330, 180) is (230, 130) on the plan, inside the cab zone 200..260 by 100..160.
    ClickAt(100 + 230, 50 + 130);
    EXPECT_EQ(CurrentView, 0) << "the plan's cab leads back to the 3-D cab";
    CurrentView = 1;
    PlanLeanOutZone = {300, 100, 320, 160};
    // The click is refused at speed 20 and taken at 5; these cases don't fix where the limit lies
    // between them.
    TrainSpeed = 20.0;
    ClickAt(100 + 310, 50 + 130);
    EXPECT_EQ(CurrentView, 1) << "no leaning out at speed";
    TrainSpeed = 5.0;
    ClickAt(100 + 310, 50 + 130);
    EXPECT_EQ(CurrentView, -1);
}

TEST_F(PanelMouseTest, DoorsToggleAndWorkTheirInterlock) {
    PanelDoors.resize(2);
    PanelDoorCount = 1;
    PanelDoors[1] = {0, 1, 1, 100, 100, 200, 200, 600, 1}; // sliding, closed
    CurrentView = 1;
    ClickAt(100 + 150, 50 + 150);
    EXPECT_EQ(PanelDoors[1].State, 0);
    EXPECT_EQ(CircuitNodeById(600).Closed, 0) << "an open cover opens its contact";
    ClickAt(100 + 150, 50 + 150);
    EXPECT_EQ(PanelDoors[1].State, 0) << "an open sliding door is closed by its right strip";
    // x = 190, 10 short of the door's right edge at 200, is in that strip; closing the door closes
    // node 600 again.
    ClickAt(100 + 190, 50 + 150);
    EXPECT_EQ(PanelDoors[1].State, 1);
    EXPECT_EQ(CircuitNodeById(600).Closed, 1);
}

TEST_F(PanelMouseTest, SwitchesStepByTheirCapabilitiesAndCabControlsByClick) {
    PanelSwitches.resize(3);
    PanelSwitchCount = 2;
    TPanelSwitch both;
    both.NodeId = 500;
    both.View = 1;
    both.HasOn = both.HasOff = 1;
    for (uint16_t& t : both.Textures) t = kSwitchPicture;
    both.X = 10;
    both.Y = 10;
    both.Scale = 1.0f;
    // The reset copy has neither position to step to; ClosesNode makes its click close node 500
    // instead, and its State stays 0.
    TPanelSwitch reset = both;
    reset.HasOn = reset.HasOff = 0;
    reset.ClosesNode = 1;
    reset.X = 100;
    PanelSwitches[1] = both;
    PanelSwitches[2] = reset;
    CurrentView = 1;
    // (15, 15) on view 1 is inside the 20 x 10 picture at (10, 10); with both positions the switch
    // steps 1, 2 and back to 0.
    for (int8_t expected : {1, 2, 0}) {
        ClickAt(100 + 15, 50 + 15);
        EXPECT_EQ(PanelSwitches[1].State, expected);
    }
    EXPECT_EQ(CircuitNodeById(500).ClickMuted, 1);
    ClickAt(100 + 105, 50 + 15);
    EXPECT_EQ(CircuitNodeById(500).Closed, 1) << "a reset push closes its node";
    EXPECT_EQ(PanelSwitches[2].State, 0);

    AddCabControl(1, 0, 0, 2, 1, 200, 100, 1.0f);
    for (uint16_t& t : CabControls[1].Textures) t = kControlPicture;
    for (int8_t expected : {1, 2, 0}) {
        ClickAt(100 + 205, 50 + 105);
        EXPECT_EQ(CabControls[1].Position, expected);
    }
    // A held button clicks once: the click lock rests for 10 ticks.
    input_fake::mouse = {100 + 205, 50 + 105};
    input_fake::left = true;
    KeyRepeatDelay = 0;
    // The loop counts KeyRepeatDelay down as the tick would; five ticks stay inside the lock, so
    // the held button steps Position once.
    for (int t = 0; t < 5; ++t) {
        ProcessPanelMouse();
        if (KeyRepeatDelay > 0) --KeyRepeatDelay;
    }
    EXPECT_EQ(CabControls[1].Position, 1);
}

TEST_F(PanelMouseTest, JumpersJoinTerminalsAndTheRemoveToolFindsTheirView) {
    Terminals.resize(3);
    TerminalCount = 2;
    Terminals[1] = {20, 20, 500, 7, 1};
    Terminals[2] = {80, 20, 600, 7, 1};
    CurrentView = 1;
    ClickAt(10, 10); // the jumper icon at the top left
    EXPECT_EQ(JumperTool, 1);
    // Pressing two pixels off terminal 1 at (20, 20) starts the wire; the jumper is counted on the
    // press, before its other end is known.
    input_fake::mouse = {100 + 22, 50 + 18};
    input_fake::left = true;
    ProcessPanelMouse();
    EXPECT_EQ(JumperTool, 2);
    EXPECT_EQ(JumperCount, 1);
    input_fake::mouse = {100 + 87, 50 + 20};
    input_fake::left = false;
    ProcessPanelMouse();
    EXPECT_EQ(JumperTool, 0);
    EXPECT_EQ(Jumpers[1].A, 1);
    EXPECT_EQ(Jumpers[1].B, 2);

    // Let go over empty space: the unfinished wire is dropped.
    ClickAt(10, 10);
    input_fake::mouse = {100 + 20, 50 + 20};
    input_fake::left = true;
    ProcessPanelMouse();
    input_fake::mouse = {100 + 300, 50 + 200};
    input_fake::left = false;
    ProcessPanelMouse();
    EXPECT_EQ(JumperCount, 1);

    // The remove tool on another view first shows the newest jumper's view.
    CurrentView = 2;
    // (40, 10) is in the remove icon; once view 1 is shown, a second click removes jumper 1 and
    // clears its A end.
    ClickAt(40, 10);
    EXPECT_EQ(CurrentView, 1);
    EXPECT_EQ(JumperCount, 1);
    ClickAt(40, 10);
    EXPECT_EQ(JumperCount, 0);
    EXPECT_EQ(Jumpers[1].A, 0);
}

TEST_F(PanelMouseTest, RightClickGoesUpAndRightDragLooks) {
    auto right = [](int32_t x, int32_t y, bool held) {
        input_fake::mouse = {x, y};
        input_fake::right = held;
        ProcessPanelMouse();
    };
    // With scheme page 3 open, the first right click closes the page and lands on view 1.
    CurrentSchemePage = 3;
    right(500, 400, true);
    right(502, 398, true);
    right(502, 398, false);
    EXPECT_EQ(CurrentView, 1) << "a 2-pixel drag is still a click";
    EXPECT_EQ(CurrentSchemePage, 0);
    right(500, 400, true);
    right(500, 400, false);
    EXPECT_EQ(CurrentView, 0) << "up from the plan to its parent, the cab";
    ViewYaw = 10.0;
    ViewPitch = 0.0;
    // A move of (3, -10) turns yaw by +3 and pitch by +10: one unit per pixel, with pitch rising
    // as the mouse goes up.
    right(500, 400, true);
    right(503, 390, true);
    right(503, 390, false);
    EXPECT_EQ(CurrentView, 0) << "3 pixels only turn the view";
    EXPECT_EQ(ViewYaw, 13.0);
    EXPECT_EQ(ViewPitch, 10.0);
}

TEST_F(PanelMouseTest, VentilsAreHeldOrLatchedByTheMouse) {
    CommonTextures[9] = kControlPicture;
    Ventils.resize(2);
    VentilCount = 1;
    Ventils[1].View = 1;
    Ventils[1].X = 10;
    Ventils[1].Y = 10;
    Ventils[1].Scale = 1.0f;
    CurrentView = 1;
    // (15, 15) is inside the 16 x 16 ventil picture at (10, 10); holding gives Override 1 and
    // releasing gives 0, while a click with Ctrl leaves 2.
    input_fake::mouse = {100 + 15, 50 + 15};
    input_fake::left = true;
    ProcessPanelMouse();
    EXPECT_EQ(Ventils[1].Override, 1);
    input_fake::left = false;
    ProcessPanelMouse();
    EXPECT_EQ(Ventils[1].Override, 0);
    input_fake::keys = {VK_CONTROL};
    input_fake::left = true;
    ProcessPanelMouse();
    input_fake::left = false;
    ProcessPanelMouse();
    EXPECT_EQ(Ventils[1].Override, 2) << "Ctrl latches it";
}

TEST_F(PanelMouseTest, RelaysAreTakenByHandOnlyBeforeTheyPullIn) {
    PanelRelays.resize(3);
    PanelRelayCount = 2;
    PanelRelays[1] = {500, 10, 10, 0, 1, 0, 1, kRelayPlain, 1.0f, 0};
    PanelRelays[2] = {600, 200, 10, 0, 1, 45, 1, kRelayPlain, 1.0f, 0};
    CurrentView = 1;
    input_fake::left = true;
    input_fake::mouse = {100 + 20, 50 + 20};
    // ClickPanelRelays reads the held left button and the mouse itself, with no ProcessPanelMouse
    // call; a hand on relay 1, still at rest, closes its contact and node 500.
    ClickPanelRelays();
    EXPECT_EQ(PanelRelays[1].ContactClosed, 1);
    EXPECT_EQ(CircuitNodeById(500).Closed, 1);
    input_fake::mouse = {100 + 220, 50 + 20};
    ClickPanelRelays();
    EXPECT_EQ(PanelRelays[2].ContactClosed, 0) << "travel 45: already pulled in";
    EXPECT_EQ(PanelRelays[2].Travel, 43) << "no current: the armature falls back each step";
}

} // namespace
