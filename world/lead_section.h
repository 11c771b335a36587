// The leading locomotive section, whose track position the world places things from.
#pragma once

#include "include/vehicle_records.h"

TLocoSection& LeadSection();

struct TCabEyePoint {
    double X = 0, Y = 0, Z = 0;
};
// The driver's eye in world coordinates: the cab eye point and the viewer's offset from
// it, turned with the cab's pitch and with `headingDeg` (the cab's heading for the main
// view, turned further for the rear-view mirror).
TCabEyePoint CabEyePoint(double headingDeg);
