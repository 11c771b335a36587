// The core's 2-D layers: the scenario's pages, the smoke, the hand lamp, the score and
// the multiplayer lines.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_io.h"
#include "core/screen_texts.h"
#include "equipment/panel_registries.h"
#include "equipment/scenario_run.h"
#include "equipment/score.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/traffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts 10 pixels per byte and ignores the scale, so a Cyrillic letter (two bytes in UTF-8) is 20
// wide and "42" is 20; the tests call it directly to get the widths they expect.
int32_t Width(const char* text, double) {
    return 10 * static_cast<int32_t>(std::strlen(text));
}
int32_t Height(const char*, double) {
    return 14;
}
// The measure the text builders take, so every layout in these tests uses 14-pixel lines and
// byte-counted widths.
const TTextMeasure kMeasure{Width, Height};

// Finds the first text operation with exactly this text, or nullptr; when two operations share a
// text, only the first is seen.
const TDrawOp* FindText(const TDrawList& ops, const std::string& text) {
    for (const TDrawOp& op : ops)
        if (op.Kind == TDrawKind::Text && op.Text == text) return &op;
    return nullptr;
}

class ScreenTextsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Run before and after each test so that no global the builders read carries over from one
    // test to the next.
    static void Clear() {
        ResetDriverInput();
        ResetSettings();
        ResetSimState();
        ResetScenario();
        ResetScenarioRun();
        ResetDriverScore();
        ResetUnitIo();
        ResetTrack();
        ResetTraffic();
        // Each texture id is 100 plus its index, so an operation's Texture shows which entry was
        // used: 150 is entry 50 and 107 is entry 7.
        CommonTextures.assign(60, 0);
        for (size_t k = 0; k < CommonTextures.size(); ++k)
            CommonTextures[k] = static_cast<uint16_t>(100 + k);
        ScreenWidth = 1280;
        ScreenHeight = 720;
    }
    // Entry 0 is left empty so the stations sit at indexes 1 and 2; times are fractions of a day,
    // so 10.0 / 24.0 is 10:00. Route 1 gets four segments, and the stop segments 2 and 3 carry the
    // chainages the page reads kilometres from.
    static void TwoStations() {
        Timetable.assign(1, TTimetableEntry{});
        TTimetableEntry a;
        a.StationName = "Сосновка";
        a.StopSegment = 2;
        a.Departure = 10.0 / 24.0;
        a.ActualDeparture = (10.0 + 3.0 / 60.0) / 24.0; // three minutes late
        TTimetableEntry b;
        b.StationName = "Озёрная";
        b.StopSegment = 3;
        b.Arrival = 11.0 / 24.0;
        Timetable.push_back(a);
        Timetable.push_back(b);
        TimetableCount = 2;
        Route = 1;
        Tracks[1].assign(4, TTrackSegment{});
        Tracks[1][2].Chainage = 1500;
        Tracks[1][3].Chainage = 12000;
    }
};

// Worked sizes: "Ведите поезд" is 11 letters of 2 bytes plus a space, 23 bytes, so 230 + 5 = 235
// wide. The height is (2 lines + 1 restriction + 1 closing line) * 20 + 10 = 90, with one line
// every 20 pixels: the second line at 20, the restriction at 40, the closing line at 60.
TEST_F(ScreenTextsTest, BriefingPageListsTheLinesAndTheRestrictions) {
    BriefingLines = {"", "Ведите поезд", "до Озёрной"};
    BriefingCount = 2;
    RestrictionTexts[1] = "60 на 25 км";
    RestrictionTextCount = 1;
    TextPage = 1;
    const TDrawList ops = BuildTextPage(kMeasure);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].Kind, TDrawKind::Texture);
    EXPECT_EQ(ops[0].Texture, 150);
    EXPECT_EQ(ops[0].W, Width("Ведите поезд", 0.75) + 5);
    EXPECT_EQ(ops[0].H, (2 + 1 + 1) * 20 + 10);
    EXPECT_EQ(ops[0].Alpha, 225);
    const TDrawOp* second = FindText(ops, "до Озёрной");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->X, 5);
    EXPECT_EQ(second->Y, 20);
    const TDrawOp* restriction = FindText(ops, "60 на 25 км");
    ASSERT_NE(restriction, nullptr);
    EXPECT_EQ(restriction->X, 3);
    EXPECT_EQ(restriction->Y, 40);
    EXPECT_EQ(ops.back().Y, 60) << "the closing line";
    EXPECT_EQ(ops.back().Colour, 0xDD);
    EXPECT_EQ(TextPage, 1);
}

// Nothing sets BriefingCount here, so it stays as the reset leaves it and the first page moves
// straight on to the timetable.
TEST_F(ScreenTextsTest, EmptyBriefingTurnsToTheTimetable) {
    TwoStations();
    scenery = 4;
    TextPage = 1;
    const TDrawList ops = BuildTextPage(kMeasure);
    EXPECT_EQ(TextPage, 2);
    EXPECT_NE(FindText(ops, "Сосновка"), nullptr);
}

