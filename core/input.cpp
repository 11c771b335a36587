/*
 * Turns each tick's keyboard, mouse and cab-desk (LPT) inputs into changes of the shared
 * simulation and view state. ProcessInput reads the modifiers, wheel and pointer once into a
 * TTickInput and counts down the repeat delays. It then runs the rows in a fixed order: instructor
 * keys, scheme pages and wheel, field of view, camera, scrolling, function keys, KLUB keys, panel
 * mouse, cab controls, the unit's input, cab walk, lean-out, wipers, valves and the Esc dialog.
 * Most one-shot actions share KeyRepeatDelay through TakeLock, so the first row to take it in a
 * tick blocks all the others until it runs out. The vigilance latches are set here and cleared by
 * VigilanceButtonsRead.
 */
#include "core/input.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/message_log.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "core/cab_input.h"
#include "core/klub_panels.h"
#include "core/lpt.h"
#include "core/net.h"
#include "core/panel_mouse.h"
#include "core/saved_state.h"
#include "core/screen_texts.h"
#include "core/second_step_parts.h"
#include "core/trip_record.h"
#include "equipment/brake_valves.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/scheme.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/dispatch.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/scenario.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/windscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Snapshot of the tick's modifiers, wheel and pointer, read once in ProcessInput so that every row
// sees the same values.
struct TTickInput {
    bool Shift = false, Ctrl = false;
    int32_t Wheel = 0; // one reading per tick
    int32_t MouseX = 0, MouseY = 0;
    // A pointer outside the window is at no edge: the edges look and scroll only while
    // it is inside.
    bool Inside = false;
};

// A missing engine callback counts as the button not held.
bool LeftHeld() {
    return IsLeftMouseButtonPressed != nullptr && IsLeftMouseButtonPressed();
}

bool RightHeld() {
    return IsRightMouseButtonPressed != nullptr && IsRightMouseButtonPressed();
}

// Without the engine's pointer query the pointer stays at 0,0 and counts as outside, so no edge
// looks or scrolls; inside means 0..ScreenWidth-1 and 0..ScreenHeight-1.
void ReadMouse(TTickInput& in) {
    if (GetMousePos == nullptr) return;
    MorvanePoint p{0, 0};
    GetMousePos(&p);
    in.MouseX = p.X;
    in.MouseY = p.Y;
    in.Inside = p.X >= 0 && p.Y >= 0 && p.X < ScreenWidth && p.Y < ScreenHeight;
}

// A one-shot action under the shared repeat lock.
bool TakeLock(int32_t ticks) {
    // KeyRepeatDelay is counted down once per tick in ProcessInput before the rows run. A lock of
    // 10 taken at tick t frees at tick t+10, and every other TakeLock in between fails, whatever
    // its key.
    if (KeyRepeatDelay != 0) return false;
    KeyRepeatDelay = ticks;
    return true;
}

// The cab view is view 0 with no scheme page over it; walking the cab works only there.
bool InCabView() {
    return CurrentView == 0 && CurrentSchemePage == 0;
}

// Only routes 1 and 2 have a track to look in. Segments are 1-based and must lie both within
// TrackSegmentCount and within the loaded vector.
const TTrackSegment* ActiveSegment(int32_t segment) {
    if (Route != 1 && Route != 2) return nullptr;
    const auto& track = Tracks[static_cast<size_t>(Route)];
    if (segment < 1 || segment > TrackSegmentCount || static_cast<size_t>(segment) >= track.size())
        return nullptr;
    return &track[static_cast<size_t>(segment)];
}

