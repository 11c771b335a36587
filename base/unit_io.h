// Values the traction units hand to the core's drawing and once-a-second step, and the
// cab desk's inputs they read (declared here too, so the units need no core/ header).
// The driver's cab state is in base/driver_input.h.
#pragma once

#include "base/driver_input.h"
#include "base/sim_state.h"

#include <array>
#include <cstdint>
#include <string>

// The cab desk on the parallel port (core/lpt.h): mode 1 fills the 40 matrix inputs.
extern int32_t LptCabMode;
extern std::array<uint8_t, 40> LptInputs;

// The receiver exchange (core/receiver.h): the last frame taken, read by the units only
// while the receiver's window is there.
extern uint8_t ReceiverPresent;
extern std::string ReceiverText;

// Written by the units' steps, read by the core.
extern float LineVoltageFactor; // sag of the contact wire under the train's load
extern uint8_t PantographSpark; // the world draws the arc while 1
extern uint8_t PanelLightOn;    // the cab's room light
extern double CabLightX, CabLightY, CabLightZ;
extern int32_t CabLightColor; // the intensity is CabAnimValues[kCabLightIntensity]
// The desk's two lamp outputs 4 and 5 a unit blinks itself (the M62): 1 on, 0 off, -1
// left to the desk's own lamps. The core writes them while it scans the desk.
extern std::array<int8_t, 2> LptLampOutputs;

void ResetUnitIo();
