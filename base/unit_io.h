// Values the traction units hand to the core's drawing and once-a-second step, and
// the contact wire's voltage they read. The driver's cab state they read is in
// base/driver_input.h.
#pragma once

#include "base/sim_state.h"

#include <cstdint>
#include <string>

// Owned by the core; declared here as well so the units need no core/ header.
extern uint8_t ClickSound; // the unit's auxiliary step plays and clears the click
extern int32_t CameraMode;
extern int32_t CurrentView;
extern double ViewOffsetX;
extern int32_t DriverValvePosition;
extern int32_t LocoValvePosition;
extern double DriverValveAngle;
extern double LocoValveAngle;
extern double CabHeading;
extern double CabPitch;
extern double HeadlightTarget;
extern double AccelTilt;

// Written by the units' steps, read by the core.
extern float LineVoltageFactor; // sag of the contact wire under the train's load
extern uint8_t PantographSpark; // the world draws the arc while 1
extern uint8_t PanelLightOn;    // the cab's room light
extern double CabLightX, CabLightY, CabLightZ;
extern int32_t CabLightColor; // CabLightIntensity is CabAnimValues[0]

void ResetUnitIo();
