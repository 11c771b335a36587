// The ChS8's own inputs: reverser and driver's controller by key or desk matrix, the
// three-position handle, the hand crank of both cam drives and the receiver's frames.
#include "units/chs8/chs8_roles.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/receiver_frames.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/vehicle_registries.h"
#include "units/chs8/chs8_state.h"
#include "units/kit/node_access.h"

#include <string>

using namespace kit;

namespace {

constexpr int32_t kReverser = 34031;
constexpr int32_t kController = 340211;
constexpr int32_t kHandle = 3241;

bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}
bool In(size_t k) {
    return k < LptInputs.size() && LptInputs[k] == 1;
}

void MatrixReverserAndController() {
    // Input 3 wins over input 6. With neither set, the reverser goes to the middle, 1.
    SetControl(kReverser, In(3) ? 0 : In(6) ? 2 : 1);
    // Inputs 35, 30 and 15 form a 3-bit pattern. Example: 30 and 15 give pattern 3, which is
    // position 9.
    const int pattern = (In(35) ? 4 : 0) + (In(30) ? 2 : 0) + (In(15) ? 1 : 0);
    constexpr int kRunning[8] = {-9, 7, 6, 9, 5, 8, -9, -9}; // -9: not a running pattern
    if (kRunning[pattern] != -9) {
        SetControl(kController, kRunning[pattern]);
        return;
    }
    // Used only when no running pattern matched. Example: inputs 2 and 4 give pattern 3, which is
    // position 0. Unlisted patterns leave the controller unchanged.
    const int low = (In(0) ? 4 : 0) + (In(2) ? 2 : 0) + (In(4) ? 1 : 0);
    constexpr int kLow[8] = {-1, -2, -9, 0, -9, -9, 1, 2};
    if (kLow[low] != -9) SetControl(kController, kLow[low]);
}

void KeyboardReverser() {
    TCabControl* r = FindCabControl(kReverser);
    // The reverser moves by key only while the controller is at 0, its repeat lock is clear and
    // Minus(34031) reads 1.
    if (r == nullptr || r->RepeatLock != 0 || Control(kController) != 0 || Minus(34031) != 1)
        return;
    if (Held('W') && r->Position > 0) {
        --r->Position;
        r->RepeatLock = 8;
    } else if (Held('S') && r->Position < 2) {
        ++r->Position;
        r->RepeatLock = 8;
    }
}

