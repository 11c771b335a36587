// The 2ES5K's keys: lights, whistle and horn, the screen's pages, the reverser, the set
// speed, the driver's handle and the field stage; the bogies' direction and braking mode
// follow the circuit's wires. Both sections' controller position follows the handle,
// so the reverser's and main switches' interlocks see it.
#include "units/2es5k/es5k_state.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <utility>

using namespace kit;

namespace {

constexpr int32_t kKeyEquals = 0xBB;
constexpr int32_t kKeyMinus = 0xBD;

bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}

float LeadControllerPosition() {
    return LocoSectionCount >= 1 ? LocoSections[0].ControllerPosition : 0.0f;
}

void CopyLeadBogie() {
    for (int b = 2; b <= 4 && b <= BogieCount; ++b) {
        Bogies[static_cast<size_t>(b)].Direction = Bogies[1].Direction;
        Bogies[static_cast<size_t>(b)].TractionCut = Bogies[1].TractionCut;
    }
}

// W and S move the reverser only while the handle stands at 0.
void Reverser() {
    for (const auto& [key, step] : {std::pair{'W', 1}, std::pair{'S', -1}}) {
        if (LeadControllerPosition() != 0.0f || KeyRepeatDelay != 0 || !Held(key)) continue;
        KeyRepeatDelay = 10;
        ClickSound = 1;
        if (step > 0 ? Es5k.Reverser < 1 : Es5k.Reverser > -1) Es5k.Reverser += step;
    }
}

void SetSpeed(bool shift) {
    if (Held('Q') && (KeyRepeatDelay == 0 || shift)) {
        KeyRepeatDelay = 5;
        if (Es5k.SetSpeed < 140) Es5k.SetSpeed += 2;
    }
    if (Held('E') && (KeyRepeatDelay == 0 || shift)) {
        KeyRepeatDelay = 5;
        if (Es5k.SetSpeed > 0) Es5k.SetSpeed -= 2;
    }
}

// A and D alone jump through the zero band with a click, then move in half steps; with
// Shift they move a half step every tick and never cross the band.
void Handle(bool shift) {
    float& h = Es5k.Handle;
    if (Es5k.Reverser == 0) return;
    if (Held('A') && !shift && KeyRepeatDelay == 0) {
        KeyRepeatDelay = 5;
        if (h >= -4.0f && h < 4.0f) {
            h += 4.0f;
            KeyRepeatDelay = 10;
            ClickSound = 1;
        } else if (h < 36.0f) {
            h += 0.5f;
        }
    }
    if (Held('D') && !shift && KeyRepeatDelay == 0) {
        KeyRepeatDelay = 5;
        if (h > -4.0f && h <= 4.0f) {
            h -= 4.0f;
            KeyRepeatDelay = 10;
            ClickSound = 1;
        } else if (h > -36.0f) {
            h -= 0.5f;
        }
    }
    if (Held('A') && shift && ((h > 4.0f && h < 36.0f) || h < -4.0f)) h += 0.5f;
    if (Held('D') && shift && ((h > -36.0f && h <= -4.0f) || h > 4.0f)) h -= 0.5f;
}

void FieldStage() {
    if (LocoSectionCount < 1) return;
    float& stage = LocoSections[0].FieldStage;
    if (Held(kKeyEquals) && KeyRepeatDelay == 0) {
        KeyRepeatDelay = 10;
        if (stage < 0.75f) stage += 0.25f;
    }
    if (Held(kKeyMinus) && KeyRepeatDelay == 0) {
        KeyRepeatDelay = 10;
        if (stage > 0.0f) stage -= 0.25f;
    }
}

} // namespace

void Es5k_Input() {
    const bool shift = Held(VK_SHIFT);
    if (Held('H')) HeadlightTarget = shift ? 0.25 : 0.0;
    WhistleOn = Held('B') ? 1 : 0;
    HornOn = Held(VK_SPACE) ? 1 : 0;
    if (Control(91) == 1 && Es5k.ScreenMode == 0) Es5k.ScreenMode = 1;
    if (Control(91) == 0) Es5k.ScreenMode = 0;
    if (Held('4') && Es5k.ScreenMode > 0) Es5k.ScreenMode = 2;
    if (Held('1') && Es5k.ScreenMode > 0) Es5k.ScreenMode = 1;
    Reverser();
    if (BogieCount >= 1) {
        if (Plus(312) == 1)
            Bogies[1].Direction = 1;
        else if (Plus(313) == 1)
            Bogies[1].Direction = -1;
    }
    SetSpeed(shift);
    Handle(shift);
    FieldStage();
    const float h = Es5k.Handle;
    Es5k.CurrentLimit = h > 4.0f ? 36.0f * h : h < -4.0f ? 25.0f * -h : 0.0f;
    if (BogieCount >= 1) Bogies[1].TractionCut = Plus(3110) == 1 ? 1 : 0;
    CopyLeadBogie();
    for (int s = 0; s < LocoSectionCount && s < 2; ++s)
        LocoSections[static_cast<size_t>(s)].ControllerPosition = h;
}
