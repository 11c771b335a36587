// The information panel over the cab: the hint line, the frame-rate line, the profile
// kept inside the panel, the force bars clear of the texts and no line across a text.
#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/info_panel.h"
#include "core/receiver.h"
#include "equipment/score.h"
#include "equipment/sound.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "world/lead_section.h"
#include "world/scenario.h"
#include "world/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Ten pixels a character, whatever the scale, and the demo font's line height (11 pixels
// at the forces' scale 0.5, 16 at 0.75).
int32_t Width(const char* text, double) {
    int32_t characters = 0;
    for (const char* c = text; *c != '\0'; ++c)
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++characters;
    return 10 * characters;
}
int32_t Height(const char*, double scale) {
    return static_cast<int32_t>(std::lround(21.5 * scale));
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
        ResetTrainBrake();
        ResetLocoSections();
        ResetLanguage();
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
        ResetTrainBrake();
        ResetLocoSections();
        ResetLanguage();
    }
    static TDrawList Frame(const TDrawList& later = {}) {
        return BuildTrainInfoPanel({Width, Height}, later);
    }
    // Route 1 of `count` segments `length` metres long, each as `fill` makes it, the
    // train on the first.
    template <typename F> static void LayTrack(int count, float length, F fill) {
        Route = 1;
        RouteDirection = 1;
        auto& track = Tracks[1];
        track.assign(1, TTrackSegment{});
        for (int s = 1; s <= count; ++s) {
            TTrackSegment seg;
            seg.Y1 = length * static_cast<float>(s - 1);
            seg.Y2 = length * static_cast<float>(s);
            fill(s, seg);
            track.push_back(seg);
        }
        TrackSegmentCount = count;
        TailSegment = CurrentSegment = 1;
    }
};

TEST_F(InfoPanelTest, HintLineStandsAtTheBottomRightWhileThePanelIsShown) {
    InfoPanelShown = 1;
    const TDrawList ops = Frame();
    const TDrawOp* hint = FindText(ops, "next");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Kind, TDrawKind::Label);
    EXPECT_EQ(hint->X, 1280 - 40 - 5);
    EXPECT_EQ(hint->Y, 720 - 16 - 1);
    EXPECT_EQ(hint->Colour, 0xEEFF9D);
    EXPECT_EQ(hint->Alpha, 200);
    EXPECT_EQ(hint->BoxColour, 0);
    EXPECT_EQ(hint->BoxAlpha, 100);
    EXPECT_DOUBLE_EQ(hint->Scale, 0.75);
}

// A grade or an acceleration too small for the decimals shown reads as zero, unsigned.
TEST_F(InfoPanelTest, ValuesThatRoundToZeroShowNoMinus) {
    InfoPanelShown = 1;
    LangStrings[106] = "Уклон ";
    LangStrings[108] = "Ускорение ";
    LangStrings[110] = " м/с2";
    LocoSectionCount = 1;
    const struct {
        double Pitch, Acceleration;
        const char* Grade;
        const char* Rate;
    } cases[] = {
        {-0.00001, -0.0001, "Уклон = 0.0‰", "Ускорение = 0.000 м/с2"},
        {-0.0, -0.0, "Уклон = 0.0‰", "Ускорение = 0.000 м/с2"},
        {-0.0001, -0.001, "Уклон = -0.1‰", "Ускорение = -0.001 м/с2"},
        {0.00001, 0.0001, "Уклон = 0.0‰", "Ускорение = 0.000 м/с2"},
    };
    for (const auto& c : cases) {
        LocoSections[0].Pitch = c.Pitch;
        TrainAcceleration = c.Acceleration;
        const TDrawList ops = Frame();
        EXPECT_NE(FindText(ops, c.Grade), nullptr) << c.Grade;
        EXPECT_NE(FindText(ops, c.Rate), nullptr) << c.Rate;
    }
}

