/*
 * Tests two parts of the world. The first is the origin shift, which moves stored world positions
 * back by a limit along any axis that lies beyond it. The second is the windscreen model, in which
 * each call to UpdateRainAndWiper moves the wiper, dries and wipes drops, and draws new ones.
 * OriginTest builds a small world around a chosen point, calls ShiftWorldOrigin(3000), then checks
 * every table against the expected shift. The windscreen tests set globals directly before each
 * step, and some fix RandomSeed so that random picks repeat.
 */
#include "world/tests/world_fixture.h"

#include <cmath>
#include <utility>
#include <vector>

#include "base/random.h"
#include "world/world_origin.h"

namespace {

class OriginTest : public WorldTest {
protected:
    // Track 1 and 2 of 10 segments of 10 m starting at (x0, y0); a signal, an object,
    // the traffic train and the remote train near them.
    void Build(double x0, double y0) {
        WriteLines("routes/r/route1.trk", StraightTrack(10, 10.0, y0, x0));
        WriteLines("routes/r/route2.trk", StraightTrack(10, 10.0, y0 + 5, x0));
        TrackLoadWith("routes\\r", false);
        AddSceneryObject("hut", x0 + 3, y0 + 3, 0, 0, 0);
        Svetofors[1].X = x0 + 4;
        Svetofors[1].Y = y0 + 4;
        SvetoforCount = 1;
        TrafficTrain.VehicleCount = 2;
        TrafficTrain.Vehicles[2].X = x0 + 6;
        TrafficTrain.Vehicles[2].Y = y0 + 6;
        RemoteTrain.VehicleCount = 1;
        RemoteTrain.Vehicles[1].X = x0 + 7;
        RemoteTrain.Vehicles[1].DrawX = x0 + 7;
        // Replacing the section with a fresh value clears fields such as ViewY left from an
        // earlier case, which the ViewY check below relies on.
        LeadSection() = TLocoSection{};
        LeadSection().X = x0 + 5;
        LeadSection().Y = y0 + 5;
        CurrentSegment = 1;
    }
};

TEST_F(OriginTest, ShiftsEveryWorldTableByTheLimit) {
    struct Case {
        const char* name;
        double x0, y0;
        double dx, dy; // expected shift of x and y
    } cases[] = {
        {"far east", 3500, 10, 3000, 0},
        {"far west", -3500, 10, -3000, 0},
        {"far on both axes", 3500, -4000, 3000, -3000},
        {"near", 2500, 2500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetObjects();
        ResetSvetofors();
        ResetTraffic();
        Build(c.x0, c.y0);
        ObstacleX = c.x0 + 8;
        ObstacleY = 0; // absent: not shifted
        DefectX = 0;
        DefectY = c.y0 + 9;
        // With a limit of 3000, x0 = 3500 shifts x by 3000 and leaves 500, while 2500 lies inside
        // the limit and is not moved.
        ShiftWorldOrigin(3000.0f);
        // Track 3 is checked alongside the two written tracks, so it is shifted with them; entry 0
        // must stay at 0.
        for (int t = 1; t <= 3; ++t) {
            EXPECT_NEAR(Tracks[t][1].X1, c.x0 - c.dx, 1e-3) << t;
            EXPECT_NEAR(Tracks[t][10].X2, c.x0 + 100 - c.dx, 1e-3) << t;
            EXPECT_FLOAT_EQ(Tracks[t][0].X1, 0) << t;
        }
        EXPECT_NEAR(Tracks[2][1].Y1, c.y0 + 5 - c.dy, 1e-3);
        EXPECT_NEAR(SceneryObjects[1].X, c.x0 + 3 - c.dx, 1e-3);
        EXPECT_NEAR(SceneryObjects[1].Y, c.y0 + 3 - c.dy, 1e-3);
        EXPECT_NEAR(Svetofors[1].Y, c.y0 + 4 - c.dy, 1e-9);
        EXPECT_NEAR(TrafficTrain.Vehicles[2].X, c.x0 + 6 - c.dx, 1e-9);
        EXPECT_NEAR(RemoteTrain.Vehicles[1].X, c.x0 + 7 - c.dx, 1e-9);
        EXPECT_NEAR(RemoteTrain.Vehicles[1].DrawX, c.x0 + 7,
                    1e-9); // drawn positions are not shifted
        EXPECT_NEAR(LeadSection().X, c.x0 + 5 - c.dx, 1e-9);
        // ViewY starts at 0 after Build and is expected to take the shifted Y only when the y axis
        // actually moves.
        EXPECT_NEAR(LeadSection().ViewY, c.dy != 0 ? c.y0 + 5 - c.dy : 0.0, 1e-9);
        // Only a positive obstacle coordinate is expected to shift: "far west" puts it at -3492,
        // which stays as it is even though dx is -3000.
        EXPECT_NEAR(ObstacleX, c.x0 + 8 - (c.x0 + 8 > 0 ? c.dx : 0), 1e-9);
        EXPECT_DOUBLE_EQ(ObstacleY, 0);
        EXPECT_DOUBLE_EQ(DefectX, 0);
        // As with the obstacle, a negative y is kept: "far on both axes" gives -3991, which is not
        // shifted.
        EXPECT_NEAR(DefectY, c.y0 + 9 - (c.y0 + 9 > 0 ? c.dy : 0), 1e-9);
    }
}

class WindscreenTest : public WorldTest {};

TEST_F(WindscreenTest, WiperSweepsBetweenItsLimits) {
    WiperLimit = 50;
    WiperAngle = 50;
    WiperSpeed = 3;
    // The blade starts at 50 moving up by 3 a step, so the test expects it to turn within one step
    // past 130 and past 50.
    double highest = 0, lowest = 180;
    int reversals = 0;
    float lastSpeed = WiperSpeed;
    for (int k = 0; k < 60; ++k) {
        UpdateRainAndWiper();
        highest = std::max(highest, WiperAngle);
        // The lowest angle is only recorded after the first turn, so the rising start near 50 is
        // not taken for the lower turning point.
        if (reversals >= 1) lowest = std::min(lowest, WiperAngle);
        // A change of WiperSpeed counts as a turn of the blade.
        if (WiperSpeed != lastSpeed) ++reversals;
        lastSpeed = WiperSpeed;
    }
    EXPECT_GT(highest, 130);
    EXPECT_LE(highest, 133);
    EXPECT_LT(lowest, 50);
    EXPECT_GE(lowest, 47);
    EXPECT_GE(reversals, 2);
}

TEST_F(WindscreenTest, DropsAreWipedDryOffAndGrow) {
    RainLevel = 1;
    RainIntensity = 0;
    WiperLimit = 20;
    WiperSpeed = 2;
    WiperAngle = 60;
    WiperDrawAngle = 60;
    DropScale = 0.001f;
    WiperReach = 0.5f;
    struct Case {
        const char* name;
        float angle, radius;
        double drawAngle;
        bool wiped;
    } cases[] = {
        {"just behind the moving blade", 55, 100, 60, true},
        {"not reached yet", 61, 100, 60, false},
        {"passed long ago", 45, 100, 60, false},
        {"beyond the blade's reach", 55, 600, 60, false},
        {"outside the sweep", 15, 100, 20, false},
    };
    for (const Case& c : cases) {
        Raindrops.fill(TRaindrop{});
        TRaindrop& drop = Raindrops[1024]; // never picked by the new-drop draws
        drop.Angle = c.angle;
        drop.Radius = c.radius;
        drop.Alpha = 200;
        WiperSpeed = 2;
        // Each case restarts the blade from 60 moving at 2, because the previous update has moved
        // it.
        WiperAngle = 60;
        WiperDrawAngle = c.drawAngle;
        UpdateRainAndWiper();
        EXPECT_EQ(drop.Alpha, c.wiped ? 0 : 195) << c.name; // unwiped drops dry by 5
    }
    // New drops: one draw a step when dry, RainIntensity / 60 + 1 when it rains.
    for (int intensity : {0, 180}) {
        Raindrops.fill(TRaindrop{});
        RainIntensity = static_cast<int16_t>(intensity);
        // With the wiper stopped, nothing is wiped, so every drop at Alpha 200 is a new one; at
        // intensity 180 there are 180 / 60 + 1 = 4 draws.
        WiperSpeed = 0;
        UpdateRainAndWiper();
        int created = 0;
        for (const TRaindrop& d : Raindrops) created += d.Alpha == 200;
        EXPECT_EQ(created, intensity == 0 ? 1 : 4) << intensity;
    }
    // Nothing happens below rain level 1.
    Raindrops.fill(TRaindrop{});
    RainLevel = 0;
    UpdateRainAndWiper();
    for (const TRaindrop& d : Raindrops) EXPECT_EQ(d.Alpha, 0);
}

TEST_F(WindscreenTest, ADropHitThreeTimesIsCreatedGrowsAndRunsOff) {
    RainLevel = 1;
    RainIntensity = 0; // one draw per step
    // Find the seed's first picks and hit the same drop three times by keeping only it.
    RandomSeed(42);
    Raindrops.fill(TRaindrop{});
    // Intensity 0 makes one draw, so exactly one drop is created from seed 42.
    UpdateRainAndWiper();
    int index = 0;
    for (int i = 1; i <= kRaindropCount; ++i)
        if (Raindrops[i].Alpha == 200) index = i;
    ASSERT_GT(index, 0);
    EXPECT_GE(Raindrops[index].Size, 1);
    EXPECT_LE(Raindrops[index].Size, 4);
    TRaindrop created = Raindrops[index];
    // Every drop now holds that state, so the next picks hit such a drop wherever they land.
    for (TRaindrop& d : Raindrops) d = created;
    UpdateRainAndWiper();
    int grown = 0;
    for (const TRaindrop& d : Raindrops) grown += d.Size == 5;
    // A second hit on a created drop grows it to size 5, and only one drop is hit.
    EXPECT_EQ(grown, 1);
    for (TRaindrop& d : Raindrops) d.Size = 5;
    UpdateRainAndWiper();
    int gone = 0;
    // A third hit on a size-5 drop lets it run off, which shows as Alpha falling below 190.
    for (int i = 1; i <= kRaindropCount; ++i) gone += Raindrops[i].Alpha < 190;
    EXPECT_EQ(gone, 1);
}

TEST_F(WindscreenTest, InitialDropsLieOnTheGlass) {
    RandomSeed(7);
    InitRaindrops();
    for (int i = 1; i <= kRaindropCount; ++i) {
        const TRaindrop& d = Raindrops[i];
        // Only the upper bound of Y is checked; X must lie within 0..1000.
        ASSERT_GE(d.X, 0);
        ASSERT_LT(d.X, 1000);
        ASSERT_LT(d.Y, 750);
        ASSERT_GE(d.Angle, 0);
        ASSERT_LE(d.Angle, 180);
        ASSERT_EQ(d.Alpha, 0);
        ASSERT_GE(d.Size, 2);
        ASSERT_LE(d.Size, 4);
    }
}

// The drops are placed through cells; the draws must be those of a look at every
// earlier drop in order, which is done here the long way with the same seeds.
TEST_F(WindscreenTest, InitialDropsAreThoseOfTheLookAtEveryDrop) {
    for (uint64_t seed : {1u, 7u, 2024u}) {
        RandomSeed(seed);
        std::vector<std::pair<float, float>> places(kRaindropCount + 1);
        std::vector<int32_t> sizes(kRaindropCount + 1);
        for (int j = 1; j <= kRaindropCount; ++j) {
            float x = static_cast<float>(Random(1000));
            float y = static_cast<float>(Random(750));
            // Each earlier drop within 6 on both axes triggers one redraw. Later comparisons then
            // use the new coordinates, not the first ones.
            for (int k = 1; k < j; ++k)
                if (std::fabs(places[k].first - x) < 6 && std::fabs(places[k].second - y) < 6) {
                    x = static_cast<float>(Random(1000));
                    y = static_cast<float>(Random(750));
                }
            places[j] = {x, y};
            // Sizes come from 2 + Random(3), so they lie in 2..4, as the previous test expects.
            sizes[j] = 2 + Random(3);
        }
        // The next draw after the long way is saved, so the check at the end shows InitRaindrops
        // used exactly as many draws.
        const int32_t next = Random(1 << 30);
        RandomSeed(seed);
        InitRaindrops();
        for (int j = 1; j <= kRaindropCount; ++j) {
            ASSERT_EQ(Raindrops[j].X, places[j].first) << seed << " " << j;
            ASSERT_EQ(Raindrops[j].Y, places[j].second) << seed << " " << j;
            ASSERT_EQ(Raindrops[j].Size, static_cast<float>(sizes[j])) << seed << " " << j;
        }
        EXPECT_EQ(Random(1 << 30), next) << seed;
    }
}

} // namespace
