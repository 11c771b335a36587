// The driver's keys, the crank of drive 157 and the cab desk's switch matrix, turned
// into positions of the ChS4 family's own controls.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/unit_io.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4/chs4_state.h"
#include "units/kit/node_access.h"

#include <algorithm>

using namespace kit;

namespace {

// Cab control ids shared by the matrix and keyboard paths below.
constexpr int32_t kController = 34021;
constexpr int32_t kReverser = 3401;
constexpr int32_t kMainSwitchHandle = 368;

// Reads false when the host gives no key query.
bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}
// A matrix input counts only when its entry is exactly 1. An index outside LptInputs reads as off.
bool In(int k) {
    return k >= 0 && k < static_cast<int>(LptInputs.size()) &&
           LptInputs[static_cast<size_t>(k)] == 1;
}

// Input 25 takes precedence over 26 for 608. Control 456 is inverted: it is 1 unless input 24 is
// set. Control 538 is written only on units with LptSwitch538.
void MatrixSwitches() {
    SetControl(458, In(8) ? 1 : 0);
    SetControl(536, In(10) ? 1 : 0);
    if (Chs4Unit->LptSwitch538) SetControl(538, In(35) ? 1 : 0);
    SetControl(608, In(25) ? 2 : In(26) ? 1 : 0);
    SetControl(456, In(24) ? 0 : 1);
}

} // namespace

// Inputs 35, 30 and 15 pick positions 5 to 9; for example, 35 with 15 gives 8. Any other
// combination of those three falls through to inputs 0, 2 and 4 for positions 2 to −2. A pattern
// matching neither table keeps the current position.
void Chs4MatrixController() {
    const bool a = In(35), b = In(30), c = In(15);
    int32_t p = Control(kController);
    if (a && !b && !c)
        p = 5;
    else if (!a && b && !c)
        p = 6;
    else if (!a && !b && c)
        p = 7;
    else if (a && !b && c)
        p = 8;
    else if (!a && b && c)
        p = 9;
    else {
        const bool x = In(0), y = In(2), z = In(4);
        if (!x && y && z)
            p = 0;
        else if (x && y && !z)
            p = 1;
        else if (x && y && z)
            p = 2;
        else if (!x && !y && !z)
            p = -1;
        else if (!x && !y && z)
            p = -2;
    }
    SetControl(kController, p);
}

// Does nothing while the reverser is at 1. Below position 5, with no lock, A gives 1, Q gives 2, D
// gives −1 and no key returns to 0; −2 stays put, and E forces −2. Shift+A steps up: from below 3
// it jumps to 5, then adds 1 up to 9. Shift+D steps down to 5, and from 5 or lower it drops to 0.
// Each Shift step sets a 10-tick lock.
void Chs4KeyboardController() {
    TCabControl* c = FindCabControl(kController);
    if (c == nullptr || Control(kReverser) == 1) return;
    const bool a = Held('A'), d = Held('D'), shift = Held(VK_SHIFT);
    if (c->RepeatLock == 0 && c->Position < 5) {
        if (a)
            c->Position = 1;
        else if (Held('Q'))
            c->Position = 2;
        else if (d)
            c->Position = -1;
        else if (c->Position != -2)
            c->Position = 0;
        if (Held('E')) c->Position = -2;
    }
    if (a && shift && c->RepeatLock == 0) {
        c->RepeatLock = 10;
        c->Position = c->Position < 3 ? 5 : static_cast<int8_t>(std::min(9, c->Position + 1));
    } else if (d && shift && c->RepeatLock == 0) {
        c->RepeatLock = 10;
        c->Position = c->Position > 5 ? static_cast<int8_t>(c->Position - 1) : 0;
    }
}

// Shift+P raises the handle up to 2 and P alone lowers it to 0; a click sound plays only when the
// handle actually moves. Position 2 does not hold: once the lock is clear and P is released, it
// falls back to 1.
void Chs4KeyboardMainSwitch() {
    TCabControl* c = FindCabControl(kMainSwitchHandle);
    if (c == nullptr) return;
    const bool p = Held('P');
    if (p && Held(VK_SHIFT) && c->RepeatLock == 0) {
        c->RepeatLock = 8;
        if (c->Position < 2) {
            ClickSound = 1;
            ++c->Position;
        }
    } else if (p && c->RepeatLock == 0) {
        c->RepeatLock = 8;
        if (c->Position > 0) {
            ClickSound = 1;
            --c->Position;
        }
    }
    if (c->RepeatLock == 0 && c->Position == 2 && !p) c->Position = 1;
}

