// The lead unit's brake valves and the train's brake pipe, stepped every 0.1 s: the
// locomotive brake valve, the driver's valve, the train step and the lead section's
// distributor. A unit with an air step of its own runs these from it; for the others
// job B runs them with the ids of the unit's volumes and cocks.
#pragma once

#include "include/unit_facts.h" // TLeadAirIds, the ids a unit's row names

#include <cstdint>

// One step: the 254 toward `locoValveTarget` (kgf/cm2, negative = release), the 395 in
// `driverValveMode`, the train with the end cock TrainPipeCockId and the lead section's
// distributor. A valve whose volumes are not registered is skipped.
void LeadBrakeAirStep(const TLeadAirIds& ids, uint8_t driverValveMode, float locoValveTarget);
