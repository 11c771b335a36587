/*
 * Tests DrawScenery against the recorded engine calls. They cover the near and far passes split by
 * distance, sun and headlight by clock, night textures and lamp slots, and trouble objects placed
 * ahead of the train. They also cover wire sway, model frames and plates, the settling of the an_p
 * assembly, and the origin shift on long lines. A last test checks that unseen frames change the
 * world exactly as drawn ones do. SceneryDrawTest adds helpers to lay a straight route with the
 * train on it, add catalogue types and find placed objects.
 */
#include "scene/tests/draw_fixture.h"

#include <algorithm>
#include <cmath>

#include <map>

#include "base/load_errors.h"

namespace {

class SceneryDrawTest : public DrawTest {
protected:
    // Straight track of 100 m segments along +x; the train at x = 155 heading +x.
    void PlaceTrain(int segments = 40) {
        LoadStraightRoute(segments, 100.0);
        TLocoSection& lead = LeadSection();
        lead.X = 155;
        lead.Y = 0;
        // Segment 2 spans x 100..200, where the train stands.
        CurrentSegment = 2;
        CameraX = 155;
        CameraY = 0;
        // 4 wagons at 25 each give the trouble code a train length of 100.
        WagonsAmount = 4;
    }
    // Returns the model id so a test can match it against DrawModel's first argument.
    int32_t AddType(const std::string& name, int model, int day = 0, int night = 0) {
        TObjectType& t = AddObjectType(name);
        t.Model = model;
        t.DayTexture = day;
        t.NightTexture = night;
        return model;
    }
    // Counts matches down and returns the nth one, or null when there are fewer.
    static const TSceneryObject* FindObject(const std::string& name, int nth = 1) {
        for (int i = 1; i <= SceneryObjectCount; ++i)
            if (SceneryObjects[i].TypeName == name && --nth == 0) return &SceneryObjects[i];
        return nullptr;
    }
    static int CountObjects(const std::string& name) {
        int n = 0;
        for (int i = 1; i <= SceneryObjectCount; ++i) n += SceneryObjects[i].TypeName == name;
        return n;
    }
};

TEST_F(SceneryDrawTest, NearAndFarPasses) {
    AddType("big_hill", 11);
    AddType("hut", 12);
    AddSceneryObject("big_hill", 1000, 0, 0, 0, 0); // far pass
    AddSceneryObject("hut", 1000, 0, 0, 0, 0);      // between the passes: not drawn
    AddSceneryObject("hut", 800, 0, 0, 0, 0);       // exactly at the split: not drawn
    AddSceneryObject("hut", 799, 0, 0, 0, 0);       // near pass
    AddSceneryObject("big_hill", 2000, 0, 0, 0, 0); // beyond the far limit
    // Object 1's own smoothing becomes the third argument of its far draw.
    SceneryObjects[1].Smooth = 1;
    DrawScenery(800);
    const auto draws = EngineRecorder::Named("DrawModel");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Args, (std::vector<double>{11, 1, 1})); // far: frame 1, own smoothing
    EXPECT_EQ(draws[1].Args, (std::vector<double>{12, 1, 0}));
    // The far pass tints untinted at alpha 254.
    const auto colours = EngineRecorder::Named("Color3D");
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours[0].Args[0], -1);
    EXPECT_EQ(colours[0].Args[1], 254);
    // Every BeginObj3D was closed by an EndObj3D.
    EXPECT_EQ(EngineRecorder::Depth(), 0);
    // The mirror's split draws the "big_" object too, and the hut at 799 m no longer.
    EngineRecorder::Clear();
    DrawScenery(kMirrorSplit);
    EXPECT_EQ(ModelDraws(11), 1);
    EXPECT_EQ(ModelDraws(12), 0);
}

