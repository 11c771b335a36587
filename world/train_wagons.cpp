/*
 * Defines the driven train's wagon table, value-initialised before anything places the wagons.
 */
#include "world/train_wagons.h"

std::array<TVehicle, kMaxWagons + 1> Wagons{};