// The sound step tilts the leading section for the cab at a rail joint or a wheel flat's
// knock, and the next tick puts the track's pitch back: a frame drawn in between read the
// bump as the grade (46.0‰ on an 8‰ climb). The panel reads the track; the cab keeps
// the bump.
TEST_F(InfoPanelTest, TheGradeReadsTheTrackBetweenTheSoundStepAndTheNextTick) {
    ResetVehicleRegistries();
    ResetSound();
    ResetInstructorEvents();
    RegisterInstructorEvents();
    InfoPanelShown = 1;
    LangStrings[106] = "Уклон ";
    // 0.8 m up in every 100 m: 8‰.
    LayTrack(10, 100.0f, [](int s, TTrackSegment& seg) {
        seg.Z1 = 0.8f * static_cast<float>(s - 1);
        seg.Z2 = 0.8f * static_cast<float>(s);
        seg.Length3D = std::hypot(100.0f, 0.8f);
        seg.PlanLength = 100.0f;
    });
    LocoSectionCount = 1;
    SectionMass = 120;
    TrainMass = 2000;
    BogieCount = 2;
    Bogies[1].Axles = Bogies[2].Axles = 3;
    TrackTagFlag = 1;
    const struct {
        const char* What;
        double Odometer; // the joint's click comes 50 m on from the last one
        bool Flat;       // a wheel flat knocks below 80 km/h
    } cases[] = {{"rail joint", 60.0, false}, {"wheel flat", 0.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TLocoSection& lead = LocoSections[0];
        lead.X = 0.0;
        lead.Y = 250.0;
        lead.Z = 2.0;
        CurrentSegment = 3;
        TrackMove(lead.X, lead.Y, lead.Z, 0.0, lead.Heading, lead.Pitch, CurrentSegment, 1);
        const double track = lead.Pitch;
        ASSERT_NEAR(track * 1000.0, 8.0, 0.01);
        ASSERT_NE(FindText(Frame(), "Уклон = 8.0‰"), nullptr);
        LastJointOdometer = 0.0;
        Odometer = c.Odometer;
        SetEventState(52, c.Flat ? 1 : 0);
        KnockDistance = 4.0;
        TrainSpeed = 40.0;
        TrainSpeedAbsMs = 40.0 / 3.6;
        SoundStep();
        EXPECT_GT(std::fabs(lead.Pitch - track), 0.02); // the cab's bump stays
        const TDrawList ops = Frame();
        const TDrawOp* grade = FindText(ops, "Уклон = ");
        ASSERT_NE(grade, nullptr);
        EXPECT_EQ(grade->Text, "Уклон = 8.0‰");
    }
    ResetSound();
    ResetInstructorEvents();
    ResetVehicleRegistries();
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
            const int32_t ah = Height(a.Text.c_str(), a.Scale),
                          bh = Height(b.Text.c_str(), b.Scale);
            // Rows of the left column 15 apart share a pixel of leading.
            const bool overlap = std::min(a.X + aw, b.X + bw) - std::max(a.X, b.X) > 1 &&
                                 std::min(a.Y + ah, b.Y + bh) - std::max(a.Y, b.Y) > 1;
            EXPECT_FALSE(overlap) << a.Text << " at " << a.X << "," << a.Y << " and " << b.Text
                                  << " at " << b.X << "," << b.Y;
        }
    Timetable.clear();
    TimetableCount = 0;
}

struct TPanelBox {
    int32_t X, Y, W, H;
    explicit TPanelBox(const TDrawOp& op)
        : X(op.X), Y(op.Y), W(Width(op.Text.c_str(), op.Scale)),
          H(Height(op.Text.c_str(), op.Scale)) {}
    bool Meets(const TPanelBox& b) const {
        return X < b.X + b.W && b.X < X + W && Y < b.Y + b.H && b.Y < Y + H;
    }
};

// The frame's texts in drawing order, and its hint.
std::vector<const TDrawOp*> PanelTexts(const TDrawList& ops, TDrawKind kind = TDrawKind::Text) {
    std::vector<const TDrawOp*> texts;
    for (const TDrawOp& op : ops)
        if (op.Kind == kind) texts.push_back(&op);
    return texts;
}

