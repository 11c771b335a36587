#include "world/lead_section.h"

#include "equipment/vehicle_registries.h"

// Section 1 (slot 0) leads.
TLocoSection& LeadSection() {
    return LocoSections[0];
}