TEST_F(SceneryDrawTest, SunLightsByTimeOfDay) {
    AddType("hut", 12);
    AddSceneryObject("hut", 10, 0, 0, 0, 0);
    HeadlightLevel = 0.5;
    // The expected main light grows with the time since 06:00 (21600 s) over 25200 s. At 14:00
    // (50400 s) it is 28800 * 9000 / 25200, about 10286, and at 10:00 about 5143. At 06:00 and
    // 23:00 it is 0.
    struct Case {
        double clock;
        double main;
        int blue;
    } cases[] = {{50400, 28800.0 * 9000 / 25200, 230},
                 {21600, 0, 115},
                 {23 * 3600, 0, 115},
                 {36000, 14400.0 * 9000 / 25200, 173}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        ClockSeconds = c.clock;
        EngineRecorder::Clear();
        DrawScenery(800);
        std::map<int, EngineCall> lights;
        for (const EngineCall& l : EngineRecorder::Named("SetLight")) lights[int(l.Args[0])] = l;
        ASSERT_TRUE(lights.count(5) && lights.count(1));
        EXPECT_NEAR(lights[5].Args[5], c.main, 1e-2);
        // The blue byte is read from bits 16..23 of the light's colour argument.
        EXPECT_EQ(int(lights[5].Args[4]) >> 16, c.blue);
        EXPECT_EQ(lights[5].Args[7], 20.0f);
        EXPECT_EQ(lights[1].Args[5], 50.0f); // the headlight is set at night too
    }
}

TEST_F(SceneryDrawTest, NightTexturesAndLamps) {
    IsNight = 1;
    AddType("light", 13);
    AddType("house", 14, 31, 32);
    // Six lamps at x 10..15: the first with an empty label, the others labelled and numbered
    // 41..45, which become their ranges.
    for (int k = 0; k < 6; ++k) {
        AddSceneryObject("light", 10 + k, 0, 1, 0, 0);
        SceneryObjects[SceneryObjectCount].Label = k == 0 ? "" : std::to_string(40 + k);
        if (k > 0) SceneryObjects[SceneryObjectCount].LabelNumber = 40 + k; // as the map reads it
    }
    AddSceneryObject("house", 20, 0, 0, 0, 0);
    DrawScenery(800);
    // The sixth lamp overwrote slot 1.
    EXPECT_EQ(LampLights[1].X, 15);
    EXPECT_EQ(LampLights[1].Range, 45);
    EXPECT_EQ(LampLights[2].X, 11);
    EXPECT_EQ(LampLights[2].Z, 12);
    // The house at night: its night texture, no lights of any kind.
    const auto& calls = EngineRecorder::Calls();
    auto house = std::find_if(calls.begin(), calls.end(), [](const EngineCall& c) {
        return c.Name == "DrawModel" && c.Args[0] == 14;
    });
    ASSERT_NE(house, calls.end());
    // Walks back from the house's DrawModel to the BeginObj3D of its block, so the checks cover
    // only the house's own calls.
    auto begin = house;
    while (begin->Name != "Position3D") --begin;
    while (begin->Name != "BeginObj3D") --begin;
    for (auto it = begin; it != house; ++it) EXPECT_NE(it->Name, "SetLight");
    auto texture =
        std::find_if(begin, house, [](const EngineCall& c) { return c.Name == "SetTexture"; });
    ASSERT_NE(texture, house);
    EXPECT_EQ(texture->Args[0], 32);
    // The mirror collects no lamps; an empty label gives range 100.
    LampLights = {};
    DrawScenery(kMirrorSplit);
    EXPECT_EQ(LampLights[1].Range, 0);
    SceneryObjects[6].X = 5000; // the sixth lamp out of reach
    DrawScenery(800);
    // Slot 1 now holds the first lamp and slot 2 the second, whose label 41 gives range 41.
    EXPECT_EQ(LampLights[1].Range, 100);
    EXPECT_EQ(LampLights[2].Range, 41);
}