// The panel at the window's size, with the units' texts `later`, against the panel drawn
// without the font's measures (every label at its own place): every text is written, in
// the same order, at the same x. A label that moved did so by whole multiples of its own
// height, because its own place met a text written before it (the panel's, the units' or
// the hint), to a place inside the window clear of them, and no place nearer (the upper
// first at one distance) was clear. Where a clear place exists no two texts meet.
void ExpectEveryLabelNearItsPlace(const TDrawList& later, const std::string& what) {
    const TDrawList ownOps = BuildTrainInfoPanel({}, later),
                    ops = BuildTrainInfoPanel({Width, Height}, later);
    const std::vector<const TDrawOp*> own = PanelTexts(ownOps), texts = PanelTexts(ops);
    ASSERT_EQ(texts.size(), own.size()) << what << ": texts left out";
    std::vector<TPanelBox> before;
    for (const TDrawOp& op : later) before.emplace_back(op);
    for (const TDrawOp* hint : PanelTexts(ops, TDrawKind::Label)) before.emplace_back(*hint);
    const size_t fixed = before.size();
    const auto clear = [&](TPanelBox box, int32_t y) {
        box.Y = y;
        return y >= 0 && y + box.H <= ScreenHeight &&
               std::none_of(before.begin(), before.end(),
                            [&](const TPanelBox& b) { return box.Meets(b); });
    };
    int moved = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const TDrawOp &at = *texts[i], &home = *own[i];
        const std::string label = what + ": \"" + at.Text + "\" at " + std::to_string(at.X) + "," +
                                  std::to_string(at.Y) + " from " + std::to_string(home.Y);
        ASSERT_EQ(at.Text, home.Text) << label;
        const TPanelBox box(at);
        // Where the window's edge would cut it, a label ends at the edge.
        EXPECT_TRUE(at.X == home.X || (at.X < home.X && at.X + box.W == ScreenWidth)) << label;
        const int32_t dy = at.Y - home.Y;
        if (dy != 0) {
            ++moved;
            EXPECT_EQ(dy % box.H, 0) << label;
            EXPECT_FALSE(clear(box, home.Y)) << label << ": its own place was clear";
            EXPECT_TRUE(clear(box, at.Y)) << label;
            for (int32_t k = 1; k * box.H < std::abs(dy); ++k)
                for (const int32_t y : {home.Y - k * box.H, home.Y + k * box.H})
                    EXPECT_FALSE(clear(box, y)) << label << ": " << y << " was clear";
            if (dy > 0) {
                EXPECT_FALSE(clear(box, home.Y - dy)) << label << ": as far above was clear";
            }
        }
        before.push_back(box);
    }
    // Rows of the left column 15 apart share a pixel of leading.
    const auto cover = [](const TPanelBox& a, const TPanelBox& b) {
        return std::min(a.X + a.W, b.X + b.W) - std::max(a.X, b.X) > 1 &&
               std::min(a.Y + a.H, b.Y + b.H) - std::max(a.Y, b.Y) > 1;
    };
    for (size_t i = fixed; i < before.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(cover(before[i], before[j]))
                << what << ": \"" << texts[i - fixed]->Text << "\" at " << before[i].X << ","
                << before[i].Y << " meets a text at " << before[j].X << "," << before[j].Y;
    EXPECT_GT(moved, 0) << what << ": nothing crowds the labels";
}

