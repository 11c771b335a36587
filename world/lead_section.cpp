/*
 * Holds the driven train's sections, with the leading one in slot 0, and turns the cab eye point
 * into world coordinates around the lead's view position.
 */
#include "world/lead_section.h"

#include "base/driver_input.h"

#include <cmath>
#include <numbers>

std::array<TLocoSection, kMaxLocoSections> LocoSections{};
uint8_t LocoSectionCount = 0;

// Section 1 (slot 0) leads.
TLocoSection& LeadSection() {
    return LocoSections[0];
}

TCabEyePoint CabEyePoint(double headingDeg) {
    const TLocoSection& lead = LeadSection();
    const double h = headingDeg * std::numbers::pi / 180.0;
    const double forward = CabEyeY * std::cos(CabPitch) + ViewOffsetY;
    const double side = CabEyeX - ViewOffsetX;
    // At heading 0 the eye lies forward along +X and sideways toward -Y: (ViewX + forward, ViewY -
    // side).
    return {lead.ViewX + forward * std::cos(h) + side * std::sin(h),
            lead.ViewY + forward * std::sin(h) - side * std::cos(h),
            lead.Z + CabEyeZ + CabEyeY * std::sin(CabPitch) - ViewOffsetZ};
}

void ResetLocoSections() {
    LocoSections.fill(TLocoSection{});
    LocoSectionCount = 0;
}
