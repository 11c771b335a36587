// The per-tick input of the cab that the core hands to the registries: the cab
// controls stepped by their hot keys and by push buttons held with the mouse.
#pragma once

#include <cstdint>

// A request to play the switch click once; the unit's auxiliary step plays and clears it.
extern uint8_t ClickSound;

// One tick of every cab control (keys, Shift and Ctrl, the mouse on the shown view).
void ProcessCabControls();
