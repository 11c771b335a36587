/*
 * Tests how wagons, traffic and remote trains, the sky, the rear mirror and the windscreen are
 * drawn, by reading back recorded engine calls. TrainDrawTest registers a "flashing" object type
 * used as the sparks model and points ConsistWagons at its own wagon array. Wagons fills that
 * array with one wagon every 25 m. Each case sets the globals, clears the recorder, draws, and
 * then checks the model draws, textures, lights, transforms and load errors. SkyLayersTest calls
 * SkyLayers directly, with no engine cells.
 */
#include "scene/tests/draw_fixture.h"

#include <array>
#include <cmath>

#include "base/load_errors.h"
#include "base/run_values.h"
#include "equipment/draw_windscreen.h"
#include "scene/draw_sky.h"

namespace {

constexpr int kWagonModel = 80, kDayTexture = 81, kNightTexture = 82;
constexpr int kFlashingModel = 90;

class TrainDrawTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // The type is appended last, which is why later tests reach it as
        // ObjectTypes[ObjectTypeCount].
        TObjectType& flashing = AddObjectType("flashing");
        flashing.Model = kFlashingModel;
        flashing.DayTexture = 91;
        // The array is indexed from 1, as Wagons fills 1..count, so it holds kMaxWagons + 1
        // entries.
        ConsistWagons = wagons.data();
    }
    // Each wagon is reset before being filled, so nothing carries over between cases. A night
    // texture of 0 means the wagon has none.
    void Wagons(int count, int night) {
        WagonsAmount = count;
        for (int j = 1; j <= count; ++j) {
            wagons[j] = TVehicle{};
            wagons[j].DrawX = j * 25.0;
            wagons[j].Model = kWagonModel;
            wagons[j].DayTexture = kDayTexture;
            wagons[j].NightTexture = night;
        }
    }
    std::array<TVehicle, kMaxWagons + 1> wagons{};
};

TEST_F(TrainDrawTest, SparksOnTheFifthWagonFromTheEnd) {
    SetEventState(60, 1);
    TickCounter = 11; // frame 3
    for (int count : {4, 5, 9}) {
        SCOPED_TRACE(count);
        Wagons(count, 0);
        EngineRecorder::Clear();
        DrawConsistWagons();
        const auto draws = EngineRecorder::Named("DrawModel");
        // Wagon 1 is draws[0], so draws[count - 4] comes right after wagon count - 4, the fifth
        // from the end. For 9 wagons that is draws[5], after wagon 5; 4 wagons give no sparks.
        ASSERT_EQ(draws.size(), size_t(count) + (count >= 5 ? 1 : 0));
        if (count >= 5) {
            // Drawn right after wagon count - 4.
            EXPECT_EQ(draws[count - 4].Args, (std::vector<double>{kFlashingModel, 3, 1}));
        }
        EXPECT_EQ(EngineRecorder::Depth(), 0);
    }
}

// Unseen headless frames draw no wagon, yet a missing sparks model is noted as drawing
// notes it.
TEST_F(TrainDrawTest, UnseenFramesNoteAMissingSparksModel) {
    SetEventState(60, 1);
    ObjectTypes[ObjectTypeCount].Model = 0; // the fixture's "flashing"
    for (const bool unseen : {false, true}) {
        for (const int count : {4, 5}) {
            SCOPED_TRACE(std::to_string(count) + (unseen ? " unseen" : " seen"));
            const UnseenFrames frames(unseen);
            Wagons(count, 0);
            ResetLoadErrors();
            EngineRecorder::Clear();
            DrawConsistWagons();
            // The missing model is noted once only when sparks would be drawn (five or more
            // wagons), whether the frame is seen or not.
            EXPECT_EQ(LoadErrorsSnapshot().size(), count >= 5 ? 1u : 0u);
            EXPECT_EQ(EngineRecorder::Named("DrawModel").empty(), unseen);
        }
    }
}

// With a night texture the wagon uses it and no light is set. Without one it keeps the day texture
// and is lit: 3 sun lights plus 5 lamps per wagon, times 2 wagons, gives 16.
TEST_F(TrainDrawTest, NightTexturesOrLights) {
    IsNight = 1;
    struct Case {
        int night;
        int texture;
        bool lit;
    } cases[] = {{kNightTexture, kNightTexture, false}, {0, kDayTexture, true}};
    for (const Case& c : cases) {
        Wagons(2, c.night);
        EngineRecorder::Clear();
        DrawConsistWagons();
        EXPECT_EQ(EngineRecorder::Named("SetTexture")[0].Args[0], c.texture);
        // Lit: sun 5-7 and the lamps 2-6 for each wagon.
        EXPECT_EQ(EngineRecorder::Named("SetLight").size(), c.lit ? 16u : 0u);
    }
}

