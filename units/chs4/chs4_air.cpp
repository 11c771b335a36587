// Air system of the ChS4 family: cocks, volumes, valves and gauges registered at load,
// and the air step of worker job B.
#include "units/chs4/chs4_data.h"
#include "units/chs4/chs4_drive.h"

#include "base/driver_input.h"
#include "base/lpt_inputs.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sound_slots.h"
#include "equipment/brake_valves.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_state.h"
#include "units/kit/air_registration.h"

#include <cmath>

namespace {

using C = TCockStart;

// Air equipment of a ChS4 unit: Chs4_SetupPneumatics registers the cocks, volumes, valves and
// gauges from the tables here, and Chs4_AirStep moves air between them once per call. Everything
// is reached by id through FindAirVolume and AirCockState, so the step can read valve pressures
// the same way as reservoir pressures. The step's order matters: brake valves and train pipe
// first, then reservoirs, the speed stage and relays, then bogie cylinders, supply lines,
// governors and drums, and leaks last. A volume missing from the registry reads as 0 bar, and
// anything written to it goes into a scratch object.
constexpr TCockDef kCocks[] = {
    {.Id = 9712, .X = 1010, .Y = 494, .Start = C::Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 9713,
     .X = 12,
     .Y = 494,
     .Start = C::Random20Closed,
     .Kind = 0,
     .View = 1,
     .Scale = 0.15},
    {.Id = 983, .X = 44, .Y = 410, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 9931, .X = 18, .Y = 564, .Start = C::Closed, .Kind = 1, .View = 10, .Scale = 0.25},
    {.Id = 9932, .X = 56, .Y = 600, .Start = C::Closed, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 9881, .X = 54, .Y = 475, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 9882, .X = 106, .Y = 552, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 9911, .X = 140, .Y = 485, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 9901, .X = 262, .Y = 564, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.25},
    {.Id = 9912, .X = 230, .Y = 550, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 9902, .X = 296, .Y = 596, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 982, .X = 155, .Y = 585, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 985, .X = 521, .Y = 287, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 998, .X = 445, .Y = 123, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 10041, .X = 237, .Y = 230, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.15},
    {.Id = 10042, .X = 218, .Y = 252, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.15},
    {.Id = 9841, .X = 169, .Y = 640, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 9842, .X = 236, .Y = 645, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.25},
    {.Id = 9721, .X = 365, .Y = 380, .Start = C::Closed, .Kind = 1, .View = 2, .Scale = 0.5},
    {.Id = 9771, .X = 744, .Y = 459, .Start = C::Open, .Kind = 1, .View = 2, .Scale = 0.5},
    {.Id = 10011, .X = 841, .Y = 409, .Start = C::Open, .Kind = 1, .View = 2, .Scale = 0.25},
    {.Id = 99911,
     .X = 397,
     .Y = 26,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 10,
     .Scale = 0.25},
    {.Id = 1002,
     .X = 6,
     .Y = 138,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 10,
     .Scale = 0.15},
    {.Id = 1021,
     .X = 165,
     .Y = 656,
     .Start = C::Random20Closed,
     .Kind = 0,
     .View = 10,
     .Scale = 0.15},
    {.Id = 987, .X = 371, .Y = 250, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.25},
    {.Id = 99912,
     .X = 500,
     .Y = 171,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 10,
     .Scale = 0.15},
    {.Id = 10102, .X = 818, .Y = 661, .Start = C::Random20, .Kind = 1, .View = 6, .Scale = 0.2},
    {.Id = 10104, .X = 818, .Y = 661, .Start = C::Random20, .Kind = 1, .View = 7, .Scale = 0.2},
    {.Id = 996, .X = 373, .Y = 331, .Start = C::Random20, .Kind = 0, .View = 1, .Scale = 0.13},
    {.Id = 99913,
     .X = 645,
     .Y = 130,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 9,
     .Scale = 0.15},
    {.Id = 9781, .X = 297, .Y = 248, .Start = C::Random20, .Kind = 1, .View = 2, .Scale = 0.5},
    {.Id = 9811, .X = 411, .Y = 176, .Start = C::Random20, .Kind = 1, .View = 2, .Scale = 0.3},
    {.Id = 9812, .X = 317, .Y = 414, .Start = C::Random20, .Kind = 1, .View = 2, .Scale = 0.5},
    {.Id = 986, .X = 845, .Y = 104, .Start = C::Random20, .Kind = 0, .View = 9, .Scale = 0.25},
    {.Id = 9991,
     .X = 424,
     .Y = 444,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 1,
     .Scale = 0.13},
    {.Id = 9993,
     .X = 605,
     .Y = 445,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 1,
     .Scale = 0.13},
    {.Id = 9951, .X = 125, .Y = 402, .Start = C::Random20, .Kind = 1, .View = 2, .Scale = 0.35},
};

// Volume 377 gets the brake pipe's pressure each step, so its OnPressure and switch node 37712 see
// the pipe's pressure. 9352 and 9322 are the relay outputs that the bogie cylinders are compared
// against.
constexpr TVolumeDef kVolumes[] = {
    {.Id = 377, .Litres = 5, .OnPressure = 3.8f, .SwitchNode = 37712},
    {.Id = 902, .Litres = 1000, .Pressure = 9.0f},
    {.Id = 915, .Litres = 5},
    {.Id = 9352, .Litres = 30},
    {.Id = 9322, .Litres = 30},
    {.Id = 9041, .Litres = 120, .Pressure = 8},
    {.Id = 9042, .Litres = 120, .Pressure = 8},
    {.Id = 9381, .Litres = 10},
    {.Id = 9111, .Litres = 30, .Pressure = 3},
    {.Id = 9116, .Litres = 30, .Pressure = 3},
    {.Id = 937, .Litres = 5},
    {.Id = 910, .Litres = 5},
    {.Id = 903, .Litres = 120, .Pressure = 5},
    {.Id = 906, .Litres = 120, .Pressure = 8, .OnPressure = 6.9f, .SwitchNode = 63},
    {.Id = 808, .Litres = 5},
    {.Id = 9171, .Litres = 50, .Pressure = 8},
    {.Id = 9091, .Litres = 20, .Pressure = 5},
    {.Id = 6, .Litres = 3, .OnPressure = 2.0f, .SwitchNode = 6},
};

// The step reads these valves as volumes by their ids. 4711 sets sanding, the 3121/3122 and
// 13121/13122 pairs set the bogies' direction, and the 7121/7122 and 17121/17122 pairs set their
// traction.
constexpr TValveDef kValves[] = {
    {.Id = 4711, .Feed = 902, .Cock = 987, .View = 10, .X = 533, .Y = 154, .Scale = 0.8},
    {.Id = 4712, .Feed = 902, .Cock = 987, .View = 10, .X = 563, .Y = 154, .Scale = 0.8},
    {.Id = 3980,
     .Feed = 9171,
     .Cock = 10041,
     .View = 10,
     .X = 148,
     .Y = 243,
     .Angle = 180,
     .Scale = 0.8},
    {.Id = 3990,
     .Feed = 9171,
     .Cock = 10042,
     .View = 10,
     .X = 178,
     .Y = 243,
     .Angle = 180,
     .Scale = 0.8},
    {.Id = 1580,
     .Feed = 903,
     .Cock = 996,
     .View = 9,
     .X = 170,
     .Y = 410,
     .Angle = 45,
     .Scale = 0.9},
    {.Id = 1590,
     .Feed = 903,
     .Cock = 996,
     .View = 9,
     .X = 110,
     .Y = 410,
     .Angle = -45,
     .Scale = 0.9},
    {.Id = 3121, .Feed = 903, .Cock = 10102, .View = 6, .X = 503, .Y = 656},
    {.Id = 3122, .Feed = 903, .Cock = 10102, .View = 6, .X = 262, .Y = 656},
    {.Id = 13121, .Feed = 903, .Cock = 10104, .View = 7, .X = 503, .Y = 656},
    {.Id = 13122, .Feed = 903, .Cock = 10104, .View = 7, .X = 262, .Y = 656},
    {.Id = 7121, .Feed = 903, .Cock = 10102, .View = 6, .X = 244, .Y = 242},
    {.Id = 7122, .Feed = 903, .Cock = 10102, .View = 6, .X = 514, .Y = 242},
    {.Id = 17121, .Feed = 903, .Cock = 10104, .View = 7, .X = 244, .Y = 242},
    {.Id = 17122, .Feed = 903, .Cock = 10104, .View = 7, .X = 514, .Y = 242},
};

// Each miss resets a single static scratch volume to volume 1. Anything written through a missing
// id is therefore lost at the next miss, and two missing ids in one call share that same object.
TAirVolume& V(int32_t id) {
    static TAirVolume none;
    TAirVolume* volume = FindAirVolume(id);
    if (volume != nullptr) return *volume;
    none = {.Volume = 1.0f}; // a missing volume takes part as an empty scratch one
    return none;
}

// Missing ids read as 0, so any positive pressure compares as higher than them.
float P(int32_t id) {
    const TAirVolume* volume = FindAirVolume(id);
    return volume != nullptr ? volume->Pressure : 0.0f;
}

// Only cock state 1 counts as open; every other state counts as shut.
bool Open(int32_t cock) {
    return AirCockState(cock) == 1;
}

// A governor contact: closes below `low`, opens above `high`, holds in between.
void Governor(int32_t node, float pressure, float low, float high) {
    if (FindCircuitNode(node) == 0) return;
    uint8_t& closed = CircuitNodeById(node).Closed;
    if (pressure < low && closed == 0) closed = 1;
    if (pressure > high && closed == 1) closed = 0;
}

} // namespace

