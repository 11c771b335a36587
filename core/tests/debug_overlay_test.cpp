// The diagnostic overlay of F9.
#include "base/clock.h"
#include "base/driver_input.h"
#include "base/element_faults.h"
#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/common_controls.h"
#include "core/debug_overlay.h"
#include "equipment/traction.h"
#include "equipment/train_brake.h"
#include "world/lead_section.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/traffic.h"

#include <gtest/gtest.h>

namespace {

// Returns the first Text op placed exactly at (x, y), or null if there is none; rows are
// identified by their coordinates, so labels and lines at the same point are skipped.
const TDrawOp* RowAt(const TDrawList& ops, int32_t x, int32_t y) {
    for (const TDrawOp& op : ops)
        if (op.Kind == TDrawKind::Text && op.X == x && op.Y == y) return &op;
    return nullptr;
}

std::string TextAt(const TDrawList& ops, int32_t x, int32_t y) {
    const TDrawOp* op = RowAt(ops, x, y);
    return op ? op->Text : "<none>";
}

class DebugOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Runs before and after each test so globals set by one case cannot leak into the next; the
    // 1280x720 screen fixes the bottom edge that the column-wrap test depends on.
    static void Clear() {
        ResetDriverInput();
        ResetSettings();
        ResetSimState();
        ResetClock();
        ResetInstructorEvents();
        ResetElementFaults();
        ResetCommonControls();
        ResetLocoSections();
        ResetTrainBrake();
        ResetTraction();
        ResetTrack();
        ResetTraffic();
        ResetScenario();
        ScreenWidth = 1280;
        ScreenHeight = 720;
    }
};

TEST_F(DebugOverlayTest, HiddenWithoutF9) {
    // DebugInfoShown keeps its reset value here, and the builder then returns no ops at all.
    EXPECT_TRUE(BuildDebugOverlay().empty());
}

TEST_F(DebugOverlayTest, ClockTrafficIdsMotorAndPlace) {
    DebugInfoShown = 1;
    ClockHour = 9;
    ClockMinute = 5;
    ClockSecond = 7;
    // 10 m/s is shown in km/h: 10 × 3.6 gives V=36 in the first row.
    TrafficTrainSpeed = 10.0; // m/s
    TrafficTrainSegment = 44;
    RepeatedNodeId = 301;
    OversizedNodeId = 9000002;
    Udy = 1.5f;
    Udrt = 2.25f;
    Udr = 0.0f;
    Ud = 1500.0f;
    Route = 1;
    // Thirteen segments make index 12 valid, and CurrentSegment points there for the tag and
    // catenary values.
    Tracks[1].assign(13, TTrackSegment{});
    Tracks[1][12].Tag = "b12";
    Tracks[1][12].Catenary = 2;
    CurrentSegment = 12;
    TrackTagFlag = 1;
    LeadSection().X = 100.5;
    LeadSection().Y = -3.25;
    // The heading is printed with one decimal, so 90.04 reads Af=90.0.
    LeadSection().Heading = 90.04;
    const TDrawList ops = BuildDebugOverlay();
    EXPECT_EQ(TextAt(ops, 5, 55), "Time 9:5:7 Removal Traffic V=36 track=44");
    EXPECT_EQ(RowAt(ops, 5, 70), nullptr) << "no wagons, no distributor lines";
    EXPECT_EQ(TextAt(ops, 5, 100), "Repeats elem № 301 exceeded a maximum elem № 9000002 Engine "
                                   "data Udy=1.50 Udrt=2.25 Udr=0.00 Ud=1500.00");
    EXPECT_EQ(TextAt(ops, 5, 115),
              "My track=12 Perestuk=1 Electrification=2 strelki=b12 x=100.50 y=-3.25 Af=90.0");
    const TDrawOp* first = RowAt(ops, 5, 55);
    // The overlay's rows are drawn white at alpha 227 and scale 0.675.
    EXPECT_EQ(first->Colour, kDrawWhite);
    EXPECT_EQ(first->Alpha, 227);
    EXPECT_DOUBLE_EQ(first->Scale, 0.675);
}

