// The VL80T's keys: the controller handle and the reverse selector, which the generic
// cab-control keys do not move, the cab desk's switch array in its second mode, and the
// receiver desk's frames while its window is there.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/receiver_frames.h"
#include "base/unit_io.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"
#include "units/vl80t/vl80t_receiver.h"
#include "units/vl80t/vl80t_state.h"

#include <algorithm>

using namespace kit;

namespace {

bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}
bool In(int k) {
    return LptInputs[static_cast<size_t>(k)] == 1;
}

void HandDirection(int32_t r) {
    for (int b = 1; b <= std::min<int>(BogieCount, 4); ++b)
        Bogies[static_cast<size_t>(b)].Direction = static_cast<int8_t>(r);
}

void Keyboard() {
    int32_t c = Control(kVl80tController), r = Control(kVl80tReverseSelector);
    const bool a = Held('A'), d = Held('D'), w = Held('W'), s = Held('S');
    if (a && c < 6 && r != 0 && HandleRepeatDelay == 0) {
        ++c;
        HandleRepeatDelay = 8;
        ClickSound = 1;
    }
    if (d && c > 0 && r != 0 && HandleRepeatDelay == 0) {
        --c;
        HandleRepeatDelay = 8;
        ClickSound = 1;
    }
    if (d && c == 0 && HandleRepeatDelay == 0) c = -1;
    if (!d && c == -1) c = 0;
    if (!a && c == 6) c = 5;
    if (w && r < 4 && HandleRepeatDelay == 0 && (r > 0 || c == 0)) {
        ++r;
        HandleRepeatDelay = 10;
        ClickSound = 1;
    }
    if (s && r > -1 && HandleRepeatDelay == 0 && (r > 1 || c == 0)) {
        --r;
        HandleRepeatDelay = 10;
        ClickSound = 1;
    }
    SetControl(kVl80tController, c);
    SetControl(kVl80tReverseSelector, r);
    HandDirection(r);
}

void CabDesk() {
    constexpr std::pair<int, int32_t> kSwitches[] = {
        {18, 2231}, {17, 2233}, {16, 2235}, {21, 2237}, {19, 2239},  {26, 22311}, {20, 2241},
        {25, 2243}, {27, 2245}, {24, 2247}, {28, 2249}, {29, 22411}, {30, 22413}};
    for (const auto& [input, control] : kSwitches) SetControl(control, In(input) ? 1 : 0);
    const int32_t r = In(6) ? 1 : In(0) ? -1 : 0;
    SetControl(kVl80tReverseSelector, r);
    // The controller's switch combinations, first match wins (inputs 5, 4, 37, 33, 38).
    constexpr struct {
        uint8_t Bits[5];
        int32_t Position;
    } kRows[] = {{{1, 1, 1, 1, 0}, 6}, {{1, 1, 0, 1, 0}, 5}, {{1, 1, 1, 0, 0}, 4},
                 {{1, 0, 1, 0, 0}, 3}, {{1, 0, 0, 0, 1}, 2}, {{1, 0, 1, 0, 1}, 1},
                 {{0, 0, 0, 0, 1}, 0}};
    constexpr int kInputs[5] = {5, 4, 37, 33, 38};
    for (const auto& row : kRows) {
        bool match = true;
        for (int k = 0; k < 5; ++k) match = match && LptInputs[kInputs[k]] == row.Bits[k];
        if (match) {
            SetControl(kVl80tController, row.Position);
            break;
        }
    }
    HandDirection(r);
}

} // namespace

void Vl80t_Input() {
    if (LptCabMode == 1) return;
    if (LptCabMode == 2) {
        CabDesk();
        return;
    }
    Keyboard();
    // Once the receiver's window is gone the keyboard owns every control again.
    if (ReceiverPresent == 1) Vl80t_InputFrames();
}