// Rows start at Y 150 and are 20 apart. A stop before TimetableIndex is drawn at alpha 100 and the
// current one at 200; its kilometre column is 32 fainter.
TEST_F(ScreenTextsTest, TimetableShowsTimesKilometresAndTheDelay) {
    TwoStations();
    scenery = 4;
    TextPage = 2;
    TimetableIndex = 2;
    InfoPanelShown = 1;
    const TDrawList ops = BuildTextPage(kMeasure);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].Kind, TDrawKind::ShadedRectangle);
    EXPECT_EQ(ops[0].Y, 150);
    EXPECT_EQ(ops[0].H, 42);
    EXPECT_EQ(ops[0].CornerAlphas[0], 128);
    EXPECT_EQ(ops[0].CornerAlphas[1], 0);
    const TDrawOp* first = FindText(ops, "Сосновка");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Y, 150);
    EXPECT_EQ(first->Alpha, 100);
    const TDrawOp* current = FindText(ops, "Озёрная");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Y, 170);
    EXPECT_EQ(current->Alpha, 200);
    const TDrawOp* km = FindText(ops, "2");
    ASSERT_NE(km, nullptr) << "kilometre of the first stop";
    EXPECT_EQ(km->X, Width("Сосновка", 0.7) + 2);
    EXPECT_EQ(km->Y, 147);
    EXPECT_EQ(FindText(ops, "13")->Alpha, 200 - 32);
    const TDrawOp* departure = FindText(ops, "10.00");
    ASSERT_NE(departure, nullptr);
    EXPECT_EQ(departure->X, 250);
    EXPECT_EQ(departure->Alpha, 154);
    EXPECT_EQ(FindText(ops, "10.03")->X, 300);
    EXPECT_EQ(FindText(ops, "11.00")->X, 150);
    const TDrawOp* late = FindText(ops, "+0.03");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->X, 350);
    EXPECT_EQ(late->Colour, 0xFF);
}

// An empty list is expected both with no scenario and while the diagnostics are shown.
TEST_F(ScreenTextsTest, TimetableNeedsAScenarioAndNoDiagnostics) {
    TwoStations();
    TextPage = 2;
    scenery = 0;
    EXPECT_TRUE(BuildTextPage(kMeasure).empty());
    scenery = 4;
    DebugInfoShown = 1;
    EXPECT_TRUE(BuildTextPage(kMeasure).empty());
}

// A smoke level of 10 draws nothing. At 300, two full-screen layers sit one screen-half apart at
// tick 20, and their alpha is capped at 255.
TEST_F(ScreenTextsTest, SmokeRisesOverTheScreen) {
    SmokeLevel = 10;
    EXPECT_TRUE(BuildSmoke().empty());
    SmokeLevel = 300;
    TickCounter = 20;
    const TDrawList ops = BuildSmoke();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].Texture, 107);
    EXPECT_EQ(ops[0].Y, -360);
    EXPECT_EQ(ops[1].Y, 360);
    EXPECT_EQ(ops[0].W, 1280);
    EXPECT_EQ(ops[0].H, 720);
    EXPECT_EQ(ops[0].Alpha, 255) << "display alphas stop at 255";
}

// The alpha falls by 80 for each step of PanelLightOn: 255, 175, 95. At step 4 it would be below
// zero and is held at 0. The lamp is 2560 wide and centred on the given x.
TEST_F(ScreenTextsTest, HandLampDimsWithTheRoomLight) {
    CurrentView = 1;
    IsNight = 1;
    const std::pair<uint8_t, int32_t> cases[] = {{0, 255}, {1, 175}, {2, 95}, {4, 0}};
    for (const auto& [light, alpha] : cases) {
        PanelLightOn = light;
        const TDrawList ops = BuildHandLamp(600, 300);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].Alpha, alpha) << int(light);
        EXPECT_EQ(ops[0].X, 600 - 1280);
        EXPECT_EQ(ops[0].W, 2560);
    }
    IsNight = 0;
    EXPECT_TRUE(BuildHandLamp(600, 300).empty());
}

// Both lines are right-aligned 2 pixels from the edge. The colour of the reason follows its sign
// (0x3333FF for "-", 0x33FF33 for "+"), its alpha follows the timer up to 255, and a timer of 0
// drops the line.
TEST_F(ScreenTextsTest, ScoreAndItsFadingReasonAtTheTopRight) {
    DriverScore = 42;
    ScoreText = "-10 превышение";
    ScoreTextTimer = 300;
    TDrawList ops = BuildScore(kMeasure);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].Text, "42");
    EXPECT_EQ(ops[0].X, 1280 - 20 - 2);
    EXPECT_EQ(ops[0].Y, 0);
    EXPECT_EQ(ops[1].Y, 15);
    EXPECT_EQ(ops[1].X, 1280 - Width(ScoreText.c_str(), 0.65) - 2);
    EXPECT_EQ(ops[1].Colour, 0x3333FF);
    EXPECT_EQ(ops[1].Alpha, 255);
    ScoreText = "+2 сигнал";
    ScoreTextTimer = 100;
    ops = BuildScore(kMeasure);
    EXPECT_EQ(ops[1].Colour, 0x33FF33);
    EXPECT_EQ(ops[1].Alpha, 100);
    ScoreTextTimer = 0;
    EXPECT_EQ(BuildScore(kMeasure).size(), 1u);
}