// Scripted troubles behind the train lose 10 s of their delay.
void FastForwardTroubles() {
    // Sceneries up to 3 run no scenario, so there are no scripted troubles to advance.
    if (scenery <= 3) return;
    const int count =
        std::min<int>(SceneryTroubleCount, static_cast<int>(SceneryTroubles.size()) - 1);
    // Troubles are 1-based. Behind means at or before the train: on route 1 triggers at lower
    // segments, otherwise at higher ones. Fired troubles and those already due are left alone, and
    // a delay of 7 becomes 0, not -3.
    for (int i = 1; i <= count; ++i) {
        TSceneryTrouble& t = SceneryTroubles[static_cast<size_t>(i)];
        const bool behind =
            Route == 1 ? t.TriggerSegment <= CurrentSegment : t.TriggerSegment >= CurrentSegment;
        if (behind && t.Fired == 0 && t.Delay > 0) t.Delay = std::max(0, t.Delay - 10);
    }
}

// A random fault candidate; the last one is drawn only when it is the only one.
void AddRandomFault(int16_t delay) {
    // Candidates are 1-based and capped by the array size; with none, no fault is added.
    const int32_t count = std::min<int32_t>(FaultCandidateCount, kMaxFaultCandidates);
    if (count < 1) return;
    const int32_t k = count == 1 ? 1 : 1 + Random(count - 1);
    const TFaultCandidate& c = FaultCandidates[static_cast<size_t>(k)];
    AddElementFault(c.NodeId, c.Mode, delay);
}

// A segment whose tag reads as a large number is a switch zone: the jump skips it.
bool IsSwitchZone(int32_t segment) {
    const TTrackSegment* s = ActiveSegment(segment);
    // The tag is read as an integer and its sign is ignored, so a tag reading -620 counts as a
    // switch zone as well as one reading 750.
    return s != nullptr && std::abs(ReadInt(s->Tag)) >= 500;
}

// Scheme page 0 means no page is shown. Pages are 1-based and bounded both by SchemePageCount and
// by the vector.
TSchemePage* ShownSchemePage() {
    if (CurrentSchemePage < 1 || CurrentSchemePage > SchemePageCount ||
        static_cast<size_t>(CurrentSchemePage) >= SchemePages.size())
        return nullptr;
    return &SchemePages[static_cast<size_t>(CurrentSchemePage)];
}

TPanelView* ShownPanelView() {
    if (CurrentView < 1 || CurrentView > PanelViewCount ||
        static_cast<size_t>(CurrentView) >= PanelViews.size())
        return nullptr;
    return &PanelViews[static_cast<size_t>(CurrentView)];
}

// Every page opens at zoom 1, so a page left zoomed in is shown whole again when cycled back to.
void ShowSchemePage(int32_t page) {
    CurrentSchemePage = page;
    if (TSchemePage* shown = ShownSchemePage()) shown->Zoom = 1.0f;
}

void InstructorRows(const TTickInput& in) {
    // Ctrl+Insert adds a fault at once; Insert alone, further down, adds one with a random delay.
    if (in.Ctrl && KeyHeld(VK_INSERT) && TakeLock(10)) AddRandomFault(0);
    // Ctrl+numpad plus/minus set GotoSegment one segment on or back. When that segment is a switch
    // zone the jump goes three instead, if the track reaches that far: at segment 40, with 41 a
    // switch zone and 100 segments, GotoSegment becomes 43.
    if (in.Ctrl && KeyHeld(VK_ADD) && TakeLock(5) && CurrentSegment < TrackSegmentCount) {
        GotoSegment = CurrentSegment + 1;
        if (IsSwitchZone(GotoSegment) && CurrentSegment + 3 <= TrackSegmentCount)
            GotoSegment = CurrentSegment + 3;
    }
    if (in.Ctrl && KeyHeld(VK_SUBTRACT) && TakeLock(5) && CurrentSegment > 0) {
        GotoSegment = CurrentSegment - 1;
        if (IsSwitchZone(GotoSegment) && CurrentSegment - 3 > 0) GotoSegment = CurrentSegment - 3;
    }
    if (!in.Ctrl && KeyHeld(VK_INSERT) && TakeLock(10))
        AddRandomFault(static_cast<int16_t>(Random(1200)));
}