// The profile's labels where they crowd: the start of a run on 100 m segments with a
// station and a kilometre post in the force column, limits of short segments alternating,
// a station beside the window's right edge, and the units' texts written over the panel,
// at each window size. No label is left out; each one that meets a text moves up or down
// by its height to the nearest clear place; one the window's edge would cut ends at it.
TEST_F(InfoPanelTest, EveryProfileLabelIsDrawnNearItsPlace) {
    struct Screen {
        int32_t width, height;
    };
    // The force column and the left column as the language file words them.
    const char* const words[] = {"Зазор в сцепках ",
                                 "Сопротивление движению ",
                                 "Сила от уклона ",
                                 "Сила тяги ",
                                 "Тормозная сила ",
                                 "Итого ",
                                 "",
                                 "Уклон ",
                                 "Скорость ",
                                 "Ускорение ",
                                 " км/ч",
                                 " м/с2"};
    for (size_t i = 0; i < std::size(words); ++i) LangStrings[99 + i] = words[i];
    for (const Screen screen : {Screen{1024, 768}, Screen{1280, 720}, Screen{1920, 1080}}) {
        ScreenWidth = static_cast<uint16_t>(screen.width);
        ScreenHeight = static_cast<uint16_t>(screen.height);
        const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        InfoPanelShown = 1;
        Timetable.assign(3, TTimetableEntry{});
        TimetableCount = 2;

        LayTrack(300, 100.0f, [](int s, TTrackSegment& seg) { // 10 pixels a segment
            seg.SpeedLimit = static_cast<int16_t>(s <= 25 ? 60 : 120);
            seg.Chainage = 100 * (s - 1);
        });
        TailSegment = 9;
        CurrentSegment = 11;
        Timetable[1].StopSegment = 12;
        Timetable[1].StationName = "Сосновка";
        // Озёрная in the force column, as at the demo's 1280 pixels.
        Timetable[2].StopSegment = (3 * (screen.width / 4) + 25 - 275) / 10 + 9;
        Timetable[2].StationName = "Озёрная";
        ExpectEveryLabelNearItsPlace({}, size + ", a run from its first station");

        LayTrack(400, 50.0f, [](int s, TTrackSegment& seg) { // 5 pixels a segment
            seg.SpeedLimit = static_cast<int16_t>(s % 2 == 0 ? 60 : 80);
            seg.Chainage = 1000 * (s / 20);
        });
        Timetable[1].StopSegment = (3 * (screen.width / 4) + 15 - 275) / 5;
        Timetable[2].StopSegment = (screen.width - 10 - 275) / 5; // cut by the window's edge
        ExpectEveryLabelNearItsPlace({}, size + ", short segments");
        const TDrawList texts = Frame();
        const auto edge = std::find_if(texts.begin(), texts.end(), [](const TDrawOp& op) {
            return op.Kind == TDrawKind::Text && op.Text == "Озёрная";
        });
        ASSERT_NE(edge, texts.end()) << size;
        EXPECT_LT(edge->X, 275 + 5 * (Timetable[2].StopSegment - 1)) << size;
        EXPECT_EQ(edge->X + Width("Озёрная", 0.6), screen.width) << size;

        TDrawList later;
        AddText(later, 150, 2, "ВП ПП", 0xFFFFFF, 0.6, 250);
        AddText(later, 300, 25, "КМЭ РП 0.00  0  0.00", 0xFFFFFF, 0.6, 250);
        AddText(later, 500, 40, "OstrelReceiver=", 0xFFFFFF, 0.6, 250);
        AddText(later, screen.width / 2, 0, "Pos= 0.00   I= 0.00   R= 2.49", 0xFFFFFF, 0.6, 200);
        ExpectEveryLabelNearItsPlace(later, size + ", under the unit's texts");
    }
    Timetable.clear();
    TimetableCount = 0;
}

// Whether a line covers any of a text's box: points along it, every twentieth of a
// pixel, against the box widened by half the line.
bool LineCrossesText(const TDrawOp& line, const TDrawOp& text) {
    const double grow = line.Width / 2.0;
    const double x1 = text.X - grow, y1 = text.Y - grow;
    const double x2 = text.X + Width(text.Text.c_str(), text.Scale) + grow;
    const double y2 = text.Y + Height(text.Text.c_str(), text.Scale) + grow;
    const double length = std::hypot(line.X2 - line.X, line.Y2 - line.Y);
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 20.0)));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double x = line.X + t * (line.X2 - line.X), y = line.Y + t * (line.Y2 - line.Y);
        if (x > x1 && x < x2 && y > y1 && y < y2) return true;
    }
    return false;
}

