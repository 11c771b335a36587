/*
 * Tests the signal drawer DrawSvetofors and the glow helper DrawLampGlow by reading back the
 * engine calls the fixture records. SignalDrawTest gives the signal bodies and the route indicator
 * their own model numbers, and OneSignal places a single signal. Each case then clears the
 * recorder, draws, and counts model draws, glows, plate texts and light calls. The cases fix the
 * distance bands, lamp heights, body choice, indicator markers, branch holding of aspects,
 * load-error notes, glow scaling and scene lights. Where Depth is checked, every BeginObj3D must
 * have a matching EndObj3D.
 */
#include "scene/tests/draw_fixture.h"

#include <cmath>
#include <map>

#include "base/load_errors.h"
#include "scene/draw_signals.h"

namespace {

// Each model number is distinct so that ModelDraws can tell which body or indicator was drawn;
// SetUp installs them.
constexpr int kLineModel = 61, kPredModel = 62, kEnterModel = 63, kIndicatorModel = 64;

class SignalDrawTest : public DrawTest {
protected:
    // The base SetUp runs first and the signal cells are set after it. SignalExitModel is not set
    // here: BodyByKindAndName sets it to 65 itself.
    void SetUp() override {
        DrawTest::SetUp();
        SignalLineModel = kLineModel;
        SignalPredModel = kPredModel;
        SignalEnterModel = kEnterModel;
        RouteIndicatorModel = kIndicatorModel;
        SignalTexture = 70;
    }
    // One signal of track 1 at (d, 0) seen from the origin.
    static TSvetofor& OneSignal(double d, const std::string& kind, const std::string& marker,
                                int aspect, const std::string& name = "12") {
        // Svetofors is read from index 1. With both counts at 1, that one signal belongs to track
        // 1, and tests that then set SvetoforTrack1Count to 0 move it to track 2.
        SvetoforCount = 1;
        SvetoforTrack1Count = 1;
        TSvetofor& s = Svetofors[1];
        // Resetting the whole record stops fields from an earlier case, such as the Segment set in
        // the branch test, from leaking into the next one.
        s = TSvetofor{};
        s.X = d;
        s.Kind = kind;
        s.Marker = marker;
        s.Aspect = aspect;
        s.Name = name;
        return s;
    }
};

// The four cases set the bands. At 299 m the body and lamps are drawn, from 300 m up to just under
// 1200 m only the lamps, and at 1200 m nothing at all.
TEST_F(SignalDrawTest, PartsDrawnByDistance) {
    struct Case {
        double d;
        bool body, lamps;
    } cases[] = {
        {299, true, true}, {300, false, true}, {1199.9, false, true}, {1200, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        OneSignal(c.d, "ab_line", "|", 2);
        EngineRecorder::Clear();
        DrawSvetofors();
        EXPECT_EQ(ModelDraws(kLineModel), c.body ? 1 : 0);
        // The default name "12" has two characters, so two plates (model 50) are expected when the
        // body is drawn.
        EXPECT_EQ(ModelDraws(50), c.body ? 2 : 0) << "one plate per name character";
        EXPECT_EQ(ModelDraws(kIndicatorModel), c.body ? 1 : 0);
        const auto glows = Glows();
        // The yellow lamp, and the seven glows of the lit "|" indicator up close.
        EXPECT_EQ(glows.size(), c.lamps ? (c.body ? 8u : 1u) : 0u);
        // At 1200 m not even a transform call may be recorded.
        if (!c.lamps) {
            EXPECT_TRUE(EngineRecorder::Calls().empty());
        }
        EXPECT_EQ(EngineRecorder::Depth(), 0);
    }
}

// All cases draw at 500 m, which lies in the lamps-only band, so the only glows are the signal's
// own lamps, in drawing order with their height in Z. For example, marker "4" raises aspect 1's
// red from 4.78 to 5.13, and aspects 0 and 7 light nothing.
TEST_F(SignalDrawTest, LampHeightsByAspectAndMarker) {
    struct Case {
        const char* kind;
        const char* marker;
        int aspect;
        std::vector<std::pair<int, double>> lamps; // glow kind, height
    } cases[] = {
        {"ab_line", "", 1, {{kGlowRed, 4.78}}},
        {"ab_line", "4", 1, {{kGlowRed, 5.13}}},
        {"ab_line", "", 2, {{kGlowYellow, 5.47}}},
        {"ab_line", "", 3, {{kGlowGreen, 5.13}}},
        {"ab_line", "4", 3, {{kGlowGreen, 4.78}, {kGlowYellow, 5.47}}},
        {"ab_line", "Y", 4, {{kGlowGreen, 5.13}}},
        {"ab_line", "", 20, {{kGlowYellow, 5.47}, {kGlowYellow, 5.14}}},
        {"ab_line", "", 22, {{kGlowYellow, 5.47}}},
        {"ab_entr", "", 1, {{kGlowRed, 6.4}}},
        {"ab_exit", "4", 2, {{kGlowYellow, 6.7}}},
        {"ab_rout", "", 4, {{kGlowGreen, 5.5}}},
        {"ab_line", "", 0, {}},
        {"ab_line", "", 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.marker + "' " + std::to_string(c.aspect));
        OneSignal(500, c.kind, c.marker, c.aspect);
        EngineRecorder::Clear();
        DrawSvetofors();
        const auto glows = Glows();
        ASSERT_EQ(glows.size(), c.lamps.size());
        for (size_t k = 0; k < glows.size(); ++k) {
            EXPECT_EQ(glows[k].Kind, c.lamps[k].first);
            EXPECT_NEAR(glows[k].Z, c.lamps[k].second, 1e-5);
            // Every lamp is expected at X 0.
            EXPECT_EQ(glows[k].X, 0.0);
        }
    }
}

TEST_F(SignalDrawTest, FlashingAndInstructorLamps) {
    // |cos(3t)| = 0.5: the flashing lamp shows at alpha 128 (127.5 to even).
    ClockSeconds = M_PI / 9;
    // Aspect 21 gives one flashing lamp and one steady lamp (alpha 255), in that order.
    OneSignal(500, "ab_line", "", 21);
    DrawSvetofors();
    auto glows = Glows();
    ASSERT_EQ(glows.size(), 2u);
    EXPECT_EQ(glows[0].Alpha, 128);
    EXPECT_EQ(glows[1].Alpha, 255);

    // An abnormal signal shows red and green, and the closed aspect's red again.
    SetEventState(59, 1);
    OneSignal(500, "ab_line", "", 1);
    EngineRecorder::Clear();
    DrawSvetofors();
    glows = Glows();
    ASSERT_EQ(glows.size(), 3u);
    EXPECT_EQ(glows[0].Kind, kGlowRed);
    EXPECT_EQ(glows[1].Kind, kGlowGreen);
    EXPECT_EQ(glows[2].Kind, kGlowRed);
    // The event is reset so the abnormal lamps do not show in the cases that follow.
    SetEventState(59, 0);

    // The invitation lamp only on entry signals (5th character 'n').
    SetEventState(66, 1);
    // At index 4, "ab_enter" has 'n' and "ab_line" has 'i'. Aspect 0 lights none of the signal's
    // own lamps, so the only glow is the invitation lamp at 4.4 m.
    for (const char* kind : {"ab_enter", "ab_line"}) {
        OneSignal(500, kind, "", 0);
        EngineRecorder::Clear();
        DrawSvetofors();
        glows = Glows();
        ASSERT_EQ(glows.size(), kind[4] == 'n' ? 1u : 0u) << kind;
        if (!glows.empty()) {
            EXPECT_NEAR(glows[0].Z, 4.4, 1e-6);
        }
    }
}

// At 100 m the body is drawn whichever track the signal is on.
TEST_F(SignalDrawTest, OtherDirectionGetsBodyButNoLamps) {
    OneSignal(100, "ab_line", "", 1);
    SvetoforTrack1Count = 0; // the signal belongs to track 2
    DrawSvetofors();
    EXPECT_EQ(ModelDraws(kLineModel), 1);
    EXPECT_TRUE(Glows().empty());
}

// On "ab_line", names "1" and "2" pick the pred model and "3" picks the line model. "ab_enter"
// takes the enter model and "ab_exit" the exit model.
TEST_F(SignalDrawTest, BodyByKindAndName) {
    struct Case {
        const char* kind;
        const char* name;
        int model;
    } cases[] = {{"ab_line", "2", kPredModel},
                 {"ab_line", "1", kPredModel},
                 {"ab_line", "3", kLineModel},
                 {"ab_enter", "Н", kEnterModel},
                 {"ab_exit", "Ч1", 0}};
    // SignalExitModel is set here, and the last case's expected model is patched to match it.
    SignalExitModel = 65;
    cases[4].model = 65;
    for (const Case& c : cases) {
        OneSignal(50, c.kind, "", 1, c.name);
        EngineRecorder::Clear();
        DrawSvetofors();
        const auto draws = EngineRecorder::Named("DrawModel");
        ASSERT_FALSE(draws.empty());
        // The first DrawModel is the body, and its first argument is the model id.
        EXPECT_EQ(draws[0].Args[0], c.model) << c.kind << " " << c.name;
    }
}

// Each Cyrillic letter takes more than one byte in UTF-8, yet it must still get exactly one plate
// and one text.
TEST_F(SignalDrawTest, PlatesCarryOneCharacterEach) {
    OneSignal(50, "ab_line", "", 1, "ЧД2");
    DrawSvetofors();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Ч", "Д", "2"}));
    EXPECT_EQ(ModelDraws(50), 3);
}

// "|" lights seven glows and "\", "/" and "-" five each. "2" draws the indicator and writes "2",
// while "Y", "I" and "4" draw no indicator.
TEST_F(SignalDrawTest, RouteIndicatorByMarker) {
    struct Case {
        const char* marker;
        bool model;
        size_t glows;
        const char* text;
    } cases[] = {{"|", true, 7, ""},  {"\\", true, 5, ""}, {"/", true, 5, ""},
                 {"-", true, 5, ""},  {"2", true, 0, "2"}, {"Y", false, 0, ""},
                 {"I", false, 0, ""}, {"4", false, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        // A signal of the other track: its own lamps stay dark, the glows are the indicator's.
        OneSignal(50, "ab_line", c.marker, 2, "");
        SvetoforTrack1Count = 0;
        EngineRecorder::Clear();
        DrawSvetofors();
        EXPECT_EQ(ModelDraws(kIndicatorModel), c.model ? 1 : 0);
        EXPECT_EQ(Glows().size(), c.glows);
        const auto texts = Texts();
        // The name is empty, so no plate text is written, and the last text can only be the
        // indicator's.
        EXPECT_EQ(texts.empty() ? std::string() : texts.back(), c.text);
    }
}

// Unseen headless frames draw nothing but hold the branch signals all the same.
TEST_F(SignalDrawTest, BranchSignalsHeldClosedUnlessExitEvent) {
    // Segment 10 is given a branch shift. The signal on it is held at aspect 1 unless the exit
    // event is set and the traffic train is near enough.
    LoadStraightRoute(20, 100.0);
    Tracks[1][10].BranchShift = 4.0f;
    for (const bool unseen : {false, true}) {
        SCOPED_TRACE(unseen ? "unseen" : "seen");
        const UnseenFrames frames(unseen);
        SetEventState(kEventExitSignal, 0);
        TSvetofor& s = OneSignal(50, "ab_line", "", 3);
        // Segment 5 is five segments below the signal's segment 10; with the exit event set, this
        // keeps aspect 3.
        s.Segment = 10;
        TrafficTrainSegment = 5;
        EngineRecorder::Clear();
        DrawSvetofors();
        EXPECT_EQ(Svetofors[1].Aspect, 1);
        // Unseen frames record no call at all, yet the aspect above has still been rewritten.
        EXPECT_EQ(EngineRecorder::Calls().empty(), unseen);
        SetEventState(kEventExitSignal, 1);
        DrawSvetofors();
        EXPECT_EQ(Svetofors[1].Aspect, 3);
        TrafficTrainSegment = 0; // ten segments below: too far
        DrawSvetofors();
        EXPECT_EQ(Svetofors[1].Aspect, 1);
        // Beyond 1200 m nothing is written.
        Svetofors[1].Aspect = 4;
        // From 1200 m on, the aspect is left as it was: 4 stays 4.
        Svetofors[1].X = 1300;
        DrawSvetofors();
        EXPECT_EQ(Svetofors[1].Aspect, 4);
    }
}

// Without a plate model the close signals note it among the load errors, seen or not.
TEST_F(SignalDrawTest, MissingPlateModelNotedInUnseenFramesToo) {
    ObjectTypes[ObjectTypeCount].Model = 0; // the fixture's plate
    for (const bool unseen : {false, true}) {
        SCOPED_TRACE(unseen ? "unseen" : "seen");
        const UnseenFrames frames(unseen);
        // The note follows the body band: one load error at 299 m and none at 300 m.
        for (const double d : {299.0, 300.0}) {
            OneSignal(d, "ab_line", "", 2);
            ResetLoadErrors();
            DrawSvetofors();
            EXPECT_EQ(LoadErrorsSnapshot().size(), d < 300 ? 1u : 0u) << d;
        }
    }
}

// At night a green glow at 900 m is drawn twice: a core scaled 10 at alpha 255, then a halo scaled
// 900/32 = 28.125 at alpha 85.
TEST_F(SignalDrawTest, GlowScalesByDistanceAndNight) {
    IsNight = 1;
    DrawLampGlow(kGlowGreen, 255, 900.0, 5.0, 1.0f, 0.0f);
    const auto scales = EngineRecorder::Named("Scale3D");
    const auto colours = EngineRecorder::Named("Color3D");
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_NEAR(scales[0].Args[0], 10.0, 1e-5);
    EXPECT_NEAR(scales[1].Args[0], 900.0 / 32, 1e-4);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].Args[1], 255);
    EXPECT_EQ(colours[1].Args[1], 85);
    EXPECT_EQ(ModelDraws(kGlowModel), 2);
    // By day the core is smaller; kind 0 binds no texture.
    IsNight = 0;
    EngineRecorder::Clear();
    DrawLampGlow(kGlowNone, 255, 1200.0, 5.0, 0.5f, 0.0f);
    EXPECT_NEAR(EngineRecorder::Named("Scale3D")[0].Args[0], 5.0, 1e-5);
    EXPECT_TRUE(EngineRecorder::Named("SetTexture").empty());
}

TEST_F(SignalDrawTest, SunAndLampLightsAroundTheTrain) {
    ClockSeconds = 50400; // 14:00: the highest sun
    IsNight = 1;
    HeadlightLevel = 1;
    LampLights[3] = {10, 20, 30, 150};
    OneSignal(500, "ab_line", "", 1);
    DrawSvetofors();
    // The first call of each light: at night the lamps take lights 5 and 6 after the sun.
    std::map<int, EngineCall> lights;
    // emplace does not overwrite, so each light index keeps the first call made to it.
    for (const EngineCall& c : EngineRecorder::Named("SetLight")) lights.emplace(int(c.Args[0]), c);
    ASSERT_EQ(lights.size(), 7u);
    EXPECT_EQ(EngineRecorder::Named("SetLight").back().Args[0], 6);
    // The worked value is 28800 × 9000 / 25200 ≈ 10285.71 for light 5, and 28800 × 8000 / 25200 ≈
    // 9142.86 for light 6.
    EXPECT_NEAR(lights[5].Args[5], 28800.0 * 9000 / 25200, 1e-2);
    // The colour packs 255, 230 and 230 into its low, middle and high bytes.
    EXPECT_EQ(lights[5].Args[4], 255 | 230 << 8 | 230 << 16);
    EXPECT_NEAR(lights[6].Args[5], 28800.0 * 8000 / 25200, 1e-2);
    EXPECT_NEAR(lights[1].Args[1], 55.0, 1e-4);
    EXPECT_NEAR(lights[1].Args[3], 10.0, 1e-4);
    EXPECT_EQ(lights[4].Args[5], 150);
    EXPECT_EQ(lights[4].Args[1], 10);
    // A sparking pantograph leaves the world unlit.
    PantographSpark = 1;
    EngineRecorder::Clear();
    DrawSvetofors();
    // Not one SetLight call is made, not even for the sun.
    EXPECT_TRUE(EngineRecorder::Named("SetLight").empty());
}

} // namespace