void SchemeAndWheelRows(const TTickInput& in) {
    // F3 steps forward through the pages and after the last returns to the cab (0); F4 steps back
    // and from 0 goes to the last page.
    if (KeyHeld(VK_F3) && TakeLock(10))
        ShowSchemePage(CurrentSchemePage + 1 > SchemePageCount ? 0 : CurrentSchemePage + 1);
    if (KeyHeld(VK_F4) && TakeLock(10))
        ShowSchemePage(CurrentSchemePage - 1 < 0 ? SchemePageCount : CurrentSchemePage - 1);
    // Only a single notch counts: a wheel delta of 0, or of several notches in one tick, is
    // ignored.
    if (in.Wheel != -1 && in.Wheel != 1) return;
    if (!TakeLock(10)) return;
    TSchemePage* page = ShownSchemePage();
    // Ctrl+wheel moves the eye along ViewOffsetZ in 0.05 steps, kept near ±0.5. Without Ctrl,
    // wheel -1 widens the field of view up to 120 degrees or zooms a shown page out to about 1;
    // wheel +1 narrows the view to 20 degrees or zooms in without limit.
    if (in.Ctrl) {
        if (in.Wheel == -1 && ViewOffsetZ < 0.5) ViewOffsetZ += 0.05;
        if (in.Wheel == 1 && ViewOffsetZ > -0.5) ViewOffsetZ -= 0.05;
    } else if (in.Wheel == -1) {
        if (page == nullptr && FovTarget < 120.0) FovTarget += 5.0;
        if (page != nullptr && page->Zoom > 1.0f) page->Zoom -= 0.2f;
    } else {
        if (page == nullptr && FovTarget > 20.0) FovTarget -= 5.0;
        if (page != nullptr) page->Zoom += 0.2f;
    }
}

void FieldOfViewStep() {
    // Each tick covers 5/ProcessTicksPerSecond of the remaining gap, an exponential approach that
    // stops within 0.1 degree. At 50 ticks a second, Fov 60 heading for 65 moves to 60.5.
    if (std::fabs(Fov - FovTarget) <= 0.1) return;
    const double d = FovTarget - Fov;
    Fov += d * 5.0 / ProcessTicksPerSecond;
    // When that factor is above 2 the step lands further from the target than it started; Fov is
    // then set onto the target.
    if (std::fabs(FovTarget - Fov) > std::fabs(d)) Fov = FovTarget;
    if (SetViewAngle != nullptr) SetViewAngle(static_cast<float>(Fov));
}

void CameraModeRow() {
    if (!KeyHeld(VK_DIVIDE) || !TakeLock(10)) return;
    // Modes cycle 0, 1, 2, 0; mode 2 is skipped when there are no wagons.
    CameraMode = CameraMode + 1;
    if (CameraMode == 2 && WagonsAmount == 0) CameraMode = 0;
    if (CameraMode > 2) CameraMode = 0;
}

// 20 pixels a tick while the key is held or the cursor is near the edge; `low` and
// `high` bound how far the picture may move.
void ScrollAxis(int16_t& origin, bool towardLow, bool towardHigh, int32_t lowLimit) {
    // The bound is tested before the step, so a 20-pixel step can pass it by up to 19 pixels: an
    // origin of -10 scrolls to +10.
    if (towardLow && origin < 0) origin = static_cast<int16_t>(origin + 20);
    if (towardHigh && origin > lowLimit) origin = static_cast<int16_t>(origin - 20);
}

