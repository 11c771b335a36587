// The driver's valve position sounds live in the sound module, which points this hook
// at its BrakeValveSound (position index 0..6, gain) when it opens the device. The
// default plays nothing, which is what the air tests run with.
#pragma once

#include <cstdint>

extern void (*AirBrakeValveSound)(int32_t index, double gain);

// Puts the default back (tests).
void ResetPneumaticHooks();
