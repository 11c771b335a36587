// The ChS7's air system: its three volumes, three cocks and twelve gauges, and the air
// step of worker job B (brake valves, train brake, safety devices, governor).
#include "base/driver_input.h"
#include "base/settings.h"
#include "equipment/brake_valves.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_state.h"
#include "units/kit/air_registration.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"

#include <cmath>

namespace {

constexpr TVolumeDef kVolumes[] = {
    {.Id = kChs7EqualisingReservoir, .Litres = 20, .Pressure = 5.0f},
    {.Id = kChs7LocoCylinder, .Litres = 40, .Pressure = 0.0f},
    {.Id = kChs7MainReservoir, .Litres = 1800, .Pressure = 6.0f},
};

constexpr TCockDef kCocks[] = {
    {.Id = kChs7EndCock,
     .X = 988,
     .Y = 702,
     .Start = TCockStart::Closed,
     .Kind = 0,
     .View = 1,
     .Scale = 0.15},
    {.Id = kChs7ValveCock,
     .X = 0,
     .Y = 0,
     .Start = TCockStart::Closed,
     .Kind = 0,
     .View = 0,
     .Scale = 1.0},
    {.Id = kChs7EmergencyValve,
     .X = 33,
     .Y = 318,
     .Start = TCockStart::Closed,
     .Kind = 0,
     .View = 1,
     .Scale = 0.15},
};

TAirVolume& Volume(int32_t id) {
    static TAirVolume none;
    if (TAirVolume* v = FindAirVolume(id)) return *v;
    none = {.Volume = 1.0f}; // a missing volume takes part as an empty scratch one
    return none;
}

} // namespace

void Chs7_SetupPneumatics() {
    AddVolumes(kVolumes);
    if (NoAir == 1) EmptyAirVolumes();
    AddCocks(std::span(&kCocks[0], 1));
    TrainPipeCockId = kChs7EndCock;
    AddCocks(std::span(&kCocks[1], 1));
    BrakeValveCockId = kChs7ValveCock;
    AddCocks(std::span(&kCocks[2], 1));
    EmergencyValveId = kChs7EmergencyValve;
    // The sections are not registered yet, but their table is fixed: the first
    // section's brake unit is where the gauges read.
    const TCarBrakeUnit& unit = LocoSections[0].BrakeUnit;
    const TGaugeDef gauges[] = {
        {.Value = &unit.BrakePipe.Pressure, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = kChs7MainReservoir, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = kChs7LocoCylinder, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = kChs7EqualisingReservoir, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Value = &LocoSections[0].SupplyVoltage, .Kind = 0, .Rate = 3},
        {.Value = &Chs7.AmmeterCurrents[0], .Kind = 0, .Rate = 5},
        {.Value = &Chs7.AmmeterCurrents[1], .Kind = 0, .Rate = 5},
        {.Value = &Chs7.AmmeterCurrents[2], .Kind = 0, .Rate = 5},
        {.Value = &Chs7.AmmeterCurrents[3], .Kind = 0, .Rate = 5},
        {.Value = &Chs7.Pantograph1Up, .Kind = 0, .Rate = 1},
        {.Value = &Chs7.Pantograph2Up, .Kind = 0, .Rate = 1},
        {.Value = &unit.BrakeCylinder.Pressure, .Kind = 0, .Rate = 0.5f},
    };
    AddGauges(gauges);
}

void Chs7_AirStep() {
    if (LocoSectionCount < 1) return;
    TCarBrakeUnit& unit = LocoSections[0].BrakeUnit;
    TAirVolume& pipe = unit.BrakePipe;
    TAirVolume& reservoir = Volume(kChs7MainReservoir);
    const float cylinder = unit.BrakeCylinder.Pressure;

    // The locomotive valve, or the train brake's distributor where it asks for more.
    const float target =
        LocoValvePosition > cylinder ? static_cast<float>(LocoValvePosition) : cylinder;
    BrakeValve254Step(254, 1, 1, target, reservoir, Volume(kChs7LocoCylinder));
    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode),
                      static_cast<uint8_t>(AirCockState(kChs7ValveCock)), 1, EptCommand, pipe,
                      reservoir, Volume(kChs7EqualisingReservoir));
    if (LocoSectionCount >= 2) LocoSections[1].BrakeUnit.BrakePipe.Pressure = pipe.Pressure;
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(kChs7EndCock)));

    const int32_t key = kit::Control(kChs7EpkKey);
    const int8_t direction = Bogies[1].Direction;
    const float wheelKmh = Wheelsets[1].WheelSpeedKmh;
    KlubStep(static_cast<uint8_t>(key), 1, direction, wheelKmh,
             static_cast<uint8_t>(VigilanceButton), static_cast<uint8_t>(VigilanceButton2), pipe,
             reservoir, 1, 1);
    KonStep(static_cast<uint8_t>(key), 1, unit.BrakeCylinder.Pressure, std::fabs(wheelKmh));
    // '/' held makes the distributor work as with the electric part off.
    AirDistributorEptStep(EptOffHeld == 1 ? 0 : EptEnabled, EptCommand, unit, 1.8f);

    if (reservoir.Pressure < 7.5f) Chs7.CompressorOn = 1;
    if (reservoir.Pressure > 9.0f) Chs7.CompressorOn = 0;
}
