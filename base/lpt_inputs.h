// The LPT desk's values the units read, owned by the core (core/lpt.h) and declared
// here as well so the units need no core/ header.
#pragma once

#include <array>
#include <cstdint>

extern int32_t LptCabMode;                // 1 while the desk gives the cab inputs
extern std::array<uint8_t, 40> LptInputs; // its 8 x 5 matrix, 1 = made
