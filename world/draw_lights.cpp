/*
 * Places the engine's lights for the train's scene: three sun lights around the leading section, a
 * headlight ahead of it and, at night, one light per lamp. SetTrainLights runs these in that order
 * and does nothing unless WorldLit holds. The sun's strength, colour and azimuth all come from
 * ClockSeconds through SunPhase, SunAzimuth and SunColour. Light slots are fixed: 1 is the
 * headlight, lamp k takes slot k + 1, and 5 to 7 are the sun lights.
 */
#include "world/draw_lights.h"

#include <cmath>

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "world/draw_util.h"
#include "world/lead_section.h"

// Slot 0 is never read; SetLampLights reads 1..LampLightCount.
std::array<TLampLight, LampLightCount + 1> LampLights{};

namespace {
constexpr int32_t kLampColour = 0xCCEEFF;

void Light(int32_t index, double x, double y, double z, int32_t colour, double intensity,
           float falloff) {
    SetLight(index, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), colour,
             static_cast<float>(intensity), 0, falloff);
}
} // namespace

// Rises by one per second from 0 just past 21600 to its peak of 28800 at 50400, then falls back to
// 0 at 79200, and is 0 outside that span; for example 36000 gives 14400.
double SunPhase(double clockSeconds) {
    if (21600 < clockSeconds && clockSeconds < 50400) return clockSeconds - 21600;
    if (50400 <= clockSeconds && clockSeconds < 79200) return 79200 - clockSeconds;
    return 0.0;
}

double SunAzimuth(double clockSeconds) {
    return 90.0 - clockSeconds * 15.0 / 3600.0;
}

int32_t SunColour(double phase) {
    // Blue runs from 115 at phase 0 to 230 at the peak of 28800; phase 14400 gives 115 +
    // RoundHalfEven(57.5) = 173.
    const int32_t blue = 115 + static_cast<int32_t>(RoundHalfEven(phase * 115.0 / 28800.0));
    return 255 | 230 << 8 | blue << 16;
}

void SetSunLights(double x, double y, double z) {
    const double p = SunPhase(ClockSeconds);
    const double s = SunAzimuth(ClockSeconds);
    const int32_t colour = SunColour(p);
    // At the peak phase of 28800 the main light reaches about 10286 and each fill light about
    // 9143.
    const double main = p * 9000.0 / 25200.0, fill = p * 8000.0 / 25200.0;
    const double a5 = s * kRadPerDeg, a6 = (s - 90) * kRadPerDeg, a7 = (s + 90) * kRadPerDeg;
    Light(5, x + std::cos(a5) * 700, y + std::sin(a5) * 700, z + 200, colour, main, 20.0f);
    Light(6, x + std::cos(a6) * 700, y + std::sin(a6) * 700, z + 200, colour, fill, 0.1f);
    Light(7, x + std::cos(a7) * 700, y + std::sin(a7) * 700, z + 200, colour, fill, 0.1f);
}

void SetHouseSunLights(double x, double y, double z) {
    const double p = SunPhase(ClockSeconds);
    const int32_t colour = SunColour(p);
    const double k = p * 16000.0 / 28800.0;
    Light(5, x, y + 1730, z, colour, k, 20.0f);
    Light(6, x + 1500, y - 860, z, colour, k, 20.0f);
    Light(7, x - 1500, y - 860, z, colour, k, 20.0f);
}

void SetHeadlightLight() {
    if (HeadlightLevel <= 0) return;
    const TLocoSection& lead = LeadSection();
    const double h = lead.Heading * kRadPerDeg;
    Light(1, lead.X + 55 * std::cos(h), lead.Y + 55 * std::sin(h), lead.Z + 10, kLampColour,
          HeadlightLevel * 100, 0.1f);
}

void SetLampLights() {
    for (int k = 1; k <= LampLightCount; ++k) {
        const TLampLight& lamp = LampLights[k];
        Light(k + 1, lamp.X, lamp.Y, lamp.Z, kLampColour, lamp.Range, 0.1f);
    }
}

bool WorldLit() {
    return Lighting == 1 && PantographSpark == 0;
}

void SetTrainLights() {
    if (!WorldLit()) return;
    const TLocoSection& lead = LeadSection();
    SetSunLights(lead.X, lead.Y, lead.Z);
    SetHeadlightLight();
    if (IsNight == 1) SetLampLights();
}

void ResetDrawLights() {
    LampLights.fill(TLampLight{});
}
