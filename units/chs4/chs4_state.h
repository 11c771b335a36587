// The ChS4 family's own state (ChS4 and ChS4KVR share one shape; only one unit runs at a
// time). Reset by assignment: `Chs4 = {};` so no variable is forgotten.
#pragma once

#include "equipment/vehicle_registries.h"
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
    double PositionNeedle = 0.0;    // drawn position indicator, controller positions
    // The first logic step, its solve and the air step after them have run since the
    // load. At the start the once-a-second step comes first, with the servo still at the
    // angle the load gave it: the first hint waits for the state they leave.
    bool Stepped = false;
    TChs4CabHandles Cab; // filled by the load
};

extern TChs4State Chs4;

// The cab's smoothed handle and lamps are elements of the shared CabAnimValues, after the
// cab light: the handle's drawn angle (degrees), then the brightness (0..255) of the
// backlight, the two vigilance lamps and the cab lamps in the layout's order.
inline constexpr int kChs4HandleAngle = 1;
inline constexpr int kChs4Backlight = 2;
inline constexpr int kChs4VigilanceAlarm = 3;
inline constexpr int kChs4VigilanceLate = 4;
inline constexpr int kChs4FirstLamp = 5;
inline constexpr int kChs4CabLamps = 20;
static_assert(kChs4FirstLamp + kChs4CabLamps <= kCabAnimValueCount);

inline double& Chs4CabValue(int slot) {
    return CabAnimValues[static_cast<size_t>(slot)];
}
inline double& Chs4LampFade(int lamp) {
    return Chs4CabValue(kChs4FirstLamp + lamp);
}
