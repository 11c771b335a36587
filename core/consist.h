// The own train behind the leading section: the second section of two-section units
// and the wagons, placed along the track every tick from the section ahead of them.
#pragma once

#include <array>
#include <cstdint>

#include "base/settings.h"
#include "include/world_records.h"
#include "world/train_wagons.h"

// Day and night textures and models of the wagons: the compartment cars of a
// passenger train first, then the open cars (CommonTextures and CommonModels).
void SetWagonLooks();
// Section 2 of a two-section unit, SectionLength behind section 1's drawn position.
void MoveSecondSection();
// The wagons, one after the other behind the last section, with their grade force;
// nothing moves while they are uncoupled. Sets TailSegment.
void MoveWagons();
// The grade force on the train where it stands: the sections and the wagons as
// MoveSecondSection and MoveWagons would place them; nothing is moved.
double StandingGradeForce();
// At the start: a train whose rolling resistance alone would not hold it on its grade
// stands with its train brake applied (ApplyStandingTrainBrake), the driver's valve, where
// it is cut in, in lap with feed (IV) holding the lowered pipe.
void BrakeTrainStandingOnGrade();
// Plan distance from the last section to wagon 1 (for the uncoupled locomotive).
double SectionToWagonGap();

void ResetConsist();