TEST_F(SceneryDrawTest, TroublesPlacedAheadOnce) {
    // Positions follow from the train at 155 plus its length of 100: 155 + 100 + 1000 = 1255 for
    // most objects, and 1005 for the 750 wagon. The y column is the lateral argument negated on
    // this +x heading, so boards placed at 3 land at y -3.
    struct Case {
        int event;
        std::vector<std::pair<std::string, double>> placed; // name, x
        double y;
        bool obstacle, defect;
    } cases[] = {
        {3, {{"bad_track", 155 + 100 + 1500}}, 0, true, false},
        {4, {{"bad_track", 155 + 100 + 750}}, 0, true, false},
        {55, {{"bad_track2", 1255}, {"opk_curvedR", 1255}}, 0, false, true},
        {65, {{"opk_curvedR", 1255}}, 0, false, false},
        {12, {{"yellow_board", 1255}}, -3, false, false},
        {67, {{"s_board1", 1255}}, -3, false, false},
        {8, {{"puteec", 1255}}, 0, false, false},
        {9, {{"puteec", 1155}, {"puteec", 1160}}, -3, false, false},
        {10, {{"prep_wagon", 1755}}, 0, true, false},
        {11, {{"prep_wagon", 1005}}, 0, true, false},
        {44, {{"prepTPdown", 1255}, {"TPdown", 1555}, {"TPup", 1755}}, 2.5, false, false},
        {50, {{"signalistStop", 1255}}, 3, false, false},
        {48, {{"signalistY", 1255}}, -2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        ResetObjects();
        // Each case starts with the marks at 0, so the checks below see only its own.
        ObstacleX = ObstacleY = DefectX = DefectY = 0;
        ObstacleSegment = 0;
        PlaceTrain();
        // The hut at x 160 is within the near pass, so the trouble step runs for it.
        AddSceneryObject("hut", 160, 5, 0, 0, 0); // a near object runs the step
        SetEventState(c.event, 1);
        DrawScenery(800);
        EXPECT_EQ(EventState(c.event), 0);
        // Only the hut plus this event's placements.
        ASSERT_EQ(SceneryObjectCount, 1 + static_cast<int>(c.placed.size()));
        for (size_t k = 0; k < c.placed.size(); ++k) {
            // Placed objects follow the hut, from slot 2.
            const TSceneryObject& o = SceneryObjects[2 + k];
            EXPECT_EQ(o.TypeName, c.placed[k].first);
            EXPECT_NEAR(o.X, c.placed[k].second, 1e-3);
            EXPECT_NEAR(o.Y, c.y, 1e-3);
        }
        const double lastX = c.placed.back().second;
        if (c.obstacle) {
            EXPECT_NEAR(ObstacleX, lastX, 1e-3);
            // The segment is the placement's 100 m index plus one, e.g. x 1755 gives segment 18.
            EXPECT_EQ(ObstacleSegment, static_cast<int>(lastX / 100) + 1);
        } else {
            EXPECT_EQ(ObstacleX, 0);
        }
        EXPECT_EQ(DefectX != 0, c.defect);
        // Once only.
        DrawScenery(800);
        EXPECT_EQ(SceneryObjectCount, 1 + static_cast<int>(c.placed.size()));
    }
}

TEST_F(SceneryDrawTest, TroubleEdgeCases) {
    PlaceTrain();
    AddSceneryObject("hut", 160, 5, 0, 0, 0);
    // Both rail breaks on: only the 1500 m one, and only event 3 is cleared.
    SetEventState(3, 1);
    SetEventState(4, 1);
    DrawScenery(800);
    EXPECT_EQ(CountObjects("bad_track"), 1);
    // Events 3 and 4 share one else-if chain, so 4 is left for a later frame.
    EXPECT_EQ(EventState(4), 1);
    SetEventState(4, 0);
    // A curve defect on a tagged segment loses its curve object but keeps the boards and
    // the defect point.
    Tracks[1][13].Tag = "s";
    SetEventState(54, 1);
    DrawScenery(800);
    EXPECT_EQ(CountObjects("bad_track2"), 1);
    EXPECT_EQ(CountObjects("opk_curvedR"), 0);
    EXPECT_EQ(CountObjects("nachalo_board"), 1);
    EXPECT_EQ(CountObjects("konec_board"), 1);
    // 1255 = 155 + 100 + 1000, which lies on segment 13 (1200..1300).
    EXPECT_NEAR(DefectX, 1255, 1e-3);
    // Event 56's bad_track2 lands on the same tagged segment and is taken away again.
    SetEventState(56, 1);
    DrawScenery(800);
    EXPECT_EQ(CountObjects("bad_track2"), 1) << "removed again on the tagged segment";
    // Nothing is placed while no object is near.
    SceneryObjects[1].X = 5000;
    SetEventState(12, 1);
    DrawScenery(800);
    // The event stays on for the next frame with a near object.
    EXPECT_EQ(EventState(12), 1);
    EXPECT_EQ(CountObjects("yellow_board"), 0);
}

TEST_F(SceneryDrawTest, PlacementWhileIteratingKeepsDrawingTheRightObjects) {
    PlaceTrain();
    AddType("hut", 12);
    AddType("shed", 15);
    // Enough objects that growing the table moves it in memory.
    SceneryObjects.shrink_to_fit();
    AddSceneryObject("hut", 160, 5, 0, 0, 0);
    AddSceneryObject("shed", 170, 5, 0, 0, 0);
    SceneryObjects.shrink_to_fit();
    // Event 44 places three objects while DrawScenery iterates the table. The table was shrunk so
    // capacity equals size, so these placements reallocate it.
    SetEventState(44, 1);
    DrawScenery(800);
    // Each original object is drawn once, with no stale reference into the moved table.
    EXPECT_EQ(ModelDraws(12), 1);
    EXPECT_EQ(ModelDraws(15), 1);
    EXPECT_EQ(EngineRecorder::Depth(), 0);
}

TEST_F(SceneryDrawTest, WireSwayDuringWireEvents) {
    PlaceTrain();
    AddSceneryObject("wire_r", 160, 0, 0, 0, 0);
    Odometer = 7.5; // sin(pi / 2) = 1
    SetEventState(2, 1);
    // With heading 90, h is pi/2, so the sway offset is (-sin h / 2, cos h / 2) = (-0.5, 0).
    CabHeading = 90;
    DrawScenery(800);
    const auto moves = EngineRecorder::Named("Position3D");
    ASSERT_GE(moves.size(), 2u);
    // The second Position3D is the sway; the first places the wire object itself.
    EXPECT_NEAR(moves[1].Args[0], -0.5, 1e-6);
    EXPECT_NEAR(moves[1].Args[1], 0.0, 1e-6);
    EXPECT_EQ(EventState(2), 1) << "a sway event stays on";
}

TEST_F(SceneryDrawTest, ModelRulesAndPlates) {
    PlaceTrain();
    AddType("ukaz_ponab", 21);
    AddType("x100_rail", 22);
    AddType("puteec", 23);
    AddType("stolbik", 24);
    AddType("an_p1", 25);
    AddSceneryObject("ukaz_ponab", 160, 5, 0, 0, 0);
    AddSceneryObject("x100_rail", 170, 5, 0, 0, 0);
    AddSceneryObject("puteec", 170, 5, 0, 0, 0);
    AddSceneryObject("stolbik", 170, 5, 0, 0, 0);
    SceneryObjects[SceneryObjectCount].Label = "12";
    AddSceneryObject("an_p1", 150, 5, 0, 0, 0);
    SceneryObjects[SceneryObjectCount].Label = "2";
    SceneryObjects[SceneryObjectCount].LabelNumber = 2;
    AddSceneryObject("nothing", 150, 5, 0, 0, 0);
    // Event 15 in state 3 shows up as frame 3 of ukaz_ponab.
    SetEventState(15, 3);
    // Segment 3 starts at x 200, 30 m past the rail object at 170; this x100_rail then draws frame
    // 2.
    Tracks[1][3].Tag = "b"; // a joint starting 30 m from the rail object
    WhistleOn = 1;
    CullFaceOn = 1;
    ResetLoadErrors();
    DrawScenery(800);
    std::map<int, std::vector<double>> frames;
    for (const EngineCall& c : EngineRecorder::Named("DrawModel"))
        frames[int(c.Args[0])].push_back(c.Args[1]);
    EXPECT_EQ(frames[21], std::vector<double>{3});
    EXPECT_EQ(frames[22], std::vector<double>{2});
    EXPECT_EQ(frames[23], std::vector<double>{1});
    EXPECT_EQ(frames[25].size(), 3u) << "the assembly and its two arms";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"12", "13"}));
    // Four CullFace calls with culling switched on.
    EXPECT_EQ(EngineRecorder::Named("CullFace").size(), 4u);
    // The type named nothing has no catalogue entry, so its lookup notes a load error.
    EXPECT_FALSE(LoadErrorsSnapshot().empty());
}