// The reverser moves only when its lock is clear, node 3403 reads 1 and the controller stands at
// 0. W lowers and S raises the position, within 0 to 2.
void Chs4KeyboardReverser() {
    TCabControl* c = FindCabControl(kReverser);
    if (c == nullptr || c->RepeatLock != 0 || Minus(3403) != 1 || Control(kController) != 0) return;
    if (Held('W') && c->Position > 0) {
        --c->Position;
        c->RepeatLock = 8;
    } else if (Held('S') && c->Position < 2) {
        ++c->Position;
        c->RepeatLock = 8;
    }
}

// For multi-way switches, the earlier input wins; for example, 414 becomes 6 for input 13 even if
// 9 or 11 is also set. Inputs 34 and 36 encode the four positions 0 to 3 of control 331.
void Chs4MatrixDesk() {
    SetControl(396, In(18) ? 1 : 0);
    SetControl(402, In(28) ? 1 : 0);
    SetControl(420, In(12) ? 2 : In(16) ? 1 : 0);
    SetControl(418, In(29) ? 2 : In(27) ? 1 : 0);
    SetControl(414, In(13) ? 6 : In(9) ? 2 : In(11) ? 1 : 0);
    SetControl(1505, In(20) ? 1 : 0);
    SetControl(8192, In(14) ? 1 : 0);
    const bool a = In(34), b = In(36);
    SetControl(331, a && !b ? 1 : a && b ? 2 : !a && b ? 3 : 0);
}

// Each call moves the controller a quarter position and the servo 5 degrees. Only the servo angle
// wraps: 45 + 5 becomes 10, and 10 − 5 becomes 45. HandleRepeatDelay 10 blocks the next crank
// until it reads 0 again. The caller must have a section 0.
void Chs4Crank(int32_t& servo, int32_t direction) {
    HandleRepeatDelay = 10;
    LocoSections[0].ControllerPosition += 0.25f * static_cast<float>(direction);
    servo += 5 * direction;
    if (servo < 10) servo = 45;
    if (servo > 45) servo = 10;
}

void Chs4_Input() {
    const bool matrix = LptCabMode == 1;
    if (matrix) {
        MatrixSwitches();
        Chs4MatrixController();
    } else {
        Chs4KeyboardController();
    }
    // Node 340134 is closed while the controller stands at 5 or above, whichever path set it.
    SetClosed(340134, Control(kController) >= 5);
    const bool ctrl = Held(VK_CONTROL);
    // Ctrl+A and Ctrl+D hold 344 and 346 only while both keys are down.
    SetControl(344, ctrl && Held('A') ? 1 : 0);
    SetControl(346, ctrl && Held('D') ? 1 : 0);
    if (matrix) {
        SetControl(kMainSwitchHandle, In(1) ? 2 : In(5) ? 1 : 0);
        // With neither input 3 nor input 6 set, the reverser goes to 1.
        SetControl(kReverser, In(3) ? 0 : In(6) ? 2 : 1);
        Chs4MatrixDesk();
    } else {
        Chs4KeyboardMainSwitch();
        Chs4KeyboardReverser();
    }

    // The crank is worked only while the left button is down.
    if (IsLeftMouseButtonPressed == nullptr || !IsLeftMouseButtonPressed()) return;
    MorvanePoint mouse{0, 0};
    if (GetMousePos != nullptr) GetMousePos(&mouse);
    // Cranking by hand needs view 9, no pending delay and air cock 996 at 0. When the cock is at
    // 1, Chs4_Logic turns the servo from its valves instead. A section must also exist, because
    // Chs4Crank writes LocoSections[0].
    if (CurrentView == 9 && mouse.Y > 577 && mouse.Y < 657 && HandleRepeatDelay == 0 &&
        AirCockState(996) == 0 && LocoSectionCount >= 1) {
        if (mouse.X > 50 && mouse.X < 93)
            Chs4Crank(Chs4.ServoPosition, -1);
        else if (mouse.X > 93 && mouse.X < 136)
            Chs4Crank(Chs4.ServoPosition, +1);
    }
    // Opens both earth relay lamp nodes that Chs4PanelOps draws.
    if (Control(860) == 1) {
        SetClosed(860212, false);
        SetClosed(861212, false);
    }
}
