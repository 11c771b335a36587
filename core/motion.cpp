/*
 * Runs the per-tick train motion. Grade forces come from the section pitches and running
 * resistances from speed and the wagon data. IntegrateMotion then combines them with the tractive
 * and brake forces into acceleration, speed and distance for a 1/40 s tick. The grade force and
 * the resistances must be computed before IntegrateMotion, because it reads LocoGradeForce,
 * LocoResistance and WagonsResistance. Wagon forces and wagon mass count only while WagonsCoupled
 * is 1.
 */
#include "core/motion.h"

#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kG = 9.8;
}

double LocoGradeForceOf(const TMotionInputs& in) {
    // A positive pitch gives a negative force. A second section is added only when the count is
    // exactly 2.
    double force = -std::sin(in.Pitch1) * SectionMass * kG;
    if (in.SectionCount == 2) force += -std::sin(in.Pitch2) * SectionMass * kG;
    return force;
}

void ComputeLocoGradeForce(const TMotionInputs& in) {
    LocoGradeForce = LocoGradeForceOf(in);
}

TResistances ResistancesAt(double v, int32_t sectionCount) {
    TResistances r;
    // This is quadratic in v. At v = 0 it reduces to 1.9 * SectionMass * sectionCount * 0.0098.
    r.Loco = (0.00025 * v * v + 0.008 * v + 1.9) * SectionMass * sectionCount * 0.0098;
    // A wagon without mass (a freight weight of 0) has no resistance either.
    if (WagonMass <= 0 || WagonsAmount <= 0) return r;
    // For example, with WagonMass 80 the quarter is 20, and a freight wagon at v = 0 gets w = 3 /
    // 20 + 0.7 = 0.85.
    const double quarter = WagonMass / 4.0;
    double w;
    if (Freight == 1) {
        w = (0.002 * v * v + 0.09 * v + 3.0) / quarter + 0.7;
    } else {
        w = (0.0023 * v * v + 0.16 * v + 8.0) / quarter + 0.7;
        if (CurrentUnitFacts().ConditionerDrag && v > 30.0) {
            // This is twice the share of conditioned wagons; for example, 5 of 9 wagons gives 2 *
            // 5 / 10 = 1.0.
            const double q = 2.0 * WagonsWithCondition / (WagonsAmount + 1.0);
            w += q * 136.0 / (WagonMass * v / 4.0);
        }
    }
    r.Wagons = WagonsAmount * w * WagonMass * 0.0098;
    return r;
}

void ComputeResistances(const TMotionInputs& in) {
    const TResistances r = ResistancesAt(TrainSpeed, in.SectionCount);
    LocoResistance = r.Loco;
    WagonsResistance = r.Wagons;
}

void IntegrateMotion(const TMotionInputs& in) {
    const double c = WagonsCoupled == 1 ? 1.0 : 0.0;

    // While nearly at rest, if the grade and traction cannot beat resistance and brakes, the train
    // is held: both net forces and the speed are zeroed rather than letting it creep.
    if (TrainSpeedAbsMs < 0.02 &&
        std::fabs(c * WagonsGradeForce + LocoGradeForce + TotalTractiveForce) <
            c * WagonsResistance + LocoResistance + TotalBrakeForce + c * WagonsBrakeForce) {
        LocoNetForce = 0.0;
        WagonsNetForce = 0.0;
        TrainSpeedMs = 0.0;
    } else {
        // The sign of motion, + at rest; its sum is 0 only when creeping back by exactly
        // the offset, which counts as at rest instead of dividing by 0.
        const double s = TickDistance + 0.0001 >= 0.0 ? 1.0 : -1.0;
        LocoNetForce = TotalTractiveForce + LocoGradeForce - (LocoResistance + TotalBrakeForce) * s;
        WagonsNetForce = c * (WagonsGradeForce - (WagonsResistance + WagonsBrakeForce) * s);
    }

    if (WagonsAmount * c > 0) {
        // The slack moves by a tenth of the last acceleration. It closes while the wagons push
        // harder than the unit and opens while the unit pulls harder, staying between 0 and
        // CouplerSlackLimit.
        const float step = static_cast<float>(std::fabs(TrainAcceleration) / 10.0);
        if (WagonsNetForce > LocoNetForce && CouplerSlack > 0.0f)
            CouplerSlack = std::max(0.0f, CouplerSlack - step);
        if (WagonsNetForce < LocoNetForce && CouplerSlack < CouplerSlackLimit)
            CouplerSlack = std::min(CouplerSlackLimit, CouplerSlack + step);
    }

    // No unit and no wagons leave nothing to accelerate.
    const double mass = TrainMass * c + static_cast<double>(SectionMass) * in.SectionCount;
    TrainAcceleration = mass > 0.0 ? (c * WagonsNetForce + LocoNetForce) / mass : 0.0;
    // Acceleration is added per 1/40 s tick.
    TrainSpeedMs += TrainAcceleration / 40.0;

    // An uncoupled unit backing within half the combined section and wagon lengths of the wagons
    // is stopped.
    if (c == 0.0 && in.SectionToWagonGap < 0.5 * (SectionLength + WagonLength) &&
        TickDistance < 0.0)
        TrainSpeedMs = 0.0;

    // ConsoleSpeed, in km/h, is a one-shot override and is cleared once applied.
    if (ConsoleSpeed != 0) {
        TrainSpeedMs = ConsoleSpeed / 3.6;
        ConsoleSpeed = 0;
    }

    // The distance is taken from the new speed, so the next tick's sign test sees this tick's
    // direction.
    TickDistance = TrainSpeedMs / 40.0;
    TrainSpeedAbsMs = std::fabs(TrainSpeedMs);
    TrainSpeedKmh = 3.6 * TrainSpeedMs;
    TrainSpeed = std::fabs(TrainSpeedKmh);
    Odometer += TickDistance;
}
