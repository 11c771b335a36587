// The diesels' air step, ten a second: the locomotive and driver's brake valves, the
// train's brake pipe, cab signalling with the autostop, the distributor and the
// compressor governor.
#include "base/driver_input.h"
#include "base/sim_state.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "units/kit/node_access.h"
#include "world/svetofor.h"

#include <algorithm>
#include <cmath>

namespace {

TAirVolume* Volume(int32_t id) {
    return FindAirVolume(id);
}

// The release position vents the distributor's cylinder of section 1.
void ReleaseDistributorCylinder(TAirVolume& cylinder) {
    // Vents by a square-root law and clamps at zero. With Pressure 4.0 and Volume 40: sqrt(4.0 ×
    // 6e-6) ≈ 0.0049, times 320 is about 1.57, divided by 40 is about 0.039, leaving about 3.96.
    const double p = cylinder.Pressure;
    const double vented = p - std::sqrt(p * 6e-6) * 16.0 * 20.0 / cylinder.Volume;
    cylinder.Pressure = vented < 0.0 ? 0.0f : static_cast<float>(vented);
}

} // namespace

void Diesel_AirStep() {
    // Skipped entirely while LptCabMode is non-zero or there is no section, so no valve, pipe or
    // compressor state changes on those ticks.
    if (LptCabMode != 0 || LocoSectionCount < 1) return;
    TAirVolume* reservoir = Volume(8);
    TAirVolume* equalising = Volume(1);
    TAirVolume* cylinder = Volume(17);
    if (reservoir == nullptr || equalising == nullptr || cylinder == nullptr) return;
    TCarBrakeUnit& unit = LocoSections[0].BrakeUnit;
    TAirVolume& pipe = unit.BrakePipe;

    // The 254 valve's target is the larger of the valve position and section 1's current cylinder
    // pressure. Position 2 with the cylinder at 3.1 gives 3.1; position -1 gives the cylinder
    // pressure.
    const float target =
        std::max(static_cast<float>(LocoValvePosition), unit.BrakeCylinder.Pressure);
    BrakeValve254Step(254, 1, 1, target, *reservoir, *cylinder);
    // Runs after the 254 step, so only in position -1 is the cylinder vented on top of what that
    // step did.
    if (LocoValvePosition == -1) ReleaseDistributorCylinder(unit.BrakeCylinder);
    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode),
                      static_cast<uint8_t>(AirCockState(BrakeValveCockId)), 1, EptCommand, pipe,
                      *reservoir, *equalising);
    // Copied after the driver's valve step, so every trailing section sees this tick's pipe
    // pressure rather than the last tick's.
    for (int s = 1; s < LocoSectionCount; ++s)
        LocoSections[static_cast<size_t>(s)].BrakeUnit.BrakePipe.Pressure = pipe.Pressure;
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    if (TAirVolume* shown = Volume(2)) shown->Pressure = pipe.Pressure;
    // Reverser direction is -1, 0 or 1; the +1 below passes it to AlsnStep as 0, 1 or 2. It is 0
    // when there is no bogie.
    const int8_t direction = BogieCount >= 1 ? Bogies[1].Direction : 0;
    AlsnStep(static_cast<uint8_t>(kit::Control(1505)), 1, static_cast<int8_t>(AlsnCode),
             static_cast<float>(TrainSpeed), static_cast<uint8_t>(direction + 1),
             static_cast<uint8_t>(VigilanceButton), static_cast<uint8_t>(VigilanceButton2),
             VigilanceAlarm, VigilanceLate, CabSignalLight, pipe, *reservoir, 1, 1);
    AirDistributorFreightStep(unit);
    for (int32_t id : {91, 92})
        if (TAirVolume* axle = Volume(id)) axle->Pressure = cylinder->Pressure;
    // Hysteresis: the compressor starts below 7.5 and stops above 9.0. Between them, for example
    // at 8.0, CompressorOn keeps its previous value.
    if (reservoir->Pressure < 7.5f) Diesel.CompressorOn = 1;
    if (reservoir->Pressure > 9.0f) Diesel.CompressorOn = 0;
}
