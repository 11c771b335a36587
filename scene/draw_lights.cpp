/*
 * Fills the scene's light slots. Slots 5 to 7 carry the sun around a point, slot 1 the headlight,
 * and slots from 2 up the lamps in LampLights. Sun strength and colour follow ClockSeconds through
 * SunPhase, and the per-point offsets are cached against that clock value. SetTrainLights places
 * the lights around the lead section only while WorldLit holds, adding lamps only at night.
 */
#include "scene/draw_lights.h"

#include <cmath>

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "scene/draw_util.h"
#include "world/lead_section.h"

// Read from index 1 to LampLightCount; element 0 is never used by SetLampLights.
std::array<TLampLight, LampLightCount + 1> LampLights{};

namespace {
constexpr int32_t kLampColour = 0xCCEEFF;

void Light(int32_t index, double x, double y, double z, int32_t colour, double intensity,
           float falloff) {
    SetLight(index, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), colour,
             static_cast<float>(intensity), 0, falloff);
}
} // namespace

double SunPhase(double clockSeconds) {
    // The phase rises from 0 at 21600 s to 28800 at 50400 s, then falls back to 0 at 79200 s. For
    // example, 36000 s gives 14400, and any clock outside that span gives 0.
    if (21600 < clockSeconds && clockSeconds < 50400) return clockSeconds - 21600;
    if (50400 <= clockSeconds && clockSeconds < 79200) return 79200 - clockSeconds;
    return 0.0;
}

double SunAzimuth(double clockSeconds) {
    // Falls 15 degrees per hour from 90 at clock 0: 21600 s gives 0, and 43200 s gives -90.
    return 90.0 - clockSeconds * 15.0 / 3600.0;
}

int32_t SunColour(double phase) {
    // Red 255 goes in the low byte, green 230 in the next, and blue in the third. Blue runs from
    // 115 at phase 0 to 230 at phase 28800.
    const int32_t blue = 115 + static_cast<int32_t>(RoundHalfEven(phase * 115.0 / 28800.0));
    return 255 | 230 << 8 | blue << 16;
}

namespace {
// The sun's three lights around a point, as offsets; worked out once per clock value,
// since a frame sets them for every object it draws.
struct TSunLights {
    // NaN equals no clock value, so the first call after a reset always computes.
    double Clock = std::nan("");
    int32_t Colour = 0;
    double Main = 0, Fill = 0;
    std::array<double, 3> Dx{}, Dy{};
};
TSunLights Sun;

const TSunLights& SunLightsNow() {
    // The comparison is exact: the cache holds only while ClockSeconds keeps the same value.
    if (Sun.Clock == ClockSeconds) return Sun;
    const double p = SunPhase(ClockSeconds);
    const double s = SunAzimuth(ClockSeconds);
    Sun.Clock = ClockSeconds;
    Sun.Colour = SunColour(p);
    // At the peak phase of 28800, the main light is 9000*28800/25200 ≈ 10286 and each fill is ≈
    // 9143.
    Sun.Main = p * 9000.0 / 25200.0;
    Sun.Fill = p * 8000.0 / 25200.0;
    // The main light sits toward the azimuth and the two fills 90 degrees to either side, each 700
    // units out.
    const std::array<double, 3> angles = {s * kRadPerDeg, (s - 90) * kRadPerDeg,
                                          (s + 90) * kRadPerDeg};
    for (size_t k = 0; k < angles.size(); ++k) {
        Sun.Dx[k] = std::cos(angles[k]) * 700;
        Sun.Dy[k] = std::sin(angles[k]) * 700;
    }
    return Sun;
}
} // namespace

void SetSunLights(double x, double y, double z) {
    const TSunLights& sun = SunLightsNow();
    Light(5, x + sun.Dx[0], y + sun.Dy[0], z + 200, sun.Colour, sun.Main, 20.0f);
    Light(6, x + sun.Dx[1], y + sun.Dy[1], z + 200, sun.Colour, sun.Fill, 0.1f);
    Light(7, x + sun.Dx[2], y + sun.Dy[2], z + 200, sun.Colour, sun.Fill, 0.1f);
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
    Sun = TSunLights{};
}
