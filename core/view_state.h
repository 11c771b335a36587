// The smoothing of the displayed cab values (the state is in base/driver_input.h).
#pragma once

#include "base/driver_input.h"

#include <cstdint>

// Target of the drawn driver's valve handle for a position.
double DriverValveAngleTarget(int32_t position);
// One tick of the displayed-value smoothing (cab heading and pitch, valve handles,
// gauges, headlight and tilt). `segmentTag` is the tag of the current segment.
void SmoothDisplayedValues(double sectionHeading, double sectionPitch, const char* segmentTag);
