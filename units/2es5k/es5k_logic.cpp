// The 2ES5K's steps around the circuit solve: before each solve the contacts the unit
// drives, the main-switch latches and the traction permission; once a second the
// compressor, the overload trip and the pressure contacts, with the driver's hint.
#include "units/2es5k/es5k_state.h"

#include "base/driver_input.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "equipment/panel_registries.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <string>

using namespace kit;

namespace {

constexpr int32_t kSlotCompressor = 18;
constexpr int32_t kSlotMainSwitchOn = 19;
constexpr int32_t kSlotMainSwitchOff = 20;
constexpr int32_t kSlotTransformer = 23;
constexpr int32_t kSlotFans = 24;

// A missing section reads as controller position 0.
float ControllerOf(int section) {
    return LocoSectionCount > section
               ? LocoSections[static_cast<size_t>(section)].ControllerPosition
               : 0.0f;
}

// The latch opens when the holding node reads 0, and the off sound plays only on a 1-to-0 change.
void OpenOnHoldingLoss(int32_t holding, uint8_t& latch) {
    if (Minus(holding) != 0) return;
    if (latch == 1) SoundPlay(kSlotMainSwitchOff);
    latch = 0;
}
// Closing needs both coil nodes at 1 and that section's controller at 0. The on sound plays only
// on a 0-to-1 change.
void CloseOnBothCoils(int32_t holding, int32_t closing, int section, uint8_t& latch) {
    if (Minus(holding) != 1 || Minus(closing) != 1 || ControllerOf(section) != 0.0f) return;
    if (latch == 0) SoundPlay(kSlotMainSwitchOn);
    latch = 1;
}

bool TractionPermitted() {
    return Plus(15311) == 1 && BogieCount >= 1 && Bogies[1].Direction != 0 && Control(1505) == 1 &&
           Control(101) == 1 && Control(91) == 1 && Es5k.MainSwitch1 == 1 && Minus(131101) == 1 &&
           Minus(131201) == 1 && Es5k.PantographVoltage > 10.0;
}

double BatteryVoltageOf(int section) {
    return LocoSectionCount > section ? LocoSections[static_cast<size_t>(section)].BatteryVoltage
                                      : 0.0;
}

} // namespace

void Es5k_Logic() {
    // Opening needs holding at 0 and closing needs holding at 1, so the order of the pair cannot
    // change the result.
    OpenOnHoldingLoss(251201, Es5k.MainSwitch1);
    CloseOnBothCoils(251201, 251101, 0, Es5k.MainSwitch1);
    CloseOnBothCoils(251202, 251102, 1, Es5k.MainSwitch2);
    OpenOnHoldingLoss(251202, Es5k.MainSwitch2);

    SetClosed(19311, Es5k.Reverser == 1);
    SetClosed(19313, Es5k.Reverser == -1);
    SetClosed(19315, Es5k.Reverser != 0);
    const float h = Es5k.Handle;
    SetClosed(19319, h > 0.0f);
    SetClosed(193111, h < 0.0f);
    SetClosed(193113, h != 0.0f);
    // This contact is closed across the -4..4 zero band that the handle keys jump through.
    SetClosed(193115, h >= -4.0f && h <= 4.0f);

    if (BogieCount >= 1) {
        // The permission is recomputed each call and copied to bogies 2 to 4.
        Bogies[1].TractionOn = TractionPermitted() ? 1 : 0;
        for (int b = 2; b <= 4 && b <= BogieCount; ++b)
            Bogies[static_cast<size_t>(b)].TractionOn = Bogies[1].TractionOn;
    }

    // The fan level is the average of four nodes × main switch × control 101 × voltage / 30. For
    // example, all four nodes at 1 with voltage 25 give about 0.83.
    const double fans = (Minus(131101) + Minus(131201) + Minus(131202) + Minus(131102)) * 0.25 *
                        Es5k.MainSwitch1 * Control(101) * Es5k.PantographVoltage / 30.0;
    SoundFade(kSlotFans, fans, 0.02f);
    SoundSet(Es5k.PantographVoltage > 10.0 && Es5k.MainSwitch1 == 1 ? 1 : 0, kSlotTransformer, 1.0);

    // Each control voltage is its battery voltage gated by a node. Each current is 20 per unit of
    // that node.
    Es5k.ControlVoltage1 = static_cast<float>(Plus(1913112) * BatteryVoltageOf(0));
    Es5k.ControlVoltage2 = static_cast<float>(Plus(1913212) * BatteryVoltageOf(1));
    Es5k.ControlCurrent1 = 20.0f * Plus(1913112);
    Es5k.ControlCurrent2 = 20.0f * Plus(1913212);
}

