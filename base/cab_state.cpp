/*
 * Defines the cab values shared by the core and the units; ResetCabState zeroes each one defined
 * here and empties both plan zones.
 */
#include "base/cab_state.h"

float CabEyeX = 0.0f, CabEyeY = 0.0f, CabEyeZ = 0.0f;
TPlanZone PlanCabZone;
TPlanZone PlanLeanOutZone;
double DefaultViewOffsetX = 0.0, DefaultViewPitch = 0.0;
int32_t DriverValvePosition = 0;
int32_t DriverValveMode = 0;
int32_t LocoValvePosition = 0;
uint8_t EptOffHeld = 0;

void ResetCabState() {
    CabEyeX = CabEyeY = CabEyeZ = 0.0f;
    PlanCabZone = {};
    PlanLeanOutZone = {};
    DefaultViewOffsetX = DefaultViewPitch = 0.0;
    DriverValvePosition = DriverValveMode = LocoValvePosition = 0;
    EptOffHeld = 0;
}