// The section's heading of 30 must show up in exactly one RotateZ. The first Position3D is the
// section's ViewX, and the first RotateZ is 60.
TEST_F(TrainDrawTest, DerailedTailTurnedAndSectionsDrawn) {
    Wagons(3, 0);
    TailDerailed = 1;
    LocoSectionCount = 2;
    LocoSections[1].BodyModel = 77;
    LocoSections[1].BodyTexture = 78;
    LocoSections[1].ViewX = -20;
    LocoSections[1].Heading = 30;
    DrawConsistWagons();
    int turned = 0;
    for (const EngineCall& c : EngineRecorder::Named("RotateZ")) turned += c.Args[0] == 30;
    EXPECT_EQ(turned, 1);
    EXPECT_EQ(ModelDraws(77), 1);
    const auto first = EngineRecorder::Named("Position3D")[0];
    EXPECT_EQ(first.Args[0], -20);
    EXPECT_EQ(EngineRecorder::Named("RotateZ")[0].Args[0], 60);
}

TEST_F(TrainDrawTest, TrafficByDistanceRemoteByEvent) {
    TrafficTrain.VehicleCount = 3;
    for (int v = 1; v <= 3; ++v) TrafficTrain.Vehicles[v].Model = 60 + v;
    TrafficTrain.Vehicles[2].Pantograph1Lift = 0.5f;
    RemoteTrain.VehicleCount = 1;
    RemoteTrain.Vehicles[1].Model = 70;
    CurrentSegment = 100;
    int pantographs = 0;
    struct Case {
        int trafficSegment, event43;
        int trafficDrawn, remoteDrawn;
    } cases[] = {{149, 0, 3, 0}, {150, 0, 0, 0}, {51, 2, 3, 1}, {50, 1, 0, 0}};
    // With CurrentSegment at 100, traffic at 149 is drawn and traffic at 150 is not; likewise 51
    // is drawn and 50 is not. The remote train is drawn only with event 43 at 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trafficSegment);
        TrafficTrainSegment = c.trafficSegment;
        SetEventState(43, static_cast<uint8_t>(c.event43));
        EngineRecorder::Clear();
        DrawTrafficTrains();
        EXPECT_EQ(ModelDraws(61) + ModelDraws(62) + ModelDraws(63), c.trafficDrawn);
        EXPECT_EQ(ModelDraws(70), c.remoteDrawn);
        // The pantograph's base (shared model 20) on the second traffic vehicle.
        pantographs += ModelDraws(kSharedModelBase + 20);
    }
    // Only vehicle 2 has a raised pantograph, and it is counted in the two cases where the traffic
    // train is drawn.
    EXPECT_EQ(pantographs, 2);
}

// The last two: the settings' minute, before the clock's first step, keeps the alphas in
// a byte.
TEST(SkyLayersTest, FadesByTheClock) {
    // Where two layers blend, the alphas add up to 255: 75 + 180, 17 + 238 and 253 + 2.
    struct Case {
        int h, m;
        std::vector<std::pair<int, int>> layers; // texture index, alpha (-1 none)
    } cases[] = {
        {5, 30, {{1, 75}, {32, 180}}}, {6, 30, {{32, -1}}},
        {23, 15, {{1, -1}}},           {22, 59, {{34, 17}, {1, 238}}},
        {7, 0, {{32, 255}, {33, 0}}},  {12, 0, {{33, -1}}},
        {18, 1, {{33, 253}, {34, 2}}}, {3, 0, {{1, -1}}},
        {5, 90, {{1, 0}, {32, 255}}},  {7, -5, {{32, 255}, {33, 0}}},
    };
    for (const Case& c : cases) {
        TSkyLayer layers[5];
        // SkyLayers returns how many layers it filled, and the test array has room for five.
        const int n = SkyLayers(c.h, c.m, layers);
        ASSERT_EQ(n, static_cast<int>(c.layers.size())) << c.h << ":" << c.m;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(layers[k].TextureIndex, c.layers[k].first) << c.h << ":" << c.m;
            EXPECT_EQ(layers[k].Alpha, c.layers[k].second) << c.h << ":" << c.m;
        }
    }
}

TEST_F(TrainDrawTest, SkyDrawnAroundTheEye) {
    ClockSeconds = 5 * 3600 + 30 * 60;
    ClockHour = 5;
    ClockMinute = 30;
    DrawSky(1, 2, 3);
    EXPECT_EQ(EngineRecorder::Named("Position3D")[0].Args, (std::vector<double>{1, 2, 3}));
    // The sky turns 15 degrees per clock hour, less 180. At 5:30 that is 5.5 × 15 − 180 = −97.5.
    EXPECT_NEAR(EngineRecorder::Named("RotateZ")[0].Args[0], 5.5 * 15 - 180, 1e-4);
    EXPECT_NEAR(EngineRecorder::Named("Scale3D")[0].Args[0], 1.2, 1e-6);
    const auto colours = EngineRecorder::Named("Color3D");
    ASSERT_EQ(colours.size(), 2u);
    // At 5:30 the two layers from SkyLayers give alphas 75 then 180, on shared textures 1 then 32,
    // and both draw shared model 1.
    EXPECT_EQ(colours[0].Args, (std::vector<double>{0xFFFFFF, 75, 0, 0}));
    EXPECT_EQ(colours[1].Args[1], 180);
    const auto textures = EngineRecorder::Named("SetTexture");
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].Args[0], kSharedTextureBase + 1);
    EXPECT_EQ(textures[1].Args[0], kSharedTextureBase + 32);
    EXPECT_EQ(ModelDraws(kSharedModelBase + 1), 2);
    EXPECT_EQ(EngineRecorder::Depth(), 0);
}

