// The train's brake pipe and the wagons' brakes. The wagons are lumped into brake
// groups of a few wagons each; every group is one brake unit whose volumes and
// orifices are scaled to its number of wagons. The same distributor steps serve the
// brake units of the locomotive sections.
#pragma once

#include <cstdint>
#include <vector>

#include "include/air_records.h"

// 1-based (element 0 is not used); BrakeGroupCount is 0 when the locomotive runs alone.
extern std::vector<TCarBrakeUnit> BrakeGroups;
extern uint8_t BrakeGroupCount;
// 1 when the groups were built for a freight train. The groups keep the composition
// they were built for, whatever a scenario sets later.
extern uint8_t BrakeGroupsFreight;

// 1 while the electro-pneumatic brake is switched on and powered (set by the units).
extern uint8_t EptEnabled;
// Air cock ids set by the unit's air set-up: the locomotive's end cock toward the train,
// the cab's emergency valve (0 = none) and the cut-in cock of the driver's valve.
extern int32_t TrainPipeCockId;
extern int32_t EmergencyValveId;
extern int32_t BrakeValveCockId;

// The passenger distributor's emergency position (DistributorMode): the pipe has fallen
// more than 1 below the auxiliary reservoir.
inline constexpr int16_t kDistributorEmergency = 6;

// Instructor events the train step reads.
inline constexpr int32_t kAirEventEptDown = 29;     // EPT lost from group 2 on
inline constexpr int32_t kAirEventBlockedPipe = 70; // the pipe is cut from the train

// Fills `unit` as a group of `wagons` wagons (passenger or freight), with the working
// and spool chambers at `chamberPressure`.
void FillBrakeGroup(TCarBrakeUnit& unit, int32_t wagons, bool freight, float tmPressure,
                    float chamberPressure);
// Builds BrakeGroups from WagonsAmount, Freight, WagonMass, BrakePressureOn100 and the
// TMPressure setting.
void BuildBrakeGroups();
// The shoe pressing (tf at a full cylinder) all groups share by their wagons, instead of
// BrakePressureOn100 of WagonMass a wagon: for a unit whose own wheelsets brake part of
// its train. It holds for the groups built and for those built later; below 0 it is off.
void SetBrakeGroupsPressing(double tonnes);

// The brake unit of the leading section; nullptr while no section is registered.
TCarBrakeUnit* LeadingBrakeUnit();

// The train step of a locomotive-hauled train, `endCockOpen` being the state of the
// cock TrainPipeCockId: the locomotive end, the chain of groups with their
// distributors, and the emergency valve.
void PneumaticTrainStep(uint8_t endCockOpen);
// The train step of the multiple units, whose cars are the brake groups.
void PneumaticTrainStepEmu();

// One step of a passenger distributor with its electro-pneumatic part. `eptOn` 1 lets
// the part work; `command` is EptCommand; `releaseRate` scales the EPT chamber's vent.
void AirDistributorEptStep(int32_t eptOn, int32_t command, TCarBrakeUnit& unit, float releaseRate);
// One step of a freight distributor: the cylinder follows 2.5 times the drop of the
// working chamber below the spool chamber.
void AirDistributorFreightStep(TCarBrakeUnit& unit);

// The reduction of the pipe a driver makes to leave a train standing: a full service
// application from the charging pressure (kgf/cm2).
inline constexpr float kStandingReduction = 1.5f;
// Leaves the train braked as a driver leaves it standing on a grade: the pipe lowered by
// kStandingReduction in a service application, every group's distributor applied and
// lapped; with `multipleUnit` the sections' units are cars of the train and apply alike,
// else a locomotive's pipe, auxiliary reservoir and control chamber stand at the lowered
// pressure. Returns the pipe pressure the driver's valve is to hold.
float ApplyStandingTrainBrake(bool multipleUnit);

// Empties the groups and puts the variables above back to their start values (tests).
void ResetTrainBrake();
