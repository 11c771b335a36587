/*
 * Derives the wheel-rail adhesion coefficient from the slippery-rail event and sanding, then uses
 * it to set or clear each wheelset's slip state against that wheelset's share of the train's
 * adhesion limit.
 */
#include "equipment/adhesion.h"

#include <algorithm>
#include <cmath>

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sim_sync.h"
#include "base/unit_facts.h"
#include "equipment/braking.h"
#include "equipment/vehicle_registries.h"

double AdhesionCoefficient(double adhesion) {
    // A slippery rail divides the given coefficient by 2.83. Any section that is sanding then
    // replaces the result with 0.4, so sand wins over the event.
    double a = EventOn(kEventSlipperyRail) ? adhesion / 2.83 : adhesion;
    for (int s = 0; s < std::min<int>(LocoSectionCount, kMaxLocoSections); ++s)
        if (LocoSections[static_cast<size_t>(s)].Sanding == 1) a = 0.4;
    return a;
}

void JudgeWheelSlip() {
    const int count = std::min<int>(WheelsetCount, kMaxWheelsets);
    if (count <= 0) return;
    const double a = AdhesionCoefficient(Adhesion);
    const bool multipleUnit = CurrentUnitFacts().MultipleUnit;
    const double carriers = multipleUnit ? WagonsWithCondition : LocoSectionCount;
    // Wheelsets are numbered from 1. If the physics step goes busy partway through, the pass stops
    // and the later axles keep their old state until the next call.
    for (int i = 1; i <= count; ++i) {
        if (PhysicsIdle.load() == 0) return;
        TWheelset& w = Wheelsets[static_cast<size_t>(i)];
        const double u = std::fabs(w.WheelSpeedKmh);
        const double limit = std::max(0.0, (3.0 / (20.0 * u + 50.0) + a - 0.0007 * u) *
                                               SectionMass * carriers * 10.0 / count);
        // When the net force falls between the slip and grip thresholds, SlipState is left as it
        // was. WagonSkid at 1 keeps a slipping axle slipping.
        const double d = std::fabs(w.TractiveForce) - w.BrakeForce;
        // The axle's number raises its limit: the leading axles slip first.
        if (i + limit < d)
            w.SlipState = 2;
        else if (limit / 5.0 + i > d && WagonSkid != 1)
            w.SlipState = 0;
    }
}
