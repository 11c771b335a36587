// The ChS7's per-tick auxiliary step (fans, click, ammeters, pantograph arc, control
// voltage) and its once-a-second step: the preparation hint and the overload trip.
#include "base/driver_input.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_state.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Only wheelset 1's current is compared with it, once a second in Chs7_Update.
constexpr float kTripCurrent = 900.0f;

float Current(int wheelset) {
    return wheelset >= 1 && wheelset <= WheelsetCount
               ? Wheelsets[static_cast<size_t>(wheelset)].MotorCurrent
               : 0.0f;
}

void Ammeters(float position) {
    const float i = Current(1);
    auto& a = Chs7.AmmeterCurrents;
    // Up to 20 only the second ammeter reads, above 20 and below 38 the first and fourth, at 38
    // the second and fourth, above it all four; each shows wheelset 1's current.
    if (position <= 20.0f)
        a = {0, i, 0, 0};
    else if (position < 38.0f)
        a = {i, 0, 0, i};
    else if (position == 38.0f)
        a = {0, i, 0, i};
    else
        a = {i, i, i, i};
}

bool Sparks() {
    const double h1 = Chs7Gauge(kChs7GaugePantograph1), h2 = Chs7Gauge(kChs7GaugePantograph2);
    const double i1 = Current(1), in = Current(WheelsetCount);
    // An arc when one pantograph's shown height lies within 0.01 plus current/5000 of 0.7 and the
    // other is below 0.7; with a current of 450 the band is 0.11, so heights 0.59..0.81.
    return (std::fabs(h1 - 0.7) < i1 / 5000.0 + 0.01 && h2 < 0.7) ||
           (std::fabs(h2 - 0.7) < in / 5000.0 + 0.01 && h1 < 0.7);
}

} // namespace

void Chs7_AuxStep() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    // Switch 1 divides by 5, -1 by 3, 0 stops the fans; supply 3.0 with the main switch on and
    // switch 1 gives a fade target of 0.6.
    const double divisor = Chs7.FanSwitch == 1 ? 5.0 : Chs7.FanSwitch == -1 ? 3.0 : 0.0;
    const double fans = divisor > 0.0 ? Chs7.MainSwitchOn * section.SupplyVoltage / divisor : 0.0;
    SoundFade(kChs7SlotFans, fans, 0.005f);
    if (ClickSound != 0) {
        ClickSound = 0;
        SoundPlay(kChs7SlotClick);
    }
    Ammeters(section.ControllerPosition);
    // With WeakComputer set the arc is not recomputed and keeps its last value.
    if (WeakComputer == 0) PantographSpark = Sparks() ? 1 : 0;
    // For example supply 3.0 with the fans at 1 or -1 gives 56, with them at 0 gives 50.
    section.BatteryVoltage = 50.0 + 2.0 * std::abs(Chs7.FanSwitch) * section.SupplyVoltage;
}

void Chs7_Update() {
    if (Professional == 0) Chs7_BuildHint();
    if (Current(1) > kTripCurrent) Chs7.MainSwitchOn = Chs7.MainSwitch2On = 0;
}

void Chs7_BuildHint() {
    const float cp = LocoSectionCount >= 1 ? LocoSections[0].ControllerPosition : 0.0f;
    const bool redYellowMoving = CabSignalLight == 3 && TrainSpeed > 1.0;
    // Each later check overwrites the text, so the last failing one wins: the pantographs, checked
    // last, are asked for first, and text 160 shows only when all checks pass.
    std::string text = LangText(160);
    if (LocoValvePosition > 0) text = LangText(161);
    if (Bogies[1].Direction == 0) text = LangText(162) + " W";
    if (CabSignalLight == 3) text = LangText(163);
    if (kit::Control(kChs7EpkKey) == 0) text = LangText(164) + " Shift+N";
    if (DriverValvePosition > 1 && !redYellowMoving)
        text = LangText(165) + FormatInt(DriverValvePosition);
    if (DriverValvePosition < 1 && !redYellowMoving) text = LangText(166);
    if (AirCockState(kChs7ValveCock) == 0) text = LangText(167) + " Shift+L";
    if (Chs7.FanSwitch == 0) text = LangText(171) + " Shift+F";
    if (Chs7.Compressor2Switch != 1) text = LangText(168) + " Shift+C";
    if (Chs7.Compressor1Switch != 1) text = LangText(168) + " Shift+R";
    if (Chs7.MainSwitchOn == 0) text = LangText(172) + " Shift+P";
    if (Chs7.Pantograph2Up != 1.0f) text = LangText(170) + " Shift+O";
    // At speed 20 and above this check is skipped, so the second pantograph's hint shows instead.
    if (Chs7.Pantograph1Up != 1.0f && TrainSpeed < 20.0) text = LangText(170) + " Shift+I";
    HintText = text;
    SetAdviceText(60, " E", 3, cp);
}