// A scheme page takes precedence over a panel view; with neither shown, nothing scrolls.
void ScrollRows(const TTickInput& in) {
    const int32_t sw = ScreenWidth, sh = ScreenHeight;
    const bool left = KeyHeld(VK_LEFT) || (in.Inside && in.MouseX < 10);
    const bool right = KeyHeld(VK_RIGHT) || (in.Inside && in.MouseX > sw - 10);
    const bool up = KeyHeld(VK_UP) || (in.Inside && in.MouseY < 10);
    const bool downKey = KeyHeld(VK_DOWN);
    const bool downEdge = in.Inside && in.MouseY > sh - 10;
    int32_t width = 0, height = 0;
    int16_t *x = nullptr, *y = nullptr;
    if (TSchemePage* page = ShownSchemePage()) {
        // A zoomed page scrolls over its scaled size: a 1000-pixel page at zoom 1.4 spans 1400
        // pixels.
        width = static_cast<int32_t>(std::lround(page->Width * page->Zoom));
        height = static_cast<int32_t>(std::lround(page->Height * page->Zoom));
        x = &page->X;
        y = &page->Y;
    } else if (TPanelView* view = ShownPanelView()) {
        width = view->Width;
        height = view->Height;
        x = &view->OriginX;
        y = &view->OriginY;
    } else {
        return;
    }
    // On a 1024-pixel screen a 1400-pixel picture may scroll left until its origin is about 1024 +
    // 10 - 1400 = -366. Scrolling back only returns toward origin 0.
    ScrollAxis(*x, left, right, sw + 10 - width);
    ScrollAxis(*y, up, false, 0);
    // The down key may scroll 10 pixels further than the pointer at the bottom edge.
    ScrollAxis(*y, false, downKey, sh + 20 - height);
    ScrollAxis(*y, false, downEdge, sh + 10 - height);
}

// The safety devices read the vigilance buttons in job B, every fourth tick. A press that
// begins and ends between two of their readings (a quick tap, or a press and release that
// a slow frame hands over together) stays pressed for them until they have read it.
struct TVigilancePress {
    bool WasHeld = false, Unread = false;
};
TVigilancePress vigilancePresses[2];

// Returns 1 while the button is held, and after release until Unread is cleared. Only the edge
// from released to held sets Unread, so holding the button does not set it again. Pressed at tick
// 1 and released at tick 2, the button still reads 1 at tick 4.
int32_t Pressed(TVigilancePress& press, bool held) {
    if (held && !press.WasHeld) press.Unread = true;
    press.WasHeld = held;
    return held || press.Unread ? 1 : 0;
}

void FunctionKeyRows() {
    // F5 has no delay of its own: it clears the obstacle on every tick while held and
    // FunctionKeyDelay is 0. F6 shows the cab model and Ctrl+F6 hides it; F7 takes the cab off the
    // LPT desk.
    if (KeyHeld(VK_F5) && FunctionKeyDelay == 0 && !MultiPlayer) RemoveObstacle();
    if (KeyHeld(VK_F6)) CabModelShown = KeyHeld(VK_CONTROL) ? 0 : 1;
    if (KeyHeld(VK_F7)) LptCabMode = 0;
    // F1, F2 and F9 form one chain: only one of them acts in a tick, and the last branch counts
    // the 10-tick delay down before any of them can act again.
    if (FunctionKeyDelay == 0 && KeyHeld(VK_F1)) {
        FunctionKeyDelay = 10;
        // Over the briefing F1 sends it on to the timetable and brings the panel, which
        // would otherwise cover its lines.
        if (BriefingShown()) {
            TextPage = 2;
            InfoPanelShown = 1;
        } else {
            InfoPanelShown = InfoPanelShown ? 0 : 1;
        }
    } else if (FunctionKeyDelay == 0 && KeyHeld(VK_F2)) {
        FunctionKeyDelay = 10;
        TextPage = static_cast<uint8_t>(TextPage + 1);
        // Page 2 exists only with a scenario, so without one F2 cycles between pages 0 and 1.
        if (TextPage > 2 || (TextPage == 2 && scenery <= 3)) TextPage = 0;
    } else if (FunctionKeyDelay == 0 && KeyHeld(VK_F9)) {
        FunctionKeyDelay = 10;
        DebugInfoShown = DebugInfoShown ? 0 : 1;
    } else if (FunctionKeyDelay > 0) {
        --FunctionKeyDelay;
    }
    // With the LPT desk in mode 1, its inputs 22 and 33 give the buttons directly, without the
    // latch.
    if (LptCabMode != 1) {
        VigilanceButton = Pressed(vigilancePresses[0], KeyHeld('Z'));
        VigilanceButton2 = Pressed(vigilancePresses[1], KeyHeld('M'));
    } else {
        VigilanceButton = LptInputs[22] == 1 ? 1 : 0;
        VigilanceButton2 = LptInputs[33] == 1 ? 1 : 0;
    }
}