void Chs4_SetupPneumatics() {
    // Reseeded before AddCocks, whose Random20 and Random20Closed starts are drawn at random.
    RandomReseed();
    AddCocks(kCocks);
    // The step below reads the train pipe cock through TrainPipeCockId, and reads 9721 directly.
    TrainPipeCockId = 9712;
    EmergencyValveId = 9713;
    BrakeValveCockId = 9721;
    AddVolumes(kVolumes);
    // Emptied right after the volumes are added and before the valves are registered.
    if (NoAir == 1) EmptyAirVolumes();
    AddValves(kValves);
    // The pantograph cylinders are larger than a valve's own litre.
    for (int32_t cylinder : {3980, 3990})
        if (TAirVolume* volume = FindAirVolume(cylinder)) volume->Volume = 5.0f;
    // The first four volume gauges name no view or place. The last four read live floats through
    // pointers, so those objects must stay where they are while the gauges exist.
    const TGaugeDef gauges[] = {
        {.Volume = 902, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 9111, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 9091, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 377, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 906, .Kind = 2, .View = 9, .X = 341, .Y = 5, .Scale = 0.43f, .Rate = 15},
        {.Volume = 903, .Kind = 2, .View = 9, .X = 834, .Y = 155, .Scale = 0.4f, .Rate = 15},
        {.Value = &Bogies[1].MotorVoltage, .Kind = 1, .Rate = 3},
        {.Value = &Wheelsets[1].MotorCurrent, .Kind = 1, .Rate = 3},
        {.Value = &Wheelsets[6].MotorCurrent, .Kind = 1, .Rate = 3},
        {.Value = &Chs4.LineVoltmeter, .Kind = 1, .Rate = 3},
    };
    AddGauges(gauges);
}

