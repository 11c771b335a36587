// The multiple units' air step (job B, after the score): the driver's valve, the
// electro-pneumatic brake from the controller's brake positions, the cars' brakes, the
// emergency valve, the safety devices, the emergency application's feed and fill, the
// cylinder repeater and the compressor's governor.
#include "base/driver_input.h"
#include "base/settings.h"
#include "equipment/brake_valves.h"
#include "equipment/cab_controls.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_constants.h"
#include "units/emu/emu_roles.h"
#include "units/emu/emu_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

TAirVolume& Volume(int32_t id) {
    static TAirVolume scratch;
    if (TAirVolume* v = FindAirVolume(id)) return *v;
    scratch = {.Volume = 1.0f}; // a missing volume takes part as an empty one
    return scratch;
}

// Handle -4 asks for at least lap, -5 for brake; others leave the valve's command.
void EptFromHandle() {
    const int handle = Emu.ControllerHandle;
    if (handle < 3 && std::abs(handle) - 3 > EptCommand)
        EptCommand = static_cast<uint8_t>(std::abs(handle) - 3);
}

// The emergency valve's orifice of 15 to the atmosphere.
void EmergencyVent(TAirVolume& pipe) {
    if (AirCockState(kEmuEmergency) != 1 || pipe.Volume <= 0.0f) return;
    const double p = pipe.Pressure;
    const double next = p - std::sqrt(std::max(p, 0.0) * 0.000006) * 225.0 * 20.0 / pipe.Volume;
    pipe.Pressure = static_cast<float>(std::max(next, 0.0));
}

// A car whose distributor is in its emergency position takes air for its reservoir
// from the unit's main reservoir line through a check valve, up to the charging
// pressure, and fills its cylinder through the distributor's emergency passage even
// while the electro-pneumatic part, fed from the same reservoir, drives it too. With
// the pipe vented the cylinders still fill from charged reservoirs, and sooner: an
// emergency application brakes harder than a full service one.
void EmergencyApplication(TCarBrakeUnit& unit) {
    if (unit.DistributorMode != kDistributorEmergency) return;
    TAirVolume& line = Volume(kEmuMainTank);
    TAirVolume& reservoir = unit.AuxReservoir;
    if (reservoir.Pressure < std::min(ChargingPressure, line.Pressure))
        PneumaticRepeater(0, line, reservoir, ChargingPressure, 10.0f * unit.FlowFactor);
    if (unit.CylinderControl == 2)
        PneumaticFlow(reservoir, unit.BrakeCylinder, 5.5 * unit.FlowFactor);
}

void Governor() {
    const float tank = Volume(kEmuMainTank).Pressure;
    if (tank < 6.5f && Emu.PantographVoltage > EmuUnit->GovernorVoltage) Emu.CompressorOn = 1;
    if (tank > 8.0f) Emu.CompressorOn = 0;
}

} // namespace

void Emu_AirStep() {
    if (LocoSectionCount < 1) return;
    TCarBrakeUnit& unit = LocoSections[0].BrakeUnit;
    TAirVolume& pipe = unit.BrakePipe;
    const uint8_t enable = static_cast<uint8_t>(CabControlPosition(kEmuEnable));
    const int8_t direction = BogieCount >= 1 ? Bogies[1].Direction : 0;
    const float speed = WheelsetCount >= 1 ? std::fabs(Wheelsets[1].WheelSpeedKmh) : 0.0f;

    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode),
                      static_cast<uint8_t>(AirCockState(kEmuValveCock)), 1, EptCommand, pipe,
                      Volume(kEmuMainTank), Volume(kEmuEqualising));
    EptFromHandle();
    if (BrakeGroupCount >= 1) PneumaticFlow(pipe, BrakeGroups[1].BrakePipe, 10);
    PneumaticTrainStepEmu();
    EmergencyVent(pipe);
    KlubStep(enable, 1, direction, speed, static_cast<uint8_t>(VigilanceButton),
             static_cast<uint8_t>(VigilanceButton2), pipe, Volume(kEmuMainTank), 1, 1);
    KonStep(enable, 1, unit.BrakeCylinder.Pressure, speed);
    AirDistributorEptStep(EptEnabled, EptCommand, unit, 1.8f);
    EmergencyApplication(unit);
    for (int32_t g = 1; g <= BrakeGroupCount; ++g)
        EmergencyApplication(BrakeGroups[static_cast<size_t>(g)]);
    Volume(kEmuCylinder).Pressure = unit.BrakeCylinder.Pressure;
    Governor();
}