// A profile that climbs and falls 10 pixels a segment between y 50 and 140, so it runs
// through every row of the force column at any screen width, with catenary changes and
// a station in that column, forces whose bars reach the left column and a train whose
// mass stands on the chart's grid. Every line gives way to the texts, and what is drawn
// of the profile lies on it and runs on to the screen's edge.
TEST_F(InfoPanelTest, LinesGiveWayToTheTexts) {
    struct Screen {
        int32_t width, height;
    };
    for (const Screen screen : {Screen{1280, 720}, Screen{1920, 1080}, Screen{1024, 768}}) {
        ScreenWidth = screen.width;
        ScreenHeight = screen.height;
        Route = 1;
        RouteDirection = 1;
        auto& track = Tracks[1];
        track.assign(1, TTrackSegment{});
        std::vector<int32_t> ys{70}; // the profile's points, 10 pixels apart from x 275
        float z = 0.0f;
        int direction = -1;
        for (int s = 1; s <= 200; ++s) {
            if (ys.back() + 10 * direction < 50 || ys.back() + 10 * direction > 140)
                direction = -direction;
            ys.push_back(ys.back() + 10 * direction);
            TTrackSegment seg;
            seg.Y1 = 100.0f * (s - 1);
            seg.Y2 = 100.0f * s;
            seg.Z1 = z;
            z -= 2.5f * direction; // 4 pixels a metre, down the screen as the line falls
            seg.Z2 = z;
            seg.SpeedLimit = 80;
            seg.Catenary = static_cast<uint8_t>(s / 5 % 2);
            seg.Chainage = 1000 * (s / 10);
            track.push_back(seg);
        }
        TrackSegmentCount = 200;
        TailSegment = CurrentSegment = 1;
        const int32_t column = 3 * (screen.width / 4);
        Timetable.assign(2, TTimetableEntry{});
        Timetable[1].StopSegment = (column + 30 - 275) / 10;
        Timetable[1].StationName = "Озёрная";
        TimetableCount = 1;
        TotalBrakeForce = 950.0;  // its bar runs left under the acceleration's line
        LocoResistance = -2000.0; // and this one across the screen
        TotalTractiveForce = 400.0;
        WagonsAmount = 10;
        TrainMass = 600;
        LocoSectionCount = 1;
        BrakeGroups.assign(3, TCarBrakeUnit{});
        BrakeGroupCount = 2;
        InfoPanelShown = 1;
        const TDrawList ops = Frame();
        std::vector<const TDrawOp*> texts, lines;
        for (const TDrawOp& op : ops) {
            if (op.Kind == TDrawKind::Text) texts.push_back(&op);
            if (op.Kind == TDrawKind::Line) lines.push_back(&op);
        }
        for (const TDrawOp* line : lines)
            for (const TDrawOp* text : texts)
                EXPECT_FALSE(LineCrossesText(*line, *text))
                    << screen.width << "x" << screen.height << ": line " << line->X << ","
                    << line->Y << "-" << line->X2 << "," << line->Y2 << " across \"" << text->Text
                    << "\" at " << text->X << "," << text->Y;
        int32_t reach = 0;
        for (const TDrawOp* line : lines) {
            if (line->Alpha != 128 || line->Width != 2.0 || (line->Y == line->Y2 && line->X < 275))
                continue; // the profile's lines, not the chart's
            reach = std::max(reach, line->X2);
            for (const int32_t x : {line->X, line->X2}) {
                const size_t k = static_cast<size_t>((x - 275) / 10);
                ASSERT_LT(k + 1, ys.size());
                const double t = (x - 275 - 10.0 * k) / 10.0;
                const double y = ys[k] + t * (ys[k + 1] - ys[k]);
                EXPECT_LE(std::abs((x == line->X ? line->Y : line->Y2) - y), 2.0)
                    << screen.width << ": the piece " << line->X << "," << line->Y << "-"
                    << line->X2 << "," << line->Y2 << " leaves the profile";
            }
        }
        EXPECT_GE(reach, screen.width) << "the profile runs on beyond the force column";
    }
    Timetable.clear();
    TimetableCount = 0;
}

