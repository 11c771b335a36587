// Cab values that the core and the traction units share. A unit's load sets the
// driver's eye, the plan zones of view 1 and the default view; the core's input writes
// the brake valve handles and the cab hardware inputs, which the units' steps read.
#pragma once

#include <array>
#include <cstdint>

struct TPlanZone {
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// Set by the unit's load.
extern float CabEyeX, CabEyeY, CabEyeZ;
extern TPlanZone PlanCabZone;     // a click here on view 1 returns to the 3-D cab
extern TPlanZone PlanLeanOutZone; // a click here on view 1 leans out (slowly only)
extern double DefaultViewOffsetX, DefaultViewPitch;

// Written by the core's input.
extern int32_t DriverValvePosition; // 0..6
extern int32_t DriverValveMode;     // the code the driver's valve step takes
extern int32_t LocoValvePosition;   // 0..4; -1 only while '[' is held
extern uint8_t EptOffHeld;          // 1 while the EPT release key is held

// Owned by the core's LPT desk (core/lpt.h), declared here as well so the units need
// no core/ header: 1 while the desk gives the cab inputs; its 8 x 5 matrix, 1 = made.
extern int32_t LptCabMode;
extern std::array<uint8_t, 40> LptInputs;

void ResetCabState();
