// The information panel over the cab: the hint line, the frame-rate line, the profile
// kept inside the panel and the force bars clear of the texts.
#include "base/driver_input.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/info_panel.h"
#include "core/receiver.h"
#include "equipment/score.h"
#include "world/scenario.h"
#include "world/track.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Ten pixels a character and 14 high, whatever the scale.
int32_t Width(const char* text, double) {
    return 10 * static_cast<int32_t>(std::strlen(text));
}
int32_t Height(const char*, double) {
    return 14;
}

const TDrawOp* FindText(const TDrawList& ops, const std::string& prefix) {
    for (const TDrawOp& op : ops)
        if ((op.Kind == TDrawKind::Text || op.Kind == TDrawKind::Label) &&
            op.Text.starts_with(prefix))
            return &op;
    return nullptr;
}

class InfoPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDriverInput();
        ResetSettings();
        ResetSimState();
        ResetTrack();
        ResetDriverScore();
        ResetReceiver();
        ResetScenario();
        ScreenWidth = 1280;
        ScreenHeight = 720;
        HintText = "next";
    }
    void TearDown() override {
        ResetDriverInput();
        ResetSettings();
        ResetSimState();
        ResetTrack();
        ResetDriverScore();
        ResetReceiver();
        ResetScenario();
    }
    static TDrawList Frame() { return BuildTrainInfoPanel({Width, Height}); }
};

TEST_F(InfoPanelTest, HintLineStandsAtTheBottomRightWhileThePanelIsShown) {
    InfoPanelShown = 1;
    const TDrawList ops = Frame();
    const TDrawOp* hint = FindText(ops, "next");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Kind, TDrawKind::Label);
    EXPECT_EQ(hint->X, 1280 - 40 - 5);
    EXPECT_EQ(hint->Y, 720 - 14 - 1);
    EXPECT_EQ(hint->Colour, 0xEEFF9D);
    EXPECT_EQ(hint->Alpha, 200);
    EXPECT_EQ(hint->BoxColour, 0);
    EXPECT_EQ(hint->BoxAlpha, 100);
    EXPECT_DOUBLE_EQ(hint->Scale, 0.75);
}

TEST_F(InfoPanelTest, HintLineHiddenForProfessionalsAReceiverOrWithoutThePanel) {
    struct Case {
        uint8_t panel, professional, receiver;
        bool shown;
    };
    const Case cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {1, 1, 0, false}, {1, 0, 1, false}};
    for (const Case& c : cases) {
        InfoPanelShown = c.panel;
        Professional = c.professional;
        ReceiverPresent = c.receiver;
        EXPECT_EQ(FindText(Frame(), "next") != nullptr, c.shown)
            << int(c.panel) << int(c.professional) << int(c.receiver);
    }
}

TEST_F(InfoPanelTest, OverAViewOrASheetOnlyTheHintIsDrawn) {
    struct Case {
        int32_t view, sheet;
        uint8_t panel;
        size_t ops; // the hint's label alone, or nothing
    };
    const Case cases[] = {{1, 0, 1, 1}, {0, 2, 1, 1}, {1, 0, 0, 0}, {0, 2, 0, 0}};
    for (const Case& c : cases) {
        CurrentView = c.view;
        CurrentSchemePage = c.sheet;
        InfoPanelShown = c.panel;
        const TDrawList ops = Frame();
        EXPECT_EQ(ops.size(), c.ops) << c.view << " " << c.sheet << " " << int(c.panel);
        EXPECT_EQ(FindText(ops, "FPS="), nullptr);
    }
    CurrentView = CurrentSchemePage = 0;
    InfoPanelShown = 0;
    EXPECT_NE(FindText(Frame(), "FPS="), nullptr) << "the cab view without the panel";
}

// The briefing has the top of the screen while it is up; the panel comes back when the
// driver turns to the timetable.
TEST_F(InfoPanelTest, PanelWaitsUnderTheBriefing) {
    InfoPanelShown = 1;
    BriefingLines = {"", "Ведите поезд"};
    BriefingCount = 1;
    TextPage = 1;
    const TDrawList briefing = Frame();
    EXPECT_EQ(FindText(briefing, "FPS="), nullptr);
    for (const TDrawOp& op : briefing) EXPECT_EQ(op.Kind, TDrawKind::Label) << "only the hint";
    TextPage = 2;
    EXPECT_GT(Frame().size(), 1u);
}

