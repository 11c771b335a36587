// The driver's keys, the servo crank and the cab desk's switch matrix, turned into
// positions of the ChS4T's controls. The controller, main switch handle, reverser and
// desk switches work as on the ChS4.
#include "base/driver_input.h"
#include "base/lpt_inputs.h"
#include "base/morvane_header.h"
#include "base/unit_io.h"
#include "equipment/cab_controls.h"
#include "equipment/pneumatic.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4t/chs4t_state.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"

using namespace kit;

namespace {

constexpr int32_t kVkControl = 0x11, kVkComma = 0xBC, kVkPeriod = 0xBE;
constexpr int32_t kController = 34021, kMainSwitchHandle = 368, kReverser = 3401;

bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}
bool In(int k) {
    return k >= 0 && k < static_cast<int>(LptInputs.size()) &&
           LptInputs[static_cast<size_t>(k)] == 1;
}

// The rheostat handle: comma one down, full stop one up; 2 holds only while pressed.
void Handle324() {
    TCabControl* c = FindCabControl(324);
    if (c == nullptr) return;
    const bool up = Held(kVkPeriod);
    if (Held(kVkComma) && c->RepeatLock == 0 && c->Position > 0) {
        --c->Position;
        c->RepeatLock = 8;
    } else if (up && c->RepeatLock == 0 && c->Position < 2) {
        ++c->Position;
        c->RepeatLock = 8;
    }
    if (!up && c->Position == 2) c->Position = 1;
}

// With the desk on, its table sets a handle first and the keys act after it, as they do
// without the desk. A handle that no key moves keeps the desk's position: the keyboard's
// return on release (the controller to 0, the main switch handle from 2 to 1) would
// otherwise undo the desk's 1, 2 and -1 every tick.
void KeysAfterDesk(bool desk, int32_t id, void (*keys)(), bool keyHeld) {
    const int32_t position = Control(id);
    keys();
    if (desk && !keyHeld) SetControl(id, position);
}

void Crank() {
    if (IsLeftMouseButtonPressed == nullptr || !IsLeftMouseButtonPressed()) return;
    MorvanePoint mouse{0, 0};
    if (GetMousePos != nullptr) GetMousePos(&mouse);
    if (CurrentView == 9 && mouse.Y > 577 && mouse.Y < 657 && HandleRepeatDelay == 0 &&
        AirCockState(996) == 0 && LocoSectionCount >= 1) {
        if (mouse.X > 50 && mouse.X < 93)
            Chs4Crank(Chs4t.ServoPosition, -1);
        else if (mouse.X > 93 && mouse.X < 136)
            Chs4Crank(Chs4t.ServoPosition, +1);
    }
    if (Control(860) == 1) {
        SetClosed(860212, false);
        SetClosed(861212, false);
    }
}

} // namespace

void Chs4t_Input() {
    if (!Held('F') && Control(414) == 0) SetControl(414, 1);
    const bool matrix = LptCabMode == 1;
    if (matrix) {
        SetControl(458, In(8) ? 1 : 0);
        SetControl(536, In(10) ? 1 : 0);
        SetControl(608, In(25) ? 2 : In(26) ? 1 : 0);
        SetControl(456, In(24) ? 0 : 1);
        Chs4MatrixController();
    }
    const bool handleKey = Held('A') || Held('Q') || Held('D') || Held('E');
    KeysAfterDesk(matrix, kController, Chs4KeyboardController, handleKey);
    const bool ctrl = Held(kVkControl);
    SetControl(344, ctrl && Held('A') ? 1 : 0);
    SetControl(346, ctrl && Held('D') ? 1 : 0);
    Handle324();
    if (matrix) SetControl(kMainSwitchHandle, In(1) ? 2 : In(5) ? 1 : 0);
    KeysAfterDesk(matrix, kMainSwitchHandle, Chs4KeyboardMainSwitch, Held('P'));
    if (matrix) SetControl(kReverser, In(3) ? 0 : In(6) ? 2 : 1);
    Chs4KeyboardReverser();
    if (matrix) Chs4MatrixDesk();
    Crank();
}