// A profile that falls to y 105 and runs on level there, along the top edge of the
// force column's fifth text, at each window width: the line leaves that text's letters
// clear and runs on beyond it.
TEST_F(InfoPanelTest, ALevelLineLeavesTheTopOfATextClear) {
    for (const int32_t width : {1024, 1280, 1920}) {
        ScreenWidth = width;
        LayTrack(200, 100.0f, [](int s, TTrackSegment& seg) {
            seg.Z1 = s == 1 ? 8.75f : 0.0f; // 35 pixels down, then level
            seg.SpeedLimit = 80;
        });
        InfoPanelShown = 1;
        TotalBrakeForce = 88.0;
        const TDrawList ops = Frame();
        const auto fifth = std::find_if(ops.begin(), ops.end(), [&](const TDrawOp& op) {
            return op.Kind == TDrawKind::Text && op.X == 3 * (width / 4) && op.Y == 105;
        });
        ASSERT_NE(fifth, ops.end());
        const TDrawOp* text = &*fifth;
        int32_t reach = 0;
        for (const TDrawOp& op : ops) {
            if (op.Kind != TDrawKind::Line) continue;
            if (op.Y == 105 && op.Y2 == 105) reach = std::max(reach, op.X2);
            EXPECT_FALSE(LineCrossesText(op, *text))
                << width << ": line " << op.X << "," << op.Y << "-" << op.X2 << "," << op.Y2;
        }
        EXPECT_GE(reach, width) << "the level line runs on to the window's edge";
    }
}

// The units write their status over the cab view after the panel: at (150, 2) and on
// across the chart's grid, a second row at (150, 20), a line in the middle from the top.
// The grid and the profile give way to them, and no profile label lands on one.
TEST_F(InfoPanelTest, LinesAndLabelsGiveWayToTheUnitsTextsDrawnLater) {
    Route = 1;
    RouteDirection = 1;
    auto& track = Tracks[1];
    track.assign(1, TTrackSegment{});
    for (int s = 1; s <= 200; ++s) {
        TTrackSegment seg;
        seg.Y1 = 100.0f * (s - 1);
        seg.Y2 = 100.0f * s;
        seg.Z1 = s % 2 == 0 ? 0.0f : 6.0f; // a zig-zag between y 46 and 70
        seg.Z2 = s % 2 == 0 ? 6.0f : 0.0f;
        seg.SpeedLimit = 40 + 10 * (s % 3);
        seg.Chainage = 1000 * s;
        track.push_back(seg);
    }
    TrackSegmentCount = 200;
    TailSegment = CurrentSegment = 1;
    Timetable.assign(2, TTimetableEntry{});
    Timetable[1].StopSegment = (640 - 275) / 10 + 1;
    Timetable[1].StationName = "Берёзовка";
    TimetableCount = 1;
    WagonsAmount = 10;
    TrainMass = 1200;
    LocoSectionCount = 1;
    BrakeGroups.assign(3, TCarBrakeUnit{});
    BrakeGroupCount = 2;
    InfoPanelShown = 1;
    TDrawList later;
    AddText(later, 150, 2, "ВП ПП", 0xFFFFFF, 0.6, 250);
    AddText(later, 250, 2, "КМЭ РП", 0xFFFFFF, 0.6, 250);
    AddText(later, 350, 2, "0.00  0  0.00", 0xFFFFFF, 0.6, 250);
    AddText(later, 150, 20, "OstrelReceiver=", 0xFFFFFF, 0.6, 250);
    AddText(later, 640, 0, "Pos= 0.00   I= 0.00   R= 2.49", 0xFFFFFF, 0.6, 200);
    const TDrawList ops = Frame(later);
    for (const TDrawOp& op : ops)
        for (const TDrawOp& text : later) {
            if (op.Kind == TDrawKind::Line) {
                EXPECT_FALSE(LineCrossesText(op, text))
                    << "line " << op.X << "," << op.Y << "-" << op.X2 << "," << op.Y2
                    << " across \"" << text.Text << "\"";
            }
            if (op.Kind != TDrawKind::Text) continue;
            const int32_t w = std::min(op.X + Width(op.Text.c_str(), op.Scale),
                                       text.X + Width(text.Text.c_str(), text.Scale)) -
                              std::max(op.X, text.X);
            const int32_t h = std::min(op.Y + Height(op.Text.c_str(), op.Scale),
                                       text.Y + Height(text.Text.c_str(), text.Scale)) -
                              std::max(op.Y, text.Y);
            EXPECT_FALSE(w > 1 && h > 1) << "\"" << op.Text << "\" at " << op.X << "," << op.Y
                                         << " on \"" << text.Text << "\"";
        }
    Timetable.clear();
    TimetableCount = 0;
}

} // namespace
