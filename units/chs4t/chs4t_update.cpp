// The ChS4T's once-a-second step: auxiliary machines and their contacts, random faults,
// heat and cool rates, the over-voltage step, latches, speed and load relays, the
// drums that follow the bogies, and the driver's preparation hint.
#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/circuit_solver.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4t/chs4t_state.h"
#include "units/kit/heating_steps.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"

#include <cmath>
#include <initializer_list>
#include <string>

using namespace kit;

namespace {

// Sound slots of this step; the circuit step uses 20 to 29.
constexpr int32_t kSlotMotors = 19;
constexpr int32_t kSlotTransformer = 25;
constexpr int32_t kEventEptDown = 29;

// A machine runs while its node is fed and the supply is above 19. It then opens two contacts,
// closes two, and adds 4.17e-4 to the energy meter each second. The fans 2400 and 2450 add 2.83e-4
// each under the same rule.
void Machines(TLocoSection& section) {
    const auto runs = [&](int32_t node) {
        return Plus(node) == 1 && section.SupplyVoltage > 19.0f;
    };
    const struct {
        int32_t Machine, Opens[2], Closes[2];
    } machines[] = {{2390, {319167, 321167}, {319189, 321189}},
                    {2440, {319267, 321267}, {319289, 321289}}};
    for (const auto& m : machines) {
        const bool on = runs(m.Machine);
        for (int32_t id : m.Opens) SetClosed(id, !on);
        for (int32_t id : m.Closes) SetClosed(id, on);
        if (on) section.EnergyMeter += 4.17e-4f;
    }
    for (int32_t fan : {2400, 2450})
        if (runs(fan)) section.EnergyMeter += 2.83e-4f;
}

// Motor k heats node 49 + k at 2·I/divisor and node 5010 + 100(k−1) at 1.75·I/divisor. Example:
// motor 1 at 1150 A gives 2.0 and 1.75. The divisor falls by 10 per motor, so later motors heat
// slightly faster.
void HeatRates() {
    constexpr double divisor[6] = {1150, 1140, 1130, 1120, 1110, 1100};
    for (int k = 1; k <= 6; ++k) {
        const double current = MotorCurrent(k);
        SetHeatRate(49 + k, 2.0 * current / divisor[k - 1]);
        SetHeatRate(5010 + 100 * (k - 1), 1.75 * current / divisor[k - 1]);
    }
    if (BogieCount >= 2) {
        SetHeatRate(20, 0.03 * Bogies[1].MotorCurrent / 2000.0);
        SetHeatRate(22, 0.03 * Bogies[2].MotorCurrent / 2000.0);
    }
    // Node 15 cools with the fed nodes 2600 and 2610, the same pair that holds contact 25312 in
    // the circuit step.
    SetCoolRate(15, 0.03 * (Plus(2600) + Plus(2610)));
    // The rectifiers' reactors cool with their bogie's motor and reactor fans.
    SetCoolRate(20, 0.03 * (Plus(2390) + Plus(2400)));
    SetCoolRate(22, 0.03 * (Plus(2440) + Plus(2450)));
}

// The last relay is never chosen.
void RelayFault() {
    if (Random(2000) != 13 || Professional == 0 || PanelRelayCount < 2) return;
    TPanelRelay& relay = PanelRelays[static_cast<size_t>(Random(PanelRelayCount - 1) + 1)];
    if (relay.RelayKind == kRelayLatching)
        relay.Latch = 0;
    else
        relay.ContactClosed = 0;
}

// Above 39 km/h on wheelset 3, in either direction, with cock 10013 open, air flows from 903 into
// sensor 350. Otherwise the sensor vents.
void SpeedSensorAir() {
    TAirVolume* sensor = FindAirVolume(350);
    TAirVolume* control = FindAirVolume(903);
    if (sensor == nullptr || control == nullptr) return;
    if (std::fabs(Chs4t_WheelKmh(3)) > 39.0f && AirCockState(10013) == 1)
        PneumaticFlow(*control, *sensor, 5.0);
    else
        PneumaticVent(*sensor, 5.0);
}

// Reverser drums: each bogie's six contacts follow its Direction; 0 leaves them.
void ReverserDrums() {
    if (BogieCount < 2) return;
    const int8_t d1 = Bogies[1].Direction, d2 = Bogies[2].Direction;
    for (int i = 0; i < 3; ++i) {
        const int32_t b = 310112 + 400 * i, c = 1310912 - 400 * i;
        if (d1 == 1 || d1 == -1) {
            for (int32_t id : {b, b + 300}) SetClosed(id, d1 == 1);
            for (int32_t id : {b + 120, b + 220}) SetClosed(id, d1 == -1);
        }
        if (d2 == 1 || d2 == -1) {
            for (int32_t id : {c, c + 300}) SetClosed(id, d2 == -1);
            for (int32_t id : {c + 120, c + 220}) SetClosed(id, d2 == 1);
        }
    }
}

// Brake-switch drums: closed in traction (1), the complement in electric braking (-1).
struct TDrumContact {
    int32_t Bogie1[2], Bogie2[2];
    bool InTraction;
};
constexpr TDrumContact kBrakeDrum[] = {
    {{711512, 0}, {1711512, 0}, true},
    {{711612, 0}, {1711612, 0}, false},
    {{711712, 711812}, {1711712, 1711812}, true},
    {{711912, 0}, {1711912, 0}, false},
    {{713178, 0}, {713211, 713278}, false},
    {{713134, 0}, {713234, 0}, true},
    {{713191, 0}, {713291, 0}, false},
    {{713156, 713112}, {713256, 713212}, true},
};

// Skips a bogie whose TractionOn is neither 1 nor −1, so its drum stays where it was.
void BrakeDrums() {
    if (BogieCount < 2) return;
    for (int b = 1; b <= 2; ++b) {
        const int8_t t = Bogies[static_cast<size_t>(b)].TractionOn;
        if (t != 1 && t != -1) continue;
        const bool traction = t == 1;
        const int32_t base = b == 1 ? 0 : 1000000;
        // Fourteen contacts per bogie: k = 0 to 5 close in traction and k = 6 to 13 close in
        // braking. Example: bogie 2 with k = 0 gives 1710112.
        for (int32_t k = 0; k < 14; ++k) SetClosed(base + 710112 + 100 * k, (k < 6) == traction);
        for (const TDrumContact& c : kBrakeDrum)
            for (int32_t id : b == 1 ? c.Bogie1 : c.Bogie2)
                if (id != 0) SetClosed(id, c.InTraction == traction);
    }
}

} // namespace