// After a walk step by the cursor: the viewer faces the rear in the machine room.
void FacingRule() {
    // At ViewOffsetX of 2.5 or more, or -1.3 or less, the viewer faces backwards (180 degrees); in
    // between, forwards.
    ViewYaw = ViewOffsetX >= 2.5 || ViewOffsetX <= -1.3 ? 180.0 : 0.0;
}

void CabWalkRows(const TTickInput& in) {
    if (!InCabView()) return;
    // The arrow keys walk the eye 0.05 per step within -11.1..12.2, or turn it 2 degrees with
    // Shift, and leave the facing as it is.
    if (KeyHeld(VK_LEFT) && ViewOffsetX < 12.2 && TakeLock(2)) {
        if (in.Shift)
            ViewYaw -= 2.0;
        else
            ViewOffsetX += 0.05;
    }
    if (KeyHeld(VK_RIGHT) && ViewOffsetX > -11.1 && TakeLock(2)) {
        if (in.Shift)
            ViewYaw += 2.0;
        else
            ViewOffsetX -= 0.05;
    }
    // Shift+Up and Shift+Down raise and lower the eye by 0.1; Down alone returns it to its default
    // place, facing forwards.
    if (in.Shift && !in.Ctrl && KeyHeld(VK_UP) && TakeLock(10)) CabEyeY += 0.1;
    if (in.Shift && KeyHeld(VK_DOWN) && TakeLock(10)) CabEyeY -= 0.1;
    if (!in.Shift && KeyHeld(VK_DOWN) && TakeLock(10)) {
        ViewOffsetX = DefaultViewOffsetX;
        ViewYaw = 0.0;
    }
    const int32_t sw = ScreenWidth, sh = ScreenHeight;
    // Within 2 pixels of a side the eye walks or turns on every tick, with no lock. Walking by
    // cursor stops at 2.7 and -1.5, short of the ends the keys reach, and the right edge does not
    // walk while a KLUB panel is hovered.
    if (in.Inside && in.MouseX < 2) {
        if (in.Shift) {
            ViewYaw -= 2.0;
        } else if (ViewOffsetX < 2.7) {
            ViewOffsetX += 0.05;
            FacingRule();
        }
    }
    if (in.Inside && in.MouseX > sw - 2) {
        if (in.Shift) {
            ViewYaw += 2.0;
        } else if (ViewOffsetX > -1.5 && HoveredKlubPanel == 0) {
            ViewOffsetX -= 0.05;
            FacingRule();
        }
    }
    // A left click outside a KLUB panel restores the default view and field of view and moves text
    // page 1 on to 2. ViewOffsetZ is kept unless it is above 2.
    if (LeftHeld() && HoveredKlubPanel == 0) {
        ViewOffsetX = DefaultViewOffsetX;
        ViewPitch = DefaultViewPitch;
        ViewYaw = 0.0;
        ViewOffsetY = 0.0;
        if (ViewOffsetZ > 2.0) ViewOffsetZ = 0.0;
        FovTarget = kStartFov;
        if (TextPage == 1) TextPage = 2;
    }
    // The top and bottom 2-pixel edges change the pitch by 1 degree a tick, with no limit here.
    if (in.Inside && in.MouseY < 2) ViewPitch += 1.0;
    if (in.Inside && in.MouseY > sh - 2) ViewPitch -= 1.0;
}

void LeanOutRows() {
    // View -1 is the lean-out view, held still while the Esc dialog is up. The eye is pinned at X
    // -2.5 and Z 2.25, and only Y moves with the arrows.
    if (CurrentView != -1 || EscDialog != 0) return;
    if (KeyHeld(VK_LEFT) && TakeLock(2)) ViewOffsetY += 0.05;
    if (KeyHeld(VK_RIGHT) && TakeLock(2)) ViewOffsetY -= 0.05;
    ViewOffsetX = -2.5;
    ViewOffsetZ = 2.25;
    // Above a speed of 10 the lean-out ends and the view returns to the cab with zero offsets.
    if (TrainSpeed > 10.0) {
        CurrentView = 0;
        ViewOffsetX = ViewOffsetY = ViewOffsetZ = 0.0;
    }
}

