// The diesels' once-a-second step: the start with its ramp, the traction enable of each
// section's axles, and the driver's preparation hint.
#include "base/driver_input.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "units/kit/node_access.h"

#include <string>

using namespace kit;

namespace {

constexpr int32_t kSlotStart = 22;

// The start button with the pump run long enough sets 0.2, then every call adds 0.2 up
// to exactly 1 (the sum is kept as a 32-bit float, as the running tests compare with 1).
void StartAndRamp(const TDieselConstants& u, int s) {
    float& level = Diesel.Level[s];
    if (Diesel.FuelPumpTimer[s] > 9.0f && Control(u.StartButton[s]) == 1) {
        if (s == 0 && level == 0.0f) SoundPlay(kSlotStart);
        level = 0.2f;
        Diesel.FuelPumpTimer[s] = 0.0f;
    }
    if (level > 0.0f && level < 1.0f) level = static_cast<float>(level + 0.2f);
}

// An axle pulls only with the safety key on and its section's diesel fully running.
void TractionEnable() {
    const int32_t key = Control(1505);
    for (int w = 1; w <= WheelsetCount; ++w) {
        TWheelset& axle = Wheelsets[static_cast<size_t>(w)];
        const TBogie* bogie = BogieOf(axle.Bogie);
        const int s = bogie != nullptr ? bogie->Section - 1 : 0;
        axle.MotorNode = static_cast<int32_t>(static_cast<float>(key) * DieselLevel(s));
    }
}

} // namespace

void Diesel_Update() {
    const TDieselConstants& u = *DieselUnit;
    if (!u.HardwareCab || LptCabMode == 0) {
        for (int s = 0; s < u.Sections; ++s) StartAndRamp(u, s);
        if (u.UpdateStopsOnPumpSwitch)
            for (int s = 0; s < u.Sections; ++s)
                if (Control(u.PumpSwitch[s]) == 0) Diesel.Level[s] = 0.0f;
        TractionEnable();
    }
    if (Professional == 0) Diesel_BuildHint();
}

void Diesel_BuildHint() {
    const TDieselConstants& u = *DieselUnit;
    const float cp = LocoSectionCount >= 1 ? LocoSections[0].ControllerPosition : 0.0f;
    const bool redYellowMoving = CabSignalLight == 3 && TrainSpeed > 1.0;
    std::string text = LangText(160);
    if (LocoValvePosition > 0) text = LangText(161);
    if (BogieCount >= 1 && Bogies[1].Direction == 0) text = LangText(162) + " W";
    if (CabSignalLight == 3) text = LangText(163);
    if (Control(1505) == 0) text = LangText(164) + " Shift+N";
    if (DriverValvePosition > 1 && !redYellowMoving)
        text = LangText(165) + FormatInt(DriverValvePosition);
    if (DriverValvePosition < 1 && !redYellowMoving) text = LangText(166);
    if (AirCockState(BrakeValveCockId) == 0) text = LangText(167) + " Shift+L";
    for (int s = 0; s < u.Sections; ++s)
        if (Diesel.Level[s] == 0.0f)
            text = u.StartHintPrefix[s] + LangText(188) + u.StartHintKeys[s];
    HintText = text;
    SetAdviceText(50, " D", 0, cp);
    if (BogieCount >= 1) AlsnStandStillAdvice(static_cast<uint8_t>(Bogies[1].Direction + 1));
}
