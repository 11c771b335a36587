// The driver's keys turned into the three handles of the VL82 cab: the controller's main
// handle, its auxiliary handle (field stages and the rheostatic brake) and the reverser.
#include "units/vl82/vl82_state.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/unit_io.h"
#include "equipment/cab_controls.h"

namespace {

bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}

void Click() {
    ClickSound = 1;
}

} // namespace

void Vl82_Input() {
    const bool a = Held('A'), d = Held('D'), shift = Held(VK_SHIFT);
    int8_t& c = Vl82.Controller;
    if (a && !shift && c < 38 && HandleRepeatDelay == 0) {
        HandleRepeatDelay = 10;
        ++c;
        Click();
    }
    if (d && !shift && c > 0 && HandleRepeatDelay == 0) {
        HandleRepeatDelay = 10;
        --c;
        Click();
    }
    // The spring position below 0 lasts while D is held.
    if (d && c == 0 && HandleRepeatDelay == 0) c = -1;
    if (!d && c == -1) c = 0;
    if (a && shift && HandleRepeatDelay == 0) {
        HandleRepeatDelay = 10;
        c = c > 25 ? 38 : 25;
    }
    if (d && shift && HandleRepeatDelay == 0) {
        HandleRepeatDelay = 10;
        c = c <= 25 ? 1 : 25;
    }

    // The auxiliary handle moves only at the controller's fixed positions.
    if (TCabControl* aux = FindCabControl(kVl82Auxiliary)) {
        const bool fixed = c == 0 || c == 25 || c == 38;
        if (Held('Q') && aux->Position < 4 && aux->RepeatLock == 0 && fixed) {
            aux->RepeatLock = 8;
            ++aux->Position;
            Click();
        }
        if (Held('E') && aux->Position > 0 && aux->RepeatLock == 0 && fixed) {
            aux->RepeatLock = 8;
            --aux->Position;
            Click();
        }
        if (Held('E') && aux->Position == 0 && aux->RepeatLock == 0 && c == 0) {
            aux->RepeatLock = 8;
            aux->Position = -1;
            Click();
        }
    }
    if (TCabControl* reverser = FindCabControl(kVl82Reverser)) {
        if (Held('W') && reverser->Position < 2 && HandleRepeatDelay == 0 && c == 0) {
            HandleRepeatDelay = 10;
            ++reverser->Position;
            Click();
        }
        if (Held('S') && reverser->Position > 0 && HandleRepeatDelay == 0 && c == 0) {
            HandleRepeatDelay = 10;
            --reverser->Position;
            Click();
        }
    }
}