void WiperRows(const TTickInput& in) {
    // Wiper speeds are 0, ±3 and ±6. Shift moves one step away from 0, and from 0 goes to +3;
    // without Shift the speed moves one step back toward 0.
    if (!KeyHeld(VK_BACK) || !TakeLock(10)) return;
    if (in.Shift) {
        if (WiperSpeed >= 0.0f && WiperSpeed < 6.0f)
            WiperSpeed += 3.0f;
        else if (WiperSpeed < 0.0f && WiperSpeed > -6.0f)
            WiperSpeed -= 3.0f;
    } else if (WiperSpeed > 0.0f) {
        WiperSpeed -= 3.0f;
    } else if (WiperSpeed < 0.0f) {
        WiperSpeed += 3.0f;
    }
}

void KeyboardValveRows() {
    // The locomotive valve runs -1..4 on ] and [. Position -1 lasts only while [ is held and drops
    // to 0 on release. With the menu key held, the keys below pick 0..4 directly.
    if (KeyHeld(VK_OEM_6) && LocoValvePosition < 4 && KeyRepeatDelay == 0) {
        ++LocoValvePosition;
        KeyRepeatDelay = 7;
    } else if (KeyHeld(VK_OEM_4) && LocoValvePosition > -1 && KeyRepeatDelay == 0) {
        --LocoValvePosition;
        KeyRepeatDelay = 7;
    }
    if (!KeyHeld(VK_OEM_4) && LocoValvePosition == -1) LocoValvePosition = 0;
    if (KeyHeld(VK_APPS)) {
        const int32_t locoKeys[] = {'0', VK_OEM_MINUS, VK_OEM_PLUS, VK_OEM_5, VK_BACK};
        for (int32_t p = 0; p < 5; ++p)
            if (KeyHeld(locoKeys[p])) LocoValvePosition = p;
    }
    // The driver's valve runs 0..6 on ' and ;. With the menu key held, 1, 2, 3, 4, 7, 8 and 9 pick
    // positions 0 to 6 in that order.
    if (KeyHeld(VK_OEM_7) && DriverValvePosition < 6 && KeyRepeatDelay == 0) {
        ++DriverValvePosition;
        KeyRepeatDelay = 8;
    } else if (KeyHeld(VK_OEM_1) && DriverValvePosition > 0 && KeyRepeatDelay == 0) {
        --DriverValvePosition;
        KeyRepeatDelay = 8;
    }
    if (KeyHeld(VK_APPS)) {
        const int32_t driverKeys[] = {'1', '2', '3', '4', '7', '8', '9'};
        for (int32_t p = 0; p < 7; ++p)
            if (KeyHeld(driverKeys[p])) DriverValvePosition = p;
    }
}

// The cab desk's valve switches stand in for the keys.
void HardwareValveRows() {
    // Input 32 puts the locomotive valve at 0, otherwise at 4. For the driver's valve the first
    // active input in the order 17, 19, 21, 23, 7 wins, giving 0, 1, 2, 5, 6. With none active it
    // is 3, or 4 when input 39 is set.
    LocoValvePosition = LptInputs[32] == 1 ? 0 : 4;
    if (LptInputs[17] == 1)
        DriverValvePosition = 0;
    else if (LptInputs[19] == 1)
        DriverValvePosition = 1;
    else if (LptInputs[21] == 1)
        DriverValvePosition = 2;
    else if (LptInputs[23] == 1)
        DriverValvePosition = 5;
    else if (LptInputs[7] == 1)
        DriverValvePosition = 6;
    else
        DriverValvePosition = 3;
    if (DriverValvePosition == 3 && LptInputs[39] == 1) DriverValvePosition = 4;
}

