// The per-tick input of the cab that the core hands to the registries: the cab
// controls stepped by their hot keys and by push buttons held with the mouse.
#pragma once

#include "base/driver_input.h"
#include "equipment/cab_controls.h"

#include <cstdint>

// What the cab controls see of this tick: the shown view and its origin, the mouse,
// Shift and Ctrl, and the engine's key and texture-size queries.
TCabTick CurrentCabTick();

// One tick of every cab control (keys, Shift and Ctrl, the mouse on the shown view).
void ProcessCabControls();
