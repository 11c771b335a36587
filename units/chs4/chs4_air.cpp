// Air system of the ChS4 family: cocks, volumes, valves and gauges registered at load,
// and the air step of worker job B.
#include "units/chs4/chs4_data.h"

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

#include <cmath>

namespace {

// Start R: open with chance 19/20; -R: open with chance 1/20.
enum TCockStart : int8_t { kClosed = 0, kOpen = 1, kR = 2, kMinusR = 3 };

struct TCockDef {
    int32_t Id;
    int16_t X, Y;
    TCockStart Start;
    uint8_t Kind, View;
    double Scale;
};

constexpr TCockDef kCocks[] = {
    {9712, 1010, 494, kClosed, 0, 1, 0.15}, {9713, 12, 494, kMinusR, 0, 1, 0.15},
    {983, 44, 410, kR, 0, 10, 0.25},        {9931, 18, 564, kClosed, 1, 10, 0.25},
    {9932, 56, 600, kClosed, 0, 10, 0.25},  {9881, 54, 475, kR, 0, 10, 0.25},
    {9882, 106, 552, kR, 0, 10, 0.25},      {9911, 140, 485, kR, 0, 10, 0.25},
    {9901, 262, 564, kR, 1, 10, 0.25},      {9912, 230, 550, kR, 0, 10, 0.25},
    {9902, 296, 596, kR, 0, 10, 0.25},      {982, 155, 585, kR, 0, 10, 0.25},
    {985, 521, 287, kR, 0, 10, 0.25},       {998, 445, 123, kR, 0, 10, 0.25},
    {10041, 237, 230, kR, 1, 10, 0.15},     {10042, 218, 252, kR, 0, 10, 0.15},
    {9841, 169, 640, kR, 0, 10, 0.25},      {9842, 236, 645, kR, 0, 10, 0.25},
    {9721, 365, 380, kClosed, 1, 2, 0.5},   {9771, 744, 459, kOpen, 1, 2, 0.5},
    {10011, 841, 409, kOpen, 1, 2, 0.25},   {99911, 397, 26, kMinusR, 1, 10, 0.25},
    {1002, 6, 138, kMinusR, 1, 10, 0.15},   {1021, 165, 656, kMinusR, 0, 10, 0.15},
    {987, 371, 250, kR, 1, 10, 0.25},       {99912, 500, 171, kMinusR, 1, 10, 0.15},
    {10102, 818, 661, kR, 1, 6, 0.2},       {10104, 818, 661, kR, 1, 7, 0.2},
    {996, 373, 331, kR, 0, 1, 0.13},        {99913, 645, 130, kMinusR, 1, 9, 0.15},
    {9781, 297, 248, kR, 1, 2, 0.5},        {9811, 411, 176, kR, 1, 2, 0.3},
    {9812, 317, 414, kR, 1, 2, 0.5},        {986, 845, 104, kR, 0, 9, 0.25},
    {9991, 424, 444, kMinusR, 1, 1, 0.13},  {9993, 605, 445, kMinusR, 1, 1, 0.13},
    {9951, 125, 402, kR, 1, 2, 0.35},
};

struct TVolumeDef {
    int32_t Id;
    float Litres, Pressure;
    float OnPressure;
    int32_t SwitchNode; // 0 none
};

constexpr TVolumeDef kVolumes[] = {
    {377, 5, 0, 3.8f, 37712}, {902, 1000, 9.0f, 0, 0}, {915, 5, 0, 0, 0},    {9352, 30, 0, 0, 0},
    {9322, 30, 0, 0, 0},      {9041, 120, 8, 0, 0},    {9042, 120, 8, 0, 0}, {9381, 10, 0, 0, 0},
    {9111, 30, 3, 0, 0},      {9116, 30, 3, 0, 0},     {937, 5, 0, 0, 0},    {910, 5, 0, 0, 0},
    {903, 120, 5, 0, 0},      {906, 120, 8, 6.9f, 63}, {808, 5, 0, 0, 0},    {9171, 50, 8, 0, 0},
    {9091, 20, 5, 0, 0},      {6, 3, 0, 2.0f, 6},
};

struct TVentilDef {
    int32_t Id, Feed, Cock;
    uint8_t View;
    int16_t X, Y, Angle;
    double Scale;
};

constexpr TVentilDef kVentils[] = {
    {4711, 902, 987, 10, 533, 154, 0, 0.8},      {4712, 902, 987, 10, 563, 154, 0, 0.8},
    {3980, 9171, 10041, 10, 148, 243, 180, 0.8}, {3990, 9171, 10042, 10, 178, 243, 180, 0.8},
    {1580, 903, 996, 9, 170, 410, 45, 0.9},      {1590, 903, 996, 9, 110, 410, -45, 0.9},
    {3121, 903, 10102, 6, 503, 656, 0, 1},       {3122, 903, 10102, 6, 262, 656, 0, 1},
    {13121, 903, 10104, 7, 503, 656, 0, 1},      {13122, 903, 10104, 7, 262, 656, 0, 1},
    {7121, 903, 10102, 6, 244, 242, 0, 1},       {7122, 903, 10102, 6, 514, 242, 0, 1},
    {17121, 903, 10104, 7, 244, 242, 0, 1},      {17122, 903, 10104, 7, 514, 242, 0, 1},
};

TAirVolume& V(int32_t id) {
    static TAirVolume none;
    TAirVolume* volume = FindAirVolume(id);
    if (volume != nullptr) return *volume;
    none = {.Volume = 1.0f}; // a missing volume takes part as an empty scratch one
    return none;
}

float P(int32_t id) {
    const TAirVolume* volume = FindAirVolume(id);
    return volume != nullptr ? volume->Pressure : 0.0f;
}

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
    RandomReseed();
    for (const TCockDef& c : kCocks) {
        int32_t state = c.Start;
        if (c.Start == kR) state = Random(20);
        if (c.Start == kMinusR) state = -Random(20);
        AddAirCock(c.Id, c.X, c.Y, state, c.Kind, c.View, c.Scale, 1);
        if (c.Id == 9712) TrainPipeCockId = 9712;
        if (c.Id == 9713) EmergencyValveId = 9713;
        if (c.Id == 9721) BrakeValveCockId = 9721;
    }
    for (const TVolumeDef& v : kVolumes) {
        AddAirVolume(v.Id, v.Litres, v.Pressure);
        if (v.SwitchNode != 0) {
            TAirVolume& added = AirVolumes[static_cast<size_t>(AirVolumeCount)];
            added.OnPressure = v.OnPressure;
            added.SwitchNode = v.SwitchNode;
        }
    }
    if (NoAir == 1)
        for (int32_t i = 1; i <= AirVolumeCount; ++i)
            AirVolumes[static_cast<size_t>(i)].Pressure = 0;
    for (const TVentilDef& v : kVentils)
        AddVentil(v.Id, v.Feed, v.Cock, v.View, v.X, v.Y, v.Angle, v.Scale);
    // The pantograph cylinders are larger than a valve's own litre.
    for (int32_t cylinder : {3980, 3990})
        if (TAirVolume* volume = FindAirVolume(cylinder)) volume->Volume = 5.0f;