// The save has no scenario to come back to without one.
void SaveButton() {
    // With a scenario, state 3 makes ProcessInput save on this tick; without one, message 82 is
    // shown instead.
    if (scenery > 3) {
        EscDialog = 3;
        return;
    }
    MessageText = LangText(82);
    MessageTimer = 255;
    MessageScale = 1.0;
}

void EscDialogRows(const TTickInput& in) {
    // Esc opens the dialog (1) from state 0 and closes it to 0 from any other state.
    if (KeyHeld(VK_ESCAPE) && TakeLock(10)) EscDialog = EscDialog == 0 ? 1 : 0;
    if (EscDialog != 1) return;
    // Inside the dialog, Enter asks to quit (2) and a right click closes it. A left click picks a
    // button: 1 quits, 2 saves, 3 closes.
    if (KeyHeld(VK_RETURN)) EscDialog = 2;
    if (EscDialog == 1 && RightHeld()) EscDialog = 0;
    if (EscDialog == 1 && LeftHeld()) {
        switch (EscDialogButtonAt(EscDialogBox(), in.MouseX, in.MouseY)) {
        case 1:
            EscDialog = 2;
            break;
        case 2:
            SaveButton();
            break;
        case 3:
            EscDialog = 0;
            break;
        default:
            break;
        }
    }
}

} // namespace

TEscDialogBox EscDialogBox() {
    TEscDialogBox box;
    // The box takes its size from common texture 22 when that is loaded; otherwise TEscDialogBox's
    // own width and height stand. It is centred on the screen.
    if (CommonTextures.size() > 22 && GetTextureInfo != nullptr) {
        MorvaneTextureInfo info{};
        GetTextureInfo(&info, CommonTextures[22]);
        box.Width = info.Width;
        box.Height = info.Height;
    }
    box.X0 = static_cast<int32_t>(std::nearbyint(ScreenWidth / 2.0 - box.Width / 2.0));
    box.Y0 = static_cast<int32_t>(std::nearbyint(ScreenHeight / 2.0 - box.Height / 2.0));
    return box;
}

int32_t EscDialogButtonAt(const TEscDialogBox& box, int32_t mx, int32_t my) {
    // The buttons sit in one row with exclusive bounds, so each hit area is 43 pixels across. With
    // X0 at 100, a click at x 170 and y Y0+60 gives button 1.
    if (!(my > box.Y0 + 40 && my < box.Y0 + 84)) return 0;
    if (mx > box.X0 + 57 && mx < box.X0 + 101) return 1;
    if (mx > box.X0 + 136 && mx < box.X0 + 180) return 2;
    if (mx > box.X0 + 215 && mx < box.X0 + 259) return 3;
    return 0;
}

// Clears the crash, derailment and obstacle, then brings the line voltage, pantographs and brakes
// back to running values.
void RemoveObstacle() {
    CrashLevel = 0.0f;
    TailDerailed = 0;
    ObstacleX = ObstacleY = 0.0;
    ObstacleSegment = 0;
    const auto& track1 = Tracks[1];
    if (CurrentSegment >= 1 && static_cast<size_t>(CurrentSegment) < track1.size()) {
        const uint8_t kind = track1[static_cast<size_t>(CurrentSegment)].Catenary;
        // The catenary kind under the train on track 1 sets the voltage: kinds 1 and 25 give 27.5,
        // kind 3 gives 3.3, and any other kind keeps the current value.
        if (kind == 1 || kind == 25) LineVoltage = 27.5;
        if (kind == 3) LineVoltage = 3.3;
    }
    // Objects of these four types are lowered by 20 in Z on each call.
    for (TSceneryObject& object : SceneryObjects)
        if (object.TypeName == "bad_track" || object.TypeName == "prep_wagon" ||
            object.TypeName == "puteez" || object.TypeName == "kamaz")
            object.Z -= 20.0f;
    const int sections = std::min<int>(LocoSectionCount, kMaxLocoSections);
    for (int s = 0; s < sections; ++s) {
        TLocoSection& section = LocoSections[static_cast<size_t>(s)];
        for (int p = 0; p < 2; ++p) {
            // Only a pantograph target of -1 is set back to 0; every run distance is reset.
            if (section.PantographTarget[p] == -1.0) section.PantographTarget[p] = 0.0;
            section.PantographRunDistance[p] = 0.0f;
        }
        // Each section's brake pipe, auxiliary reservoir and chamber B are recharged to
        // ChargingPressure.
        section.BrakeUnit.BrakePipe.Pressure = ChargingPressure;
        section.BrakeUnit.AuxReservoir.Pressure = ChargingPressure;
        section.BrakeUnit.ChamberB.Pressure = ChargingPressure;
    }
    if (EventOn(kEventRunawayWagons)) SetEventState(kEventRunawayWagons, 0);
    CabHeading = LeadSection().Heading;
}

