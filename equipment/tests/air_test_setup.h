// A locomotive's air system and its train, set up the way a unit's load and reset do
// it (through the registries), and an air step in the order of a unit's air step.
#pragma once

#include <cstdint>

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/pneumatic_hooks.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"

namespace airtest {

// Volume and cock ids of the test locomotive.
inline constexpr int32_t kMainReservoir = 902;
inline constexpr int32_t kEqualisingReservoir = 9091;
inline constexpr int32_t kLocoValveOutput = 9381; // the locomotive's cylinders
inline constexpr int32_t kEndCock = 9712;
inline constexpr int32_t kEmergencyValve = 9713;
inline constexpr int32_t kValveCock = 9721;
inline constexpr int32_t kValveFeedCock = 9781;
inline constexpr int32_t kLocoValveCutIn = 9811;
inline constexpr int32_t kLocoValveFeed = 9812;
inline constexpr int32_t kDistributorCock = 983;

inline void SetSetting(const char* key, const char* value) {
    TSettingEntry e;
    e.Key = key;
    e.Value = value;
    e.IntValue = ReadInt(value);
    e.RealValue = ReadReal(value);
    Settings.push_back(e);
    SettingCount = static_cast<uint16_t>(Settings.size() - 1);
}

inline void ResetAll() {
    ResetSettings();
    ResetSimState();
    ResetPneumatics();
    ResetPneumaticHooks();
    ResetBrakeValves();
    ResetTrainBrake();
    ResetVehicleRegistries();
    ResetInstructorEvents();
    ResetSoundSlots();
}

// Composition and settings as the init callback leaves them, then the brake groups,
// then the locomotive's section, cocks and volumes as its load registers them.
inline void SetupTrain(int32_t wagons, bool freight, const char* tmPressure = "5.0") {
    ResetAll();
    SetSetting("TMPressure", tmPressure);
    ChargingPressure = 5.0f;
    TMdensity = 0.15f; // leaks the running position makes up: a charged train holds 5.0
    BrakePressureOn100 = 33;
    WagonsAmount = wagons;
    Freight = freight ? 1 : 0;
    WagonMass = freight ? 80 : 60;
    WagonsCoupled = 1;
    RegisterInstructorEvents();
    BuildBrakeGroups();

    AddLocoSection(2, 0, 0, 5760000, 0, 0);
    AddAirCock(kEndCock, 1010, 494, 0, 0, 1, 0.15, 1);
    TrainPipeCockId = kEndCock;
    AddAirCock(kEmergencyValve, 12, 494, 0, 0, 1, 0.15, 1);
    EmergencyValveId = kEmergencyValve;
    AddAirCock(kValveCock, 365, 380, 1, 1, 2, 0.5, 1);
    BrakeValveCockId = kValveCock;
    AddAirCock(kValveFeedCock, 297, 248, 1, 1, 2, 0.5, 1);
    AddAirCock(kLocoValveCutIn, 411, 176, 1, 1, 2, 0.3, 1);
    AddAirCock(kLocoValveFeed, 317, 414, 1, 1, 2, 0.5, 1);
    AddAirCock(kDistributorCock, 44, 410, 1, 0, 10, 0.25, 1);
    AddAirVolume(kMainReservoir, 1000, 9.0f);
    AddAirVolume(kEqualisingReservoir, 20, static_cast<float>(ReadReal(tmPressure)));
    AddAirVolume(kLocoValveOutput, 10, 0.0f);
    // As the init callback does once the unit is reset: the train is joined.
    if (WagonsAmount > 0 && WagonsCoupled == 1) FindAirCock(kEndCock)->State = 1;
}

inline TAirVolume& Volume(int32_t id) {
    return *FindAirVolume(id);
}
inline TCarBrakeUnit& Loco() {
    return LocoSections[0].BrakeUnit;
}

// The locomotive's compressors: two of them behind a governor that starts them below
// 7.5 and stops them above 9.0.
inline bool gCompressorsOn = false;
inline void CompressorStep() {
    TAirVolume& mr = Volume(kMainReservoir);
    if (mr.Pressure < 7.5f) gCompressorsOn = true;
    if (mr.Pressure > 9.0f) gCompressorsOn = false;
    if (gCompressorsOn) mr.Pressure += 2 * 0.00286f;
}

// One air step: locomotive brake valve, driver's valve, train, the locomotive's own
// distributor, compressors. `driverPosition` is the 395 handle (0..6), `locoTarget`
// the 254 handle's pressure.
inline void AirStep(int32_t driverPosition, float locoTarget) {
    BrakeValve254Step(254, AirCockState(kLocoValveCutIn), AirCockState(kLocoValveFeed), locoTarget,
                      Volume(kMainReservoir), Volume(kLocoValveOutput));
    BrakeValve395Step(DriverValveModeOf(driverPosition),
                      static_cast<uint8_t>(AirCockState(BrakeValveCockId)),
                      static_cast<uint8_t>(AirCockState(kValveFeedCock)), EptCommand,
                      Loco().BrakePipe, Volume(kMainReservoir), Volume(kEqualisingReservoir));
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    if (AirCockState(kDistributorCock) == 1) {
        AirDistributorEptStep(EptEnabled, EptCommand, Loco(), 1.3f);
    }
    CompressorStep();
}

} // namespace airtest
