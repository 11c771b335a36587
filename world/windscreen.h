// The windscreen: the wiper's sweep and the raindrops it wipes, that dry off and that
// the rain adds.
#pragma once

#include <array>
#include <cstdint>

#include "include/world_records.h"

inline constexpr int kRaindropCount = 1024;

extern double WiperAngle;     // degrees
extern float WiperSpeed;      // degrees per step, signed; 0 = off
extern float WiperLimit;      // the sweep runs between the limit and 180 - limit
extern double WiperDrawAngle; // drawn blade angle, smoothed by the windscreen drawing
extern float DropScale;       // metres per glass unit
extern float WiperReach;      // blade length (m)
extern std::array<TRaindrop, kRaindropCount + 1> Raindrops; // 1-based
extern int16_t RainIntensity;                               // requested rain; 0 = dry
extern int16_t RainLevel;                                   // current rain

// Every 0.1 s: the wiper, the wiped and drying drops, the new drops.
void UpdateRainAndWiper();
// Positions, sizes, angles and radii of the drops (alphas stay 0), drops kept apart.
void InitRaindrops();

void ResetWindscreen();