TEST_F(DebugOverlayTest, HeadAndTailDistributorsWithWagons) {
    DebugInfoShown = 1;
    WagonsAmount = 10;
    // The tail row reads the group at index BrakeGroupCount (2 here), which is why the pressure
    // and mode are set on BrakeGroups[2].
    BrakeGroups.assign(3, TCarBrakeUnit{});
    BrakeGroupCount = 2;
    BrakeGroups[2].BrakePipe.Pressure = 4.5;
    BrakeGroups[2].DistributorMode = 5;
    // The head row comes from the lead section's own brake unit: pipe 5.0 gives ТМ=5.00 and
    // cylinder 1.25 gives ТЦ=1.25.
    LeadSection().BrakeUnit.BrakePipe.Pressure = 5.0;
    LeadSection().BrakeUnit.BrakeCylinder.Pressure = 1.25;
    const TDrawList ops = BuildDebugOverlay();
    EXPECT_EQ(TextAt(ops, 5, 70), "Данные ВР головы: ТМ=5.00 ЗР=0.00 РК=0.00 РКгр=0.00 ЗК=0.00 "
                                  "ТЦ=1.25 КДР=0.00 Порш=0");
    EXPECT_TRUE(TextAt(ops, 5, 85).starts_with("Данные ВР хвоста: ТМ=4.50"));
    EXPECT_TRUE(TextAt(ops, 5, 85).ends_with(" Порш=5"));
}

TEST_F(DebugOverlayTest, TroublesInEffectAreListed) {
    DebugInfoShown = 1;
    RegisterInstructorEvents();
    SetEventState(17, 1);
    SetEventState(43, 1);
    // EventEntry is printed directly after "Troubles:".
    EventEntry = "5";
    AddElementFault(3380, 0, 0);
    AddElementFault(4240, 0, 30); // not yet in effect
    // Each listed number is followed by ", ", which gives the trailing separators in the expected
    // text.
    EXPECT_EQ(TextAt(BuildDebugOverlay(), 5, 130), "Troubles:5 17, 43,  Loc.troubles: 3380, ");
}

TEST_F(DebugOverlayTest, OncomingTrafficAndScriptedTroublesInTwoColumns) {
    DebugInfoShown = 1;
    RegisterInstructorEvents();
    // Index 0 is left unused; the count is 2 and the current train is index 1.
    OncomingTraffic.assign(3, TSceneryTraffic{});
    OncomingTraffic[1].TrainNumber = 6001;
    OncomingTraffic[1].Speed = 16.5f;
    OncomingTraffic[1].StartTime = 36000.0;
    OncomingTraffic[2].TrainNumber = 6003;
    OncomingTrafficCount = 2;
    OncomingTrafficIndex = 1;
    // The oncoming train's path is (36010 − 36000) s × 16.5 m/s = 165 m, shown as traf path=165.
    ClockSeconds = 36010.0;
    // The odometer is printed as a whole number: 120.4 shows as my path=120.
    Odometer = 120.4;
    RemoteTrainSegment = 90;
    SceneryTroubles.assign(1, TSceneryTrouble{});
    // Fifty troubles with trigger segments 1 to 50 fill more rows than one column can hold before
    // the bottom margin; only the first is marked fired.
    for (int k = 1; k <= 50; ++k) {
        TSceneryTrouble t;
        t.TriggerSegment = static_cast<int16_t>(k);
        t.EventNumber = 17;
        t.NewState = 1;
        t.Delay = 3;
        t.Fired = k == 1 ? 1 : 0;
        t.Text = k == 1 ? "Красный" : "К";
        SceneryTroubles.push_back(t);
    }
    SceneryTroubleCount = 50;
    const TDrawList ops = BuildDebugOverlay();
    EXPECT_EQ(TextAt(ops, 5, 145), "OnComing traffic=0 track=90 traf path=165 my path=120");
    EXPECT_EQ(TextAt(ops, 5, 160), "п.6001 V=16.50");
    // The entry at OncomingTrafficIndex is drawn at alpha 227, and the later entry is dimmed to
    // 128.
    EXPECT_EQ(RowAt(ops, 5, 160)->Alpha, 227);
    EXPECT_EQ(RowAt(ops, 5, 175)->Alpha, 128);
    const TDrawOp* first = RowAt(ops, 5, 190);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text, "tr=1  № 17 status=1 delay=3 text=Кр");
    EXPECT_EQ(first->Alpha, 128) << "fired";
    // The row for a trouble whose text is "К" has no text= part.
    EXPECT_EQ(RowAt(ops, 5, 205)->Text, "tr=2  № 17 status=1 delay=3");
    EXPECT_EQ(RowAt(ops, 5, 205)->Alpha, 227);
    // 720 - 15 is reached after (705 - 190) / 15 rows: the rest go to x 400.
    const TDrawOp* second = RowAt(ops, 400, 190);
    ASSERT_NE(second, nullptr);
    // Every op must stay above the window's bottom edge, so wrapping to a second column keeps all
    // rows on screen.
    for (const TDrawOp& op : ops) EXPECT_LT(op.Y, 720 - 15 + 15) << op.Text;
}

} // namespace
