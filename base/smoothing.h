// The one smoothing rule of every displayed value: v follows a target at rate k per
// tick (1/40 s), and a step that would leave it farther away takes the target.
#pragma once

#include <cmath>

template <typename T> void SmoothToward(T& value, double target, double rate) {
    const double d = target - static_cast<double>(value);
    if (std::fabs(d) > 0.0) value = static_cast<T>(static_cast<double>(value) + d * rate / 40.0);
    if (std::fabs(target - static_cast<double>(value)) > std::fabs(d))
        value = static_cast<T>(target);
}

// Headings (degrees) turn toward the target; more than half a turn away, they jump.
template <typename T> void SmoothHeading(T& value, double target, double rate) {
    const double v = static_cast<double>(value);
    if (std::fabs(target - v) > 180.0)
        value = static_cast<T>(target);
    else if (v != target)
        value = static_cast<T>(v + (target - v) * rate / 40.0);
}