void ProcessInput() {
    TTickInput in;
    in.Shift = KeyHeld(VK_SHIFT);
    in.Ctrl = KeyHeld(VK_CONTROL);
    in.Wheel = MouseWheelDelta != nullptr ? MouseWheelDelta() : 0;
    ReadMouse(in);

    // Ctrl+Up advances the clock 10 s on each tick it is held, and the scripted troubles behind
    // the train advance with it.
    if (in.Ctrl && KeyHeld(VK_UP)) {
        ClockSeconds += 10.0;
        FastForwardTroubles();
    }
    // EptOffHeld follows the / key on every tick. L closes the brake valve cock (0) and Shift+L
    // opens it (1); F8 turns face culling on with Shift and off without.
    EptOffHeld = KeyHeld(VK_OEM_2) ? 1 : 0;
    if (BrakeValveCockId > 0 && KeyHeld('L'))
        if (TAirCock* cock = FindAirCock(BrakeValveCockId)) cock->State = in.Shift ? 1 : 0;
    if (KeyHeld(VK_F8)) CullFaceOn = in.Shift ? 1 : 0;
    if (KeyRepeatDelay > 0) --KeyRepeatDelay;
    if (HandleRepeatDelay > 0) --HandleRepeatDelay;

    InstructorRows(in);
    SchemeAndWheelRows(in);
    FieldOfViewStep();
    CameraModeRow();
    ScrollRows(in);
    FunctionKeyRows();

    // The KLUB keys are read only in view 0 while the left button is held, and before the panel
    // mouse.
    if (CurrentView == 0 && LeftHeld()) PressKlubKeys(in.MouseX, in.MouseY);
    ProcessPanelMouse();
    ProcessCabControls();
    UnitInput();

    CabWalkRows(in);
    LeanOutRows();
    WiperRows(in);
    // The valves follow the keyboard unless the LPT desk is in mode 1. Either way, the valve mode
    // is then derived from the position just set.
    if (LptCabMode != 1)
        KeyboardValveRows();
    else
        HardwareValveRows();
    DriverValveMode = DriverValveModeOf(DriverValvePosition);
    EscDialogRows(in);
    if (EscDialog == 3) SaveState();
    // Tab adds 500 to the trip distance offset and asks for a trip line.
    if (KeyHeld(VK_TAB) && TakeLock(10)) {
        TripDistanceOffset += 500;
        TripLinePending = 1;
    }
    if (KeyHeld(VK_F11) && MultiPlayer && TakeLock(10)) NetConnect();
    // Quit runs last, after all of the tick's other input has been applied.
    if (EscDialog == 2 && QuitEngine != nullptr) QuitEngine();
}

void VigilanceButtonsRead() {
    // Releases every latch. A button still held keeps reading 1 through its held state.
    for (TVigilancePress& press : vigilancePresses) press.Unread = false;
}

void ResetInput() {
    // WasHeld is cleared too, so a key held across a reset counts as a new press.
    Fov = FovTarget = kStartFov;
    for (TVigilancePress& press : vigilancePresses) press = {};
}

// Without the engine's key query, every key reads as released.
bool KeyHeld(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}
