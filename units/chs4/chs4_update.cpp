// The once-a-second step of the ChS4 family: the fans' air flow relays and energy,
// random faults, heat and cool rates, over-voltage, latches, the line's sag and the
// driver's preparation hint.
#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/panel_registries.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4/chs4_state.h"
#include "units/kit/heating_steps.h"
#include "units/kit/node_access.h"

#include <string>

using namespace kit;

namespace {

constexpr int32_t kSlotTransformer = 25;
constexpr int32_t kSlotMotors = 28;
constexpr int32_t kEventEptDown = 29;

struct TFanRelay {
    int32_t First, Second;
    float Energy; // per second while the fan runs
};
// In kChs4Fans order.
constexpr TFanRelay kFanRelays[8] = {
    {42612, 42613, 0.000417f}, {42712, 42713, 0.000283f}, {43712, 43713, 0.000417f},
    {43812, 43813, 0.000283f}, {42812, 42813, 0.000075f}, {42912, 42913, 0.000075f},
    {44012, 44013, 0.000075f}, {43912, 43913, 0.000075f},
};

// A fan runs only when its supply node reads exactly 1 and the section voltage is strictly above
// that fan's threshold. Its first relay then opens and its second closes, and the reverse happens
// otherwise, so the pair always disagree. Energy adds up on each call: with fans 0 and 1 running,
// a call adds 0.000417 + 0.000283 = 0.0007.
void FanRelays(TLocoSection& section) {
    const TChs4Constants& k = *Chs4Unit;
    for (int i = 0; i < 8; ++i) {
        const bool runs = Plus(kChs4Fans[i]) == 1 && section.SupplyVoltage > k.FanThreshold[i];
        SetClosed(kFanRelays[i].First, !runs);
        SetClosed(kFanRelays[i].Second, runs);
        if (runs) section.EnergyMeter += kFanRelays[i].Energy;
    }
}

// The contact is closed again on every call unless that call's draw opens it, so an opening lasts
// one step. It can open only above 60 km/h: the draw must equal 13 and, when the constants require
// it, the driver must be professional.
void GridContact() {
    const TChs4Constants& k = *Chs4Unit;
    bool open = false;
    if (TrainSpeed > 60.0)
        open =
            Random(k.GridFaultOdds) == 13 && (!k.GridFaultNeedsProfessional || Professional != 0);
    SetClosed(3220, !open);
}

// Heat rates scale with each motor's current over a divisor that falls by 10 per motor. For
// example, 1150 A on motor 1 gives its armature 2 × 1150 / 1150 = 2.0 and its reactor 1.75.
void HeatRates() {
    constexpr int32_t armature[6] = {50, 51, 52, 53, 54, 55};
    constexpr int32_t reactor[6] = {8012, 8034, 8056, 8156, 8134, 81120};
    constexpr double divisor[6] = {1150, 1140, 1130, 1120, 1110, 1100};
    for (int i = 0; i < 6; ++i) {
        const double current = MotorCurrent(i + 1);
        SetHeatRate(armature[i], 2.0 * current / divisor[i]);
        SetHeatRate(reactor[i], 1.75 * current / divisor[i]);
    }
    if (BogieCount >= 2) {
        SetHeatRate(20, 0.03 * Bogies[1].MotorCurrent / 2000.0);
        SetHeatRate(22, 0.03 * Bogies[2].MotorCurrent / 2000.0);
    }
    SetCoolRate(15, 0.03 * (Plus(2600) + Plus(2610)));
    SetCoolRate(20, 0.03 * (Plus(2410) + Plus(2420)));
    SetCoolRate(22, 0.03 * (Plus(2460) + Plus(2470)));
}

// The last relay is never chosen.
void RelayFault() {
    const TChs4Constants& k = *Chs4Unit;
    // A non-professional skips the draw unless the constants ask for it always. Even then the
    // result acts only for a professional and only when there are at least two panel relays.
    if (!k.RelayFaultDrawnAlways && Professional == 0) return;
    const bool hit = Random(k.RelayFaultOdds) == 13;
    if (!hit || Professional == 0 || PanelRelayCount < 2) return;
    // Index 0 is never picked. A latching relay loses its latch; any other kind loses its closed
    // contact.
    TPanelRelay& relay = PanelRelays[static_cast<size_t>(Random(PanelRelayCount - 1) + 1)];
    if (relay.RelayKind == kRelayLatching)
        relay.Latch = 0;
    else
        relay.ContactClosed = 0;
}

} // namespace

