// The VL82's air system: its volumes, cocks, pantograph ventils and needles at load, and
// the air step of worker job B (brake valves, the train's pipe, the distributors, the
// governor, both sections' control air and the main reservoir's losses).
#include "units/vl82/vl82_state.h"
#include "units/vl82/vl82_tables.h"

#include "base/driver_input.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sound_slots.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

namespace {

// Played on each air step in which the main reservoir is above 10.0.
constexpr int32_t kSlotSafetyValve = 8;

// An unknown id returns one shared empty volume instead of a null reference, so flows and vents on
// it do nothing to a real volume.
TAirVolume& V(int32_t id) {
    static TAirVolume none;
    TAirVolume* v = FindAirVolume(id);
    return v != nullptr ? *v : none;
}
float P(int32_t id) {
    return kit::Pressure(id);
}
// A cock counts as open only at state 1; any other state is closed.
bool Open(int32_t cock) {
    return AirCockState(cock) == 1;
}

// A section's control air: its reservoir refilled from the main one below 5.0, the panel
// reservoir joined to it or to the main one by the selector.
void ControlAir(int32_t mainCock, int32_t control, int32_t selector, int32_t feedCock,
                int32_t panel) {
    // Nothing moves while the main cock is shut; the refill runs only while the main reservoir is
    // higher and the control one is under 5.0, e.g. at 8.0 and 4.8 it flows and at 5.0 it stops.
    // Selector position 0 feeds the panel from the control reservoir, 2 from the main one, and any
    // other position feeds it from neither.
    if (!Open(mainCock)) return;
    if (P(8) > P(control) && P(control) < 5.0f) PneumaticFlow(V(8), V(control), 20);
    const int8_t position = AirCockState(selector);
    if (position == 0 && Open(feedCock)) PneumaticFlow(V(control), V(panel), 10);
    if (position == 2 && Open(feedCock)) PneumaticFlow(V(8), V(panel), 10);
}

// The reservoir is topped up from whichever of the main and control reservoirs is higher than it;
// both can flow within the same step.
void MainSwitchAir(int32_t cock, int32_t control, int32_t reservoir) {
    if (!Open(cock)) return;
    if (P(8) > P(reservoir)) PneumaticFlow(V(8), V(reservoir), 10);
    if (P(control) > P(reservoir)) PneumaticFlow(V(control), V(reservoir), 10);
}

} // namespace

// The three ids are set before AddValves runs; gauge entries with Volume read a pressure at kind 2
// with their Scale, entries with Value point at a float read at kind 1.
void Vl82_SetupPneumatics() {
    RandomReseed();
    AddVolumes(kVl82Volumes);
    AddCocks(kVl82Cocks);
    TrainPipeCockId = 22;
    EmergencyValveId = 21;
    BrakeValveCockId = 31;
    AddValves(kVl82Valves);
    const TGaugeDef gauges[] = {
        {.Volume = 1, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 2, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 8, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 17, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 5, .Kind = 2, .View = 10, .X = 276, .Y = 257, .Scale = 0.5f, .Rate = 15},
        {.Volume = 6, .Kind = 2, .View = 11, .X = 276, .Y = 257, .Scale = 0.5f, .Rate = 15},
        {.Value = &Wheelsets[1].MotorCurrent, .Kind = 1, .Rate = 3},
        {.Value = &Wheelsets[8].MotorCurrent, .Kind = 1, .Rate = 3},
        {.Value = &Vl82.DcVoltmeter, .Kind = 1, .Rate = 3},
        {.Value = &Vl82.AcVoltmeter, .Kind = 1, .Rate = 3},
        {.Volume = 71, .Kind = 2, .View = 12, .X = 621, .Y = 603, .Scale = 0.65f, .Rate = 15},
        {.Volume = 72, .Kind = 2, .View = 13, .X = 621, .Y = 603, .Scale = 0.65f, .Rate = 15},
    };
    AddGauges(gauges);
    // Runs after every volume has been added, so the volumes added above start empty.
    if (NoAir == 1) EmptyAirVolumes();
}

void Vl82_AirStep() {
    // Both brake units are used below, so with fewer than two sections no air step runs.
    if (LocoSectionCount < 2) return;
    TCarBrakeUnit& unit1 = LocoSections[0].BrakeUnit;
    TCarBrakeUnit& unit2 = LocoSections[1].BrakeUnit;
    TAirVolume& pipe = unit1.BrakePipe;

    // The locomotive's cylinders repeat the higher of the handle and section 1's
    // distributor.
    const float cylinder = unit1.BrakeCylinder.Pressure;
    // The target is the larger of the two, e.g. handle 2 and cylinder 3.1 give 3.1.
    const float target = static_cast<float>(LocoValvePosition) > cylinder
                             ? static_cast<float>(LocoValvePosition)
                             : cylinder;
    BrakeValve254Step(254, 1, 1, target, V(8), V(17));
    // Vent rate 10 - 6 * Variant: 10 for variant 0, 4 for variant 1.
    if (LocoValvePosition == -1) PneumaticVent(unit1.BrakeCylinder, 10 - 6 * Vl82.Variant);
    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode), static_cast<uint8_t>(AirCockState(31)),
                      1, EptCommand, pipe, V(8), V(1));
    // Section 2's pipe copies section 1's after the driver's valve step, and volume 2 copies it
    // again after the train's pipe step.
    unit2.BrakePipe.Pressure = pipe.Pressure;
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    V(2).Pressure = pipe.Pressure;

    // EptOffHeld at 1 zeroes the command handed to the distributors, while EptCommand itself is
    // kept.
    const int32_t command = EptCommand * (1 - EptOffHeld);
    // Each section's distributor runs only with its cock (111 or 112) open: the EPT one on variant
    // 1, the freight one otherwise.
    for (auto [cock, unit] : {std::pair<int32_t, TCarBrakeUnit*>{111, &unit1}, {112, &unit2}}) {
        if (!Open(cock)) continue;
        if (Vl82.Variant == 1)
            AirDistributorEptStep(EptEnabled, command, *unit, 1.3f);
        else
            AirDistributorFreightStep(*unit);
    }

    // Hysteresis: below 7.5 the contact closes, above 9.0 it opens, and in between it keeps its
    // last state; skipped if the node is not loaded.
    if (FindCircuitNode(23012) != 0) {
        uint8_t& governor = CircuitNodeById(23012).Closed;
        if (P(8) < 7.5f) governor = 1;
        if (P(8) > 9.0f) governor = 0;
    }
    ControlAir(851, 3, kVl82Selector1, 881, 5);
    // Volumes 33 and 44 show their section's control pressure while control 1101 or 1102 is at 1,
    // and 0 otherwise.
    V(33).Pressure = kit::Control(1101) == 1 ? P(3) : 0.0f;
    ControlAir(852, 4, 32, 882, 6);
    V(44).Pressure = kit::Control(1102) == 1 ? P(4) : 0.0f;
    MainSwitchAir(871, 3, 71);
    MainSwitchAir(872, 4, 72);
    // Cocks 9993 and 9994 each vent at 10 when open, a constant vent of 1 runs every step, and
    // above 10.0 the safety valve sound plays and a further vent of 8 runs.
    if (Open(9993)) PneumaticVent(V(8), 10);
    if (Open(9994)) PneumaticVent(V(8), 10);
    PneumaticVent(V(8), 1);
    if (P(8) > 10.0f) {
        SoundPlay(kSlotSafetyValve);
        PneumaticVent(V(8), 8);
    }
}
