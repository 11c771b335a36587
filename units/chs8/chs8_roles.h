// The ChS8's procedures the unit table calls, besides its load and reset.
#pragma once

#include <cstdint>

// Once per process tick, engine thread: reverser, controller, the cam drives' crank,
// the desk matrix and receiver frames.
void Chs8_Input();
// First in every circuit step, before the solve.
void Chs8_Logic();
// Worker job C, once per process tick.
void Chs8_AuxStep();
// Worker job A, once a second; ends with the hint unless Professional.
void Chs8_Update();
void Chs8_BuildHint();
// Worker job B, after the circuit step.
void Chs8_AirStep();
// Every frame: the running gear of a section, the cab, the panel overlay.
void Chs8_DrawVehicle(uint8_t section);
void Chs8_DrawCab();
void Chs8_DrawPanel();
