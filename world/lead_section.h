// The driven train's sections, and the leading one, whose track position the world
// places things from. The vehicle registries fill the table when a unit loads.
#pragma once

#include <array>
#include <cstdint>

#include "include/vehicle_records.h"

inline constexpr int kMaxLocoSections = 4;

// Section k (1..LocoSectionCount) is slot k - 1; section 1 leads.
extern std::array<TLocoSection, kMaxLocoSections> LocoSections;
extern uint8_t LocoSectionCount;

TLocoSection& LeadSection();

struct TCabEyePoint {
    double X = 0, Y = 0, Z = 0;
};
// The driver's eye in world coordinates: the cab eye point and the viewer's offset from
// it, turned with the cab's pitch and with `headingDeg` (the cab's heading for the main
// view, turned further for the rear-view mirror).
TCabEyePoint CabEyePoint(double headingDeg);

void ResetLocoSections();
