// The diesels' input every tick: the headlight, reverser and controller keys, the M62's
// cab desk on the parallel port, and the 2TE10U's receiver frames.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/receiver_frames.h"
#include "base/unit_io.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "world/svetofor.h"

#include <cmath>
#include <cstddef>

namespace {

bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}

bool In(size_t k) {
    return k < LptInputs.size() && LptInputs[k] == 1;
}

// Every other bogie follows bogie 1's reverser.
void FollowReverser() {
    for (int b = 2; b <= BogieCount; ++b)
        Bogies[static_cast<size_t>(b)].Direction = Bogies[1].Direction;
}

void Keyboard() {
    if (Held('H')) HeadlightTarget = Held(VK_SHIFT) ? 0.25 : 0.0;
    if (BogieCount >= 1) {
        int8_t& direction = Bogies[1].Direction;
        if (Held('W') && KeyRepeatDelay == 0) {
            KeyRepeatDelay = 10;
            if (direction < 1) ++direction;
        }
        if (Held('S') && KeyRepeatDelay == 0) {
            KeyRepeatDelay = 10;
            if (direction > -1) --direction;
        }
        FollowReverser();
    }
    if (LocoSectionCount < 1) return;
    float& position = LocoSections[0].ControllerPosition;
    if ((Held('A') && KeyRepeatDelay == 0) || Held('Q')) {
        KeyRepeatDelay = 10;
        if (position < kDieselPositions) position += 1.0f;
    }
    if ((Held('D') && KeyRepeatDelay == 0) || Held('E')) {
        KeyRepeatDelay = 10;
        if (position > 0.0f) position -= 1.0f;
    }
}

// The controller position of the four desk inputs a, b, c, d (any other pattern: 1).
int DeskPosition(bool a, bool b, bool c, bool d) {
    struct TPattern {
        bool A, B, C, D;
        int Position;
    };
    constexpr TPattern kPatterns[] = {
        {1, 1, 0, 0, 2},  {1, 0, 0, 0, 3},  {0, 1, 1, 0, 4},  {0, 0, 1, 0, 5},  {1, 1, 1, 0, 6},
        {1, 0, 1, 0, 7},  {0, 1, 0, 1, 8},  {0, 0, 0, 1, 9},  {1, 1, 0, 1, 10}, {1, 0, 0, 1, 11},
        {0, 1, 1, 1, 12}, {0, 0, 1, 1, 13}, {1, 1, 1, 1, 14}, {1, 0, 1, 1, 15},
    };
    for (const TPattern& p : kPatterns)
        if (p.A == a && p.B == b && p.C == c && p.D == d) return p.Position;
    return 1;
}

// The desk's lamp outputs: 4 blinks the cab signal's code, 5 a beat that quickens
// with the speed (and a little more under traction).
void DeskLamps() {
    double& p4 = Diesel.LampPhase4;
    p4 += 0.1;
    if (p4 > 2.0) p4 = 0.0;
    const bool lamp4 = (AlsnCode == 1 && p4 >= 0.0 && p4 < 0.25) ||
                       (AlsnCode == 2 && p4 >= 0.0 && p4 < 0.4) ||
                       (AlsnCode == 3 && p4 >= 0.0 && p4 <= 0.7);
    double& p5 = Diesel.LampPhase5;
    p5 += 0.1;
    if (p5 > 4.0) p5 = 0.0;
    const double speed = WheelsetCount >= 1 ? std::fabs(Wheelsets[1].WheelSpeedKmh) : 0.0;
    double s = speed < 3.0 ? 0.0 : speed;
    if (s < 25.0)
        s += (25.0 - s) * 6.0 / 25.0;
    else if (s > 25.0)
        s -= (s - 25.0) * 19.0 / 95.0;
    if (LocoSectionCount >= 1 && LocoSections[0].ControllerPosition > 0.0f) s += 4.0;
    const bool lamp5 = speed > 3.0 && p5 >= 0.0 && p5 <= s * 0.03333;
    LptLampOutputs = {static_cast<int8_t>(lamp4 ? 1 : 0), static_cast<int8_t>(lamp5 ? 1 : 0)};
}

// The M62's desk: reverser, diesel, the axles' motor switches and the controller.
void DeskControls() {
    if (BogieCount >= 1) {
        if (In(2)) Bogies[1].Direction = 1;
        if (In(6)) Bogies[1].Direction = -1;
        FollowReverser();
    }
    Diesel.Level[0] = In(18) ? 1.0f : 0.0f;
    if (LocoSectionCount < 1) return;
    float& position = LocoSections[0].ControllerPosition;
    position = 0.0f;
    if (Diesel.Level[0] != 1.0f) return;
    constexpr size_t kAxleInputs[6] = {0, 1, 3, 4, 5, 19};
    int sum = 0;
    for (int w = 1; w <= 6 && w <= WheelsetCount; ++w) {
        const int32_t on = In(kAxleInputs[w - 1]) ? 0 : 1;
        Wheelsets[static_cast<size_t>(w)].MotorNode = on;
        sum += on;
    }
    if (sum > 0) position = static_cast<float>(DeskPosition(In(17), In(20), In(16), In(22)));
}

// The desk's controls, then the two lamps it blinks.
void HardwareCab() {
    DeskControls();
    DeskLamps();
}

} // namespace

void Diesel_Input() {
    const TDieselConstants& u = *DieselUnit;
    if (u.HardwareCab && LptCabMode != 0) {
        if (LptCabMode == 1) HardwareCab();
        return;
    }
    Keyboard();
    // The receiver's frames act only while its window exists; then the keys own
    // every control again.
    if (u.ReadsReceiver && ReceiverPresent == 1) Te10u_ApplyFrame(ReceiverText);
}
