// Longitudinal motion of the train: resistances, net forces, coupler slack,
// acceleration and the new speed, once per tick.
#pragma once

#include <cstdint>

// What the motion step reads of the vehicle registries and the track.
struct TMotionInputs {
    int32_t SectionCount = 0;       // locomotive sections
    double Pitch1 = 0.0;            // radians, section 1
    double Pitch2 = 0.0;            // radians, section 2 (two-section units)
    double SectionToWagonGap = 1e9; // metres from the last section to wagon 1
};

// The sections' grade force from their pitches.
double LocoGradeForceOf(const TMotionInputs& in);
// LocoGradeForce from the sections' pitches.
void ComputeLocoGradeForce(const TMotionInputs& in);

struct TResistances {
    double Loco = 0.0;
    double Wagons = 0.0;
};
// Rolling resistances of the locomotive's sections and of the wagons at `speed` km/h.
TResistances ResistancesAt(double speed, int32_t sectionCount);
// LocoResistance and WagonsResistance at the current TrainSpeed.
void ComputeResistances(const TMotionInputs& in);
// Net forces, coupler slack, acceleration, speed, console speed, tick distance and
// odometer, in that order.
void IntegrateMotion(const TMotionInputs& in);
