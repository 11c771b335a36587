// A light's reach: the world's sun, lamps and headlight at the distances they light.
#include "engine/engine_internal.h"

#include <gtest/gtest.h>

namespace {

// The sun stands about 728 m from what it lights (700 m aside, 200 m up); its reach is
// the sun phase (seconds from 06:00 or to 22:00) x 9000 / 25200, half strength at 2 km.
double SunAt(double phase) {
    return LightStrength(LightFalloff(static_cast<float>(phase * 9000 / 25200), 20.0f), 728.0);
}

TEST(LightingTest, TheSunDimsTowardDuskAndIsDarkAtNight) {
    const double noon = SunAt(28800), evening = SunAt(14400), dusk = SunAt(3600),
                 late = SunAt(1800);
    EXPECT_GT(noon, 0.6);
    EXPECT_GT(noon, evening);
    EXPECT_GT(evening, dusk);
    EXPECT_GT(dusk, late);
    EXPECT_LT(dusk, 0.6 * noon);
    EXPECT_LT(late, 0.35 * noon);
    EXPECT_FALSE(LightFalloff(0.0f, 20.0f).On);
    EXPECT_EQ(SunAt(0), 0.0);
    EXPECT_FALSE(LightFalloff(-5.0f, 0.1f).On);
}

TEST(LightingTest, ReachAndFalloffBothWeaken) {
    // No falloff: a quarter of the strength at the light's own reach.
    EXPECT_NEAR(LightStrength(LightFalloff(100, 0), 100), 0.25, 1e-6);
    EXPECT_NEAR(LightStrength(LightFalloff(100, 0), 0), 1.0, 1e-6);
    // A lamp (reach 100 m, half at 10 m) lights the ground 11 m below it, and little 60 m
    // away; a long falloff hardly matters near the light.
    const TLightFalloff lamp = LightFalloff(100, 0.1f);
    EXPECT_GT(LightStrength(lamp, 11), 0.4);
    EXPECT_LT(LightStrength(lamp, 60), 0.15);
    EXPECT_NEAR(LightStrength(LightFalloff(1e6f, 0.1f), 10), 0.5, 1e-3);
}

} // namespace
