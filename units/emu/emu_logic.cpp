// The multiple units' logic at the start of every circuit step (they have no circuit):
// the traction permission, the compressor and the controller's ramp.
#include "base/sound_slots.h"
#include "equipment/cab_controls.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_constants.h"
#include "units/emu/emu_roles.h"
#include "units/emu/emu_state.h"

#include <cmath>

namespace {

// Bogie 1 speaks for the train: its reverser and permission go to every bogie.
void TractionPermission() {
    if (BogieCount < 1) return;
    TBogie& first = Bogies[1];
    // Refreshed every step: a unit that runs onto the other system's line sees no
    // voltage behind its pantographs and must lose its permission there.
    const bool on = CabControlPosition(kEmuEnable) == 1 && Emu.MainSwitchOn == 1 &&
                    Emu.PantographUp == 1 && EmuVoltageInRange(Emu.PantographVoltage);
    first.TractionOn = on ? 1 : 0;
    for (int i = 2; i <= BogieCount; ++i) {
        Bogies[static_cast<size_t>(i)].TractionOn = first.TractionOn;
        Bogies[static_cast<size_t>(i)].Direction = first.Direction;
    }
}

void Compressor() {
    const bool pumps = Emu.CompressorOn == 1 && Emu.MainSwitchOn == 1 && Emu.PantographUp == 1 &&
                       EmuVoltageInRange(Emu.PantographVoltage);
    if (pumps)
        if (TAirVolume* tank = FindAirVolume(kEmuMainTank)) tank->Pressure += 0.002f;
    SoundSet(pumps ? 1 : 0, kEmuSlotCompressor, 1.0);
}

// Traction positions ramp by 0.2 a step in single precision up to the handle's limit,
// held where the force at the present speed reaches 17; only 0 clears them.
void Controller() {
    if (LocoSectionCount < 1) return;
    float& cp = LocoSections[0].ControllerPosition;
    const int handle = Emu.ControllerHandle;
    if (handle < 0) {
        cp = static_cast<float>(handle) * 0.2f;
        const TAirVolume* cylinder = FindAirVolume(kEmuCylinder);
        if (cylinder != nullptr && cylinder->Pressure > 1.0f) cp = 0.0f;
    } else if (handle == 1) {
        if (cp < EmuUnit->PositionLimit[0]) cp += 0.2f;
    } else if (handle >= 2) {
        const float speed = WheelsetCount >= 1 ? std::fabs(Wheelsets[1].WheelSpeedKmh) : 0.0f;
        if (cp < EmuUnit->PositionLimit[handle - 1] && EmuUnit->Force(cp, speed) < 17.0f)
            cp += 0.2f;
    } else {
        cp = 0.0f;
    }
}

} // namespace

void Emu_Logic() {
    TractionPermission();
    Compressor();
    Controller();
}
