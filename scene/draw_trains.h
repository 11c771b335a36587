// The own train behind the leading section (further sections and wagons) and the two
// other trains (traffic and remote), lit by the time of day or shown with their night
// textures, with the sparks of the instructor events.
#pragma once

#include "include/world_records.h"

// The own train's wagons, 1..WagonsAmount, kept by the core's consist; the core points
// this at its table at start. Null draws no wagons.
extern const TVehicle* ConsistWagons;

void DrawConsistWagons();
void DrawTrafficTrains();

void ResetDrawTrains();
