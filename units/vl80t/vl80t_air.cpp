// The VL80T's air system: at load its volumes, cocks with the three role ids, the
// pantograph ventils and the eight needle instruments; then its air step: the brake
// valves, the train pipe, the safety devices, the distributors and the main reservoir.
#include "units/vl80t/vl80t_state.h"
#include "units/vl80t/vl80t_tables.h"

#include "base/driver_input.h"
#include "base/run_values.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"
#include "world/svetofor.h"

#include <cmath>

// Registers the unit's volumes, cocks, valves and gauges from their tables. The three role ids it
// sets (22 train pipe cock, 21 emergency valve, 31 brake valve cock) each name a row of
// kVl80tCocks.
void Vl80t_SetupPneumatics() {
    AddVolumes(kVl80tVolumes);
    AddCocks(kVl80tCocks);
    TrainPipeCockId = 22;
    EmergencyValveId = 21;
    BrakeValveCockId = 31;
    AddValves(kVl80tValves);
    AddGauges(kVl80tGauges);
}

namespace {

// One static scratch volume is shared by every missing id and reset on each such lookup, so
// anything written to it is lost at the next miss.
TAirVolume& V(int32_t id) {
    static TAirVolume none;
    TAirVolume* volume = FindAirVolume(id);
    if (volume != nullptr) return *volume;
    none = {.Volume = 1.0f}; // a missing volume takes part as an empty scratch one
    return none;
}

// A missing cock reads as one shared, default-constructed, read-only cock.
const TAirCock& Cock(int32_t id) {
    static const TAirCock closed{};
    const TAirCock* cock = FindAirCock(id);
    return cock != nullptr ? *cock : closed;
}

// Narrows the control's value to uint8_t, so a negative position wraps; for example, -1 becomes
// 255.
uint8_t Position(int32_t control) {
    return static_cast<uint8_t>(kit::Control(control));
}

} // namespace

// Runs only with two sections. In LPT cab mode 1 the only work is to empty volume 17, and the rest
// of the step is skipped.
void Vl80t_AirStep() {
    if (LocoSectionCount < 2) return;
    if (LptCabMode == 1) {
        V(17).Pressure = 0.0f;
        return;
    }
    TCarBrakeUnit& unit1 = LocoSections[0].BrakeUnit;
    TCarBrakeUnit& unit2 = LocoSections[1].BrakeUnit;
    TAirVolume& pipe = unit1.BrakePipe;
    // The locomotive's cylinders follow the higher of the valve and the distributor.
    const float cylinder = unit1.BrakeCylinder.Pressure;
    // Example: with LocoValvePosition 2 and the cylinder at 3.1, the target is 3.1; with position
    // 4 it is 4.0.
    const float target = static_cast<float>(LocoValvePosition) > cylinder
                             ? static_cast<float>(LocoValvePosition)
                             : cylinder;
    // The auxiliary valve is fed from the main reservoir (8) and drives volume 17.
    BrakeValve254Step(254, 1, 1, target, V(8), V(17));
    // Position -1 vents section 1's cylinder, with argument 4 on variant 1 and 10 otherwise.
    if (LocoValvePosition == -1) PneumaticVent(unit1.BrakeCylinder, Vl80tVariant == 1 ? 4 : 10);
    // The driver's valve takes its mode, cock 31's state and the EPT command, and works the brake
    // pipe against the main reservoir and the equalising reservoir (1).
    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode), static_cast<uint8_t>(AirCockState(31)),
                      1, EptCommand, pipe, V(8), V(1));
    // Section 2's brake pipe is copied after the valve step, so both distributors below see the
    // same pressure.
    unit2.BrakePipe.Pressure = pipe.Pressure;
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    // Volume 2 only mirrors the pipe so that gauge 2 can show it.
    V(2).Pressure = pipe.Pressure;
    // Speed comes from wheelset 1, or is 0 when the unit has no wheelsets.
    const float speed = WheelsetCount >= 1 ? Wheelsets[1].WheelSpeedKmh : 0.0f;
    const auto cockState = [](int32_t id) { return static_cast<uint8_t>(AirCockState(id)); };
    if (KlubInstalled != 0) {
        KlubStep(Position(1505), 1, static_cast<int8_t>(kit::Control(kVl80tReverseSelector)), speed,
                 static_cast<uint8_t>(VigilanceButton), static_cast<uint8_t>(VigilanceButton2),
                 pipe, V(8), cockState(41), cockState(51));
        KonStep(Position(1505), 1, V(17).Pressure, std::fabs(speed));
    } else {
        AlsnStep2(Position(1505), 1, static_cast<int8_t>(AlsnCode), speed,
                  static_cast<int8_t>(kit::Control(kVl80tController)),
                  static_cast<uint8_t>(VigilanceButton), static_cast<uint8_t>(VigilanceButton2),
                  VigilanceAlarm, VigilanceLate, CabSignalLight, pipe, V(8), Cock(41), Cock(51));
    }
    // Variant 1 passes the EPT command only while EptOffHeld is 0; any other variant uses the
    // freight distributor.
    for (TCarBrakeUnit* unit : {&unit1, &unit2}) {
        if (Vl80tVariant == 1)
            AirDistributorEptStep(EptEnabled, EptOffHeld == 0 ? EptCommand : 0, *unit, 1.3f);
        else
            AirDistributorFreightStep(*unit);
    }
    // The main reservoir loses a little on every step. Above 10 it also plays sound slot 8 and
    // vents again with argument 8.
    PneumaticVent(V(8), 1);
    if (V(8).Pressure > 10.0f) {
        SoundPlay(8);
        PneumaticVent(V(8), 8);
    }
}