TEST_F(SceneryDrawTest, AssemblySettlesOnMultiplesOfTwenty) {
    PlaceTrain();
    AddType("an_p1", 25);
    AddSceneryObject("an_p1", 160, 0, 0, 0, 0);
    TrainSpeed = 0;
    AnpSpin = 47;
    AnpSpread = 50; // halfway: to the even quotient, 40
    for (int k = 0; k < 2000; ++k) DrawScenery(800);
    // After 2000 still frames, 47 settles on 40, the nearest multiple of 20. Spread 50 also
    // settles on 40, the even one of its neighbours 40 and 60.
    EXPECT_NEAR(AnpSpin, 40, 1e-6);
    EXPECT_NEAR(AnpSpread, 40, 1e-6);
}

// A 300 km line: however far the train runs, every position handed to the engine
// stays near the origin, where single precision still resolves centimetres.
TEST_F(SceneryDrawTest, OriginShiftKeepsPositionsSmallOnALongLine) {
    const int segments = 3000;
    WriteLines("routes/r/route1.trk", StraightTrack(segments, 100.0));
    WriteLines("routes/r/route2.trk", StraightTrack(segments, 100.0, 5.0));
    TrackLoadWith("routes\\r", false);
    AddType("hut", 12);
    // A hut every 1000 m, at x 50, 1050, ..., 299050.
    for (int k = 0; k < 300; ++k) AddSceneryObject("hut", k * 1000.0 + 50, 10, 0, 0, 0);
    TLocoSection& lead = LeadSection();
    lead.X = 50;
    CurrentSegment = 1;
    TrainSpeed = 120;
    // At speed 120 the bound on shifted positions is 120 * 20 + 3000 = 5400.
    const double limit = TrainSpeed * 20 + 3000;
    double travelled = 0, maxAbs = 0;
    int shifts = 0, framesWithHuts = 0, frames = 0;
    while (travelled < 299000) {
        double h = 0, p = 0;
        // 250 m per frame, so the loop runs 1196 frames to pass 299000 m.
        TrackMove(lead.X, lead.Y, lead.Z, 250.0, h, p, CurrentSegment, 1);
        travelled += 250;
        CameraX = static_cast<float>(lead.X);
        CameraY = static_cast<float>(lead.Y);
        const float before = Tracks[1][1].X1;
        EngineRecorder::Clear();
        DrawScenery(800);
        // A shift shows as track 1's first start point moving.
        if (Tracks[1][1].X1 != before) ++shifts;
        ++frames;
        framesWithHuts += ModelDraws(12) > 0;
        for (const EngineCall& c : EngineRecorder::Named("Position3D"))
            for (double v : c.Args) maxAbs = std::max(maxAbs, std::fabs(v));
        // The hut just ahead keeps its true distance from the train.
        const int ahead = static_cast<int>(travelled / 1000) + 1;
        if (ahead < 300) {
            // Hut k + 1 stands at k * 1000 + 50 and the lead started at 50. So at 1500 travelled,
            // hut 3 lies 2000 - 1500 = 500 ahead.
            ASSERT_NEAR(SceneryObjects[ahead + 1].X - lead.X, ahead * 1000.0 - travelled, 0.05)
                << travelled;
        }
    }
    // More than 40 shifts over the run, and huts drawn in most frames.
    EXPECT_GT(shifts, 40);
    EXPECT_GT(framesWithHuts, frames / 2);
    // Positions stay under 5400 + 100 + 800 + 1 = 6301.
    EXPECT_LT(maxAbs, limit + 100 + 800 + 1);
    EXPECT_LT(std::fabs(lead.X), limit + 100);
}

