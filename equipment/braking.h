// Braking forces: the friction brake of each locomotive axle with the heating of its
// shoes, the electric brakes of the ChS8, ChS4T and 2ES5K, the wagons' brake force and
// the electric brake limit of the 2ES5K. Forces are kN.
#pragma once

#include <cstdint>

#include "include/vehicle_records.h"

// Build-up of the composite-shoe share of the wagons' force, 5..100.
extern float CompositeShoeRamp;
// 1 while the wagons' braking force exceeds their adhesion; 2 is set elsewhere and kept.
extern int32_t WagonSkid;

// Instructor events the brakes read.
inline constexpr int32_t kEventDraggingBrake = 30;
inline constexpr int32_t kEventWornCastIron = 32;

// A wheelset's shoe pressing (tf) at 4 bar in its cylinder; from the first wheelset
// whose motor type charges it on, the higher figure.
inline constexpr double kShoePressing = 10.0;
inline constexpr double kChargedShoePressing = 12.0;

// Friction brake of wheelset `number` (its cylinder and hand brake) with `shoeFactor`
// kShoePressing or kChargedShoePressing, then its electric brake; writes BrakeForce and ShoeHeat
// and counts an overheated wheel as a smoke source.
void WheelsetBrakeStep(int number, TWheelset& wheelset, double shoeFactor);
// Rheostatic brake of the ChS8 (wheelsets 1 and 8 excite) and of the ChS4T (wheelset 6
// excites): the braking force of one axle; writes the axle's motor current.
float Chs8ElectricBrake(uint8_t wheelset, float& current, float speed, float setting);
float Chs4tElectricBrake(uint8_t wheelset, float& current, float speed, float setting);
// Brake force of one wagon group from its pressing figure and cylinder pressure.
double WagonBrakeForce(double pressing, double pressure, double speed, double castIronShare,
                       double compositeShare);
// Sum of WagonBrakeForce over the brake groups at the train's speed.
double WagonsBrakeForceSum();
float Es5kBrakeForceLimit(float speedKmh);

void ResetBraking();