void KeyboardController() {
    TCabControl* c = FindCabControl(kController);
    if (c == nullptr) return;
    const bool middle = Control(kReverser) == 1;
    const bool a = Held('A'), d = Held('D'), shift = Held(VK_SHIFT);
    // Below position 5, with the reverser out of the middle, A, Q and D select 1, 2 and -1 only
    // while held. Release returns to 0 unless the controller sits at -2. E overrides to -2.
    if (c->RepeatLock == 0 && !middle && c->Position < 5) {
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
    if (a && shift && !middle && c->RepeatLock == 0) {
        c->RepeatLock = 10;
        // Below 3, Shift+A jumps to 5. From 3 to 8 it steps up by one, so 9 is the top.
        if (c->Position < 3)
            c->Position = 5;
        else if (c->Position <= 8)
            ++c->Position;
    }
    if (d && shift && !middle && c->RepeatLock == 0) {
        c->RepeatLock = 10;
        // Shift+D steps down one from above 5, and from 5 or below drops straight to 0: 6 gives 5,
        // 5 gives 0.
        c->Position = c->Position > 5 ? static_cast<int8_t>(c->Position - 1) : 0;
    }
    const bool ctrl = Held(VK_CONTROL);
    // Ctrl+A and Ctrl+D set controls 3441 and 3461 only while held.
    SetControl(3441, ctrl && a ? 1 : 0);
    SetControl(3461, ctrl && d ? 1 : 0);
}

void ThreePositionHandle() {
    TCabControl* h = FindCabControl(kHandle);
    if (h == nullptr) return;
    const bool dot = Held(VK_OEM_PERIOD);
    if (Held(VK_OEM_COMMA) && h->RepeatLock == 0 && h->Position > 0) {
        --h->Position;
        h->RepeatLock = 8;
    } else if (dot && h->RepeatLock == 0 && h->Position < 2) {
        ++h->Position;
        h->RepeatLock = 8;
    }
    // Position 2 springs back to 1 as soon as the period key is released.
    if (!dot && h->Position == 2) h->Position = 1;
}

// One crank step: an eighth of a drive turn and a quarter of a controller position.
void Crank() {
    if (IsLeftMouseButtonPressed == nullptr || !IsLeftMouseButtonPressed()) return;
    if ((CurrentView != 15 && CurrentView != 16) || KeyRepeatDelay != 0) return;
    MorvanePoint mouse{0, 0};
    if (GetMousePos != nullptr) GetMousePos(&mouse);
    if (mouse.Y <= 544 || mouse.Y >= 624) return;
    int step = 0;
    if (mouse.X > 101 && mouse.X < 144) step = -1;
    if (mouse.X > 144 && mouse.X < 187) step = 1;
    if (step == 0) return;
    // Views 15 and 16 crank sections 0 and 1.
    const int s = CurrentView - 15;
    KeyRepeatDelay = 10;
    LocoSections[static_cast<size_t>(s)].ControllerPosition += 0.25f * static_cast<float>(step);
    int32_t& drive = Chs8.CamDrive[s];
    drive += 5 * step;
    if (drive < 10) drive = 45;
    // The drive wraps around: a step from 45 gives 50, which becomes 10, and a step back from 10
    // gives 45.
    if (drive > 45) drive = 10;
}

void MatrixDesk() {
    // Copies the raw input value, so values other than 0 and 1 pass through to the control.
    const auto set = [](int32_t id, size_t k) { SetControl(id, LptInputs[k]); };
    set(3691, 1);
    set(3681, 5);
    set(4571, 8);
    set(5361, 10);
    set(8192, 14);
    set(3961, 18);
    set(1505, 20);
    SetControl(4561, In(24) ? 3 : 0);
    if (In(26)) SetControl(6081, 1);
    // Input 25 is applied after 26, so position 2 wins when both are set. With neither, 6081 keeps
    // its position.
    if (In(25)) SetControl(6081, 2);
    set(3971, 28);
    set(5401, 35);
    set(8321, 37);
    SetControl(4181, In(12) ? 2 : In(16) ? 1 : 0);
    SetControl(4191, In(29) ? 2 : In(27) ? 1 : 0);
    // Input 38 gives 2 and input 30 gives 0; otherwise the control rests at 1. Input 30 also feeds
    // the controller pattern.
    SetControl(3471, In(38) ? 2 : In(30) ? 0 : 1);
}

void ReceiverFrame() {
    if (ReceiverPresent != 1) return;
    const std::string& f = ReceiverText;
    // A frame shorter than 50 characters or not starting with "rc" is ignored entirely.
    if (f.size() < 50 || !f.starts_with("rc")) return;
    constexpr struct {
        size_t Offset;
        int32_t Control, High;
    } kFields[] = {{3, 3681, 1},  {5, 3961, 1},  {7, 3971, 1},  {9, 4181, 2},  {11, 4191, 2},
                   {15, 8192, 1}, {17, 8321, 1}, {19, 3691, 1}, {27, 6081, 2}, {37, 3241, 2},
                   {39, 3191, 1}, {47, 4561, 3}, {49, 5361, 1}};
    int32_t v = 0;
    for (const auto& k : kFields)
        if (ReceiverDigit(f, k.Offset, 0, k.High, v)) SetControl(k.Control, v);
    if (ReceiverDigit(f, 21, 0, 1, v)) VigilanceButton = v;
    if (ReceiverDigit(f, 23, 0, 1, v)) VigilanceButton2 = v;
    // Received 0, 1, 2 map to 1, 0, 2, the same layout the matrix gives 3471.
    if (ReceiverDigit(f, 25, 0, 2, v)) SetControl(3471, v == 0 ? 1 : v == 1 ? 0 : 2);
    // Received 1..4 become positions 0..3.
    if (ReceiverDigit(f, 29, 1, 4, v)) SetControl(3311, v - 1);
    // Received 0 and 1 swap, and 2 stays 2.
    if (ReceiverDigit(f, 31, 0, 2, v)) SetControl(kReverser, v == 1 ? 0 : v == 0 ? 1 : v);
    // Received 3 and 4 mean -1 and -2. Every other digit is taken as the position itself.
    if (ReceiverDigit(f, 33, 0, 9, v)) SetControl(kController, v == 3 ? -1 : v == 4 ? -2 : v);
    if (ReceiverDigit(f, 41, 0, 2, v)) {
        // Received 1 gives position 3, 2 gives 5 and 0 gives 1. The valve mode is then recomputed
        // from the new position.
        DriverValvePosition = v == 1 ? 3 : v == 2 ? 5 : 1;
        DriverValveMode = DriverValveModeOf(DriverValvePosition);
    }
    if (ReceiverDigit(f, 43, 0, 1, v)) LocoValvePosition = v == 1 ? 4 : 0;
    if (ReceiverDigit(f, 45, 0, 1, v)) LocoSections[0].Sanding = static_cast<uint8_t>(v);
}

} // namespace

void Chs8_Input() {
    if (LocoSectionCount < 2) return;
    // Matrix mode replaces the keys for the reverser and controller. The receiver frame runs last,
    // so its fields override both in the same call.
    if (LptCabMode == 1) {
        MatrixReverserAndController();
    } else {
        KeyboardReverser();
        KeyboardController();
    }
    ThreePositionHandle();
    Crank();
    if (LptCabMode == 1) MatrixDesk();
    ReceiverFrame();
}