TEST_F(TrainDrawTest, MirrorLooksBackAlongTheTrain) {
    // With no mirror texture, nothing is rendered at all.
    MirrorTexture = 0;
    RenderMirrorTexture();
    EXPECT_TRUE(EngineRecorder::Calls().empty());
    MirrorTexture = 9;
    CabHeading = 0;
    CabPitch = 0;
    CabEyeX = 0.6;
    CabEyeY = 7.8;
    CabEyeZ = 3.65;
    ViewOffsetX = ViewOffsetY = ViewOffsetZ = 0;
    LeadSection().ViewX = 100;
    LeadSection().ViewY = 50;
    LeadSection().Z = 2;
    RenderMirrorTexture();
    const auto& calls = EngineRecorder::Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front().Name, "StartRenderToTexture");
    EXPECT_EQ(calls.front().Args[0], 9);
    EXPECT_EQ(calls.back().Name, "EndRenderToTexture");
    const auto camera = EngineRecorder::Named("SetCamera");
    ASSERT_EQ(camera.size(), 1u);
    // The expected angle is 210 degrees with cab heading and pitch both 0. The eye is the lead
    // section's view position plus the cab eye offset turned by that angle, and its Z is 2 + 3.65
    // = 5.65.
    const double a = 210 * M_PI / 180;
    EXPECT_NEAR(camera[0].Args[0], 100 + std::cos(a) * 7.8 + std::sin(a) * 0.6, 1e-4);
    EXPECT_NEAR(camera[0].Args[1], 50 + std::sin(a) * 7.8 - std::cos(a) * 0.6, 1e-4);
    // The target is one unit from the eye along cos(a) in X and at the same height, so the mirror
    // looks level.
    EXPECT_NEAR(camera[0].Args[2], 5.65, 1e-4);
    EXPECT_NEAR(camera[0].Args[3] - camera[0].Args[0], std::cos(a), 1e-4);
    EXPECT_NEAR(camera[0].Args[5], camera[0].Args[2], 1e-6);
}

// Each window call moves WiperDrawAngle 1/40 of the way towards WiperAngle. The first step is (130
// − 50) / 40 = 2, reaching 52; the second is 78 / 40 = 1.95.
TEST_F(TrainDrawTest, WindscreenWiperAndDrops) {
    WiperAngle = 130;
    WiperDrawAngle = 50;
    RainLevel = 5;
    Fps = 30;
    Raindrops[7].Alpha = 200;
    Raindrops[7].X = 100;
    Raindrops[7].Y = 500;
    Raindrops[7].Size = 2;
    DrawWindscreen(0.54f, 9.5f, 3.0f, 1.45f, 0.8f, -17, 6);
    DrawWindscreen(-0.54f, 9.5f, 3.0f, 1.45f, 0.8f, -17, -6);
    // Two windows: two steps of the smoothing, 1/40 of the way each.
    EXPECT_NEAR(WiperDrawAngle, 50 + 2 + 78.0 / 40, 1e-9);
    // A drop at x 100 thus lands at 100 × 0.00145 = 0.145 m.
    EXPECT_FLOAT_EQ(DropScale, 1.45f / 1000);
    EXPECT_FLOAT_EQ(WiperReach, 0.8f);
    EXPECT_EQ(ModelDraws(kSharedModelBase + 40), 2);
    EXPECT_EQ(ModelDraws(kSharedModelBase + 41), 2);
    // The drop at x 100, y 500 of a 1.45 m window, 0.725 m left of its centre.
    const auto moves = EngineRecorder::Named("Position3D");
    bool found = false;
    for (const EngineCall& c : moves)
        found =
            found || (std::fabs(c.Args[0] - 0.145) < 1e-6 && std::fabs(c.Args[2] - 0.725) < 1e-6);
    EXPECT_TRUE(found);
    EXPECT_EQ(EngineRecorder::Depth(), 0);
    // At 20 fps no drops are drawn but at 21 they are. Rain 0 draws no drops, and a weak computer
    // skips even the wiper.
    struct Case {
        int fps, rain;
        bool weak;
        int wipers, drops;
    } cases[] = {
        {20, 5, false, 1, 0}, {21, 5, false, 1, 1}, {60, 0, false, 1, 0}, {60, 5, true, 0, 0}};
    for (const Case& c : cases) {
        Fps = c.fps;
        RainLevel = static_cast<int16_t>(c.rain);
        WeakComputer = c.weak;
        EngineRecorder::Clear();
        DrawWindscreen(0.54f, 9.5f, 3.0f, 1.45f, 0.8f, -17, 6);
        EXPECT_EQ(ModelDraws(kSharedModelBase + 40), c.wipers) << c.fps << " " << c.rain;
        EXPECT_EQ(ModelDraws(kSharedModelBase + 41), c.drops) << c.fps << " " << c.rain;
    }
}

} // namespace
