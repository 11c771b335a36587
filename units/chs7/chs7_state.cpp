/*
 * Holds the ChS7's single state object and two small queries on gauge readings and controller
 * positions.
 */
#include "units/chs7/chs7_state.h"

#include "equipment/panel_registries.h"

TChs7State Chs7;

double Chs7Gauge(int n) {
    return n >= 1 && n <= GaugeCount ? Gauges[static_cast<size_t>(n)].Shown : 0.0;
}

bool Chs7RunningPosition(float position) {
    return position == 20.0f || position == 38.0f || position == 56.0f;
}