TEST_F(SceneryDrawTest, NoShiftAtTwoHundredKmh) {
    // A route starting at x 9000: at speed 200 no shift happens, and at 199 the first frame shifts
    // it.
    WriteLines("routes/r/route1.trk", StraightTrack(100, 100.0, 0.0, 9000.0));
    WriteLines("routes/r/route2.trk", StraightTrack(100, 100.0, 5.0, 9000.0));
    TrackLoadWith("routes\\r", false);
    CurrentSegment = 1;
    TrainSpeed = 200;
    DrawScenery(800);
    EXPECT_EQ(Tracks[1][1].X1, 9000.0f);
    TrainSpeed = 199;
    DrawScenery(800);
    EXPECT_LT(Tracks[1][1].X1, 9000.0f);
}

// A headless frame that no one looks at draws nothing, yet must leave the world exactly
// as a drawn frame does: lamps, troubles, the "an_p" turn and the load errors of
// missing models, in the same order.
TEST_F(SceneryDrawTest, UnseenFramesChangeWhatDrawnFramesChange) {
    struct State {
        std::vector<std::string> objects;
        std::vector<float> lamps;
        double spin, spread;
        std::vector<std::string> errors;
        std::vector<int> events;
        bool operator==(const State&) const = default;
    };
    struct Case {
        const char* name;
        bool night, plateModel;
    } cases[] = {{"day", false, true}, {"night", true, true}, {"no plate model", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](bool seen) {
            ResetObjects();
            ResetDrawScenery();
            ResetDrawLights();
            ResetInstructorEvents();
            RegisterInstructorEvents();
            PlaceTrain();
            TObjectType& plate = AddObjectType("plate");
            plate.Model = c.plateModel ? 50 : 0;
            AddType("light", 13);
            AddType("hut", 14);
            AddType("an_p1", 25);
            AddType("sig_m_m1", 26);
            IsNight = c.night ? 1 : 0;
            TrainSpeed = 0;
            ClockSeconds = 12 * 3600;
            AnpSpin = 47;
            for (int k = 0; k < 7; ++k) // one more lamp than slots
                AddSceneryObject("light", 100 + 50 * k, 3, 1, 0, 0);
            AddSceneryObject("hut", 155 + 800, 0, 0, 0, 0); // exactly at the split
            // Just inside the split, so it is drawn in the near pass.
            AddSceneryObject("hut", 155 + 799.99, 0, 0, 0, 0);
            AddSceneryObject("an_p1", 150, 5, 0, 0, 0);
            AddSceneryObject("an_p1", 900, 5, 0, 0, 0);
            AddSceneryObject("ghost", 170, 5, 0, 0, 0); // not in the catalogue
            AddSceneryObject("sig_m_m1", 180, 3, 0, 0, 0);
            SceneryObjects[SceneryObjectCount].Label = "12";
            ResetLoadErrors();
            // run(false) makes its frames unseen; run(true) leaves the drawing hook unset.
            const UnseenFrames unseen(!seen);
            EngineRecorder::Clear();
            for (int frame = 0; frame < 6; ++frame) {
                if (frame == 2) SetEventState(3, 1); // a rail break 1500 m ahead
                if (frame == 4) CameraX = 1700;      // drawn near the rail break
                if (frame == 5) {                    // back, with the first lamp gone
                    CameraX = 155;
                    SceneryObjects[1].X = 5000;
                }
                // 0.025 s per frame, one tick at the fixture's 40 ticks per second.
                ClockSeconds += 0.025;
                DrawScenery(800);
            }
            State out{{}, {}, AnpSpin, AnpSpread, LoadErrorsSnapshot(), {}};
            for (int i = 1; i <= SceneryObjectCount; ++i) {
                const TSceneryObject& o = SceneryObjects[i];
                out.objects.push_back(o.TypeName + " " + std::to_string(o.X));
            }
            for (const TLampLight& lamp : LampLights)
                out.lamps.insert(out.lamps.end(), {lamp.X, lamp.Y, lamp.Z, float(lamp.Range)});
            // Event states 1..InstructorEventCount, so an event cleared in one run must be cleared
            // in the other.
            for (int e = 1; e <= InstructorEventCount; ++e) out.events.push_back(EventState(e));
            return out;
        };
        const State drawn = run(true);
        // The drawn run did draw, so an empty unseen record means something.
        ASSERT_GT(ModelDraws(14), 0);
        const State unseen = run(false);
        EXPECT_TRUE(EngineRecorder::Named("DrawModel").empty());
        EXPECT_EQ(unseen.objects, drawn.objects);
        EXPECT_EQ(unseen.lamps, drawn.lamps);
        EXPECT_EQ(unseen.spin, drawn.spin);
        EXPECT_EQ(unseen.spread, drawn.spread);
        EXPECT_EQ(unseen.errors, drawn.errors);
        EXPECT_EQ(unseen.events, drawn.events);
        // 13 objects added, plus the bad_track placed on frame 2.
        EXPECT_EQ(drawn.objects.size(), 14u) << "the rail break was placed";
        EXPECT_NE(drawn.spin, 47) << "the assembly turned";
    }
}

} // namespace
