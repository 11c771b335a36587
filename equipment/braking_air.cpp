/*
 * Runs one lead-unit air tick in a fixed order. The 254 runs first, so the 395's sounds read this
 * tick's LocoValveDemand. Then the 395 writes EptCommand before the distributor reads it.
 */
#include "equipment/braking_air.h"

#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"

void LeadBrakeAirStep(const TLeadAirIds& ids, uint8_t driverValveMode, float locoValveTarget) {
    TAirVolume* main = FindAirVolume(ids.MainReservoir);
    if (TAirVolume* output = FindAirVolume(ids.LocoValveOutput); main && output)
        BrakeValve254Step(254, AirCockState(ids.LocoValveCutIn), AirCockState(ids.LocoValveFeed),
                          locoValveTarget, *main, *output);
    TCarBrakeUnit* lead = LeadingBrakeUnit();
    // Without a lead unit only the locomotive valve runs; the train step and the distributor are
    // skipped.
    if (!lead) return;
    if (TAirVolume* equalising = FindAirVolume(ids.EqualisingReservoir); main && equalising)
        BrakeValve395Step(driverValveMode, static_cast<uint8_t>(AirCockState(BrakeValveCockId)),
                          static_cast<uint8_t>(AirCockState(ids.DriverValveFeed)), EptCommand,
                          lead->BrakePipe, *main, *equalising);
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    if (AirCockState(ids.DistributorCock) == 1)
        AirDistributorEptStep(EptEnabled, EptCommand, *lead, 1.3f);
}
