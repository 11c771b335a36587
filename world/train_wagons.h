// The driven train's wagons behind its last section. The core places them every tick;
// a multiple unit's load gives its cars their looks and its drawing reads their places.
#pragma once

#include <array>

#include "base/settings.h"
#include "include/world_records.h"

// Wagons 1..WagonsAmount (at most kMaxWagons); element 0 unused.
extern std::array<TVehicle, kMaxWagons + 1> Wagons;
