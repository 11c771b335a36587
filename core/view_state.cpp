/*
 * Moves the drawn cab values one step toward their targets on each tick: the heading at a
 * speed-dependent rate, the pitch, both valve handles, every gauge that has a value source, the
 * headlight and the acceleration tilt.
 */
#include "core/view_state.h"

#include "base/sim_state.h"
#include "base/smoothing.h"
#include "equipment/panel_registries.h"

#include <algorithm>

double DriverValveAngleTarget(int32_t position) {
    // Positions at or below 0 and at or above 6 get fixed angles; positions 1 to 5 map to
    // themselves.
    if (position <= 0) return -1.2;
    if (position >= 6) return 7.3;
    return position;
}

void SmoothDisplayedValues(double sectionHeading, double sectionPitch, const char* segmentTag) {
    // Through a joint with a curve ("b") the cab turns at half the rate.
    double rate = 0.3;
    // At 9 or less the rate stays 0.3. At 18 it is 0.4, or 0.2 on a "b" segment; a null tag counts
    // as not "b".
    if (TrainSpeed > 9.0)
        rate = segmentTag && segmentTag[0] == 'b' ? TrainSpeed / 90.0 : TrainSpeed / 45.0;
    SmoothHeading(CabHeading, sectionHeading, rate);
    SmoothToward(CabPitch, sectionPitch, 1.0);
    SmoothToward(LocoValveAngle, LocoValvePosition, 8.0);
    SmoothToward(DriverValveAngle, DriverValveAngleTarget(DriverValvePosition), 15.0);
    // Gauges are numbered from 1 and bounded by both GaugeCount and the vector size; a gauge
    // without a Value keeps what it shows.
    for (int i = 1; i <= std::min<int>(GaugeCount, static_cast<int>(Gauges.size()) - 1); ++i) {
        TGauge& gauge = Gauges[static_cast<size_t>(i)];
        if (gauge.Value) SmoothToward(gauge.Shown, *gauge.Value, gauge.Rate);
    }
    SmoothToward(HeadlightLevel, HeadlightTarget, 3.0);
    SmoothToward(AccelTilt, AccelTiltTarget, 2.0);
}