// Nothing is drawn until MultiPlayer is set. The second line prints the record's fields in order,
// with the float to two decimals.
TEST_F(ScreenTextsTest, MultiplayerShowsTheOwnNumberAndTheOtherTrain) {
    EXPECT_TRUE(BuildNetworkLines().empty());
    MultiPlayer = 1;
    RemoteTrainRecord = {7, 524, 0, 130, 12.5f, 10};
    const TDrawList ops = BuildNetworkLines();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].X, 980);
    EXPECT_EQ(ops[0].Y, 2);
    EXPECT_EQ(ops[1].Text, "7 524 130 10 12.50");
    EXPECT_EQ(ops[1].Y, 20);
    EXPECT_EQ(ops[1].Alpha, 128);
}

// Filled by EngineText, so a test can see which texts got past DrawUnderSheet.
std::vector<std::string> engineTexts; // what reached the engine's entry
void EngineText(int32_t, int32_t, int32_t, const char* text, int32_t, int32_t, double) {
    engineTexts.push_back(text);
}
// The font and the scale in the measure, so a box shows which were asked.
int32_t EngineWidth(int32_t font, const char*, double scale) {
    // Worked boxes: font 1 at scale 0.6 is 100 + 6 = 106 wide, and font 2 at scale 1.0 is 210.
    return 100 * font + static_cast<int32_t>(std::lround(10 * scale));
}
int32_t EngineHeight(int32_t, const char*, double scale) {
    // 20 * scale truncated, so scale 0.6 gives 12 and scale 1.0 gives 20.
    return static_cast<int32_t>(20 * scale);
}
// Drawn against a sheet at 0,0 of 300 by 200: only the middle text fits wholly inside it.
void UnitTexts() {
    DrawText2D(1, 250, 2, "КМЭ 0", 0xFFFFFF, 250, 0.6); // beyond the sheet's right edge
    DrawText2D(1, 10, 30, "ОП 0", 0xFFFFFF, 250, 1.0);  // wholly on the sheet
    DrawText2D(2, -5, 40, "Поз", 0xFFFFFF, 250, 1.0);   // beyond its left edge
}

// What the unit writes before the sheet's picture: a text the picture covers wholly is left
// out; any other reaches the engine as before and its box (its place, the font's measure at
// its scale) is kept for the sheet's numbers, met at a touch. The engine's entry is back
// afterwards. Without the entry the drawer runs and nothing is kept.
TEST_F(ScreenTextsTest, UnderTheSheetOnlyTheTextsItLeavesInSightAreWritten) {
    engineTexts.clear();
    DrawText2D = EngineText;
    GetTextWidth = EngineWidth;
    GetTextHeight = EngineHeight;
    const TSchemeTextBox sheet{0, 0, 300, 200};
    // The box already in the list lies far outside the sheet; it must come through unchanged and
    // without a touch.
    std::vector<TSchemeTextBox> boxes{{1, 700, 10, 10}};
    DrawUnderSheet(UnitTexts, sheet, boxes);
    EXPECT_EQ(engineTexts, (std::vector<std::string>{"КМЭ 0", "Поз"}));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_FALSE(boxes[0].Touch) << "what was there stays";
    const auto box = [](const TSchemeTextBox& b) {
        return std::vector<int32_t>{b.X, b.Y, b.W, b.H, b.Touch ? 1 : 0};
    };
    // Each box is its text's place with the width and height from the engine measure at the text's
    // own font and scale.
    EXPECT_EQ(box(boxes[1]), (std::vector<int32_t>{250, 2, 106, 12, 1}));
    EXPECT_EQ(box(boxes[2]), (std::vector<int32_t>{-5, 40, 210, 20, 1}));
    EXPECT_EQ(DrawText2D, EngineText);
    // A call made after DrawUnderSheet returns must reach the engine entry alone and add no box.
    DrawText2D(0, 0, 0, "after", 0, 0, 1.0);
    EXPECT_EQ(boxes.size(), 3u);

    // Without an engine entry the drawer still runs, but no box is kept and the entry stays null.
    DrawText2D = nullptr;
    DrawUnderSheet([] { engineTexts.push_back("ran"); }, sheet, boxes);
    EXPECT_EQ(engineTexts.back(), "ran");
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(DrawText2D, nullptr);
    // Cleared here because Clear does not reset these two entries.
    GetTextWidth = nullptr;
    GetTextHeight = nullptr;
}

} // namespace
