// The 2ES5K's air step (worker job B): the locomotive brake valve, the release key, the
// driver's valve, the train pipe, cab signalling and the section's distributor.
#include "units/2es5k/es5k_state.h"

#include "base/driver_input.h"
#include "base/sim_state.h"
#include "equipment/brake_valves.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"
#include "world/svetofor.h"

namespace {

TAirVolume& V(int32_t id) {
    static TAirVolume none;
    if (TAirVolume* volume = FindAirVolume(id)) return *volume;
    none = {.Volume = 1.0f}; // a missing volume takes part as an empty scratch one
    return none;
}

} // namespace

void Es5k_AirStep() {
    if (LocoSectionCount < 1) return;
    TCarBrakeUnit& unit = LocoSections[0].BrakeUnit;
    TAirVolume& cylinder = V(kEs5kLocoCylinder);
    // The locomotive cylinder follows the higher of the auxiliary valve and the train brake.
    const float trainBrake = unit.BrakeCylinder.Pressure;
    const float valve = static_cast<float>(LocoValvePosition);
    BrakeValve254Step(215, 1, 1, valve > trainBrake ? valve : trainBrake, V(kEs5kMainReservoir),
                      cylinder);
    if (EptOffHeld == 1) {
        PneumaticVent(cylinder, 6.0);
        PneumaticVent(unit.BrakeCylinder, 8.0);
    }
    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode),
                      static_cast<uint8_t>(AirCockState(BrakeValveCockId)), 1, EptCommand,
                      unit.BrakePipe, V(kEs5kMainReservoir), V(kEs5kEqualising));
    if (LocoSectionCount >= 2)
        LocoSections[1].BrakeUnit.BrakePipe.Pressure = unit.BrakePipe.Pressure;
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    V(2).Pressure = unit.BrakePipe.Pressure;
    AlsnStep(static_cast<uint8_t>(kit::Control(1505)), 1, static_cast<int8_t>(AlsnCode),
             static_cast<float>(TrainSpeed), static_cast<uint8_t>(Es5k.Reverser + 1),
             static_cast<uint8_t>(VigilanceButton), static_cast<uint8_t>(VigilanceButton2),
             VigilanceAlarm, VigilanceLate, CabSignalLight, unit.BrakePipe, V(kEs5kMainReservoir),
             1, 1);
    AirDistributorFreightStep(unit);
    V(91).Pressure = cylinder.Pressure;
    V(92).Pressure = cylinder.Pressure;
}
