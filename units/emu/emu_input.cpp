// The driver's keys of the multiple units, every tick on the engine thread. The input
// holds the simulation mutex, so job B never runs while the handle or reverser move.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/scenario_run.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_roles.h"
#include "units/emu/emu_state.h"

namespace {

bool Held(int32_t key) {
    return IsKeyPressed != nullptr && IsKeyPressed(key);
}

// Shift+key gives `on`, the key alone `off`; nothing while the key is up.
template <typename T> void Pair(int32_t key, bool shift, T& value, T on, T off) {
    if (!Held(key)) return;
    value = shift ? on : off;
}

void Door(int32_t key, bool shift, uint8_t& closed) {
    if (!Held(key)) return;
    const uint8_t wanted = shift ? 0 : 1;
    if (closed != wanted) SoundPlay(kEmuSlotDoors);
    closed = wanted;
}

void Sounding(int32_t key, uint8_t& on, int32_t slot) {
    on = Held(key) ? 1 : 0;
    SoundSet(on, slot, 1.0);
}

// The reverser and the handle step once per 10 ticks; the lock is taken before the
// limit is tested, so a key held at its limit still takes it.
void ReverserAndHandle() {
    if (BogieCount < 1) return;
    int8_t& direction = Bogies[1].Direction;
    if (KeyRepeatDelay == 0 && Emu.ControllerHandle == 0) {
        if (Held('W')) {
            KeyRepeatDelay = 10;
            if (direction < 1) ++direction;
        } else if (Held('S')) {
            KeyRepeatDelay = 10;
            if (direction > -1) --direction;
        }
    }
    if (KeyRepeatDelay == 0 && direction != 0) {
        if (Held('A')) {
            KeyRepeatDelay = 10;
            if (Emu.ControllerHandle < 5) ++Emu.ControllerHandle;
        } else if (Held('D')) {
            KeyRepeatDelay = 10;
            if (Emu.ControllerHandle > -5) --Emu.ControllerHandle;
        }
    }
}

} // namespace

void Emu_Input() {
    const bool shift = Held(VK_SHIFT);
    Pair<double>('H', shift, HeadlightTarget, 0.25, 0.0);
    Pair<uint8_t>('V', shift, EptEnabled, 1, 0);
    Pair<int8_t>('O', shift, Emu.PantographUp, 1, 0);
    // Closing needs the handle at 0; Shift+P with the handle off 0 opens the switch.
    Pair<int8_t>('P', shift && Emu.ControllerHandle == 0, Emu.MainSwitchOn, 1, 0);
    Door('T', shift, DoorsLeftClosed);
    Door('Y', shift, DoorsRightClosed);
    Sounding('B', WhistleOn, kEmuSlotWhistle);
    Sounding(VK_SPACE, HornOn, kEmuSlotHorn);
    Pair<uint8_t>('J', shift, Emu.InstrumentLightOn, 1, 0);
    ReverserAndHandle();
}