void Chs4_Update() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    FanRelays(section);
    GridContact();
    SoundSet(Plus(15) == 1 ? 1 : 0, kSlotTransformer, 1.0);
    SoundSet(1, kSlotMotors, (MotorCurrent(1) + MotorCurrent(6)) / Chs4Unit->MotorSoundDivisor);
    HeatRates();
    // While 8120 reads at least 1, volume 9171 gains 0.5 each step, provided that volume exists.
    if (Minus(8120) >= 1)
        if (TAirVolume* v = FindAirVolume(9171)) v->Pressure += 0.5f;
    HeatMotorsAtOverVoltage();
    RelayFault();
    // Nothing in this step opens these contacts again, so once closed they stay closed.
    if (Minus(8602) == 1) SetClosed(860212, true);
    if (Minus(8612) == 1) SetClosed(861212, true);
    SetClosed(819412, !EventOn(kEventEptDown));
    VoltmeterPowered = Plus(896);
    // Direction 1 closes 31156, -1 closes 31256, and 0 leaves both open.
    SetClosed(31156, BogieCount >= 1 && Bogies[1].Direction == 1);
    SetClosed(31256, BogieCount >= 1 && Bogies[1].Direction == -1);
    if (BogieCount >= 2)
        LineVoltageFactor = 1.0f - (Bogies[1].MotorVoltage + Bogies[2].MotorVoltage) / 15000.0f;
    if (Professional == 0 && Chs4.Stepped) Chs4_BuildHint();
}

// Each matching check overwrites the text, so the last match wins: a closed 85234 outranks all
// others, and text 160 stays only if nothing matches. With the brake valve cock shut and control
// 1505 off, text 167 replaces 164. Without a section the controller position reads 0.
void Chs4_BuildHint() {
    const float cp = LocoSectionCount >= 1 ? LocoSections[0].ControllerPosition : 0.0f;
    const bool redYellowMoving = CabSignalLight == 3 && TrainSpeed > 1.0;
    std::string text = LangText(160);
    if (LocoValvePosition > 0) text = LangText(161);
    if (Control(3401) == 1) text = LangText(162) + " W";
    if (CabSignalLight == 3) text = LangText(163);
    if (Control(1505) == 0) text = LangText(164) + " Shift+N";
    if (DriverValvePosition > 1 && !redYellowMoving)
        text = LangText(165) + FormatInt(DriverValvePosition);
    if (DriverValvePosition < 1 && !redYellowMoving) text = LangText(166);
    if (AirCockState(BrakeValveCockId) == 0) text = LangText(167) + " Shift+L";
    if (Control(418) == 0) text = LangText(168) + " Shift+C";
    if (Control(420) == 0) text = LangText(168) + " Shift+R";
    if (Control(418) == 2) text = LangText(169) + " C";
    if (Control(420) == 2) text = LangText(169) + " R";
    if (Closed(1) == 0 && Closed(2) == 0) text = LangText(170) + " Shift+O";
    if (Closed(6) == 0) text = LangText(172) + " Shift+P";
    if (Closed(6) == 0 && cp > 0.0f) text = LangText(175) + " E";
    if (MotorCurrent(1) > 1200.0f) text = LangText(176) + " D";
    if (Closed(85234) == 1) text = LangText(Chs4Unit->LastHintText);
    HintText = text;
    SetAdviceText(60, " E", 27, cp);
    AlsnStandStillAdvice(static_cast<uint8_t>(Control(3401)));
}