void Chs4_AirStep() {
    // After the first logic step and solve: the hint the once-a-second step left for them.
    if (!Chs4.Stepped) {
        Chs4.Stepped = true;
        if (Professional == 0) Chs4_BuildHint();
    }
    // Only section 0's brake unit is stepped; with no section there is nothing to do.
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    TCarBrakeUnit& unit = section.BrakeUnit;
    TAirVolume& pipe = unit.BrakePipe;
    TAirVolume& aux = unit.AuxReservoir;

    // The locomotive brake valve, gated by cocks 9811 and 9812 and set by the handle position, fed
    // from 902. It delivers into 9381, which later feeds the cylinders.
    BrakeValve254Step(254, AirCockState(9811), AirCockState(9812),
                      static_cast<float>(LocoValvePosition), V(902), V(9381));
    // The driver's valve works the brake pipe from 902, with 9091 as its other volume. It is gated
    // by cocks 9721 and 9781 and also passes EptCommand.
    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode),
                      static_cast<uint8_t>(AirCockState(9721)),
                      static_cast<uint8_t>(AirCockState(9781)), EptCommand, pipe, V(902), V(9091));
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    // 377 mirrors the pipe, so its switch follows pipe pressure.
    V(377).Pressure = pipe.Pressure;

    // 9041 and 9042 charge from the pipe only one way, when the pipe is higher. Through 9881 and
    // 9882 they also take air from 902.
    if (Open(9931) && pipe.Pressure > P(9041)) PneumaticFlow(pipe, V(9041), 5);
    if (Open(9932) && pipe.Pressure > P(9042)) PneumaticFlow(pipe, V(9042), 5);
    if (Open(9881)) PneumaticFlow(V(902), V(9041), 5);
    if (Open(9882)) PneumaticFlow(V(902), V(9042), 5);

    if (Open(983)) {
        // EPT is forced off by EptOffHeld or, in LPT cab mode, by input 37. The air distributor
        // then gets 0 instead of EptEnabled.
        const bool eptOff = EptOffHeld == 1 || (LptCabMode == 1 && LptInputs[37] == 1);
        AirDistributorEptStep(eptOff ? 0 : EptEnabled, EptCommand, unit, 1.3f);
    }
    // Volume 915 is driven from aux toward 0.75 of the brake cylinder's pressure, so 4 bar in the
    // cylinder aims 915 at 3 bar.
    PneumaticRepeater(0, aux, V(915), 0.75 * unit.BrakeCylinder.Pressure, 10);

    // 937 fills from aux through 1002 or from 9381 through 1021, and vents only when both of those
    // cocks are shut.
    if (Open(1002)) PneumaticFlow(aux, V(937), 5);
    if (Open(1021)) PneumaticFlow(V(9381), V(937), 5);
    if (!Open(1002) && !Open(1021)) PneumaticVent(V(937), 5);
    // At 80 km/h or more, in either direction, 937 feeds 910. Below that, 910 vents, so the stage
    // drops out as the train slows.
    if (std::fabs(Wheelsets[1].WheelSpeedKmh) >= 80.0f)
        PneumaticFlow(V(937), V(910), 5);
    else
        PneumaticVent(V(910), 5);

    // The relay target is (2 × P(910) + 1) × P(915). With 910 empty and 915 at 2 bar it is 2 bar;
    // with 910 at 0.5 it doubles to 4. Through 9912, 9322 is then driven from 9042 to whatever
    // pressure 9352 holds.
    PneumaticRepeater(9911, V(9041), V(9352), (2.0 * P(910) + 1.0) * P(915), 10);
    PneumaticRepeater(9912, V(9042), V(9322), P(9352), 10);

    // Double check valves of the bogies' cylinders: the relay output or the locomotive
    // brake valve, whichever is higher.
    const struct {
        int32_t ReleaseCock, Relay, ValveCock, Cylinder;
    } cylinders[] = {{9901, 9352, 9841, 9111}, {9902, 9322, 9842, 9116}};
    // With its release cock open, each bogie cylinder takes the relay output when the relay is
    // higher, or otherwise the loco valve's 9381 if that valve's cock is open. The second check
    // lets 9381 in whenever it is higher, whatever the release cock does.
    for (const auto& c : cylinders) {
        if (Open(c.ReleaseCock)) {
            if (P(c.Relay) > P(c.Cylinder))
                PneumaticFlow(V(c.Relay), V(c.Cylinder), 10);
            else if (Open(c.ValveCock))
                PneumaticFlow(V(9381), V(c.Cylinder), 10);
        }
        if (Open(c.ValveCock) && P(9381) > P(c.Cylinder)) PneumaticFlow(V(9381), V(c.Cylinder), 10);
    }

    // 903 is topped up from 902 only while it is below 5 bar.
    if (Open(982) && P(903) < 5) PneumaticFlow(V(902), V(903), 15);
    if (Open(985) && P(902) > P(9171)) PneumaticFlow(V(902), V(9171), 15);
    // 808 copies 9171's pressure through 998 without any flow, so 9171 loses nothing.
    if (Open(998)) V(808).Pressure = P(9171);
    if (Open(986)) PneumaticFlow(V(9171), V(906), 20);
    // Drain cocks: aux, 9171 and 906 each vent while their cock is open.
    if (Open(99911)) PneumaticVent(aux, 25);
    if (Open(99912)) PneumaticVent(V(9171), 10);
    if (Open(99913)) PneumaticVent(V(906), 10);

    // 902's contact closes below 7.5 bar and opens above 9; 808's closes below 8 and opens above
    // 8.5.
    Governor(43012, P(902), 7.5f, 9.0f);
    Governor(80812, P(808), 8.0f, 8.5f);

    // Pneumatic drums: the higher of each valve pair sets the bogie; equal holds.
    const auto drum = [](int32_t high, int32_t low, int8_t& value, int8_t up, int8_t down) {
        if (P(high) > P(low)) value = up;
        if (P(high) < P(low)) value = down;
    };
    drum(3121, 3122, Bogies[1].Direction, 1, -1);
    // Bogie 2's direction pair is compared in the opposite order, so it goes to 1 when 13122 is
    // above 13121.
    drum(13122, 13121, Bogies[2].Direction, 1, -1);
    drum(7121, 7122, Bogies[1].TractionOn, 1, 0);
    drum(17121, 17122, Bogies[2].TractionOn, 1, 0);
    // Sanding is on while valve 4711 is above 2 bar.
    section.Sanding = P(4711) > 2.0f ? 1 : 0;

    // Steady leaks on every call. Above 10 bar, 902 also plays the petard sound and vents faster
    // until it is back at or under 10.
    PneumaticVent(V(906), 0.5);
    PneumaticVent(V(902), 1);
    if (P(902) > 10.0f) {
        SoundPlay(kSlotPetarda);
        PneumaticVent(V(902), 5);
    }
    // Cocks 9991 and 9993 each add their own vent on 902 while open.
    if (Open(9991)) PneumaticVent(V(902), 10);
    if (Open(9993)) PneumaticVent(V(902), 10);
}
