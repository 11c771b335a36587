// The ChS8's own state in one struct. Reset by assignment: `Chs8 = {};` so no variable is
// forgotten.
#pragma once

#include "equipment/vehicle_registries.h"

#include <cstdint>

struct TChs8State {
    // Motor overload thresholds (amperes) of section 1 and section 2, drawn once at load.
    int16_t OverloadLimit1 = 0;
    int16_t OverloadLimit2 = 0;
    // kV shown by the cab line voltmeter (its gauge reads it).
    float LineVoltmeter = 0.0f;
    // The pneumatic motors of the two cam switches: 10..45 in steps of 5, cyclic. They
    // keep their place across the unit's reset, as ControllerPosition does.
    int32_t CamDrive[2] = {15, 15};
    int32_t CamDriveLast = 15; // section 1's drive at its last hiss check
    double SmoothedLoad = 0.0; // CircuitLoad for the cab ammeter
};

extern TChs8State Chs8;

// The cab's smoothed values are elements of the shared CabAnimValues, after the cab light:
// the desk lamps (1..25), the main switch dials, the heating indicators, the EPT lamps,
// the controller handle's angle and the position digits' brightness.
inline constexpr int kChs8DeskLamps = 1;     // 1..21: the lamp row and the EPT lamp
inline constexpr int kChs8SmallLamps = 22;   // 22..25
inline constexpr int kChs8MainDial1 = 26;    // 26, 27
inline constexpr int kChs8HeatingLamps = 28; // 28, 29
inline constexpr int kChs8EptLamps = 30;     // 30..32
inline constexpr int kChs8HandleAngle = 33;
inline constexpr int kChs8DigitsAlpha = 34;
static_assert(kChs8DigitsAlpha < kCabAnimValueCount);

inline double& Chs8CabValue(int slot) {
    return CabAnimValues[static_cast<size_t>(slot)];
}