void Es5k_Update() {
    if (Professional == 0) Es5k_BuildHint();
    TAirVolume* reservoir = FindAirVolume(kEs5kMainReservoir);
    const float pressure = reservoir != nullptr ? reservoir->Pressure : 0.0f;
    // The compressor has hysteresis: it turns on below 7.5 and off above 9.0, and between those it
    // keeps its state.
    if (pressure < 7.5f) Es5k.CompressorOn = 1;
    if (pressure > 9.0f) Es5k.CompressorOn = 0;
    if (Es5k.PantographVoltage > 19.0 && Control(61) == 1 && Es5k.CompressorOn == 1 &&
        Control(101) == 1 && reservoir != nullptr) {
        // The reservoir gains 0.05 per call while power, controls and the demand all hold.
        reservoir->Pressure += 0.05f;
        SoundSet(1, kSlotCompressor, 1.0);
    } else {
        SoundSet(0, kSlotCompressor, 1.0);
    }
    // Above 1300 on the lead wheelset both main switches open, and the off sound repeats on each
    // call while the current stays high.
    if (WheelsetCount >= 1 && Wheelsets[1].MotorCurrent > 1300.0f) {
        Es5k.MainSwitch1 = 0;
        Es5k.MainSwitch2 = 0;
        SoundPlay(kSlotMainSwitchOff);
    }
    // The pressure is reread after the compressor's gain, so the two contacts see this call's
    // value.
    const float now = reservoir != nullptr ? reservoir->Pressure : 0.0f;
    SetClosed(191112, now > 6.0f);
    SetClosed(191212, now > 6.0f);
}

void Es5k_BuildHint() {
    // Moving at light 3 suppresses the two driver's valve hints.
    const bool redYellowMoving = CabSignalLight == 3 && TrainSpeed > 1.0;
    // Each later check overwrites the text, so the last true condition wins. For example, with the
    // reverser at 0 and the main switch open, the main-switch hint is shown.
    std::string text = LangText(160) + " Q/E - speed";
    if (Es5k.SetSpeed == 0) text = LangText(187) + " Q";
    if (LocoValvePosition > 0) text = LangText(161);
    if (Es5k.Reverser == 0) text = LangText(162) + " W";
    if (CabSignalLight == 3) text = LangText(163);
    if (Control(1505) == 0) text = LangText(164) + " Shift+N";
    if (DriverValvePosition > 1 && !redYellowMoving)
        text = LangText(165) + FormatInt(DriverValvePosition);
    if (DriverValvePosition < 1 && !redYellowMoving) text = LangText(166);
    if (AirCockState(BrakeValveCockId) == 0) text = LangText(167) + " Shift+L";
    if (Control(192014) == 0) text = LangText(171) + " Shift+R";
    if (Control(192012) == 0) text = LangText(171) + " Shift+F";
    if (Control(61) == 0) text = LangText(168) + " Shift+C";
    if (Control(101) == 0) text = LangText(185) + " Shift+T";
    if (Es5k.MainSwitch1 == 0) text = LangText(172) + " Shift+P, K";
    if (Control(19205) == 0 && Control(19207) == 0) text = LangText(170) + " Shift+O";
    if (Control(19208) == 0) text = LangText(174) + " Shift+J";
    if (Control(91) == 0) text = LangText(186) + " Shift+Y";
    HintText = text;
    SetAdviceText(50, " D", 0, ControllerOf(0));
    AlsnStandStillAdvice(static_cast<uint8_t>(Es5k.Reverser + 1));
}
