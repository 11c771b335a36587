// The ChS4 family's own state (ChS4 and ChS4KVR share one shape; only one unit runs at a
// time). Reset by assignment: `Chs4 = {};` so no variable is forgotten.
#pragma once

#include "units/chs4/chs4_cab_layout.h"

#include <cstdint>

struct TChs4State {
    // Load, reset and air system: the load fills Cab (below).

    // Controls, logic, drive 157, auxiliary step, update and hints, drawing.
    // Drive 157 keeps its angle across the unit's reset, as ControllerPosition does.
    int32_t ServoPosition = 15;     // 10..45 in steps of 5, cyclic
    int32_t ServoLastPosition = 15; // the angle of the last hiss check
    int32_t LimbFrame = 0;          // main switch indicator: 1 on, 2 tripped, 0 neither
    double Ammeter = 0.0;           // CircuitLoad smoothed for the cab ammeter
    float LineVoltmeter = 0.0f;     // kV shown by the cab line voltmeter
    double HandleAngle = 0.0;       // drawn controller handle, degrees
    double PositionNeedle = 0.0;    // drawn position indicator, controller positions
    double LampFade[20] = {};       // cab lamps, 0..255, in the layout's lamp order
    double BacklightFade = 0.0;
    double VigilanceAlarmFade = 0.0;
    double VigilanceLateFade = 0.0;
    TChs4CabHandles Cab; // filled by the load
};

extern TChs4State Chs4;