void Chs4t_Update() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    Machines(section);
    // Above 60 km/h, contact 39012 opens at random for one step and closes again on the next.
    SetClosed(39012, !(TrainSpeed > 60.0 && Random(2000) == 13));
    SoundSet(Plus(15), kSlotTransformer, 1.0);
    SoundSet(1, kSlotMotors, (MotorCurrent(1) + MotorCurrent(6)) / 6000.0);
    HeatRates();
    // While node 8120 is fed, volume 9171 gains 0.5 each second.
    if (Minus(8120) >= 1)
        if (TAirVolume* v = FindAirVolume(9171)) v->Pressure += 0.5f;
    HeatMotorsAtOverVoltage();
    RelayFault();
    // These latches only close here; nothing in this step opens them again.
    if (Minus(8602) == 1) SetClosed(860212, true);
    if (Minus(8612) == 1) SetClosed(861212, true);
    SetClosed(819412, !EventOn(kEventEptDown));
    VoltmeterPowered = Plus(896);
    // Contact 1913224 closes below 10 km/h on wheelset 1, and also when there is no wheelset,
    // because Chs4t_WheelKmh returns 0.
    SetClosed(1913224, std::fabs(Chs4t_WheelKmh(1)) < 10.0f);
    SetClosed(313156, BogieCount >= 1 && Bogies[1].Direction == 1);
    if (BogieCount >= 2)
        LineVoltageFactor = 1.0f - (Bogies[1].MotorVoltage + Bogies[2].MotorVoltage) / 15000.0f;
    SetClosed(2712, CircuitLoad > 95.0f);
    SpeedSensorAir();
    ReverserDrums();
    BrakeDrums();
    // A relay that is not registered counts as open.
    const auto held = [](int32_t node) {
        const int32_t r = FindPanelRelay(node);
        return r != 0 ? PanelRelays[static_cast<size_t>(r)].ContactClosed : 0;
    };
    const bool knives = held(2980) * held(2990) == 1;
    SetClosed(211, knives);
    SetClosed(212, knives);
    // The hint waits for Stepped, so it is never built from the state the load leaves before the
    // first logic, solve and air steps.
    if (Professional == 0 && Chs4t.Stepped) Chs4t_BuildHint();
}

// Each later check overwrites the text, so the last true condition wins. Example: with the main
// switch open and the controller above 0, text 175 replaces 172.
void Chs4t_BuildHint() {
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
    if (AirCockState(9721) == 0) text = LangText(167) + " Shift+L";
    if (Control(418) == 1) text = LangText(168) + " Shift+C";
    if (Control(420) == 1) text = LangText(168) + " Shift+R";
    if (Control(418) == 3) text = LangText(169) + " C";
    if (Control(420) == 3) text = LangText(169) + " R";
    if (Closed(1) == 0 && Closed(2) == 0) text = LangText(170) + " Shift+O";
    if (Closed(6) == 0) text = LangText(172) + " Shift+P";
    if (Closed(6) == 0 && cp > 0.0f) text = LangText(175) + " E";
    if (MotorCurrent(1) > 1200.0f) text = LangText(176) + " D";
    if (Closed(85234) == 1) text = LangText(182);
    HintText = text;
    SetAdviceText(60, " E", 27, cp);
    AlsnStandStillAdvice(static_cast<uint8_t>(Control(3401)));
}

// Indexes above WheelsetCount read as 0.
float Chs4t_WheelKmh(int wheelset) {
    return wheelset <= WheelsetCount ? Wheelsets[static_cast<size_t>(wheelset)].WheelSpeedKmh
                                     : 0.0f;
}
