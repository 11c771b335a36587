// The driver's brake valve 395 (equalising reservoir, brake pipe relay, command of the
// electro-pneumatic brake) and the locomotive brake valve 254 (and its kin 215 and 13),
// which fills and releases the locomotive's cylinders directly. One call is 0.1 s.
#pragma once

#include <cstdint>

#include "equipment/pneumatic.h"

// Command of the electro-pneumatic brake: 0 release, 1 lap, 2 brake.
extern uint8_t EptCommand;
// What the locomotive brake valve still asks after its last step: target minus the
// cylinder pressure for a target of 0 or more, -1.2 x the cylinder pressure for a
// negative target, 0 while cut out. Drives the cylinder release sound.
extern float LocoValveDemand;
// Extra exhaust sound gain while the automatic stop valve vents the pipe (safety step).
extern float EpkExhaustGain;
// Relay results of the last 395 step; FeedActive and ExhaustActive restart at 0 each step.
extern TRelayResult Valve395Relay;

// Handle positions 0..6 (I, II, III, IV, VA, V, VI) and the codes the 395 step takes.
inline constexpr int32_t kDriverValvePositionCount = 7;
inline constexpr uint8_t kValveModeRelease = 1;   // I
inline constexpr uint8_t kValveModeRunning = 2;   // II
inline constexpr uint8_t kValveModeLap = 3;       // III, lap without feed
inline constexpr uint8_t kValveModeLapFeed = 4;   // IV, lap with feed
inline constexpr uint8_t kValveModeSlow = 50;     // VA, slow service braking
inline constexpr uint8_t kValveModeService = 5;   // V
inline constexpr uint8_t kValveModeEmergency = 6; // VI
// Mode code of a handle position; 0 (a code that acts on nothing) outside 0..6.
uint8_t DriverValveModeOf(int32_t position);

// One step of the 395. `cutIn` 1 connects it to the brake pipe, `feed` 1 lets it draw
// on the main reservoir; `eptOut` receives the EPT command.
void BrakeValve395Step(uint8_t mode, uint8_t cutIn, uint8_t feed, uint8_t& eptOut,
                       TAirVolume& brakePipe, TAirVolume& mainReservoir,
                       TAirVolume& equalisingReservoir);
// One step of the locomotive brake valve: fills `cylinder` from `source` toward
// `target` (a negative target is the release position) or releases it.
void BrakeValve254Step(int16_t valveType, int32_t cutIn, int32_t feed, float target,
                       TAirVolume& source, TAirVolume& cylinder);

// Puts the variables above back to their start values (tests).
void ResetBrakeValves();
