// The diesel family's own state (the M62 and the 2TE10U share one shape; only one unit
// runs at a time). Reset by assignment: `Diesel = {};`. The unit's reset leaves it
// alone: a running diesel keeps running.
#pragma once

#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"

#include <cstdint>

struct TDieselState {
    // By section: 0 stopped; 0.4, 0.6, 0.8 starting; 1 running.
    float Level[kDieselMaxSections] = {};
    // Run time of each fuel pump since its diesel's last start (+0.1 per logic step).
    float FuelPumpTimer[kDieselMaxSections] = {};
    uint8_t CompressorOn = 0;              // the governor calls for air
    double LampPhase4 = 0, LampPhase5 = 0; // blink phases of the desk's lamp outputs
};

extern TDieselState Diesel;

// The cab's smoothed values are elements of the shared CabAnimValues, after the cab
// light: the handles' drawn angles, then the four lamp levels (0..255).
inline constexpr int kDieselControllerAngle = 1;
inline constexpr int kDieselReverserAngle = 2;
inline constexpr int kDieselSpareLamp = 3;
inline constexpr int kDieselBrakeLamp = 4;
inline constexpr int kDieselVigilanceLamp = 5;
inline constexpr int kDieselLateLamp = 6;
static_assert(kDieselLateLamp < kCabAnimValueCount);

inline double& DieselCabValue(int slot) {
    return CabAnimValues[static_cast<size_t>(slot)];
}

// Section s's diesel level (0-based), 0 for a section the unit lacks.
inline float DieselLevel(int s) {
    return s >= 0 && s < kDieselMaxSections ? Diesel.Level[s] : 0.0f;
}
