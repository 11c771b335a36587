// The per-tick input of the cab that the core hands to the registries: the cab
// controls stepped by their hot keys and by push buttons held with the mouse.
#pragma once

#include "base/driver_input.h"

#include <cstdint>

// One tick of every cab control (keys, Shift and Ctrl, the mouse on the shown view).
void ProcessCabControls();