    for (int32_t id : {902, 9111, 9091, 377}) AddGauge(AirPressureRef(id), 2, 0, 0, 0, 0.5f, 15);
    AddGauge(AirPressureRef(906), 2, 9, 341, 5, 0.43f, 15);
    AddGauge(AirPressureRef(903), 2, 9, 834, 155, 0.4f, 15);
    AddGauge(FixedRef(&Bogies[1].MotorVoltage), 1, 0, 0, 0, 0, 3);
    AddGauge(FixedRef(&Wheelsets[1].MotorCurrent), 1, 0, 0, 0, 0, 3);
    AddGauge(FixedRef(&Wheelsets[6].MotorCurrent), 1, 0, 0, 0, 0, 3);
    AddGauge(FixedRef(&Chs4.LineVoltmeter), 1, 0, 0, 0, 0, 3);
}

void Chs4_AirStep() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    TCarBrakeUnit& unit = section.BrakeUnit;
    TAirVolume& pipe = unit.BrakePipe;
    TAirVolume& aux = unit.AuxReservoir;

    BrakeValve254Step(254, AirCockState(9811), AirCockState(9812),
                      static_cast<float>(LocoValvePosition), V(902), V(9381));
    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode),
                      static_cast<uint8_t>(AirCockState(9721)),
                      static_cast<uint8_t>(AirCockState(9781)), EptCommand, pipe, V(902), V(9091));
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    V(377).Pressure = pipe.Pressure;

    if (Open(9931) && pipe.Pressure > P(9041)) PneumaticFlow(pipe, V(9041), 5);
    if (Open(9932) && pipe.Pressure > P(9042)) PneumaticFlow(pipe, V(9042), 5);
    if (Open(9881)) PneumaticFlow(V(902), V(9041), 5);
    if (Open(9882)) PneumaticFlow(V(902), V(9042), 5);

    if (Open(983)) {
        const bool eptOff = EptOffHeld == 1 || (LptCabMode == 1 && LptInputs[37] == 1);
        AirDistributorEptStep(eptOff ? 0 : EptEnabled, EptCommand, unit, 1.3f);
    }
    PneumaticRepeater(0, aux, V(915), 0.75 * unit.BrakeCylinder.Pressure, 10);

    if (Open(1002)) PneumaticFlow(aux, V(937), 5);
    if (Open(1021)) PneumaticFlow(V(9381), V(937), 5);
    if (!Open(1002) && !Open(1021)) PneumaticVent(V(937), 5);
    if (std::fabs(Wheelsets[1].WheelSpeedKmh) >= 80.0f)
        PneumaticFlow(V(937), V(910), 5);
    else
        PneumaticVent(V(910), 5);

    PneumaticRepeater(9911, V(9041), V(9352), (2.0 * P(910) + 1.0) * P(915), 10);
    PneumaticRepeater(9912, V(9042), V(9322), P(9352), 10);

    // Double check valves of the bogies' cylinders: the relay output or the locomotive
    // brake valve, whichever is higher.
    const struct {
        int32_t ReleaseCock, Relay, ValveCock, Cylinder;
    } cylinders[] = {{9901, 9352, 9841, 9111}, {9902, 9322, 9842, 9116}};
    for (const auto& c : cylinders) {
        if (Open(c.ReleaseCock)) {
            if (P(c.Relay) > P(c.Cylinder))
                PneumaticFlow(V(c.Relay), V(c.Cylinder), 10);
            else if (Open(c.ValveCock))
                PneumaticFlow(V(9381), V(c.Cylinder), 10);
        }
        if (Open(c.ValveCock) && P(9381) > P(c.Cylinder)) PneumaticFlow(V(9381), V(c.Cylinder), 10);
    }

    if (Open(982) && P(903) < 5) PneumaticFlow(V(902), V(903), 15);
    if (Open(985) && P(902) > P(9171)) PneumaticFlow(V(902), V(9171), 15);
    if (Open(998)) V(808).Pressure = P(9171);
    if (Open(986)) PneumaticFlow(V(9171), V(906), 20);
    if (Open(99911)) PneumaticVent(aux, 25);
    if (Open(99912)) PneumaticVent(V(9171), 10);
    if (Open(99913)) PneumaticVent(V(906), 10);

    Governor(43012, P(902), 7.5f, 9.0f);
    Governor(80812, P(808), 8.0f, 8.5f);

    // Pneumatic drums: the higher of each valve pair sets the bogie; equal holds.
    const auto drum = [](int32_t high, int32_t low, int8_t& value, int8_t up, int8_t down) {
        if (P(high) > P(low)) value = up;
        if (P(high) < P(low)) value = down;
    };
    drum(3121, 3122, Bogies[1].Direction, 1, -1);
    drum(13122, 13121, Bogies[2].Direction, 1, -1);
    drum(7121, 7122, Bogies[1].TractionOn, 1, 0);
    drum(17121, 17122, Bogies[2].TractionOn, 1, 0);
    section.Sanding = P(4711) > 2.0f ? 1 : 0;

    PneumaticVent(V(906), 0.5);
    PneumaticVent(V(902), 1);
    if (P(902) > 10.0f) {
        SoundPlay(kSlotPetarda);
        PneumaticVent(V(902), 5);
    }
    if (Open(9991)) PneumaticVent(V(902), 10);
    if (Open(9993)) PneumaticVent(V(902), 10);
}
