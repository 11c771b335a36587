// How far the program's lights reach. A light's intensity is its reach in metres: at
// distance d it gives (I / (I + d))^2 of its colour, and a falloff of f halves that
// again at f x 100 m. So the sun low in the sky (a small reach from 700 m away) dims the
// world at dusk, while a lamp's 100 m lights the ground beneath it.
#include "engine/engine_internal.h"

#include <cmath>

TLightFalloff LightFalloff(float intensity, float falloff) {
    TLightFalloff f;
    if (!std::isfinite(intensity) || intensity <= 0) return f;
    f.On = true;
    const double range = std::isfinite(falloff) && falloff > 0 ? falloff * 100.0 : 0.0;
    f.Linear = static_cast<float>(2.0 / intensity + (range > 0 ? 1.0 / range : 0.0));
    f.Quadratic = static_cast<float>(1.0 / (static_cast<double>(intensity) * intensity));
    return f;
}

double LightStrength(const TLightFalloff& f, double distance) {
    if (!f.On) return 0;
    return 1.0 / (f.Constant + f.Linear * distance + f.Quadratic * distance * distance);
}
