// Once a second (job A): the traction motors' sound and the driver's preparation hint.
#include "base/driver_input.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "equipment/cab_controls.h"
#include "equipment/safety.h"
#include "equipment/scenario_run.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_constants.h"
#include "units/emu/emu_roles.h"
#include "units/emu/emu_state.h"

#include <cmath>
#include <string>

// Emu_Update runs the once-a-second work. It sets the motors' sound from the size of wheelset 1's
// tractive force and, unless Professional is set, rebuilds the hint. Emu_BuildHint runs its checks
// in turn, each overwriting one string. It then stores that string in HintText and passes the
// unit's voltage class and the handle to SetAdviceText. DoorHint gives the text for each side's
// doors.
void Emu_Update() {
    const float force = WheelsetCount > 0 ? std::fabs(Wheelsets[1].TractiveForce) : 0.0f;
    // Volume grows with force: a force of 20 gives 20/200 + 0.1 = 0.2. Standing, or a force up to
    // 1, stops the sound.
    if (WheelsetCount > 0 && force > 1.0f && TrainSpeed > 0.0)
        SoundSet(1, kEmuSlotMotors, force / 200.0 + 0.1);
    else
        SoundSet(0, kEmuSlotMotors, 1.0);
    if (Professional == 0) Emu_BuildHint();
}

namespace {

// Side 0 is the left doors (key T) and side 1 the right doors (key Y). A unit's own sentence is
// used before the language text.
std::string DoorHint(int side) {
    const TEmuConstants& k = *EmuUnit;
    if (k.DoorHint[side] != nullptr) return k.DoorHint[side];
    return LangText(k.DoorHintText[side]) + (side == 0 ? " T" : " Y");
}

} // namespace

// Each check that holds replaces the text, so the earliest unfinished step shows.
void Emu_BuildHint() {
    const bool redYellowMoving = CabSignalLight == 3 && TrainSpeed > 1.0;
    const int8_t direction = BogieCount >= 1 ? Bogies[1].Direction : 0;
    std::string text = LangText(160);
    if (direction == 0) text = LangText(162) + " W";
    if (DoorsLeftClosed == 0) text = DoorHint(0);
    if (DoorsRightClosed == 0) text = DoorHint(1);
    if (CabSignalLight == 3) text = LangText(163);
    if (EptEnabled == 0) text = LangText(184) + " Shift+V";
    if (CabControlPosition(kEmuEnable) == 0) text = LangText(164) + " Shift+N";
    if (DriverValvePosition > 1 && !redYellowMoving)
        text = LangText(165) + FormatInt(DriverValvePosition);
    if (DriverValvePosition < 1 && !redYellowMoving) text = LangText(166);
    if (Emu.PantographUp == 0) text = LangText(170) + " Shift+O";
    if (Emu.MainSwitchOn == 0) text = LangText(172) + " Shift+P";
    // With the main switch open, a handle above 0 asks for D and a handle below 0 asks for A, to
    // bring it back to 0.
    if (Emu.MainSwitchOn == 0 && Emu.ControllerHandle > 0) text = LangText(175) + " D";
    if (Emu.MainSwitchOn == 0 && Emu.ControllerHandle < 0) text = LangText(175) + " A";
    HintText = text;
    SetAdviceText(60, " D", EmuUnit->VoltageClass, Emu.ControllerHandle);
}
