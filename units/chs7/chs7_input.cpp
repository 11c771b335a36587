// The ChS7's keys: reverser, controller handle and field stages, and the switches of its
// desk, turned into the unit's variables 40 times a second.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/train_brake.h"
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_state.h"
#include "world/lead_section.h"

#include <algorithm>

namespace {

bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}

// KeyRepeatDelay is shared by all keys: once an action sets it, no delayed key acts again until it
// is back at 0.
bool DelayFree() {
    return KeyRepeatDelay == 0;
}

// A click is given exactly when the value changes.
void Step(int8_t& value, int delta, int lowest, int highest) {
    // For example a switch at 2 with highest 2 stays at 2 on another Shift press, so no click is
    // given.
    const int8_t stepped = static_cast<int8_t>(std::clamp(value + delta, lowest, highest));
    if (stepped != value) ClickSound = 1;
    value = stepped;
}

// Shift+key steps up, the key alone steps down; both wait for the delay.
void StepSwitch(int32_t key, int8_t& value, int lowest, int highest, bool shift,
                int32_t delay = 10) {
    if (!DelayFree() || !Held(key)) return;
    // The delay is set even when the switch is already at its end, so holding the key still paces
    // the presses.
    KeyRepeatDelay = delay;
    Step(value, shift ? 1 : -1, lowest, highest);
}

// A switch at 2 springs back to 1 once its key is let go.
void SpringBack(int32_t key, int8_t& value) {
    // Called after StepSwitch for the same key, it acts only once the delay has run out and the
    // key is up.
    if (DelayFree() && !Held(key) && value == 2) value = 1;
}

void Reverser(int8_t& direction, float position) {
    // The reverser moves only with the handle at 0 and the controller at position 0; W goes one
    // step toward 1, S one step toward -1.
    if (!DelayFree() || Chs7.ControllerHandle != 0 || position != 0.0f) return;
    if (Held('W')) {
        KeyRepeatDelay = 10;
        direction = static_cast<int8_t>(std::min(direction + 1, 1));
    } else if (Held('S')) {
        KeyRepeatDelay = 10;
        direction = static_cast<int8_t>(std::max(direction - 1, -1));
    }
}

void Handle(int8_t direction, float position, bool shift) {
    int8_t& handle = Chs7.ControllerHandle;
    // With a direction set and the handle below the field stages, no key drops the handle to 0 but
    // leaves run-down in place; E is tested last, so it wins over A, Q and D.
    if (DelayFree() && direction != 0 && handle < kChs7HandleFirstField) {
        if (Held('A'))
            handle = kChs7HandleStepUp;
        else if (Held('Q'))
            handle = kChs7HandleRunUp;
        else if (Held('D'))
            handle = kChs7HandleStepDown;
        else if (handle != kChs7HandleRunDown)
            handle = 0;
        if (Held('E')) handle = kChs7HandleRunDown;
    }
    // Field weakening only from a running position.
    if (shift && Held('A') && direction != 0 && Chs7RunningPosition(position) && DelayFree()) {
        KeyRepeatDelay = 10;
        // Shift+A also matched A in the block above, so from below the field stages the handle is
        // first 1 and then jumps to 5; from 5..8 it climbs one stage, 9 being the last.
        if (handle < 3) {
            handle = kChs7HandleFirstField;
        } else if (handle >= kChs7HandleFirstField && handle <= 8) {
            ++handle;
            SoundPlay(kChs7SlotController);
        }
    }
    if (shift && Held('D') && direction != 0 && DelayFree()) {
        KeyRepeatDelay = 10;
        // Shift+D has no running-position check: from 6..9 it drops a stage, from 5 or below it
        // ends at 0.
        if (handle > kChs7HandleFirstField) {
            --handle;
            SoundPlay(kChs7SlotController);
        } else {
            handle = 0;
        }
    }
}

// Open whenever the louvre switch is 1 or the controller stands strictly between the running
// positions 0, 20, 38 and 56; for example 20.25 opens them and 38.0 closes them.
bool LouvresWanted(float p) {
    return Chs7.LouvreSwitch == 1 || (p > 0.0f && p < 20.0f) || (p > 20.0f && p < 38.0f) ||
           (p > 38.0f && p < 56.0f);
}

} // namespace

void Chs7_Input() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    TBogie& lead = Bogies[1];
    const bool shift = Held(VK_SHIFT);
    const float position = section.ControllerPosition;

    Reverser(lead.Direction, position);
    Handle(lead.Direction, position, shift);
    // Handle 5 gives field stage 1 and handle 9 stage 5.
    section.FieldStage = Chs7.ControllerHandle >= kChs7HandleFirstField
                             ? static_cast<float>(Chs7.ControllerHandle - 4)
                             : 0.0f;

    StepSwitch('P', Chs7.MainSwitchKey, 0, 2, shift, 8);
    // Shift+P takes the key from 1 to 2, which closes the main switch; letting go returns it to 1.
    SpringBack('P', Chs7.MainSwitchKey);
    StepSwitch('F', Chs7.FanSwitch, -1, 1, shift);
    StepSwitch('I', Chs7.Pantograph1Switch, -1, 2, shift);
    SpringBack('I', Chs7.Pantograph1Switch);
    StepSwitch('O', Chs7.Pantograph2Switch, -1, 2, shift);
    SpringBack('O', Chs7.Pantograph2Switch);
    StepSwitch('R', Chs7.Compressor1Switch, 0, 2, shift);
    StepSwitch('C', Chs7.Compressor2Switch, 0, 2, shift);
    // V, T and Y act on every call while held, with no delay and no click.
    if (Held('V')) EptEnabled = shift ? 1 : 0;
    if (Held('T')) Chs7.RunDownState = 1;
    StepSwitch('J', Chs7.CabLightSwitch, 0, 2, shift);
    if (DelayFree() && Held('H')) {
        KeyRepeatDelay = 10;
        const double before = HeadlightTarget;
        // The target steps by 0.25 between 0 and 0.5, so it takes only the values 0, 0.25 and 0.5.
        if (shift && HeadlightTarget < 0.5) HeadlightTarget += 0.25;
        if (!shift && HeadlightTarget > 0.0) HeadlightTarget -= 0.25;
        if (HeadlightTarget != before) ClickSound = 1;
    }
    if (Held('Y')) Chs7.LouvreSwitch = shift ? 1 : 0;

    const uint8_t open = LouvresWanted(position) ? 1 : 0;
    // The sound plays on each change of the computed state, also when the controller moving rather
    // than a key caused it.
    if (open != Chs7.LouvresOpen) SoundPlay(kChs7SlotLouvres);
    Chs7.LouvresOpen = open;

    // These follow their keys on every call, so they last only while the key is held.
    section.Sanding = Held('X') ? 1 : 0;
    WhistleOn = Held('B') ? 1 : 0;
    HornOn = Held(VK_SPACE) ? 1 : 0;
    SoundSet(WhistleOn, kChs7SlotWhistle, 1.0);
    SoundSet(HornOn, kChs7SlotHorn, 1.0);
}