// A route climbing 5 m in every 100 m segment: the profile's line and the limits and
// kilometre posts over it stay inside the panel's band.
TEST_F(InfoPanelTest, SteepProfileStaysInsideThePanel) {
    Route = 1;
    RouteDirection = 1;
    auto& track = Tracks[1];
    track.assign(1, TTrackSegment{});
    for (int s = 1; s <= 60; ++s) {
        TTrackSegment seg;
        seg.X1 = 0.0f;
        seg.Y1 = 100.0f * (s - 1);
        seg.X2 = 0.0f;
        seg.Y2 = 100.0f * s;
        seg.Z1 = 5.0f * (s - 1);
        seg.Z2 = 5.0f * s;
        seg.SpeedLimit = static_cast<int16_t>(s % 2 == 0 ? 60 : 80);
        seg.Chainage = 1000 * s;
        track.push_back(seg);
    }
    TrackSegmentCount = 60;
    TailSegment = CurrentSegment = 1;
    InfoPanelShown = 1;
    int lines = 0;
    for (const TDrawOp& op : Frame()) {
        if (op.Kind == TDrawKind::Line && op.Width == 2.0 && op.Alpha == 128) {
            ++lines;
            EXPECT_GE(std::min(op.Y, op.Y2), 0);
            EXPECT_LE(std::max(op.Y, op.Y2), 150);
        }
        if (op.Kind == TDrawKind::Text) {
            EXPECT_GE(op.Y, 0) << op.Text;
        }
    }
    EXPECT_GT(lines, 30);
}

// Every force bar lies under its own text and above the next one, at any force.
TEST_F(InfoPanelTest, ForceBarsDoNotCrossTheTexts) {
    InfoPanelShown = 1;
    TotalTractiveForce = 300.0;
    TotalBrakeForce = 200.0;
    LocoResistance = 20.0;
    const TDrawList ops = Frame();
    const int32_t textX = 3 * (1280 / 4);
    std::vector<int32_t> textRows;
    for (const TDrawOp& op : ops)
        if (op.Kind == TDrawKind::Text && op.X == textX) textRows.push_back(op.Y);
    ASSERT_EQ(textRows.size(), 6u);
    int bars = 0;
    for (const TDrawOp& op : ops) {
        if (op.Kind != TDrawKind::Line || op.Y != op.Y2 || op.Alpha != 200 || op.X != 960) continue;
        ++bars;
        for (int32_t row : textRows) {
            const bool crosses = op.Y + 1 >= row && op.Y - 1 < row + 11;
            EXPECT_FALSE(crosses) << "bar at " << op.Y << " crosses the text at " << row;
        }
    }
    EXPECT_EQ(bars, 6);
}

// Short segments with alternating limits, kilometre posts and a station beside the force
// column: the panel's texts never cover one another, the limits that fit are drawn.
TEST_F(InfoPanelTest, ProfileLabelsLeaveTheOtherTextsClear) {
    Route = 1;
    RouteDirection = 1;
    auto& track = Tracks[1];
    track.assign(1, TTrackSegment{});
    for (int s = 1; s <= 300; ++s) {
        TTrackSegment seg;
        seg.Y1 = 50.0f * (s - 1);
        seg.Y2 = 50.0f * s; // 5 pixels a segment
        seg.SpeedLimit = static_cast<int16_t>(s % 2 == 0 ? 60 : 80);
        seg.Chainage = 1000 * (s / 20);
        track.push_back(seg);
    }
    TrackSegmentCount = 300;
    TailSegment = CurrentSegment = 1;
    Timetable.assign(2, TTimetableEntry{});
    Timetable[1].StopSegment = 140; // x 975, in the force column
    Timetable[1].StationName = "Озёрная";
    TimetableCount = 1;
    InfoPanelShown = 1;
    const TDrawList ops = Frame();
    std::vector<const TDrawOp*> texts;
    int limits = 0;
    for (const TDrawOp& op : ops) {
        if (op.Kind != TDrawKind::Text) continue;
        texts.push_back(&op);
        if (op.Text == "60" || op.Text == "80") ++limits;
    }
    EXPECT_GT(limits, 10);
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const TDrawOp &a = *texts[i], &b = *texts[j];
            const int32_t aw = Width(a.Text.c_str(), a.Scale), bw = Width(b.Text.c_str(), b.Scale);
            const bool overlap =
                a.X < b.X + bw && b.X < a.X + aw && a.Y < b.Y + 14 && b.Y < a.Y + 14;
            EXPECT_FALSE(overlap) << a.Text << " at " << a.X << "," << a.Y << " and " << b.Text
                                  << " at " << b.X << "," << b.Y;
        }
    Timetable.clear();
    TimetableCount = 0;
}

} // namespace
