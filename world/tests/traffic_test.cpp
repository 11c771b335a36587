/*
 * Tests for the traffic train that shares the route, the oncoming unit on the other track and the
 * remote train built from peer records, over a 2000-segment straight route. SetUp registers the
 * object types the tests look up and routes sound play and stop calls into a recorder. It also
 * places the own train: current segment 100, tail at 90, lead section at x 995. Each test then
 * drives ResetTrafficTrain, UpdateTrafficTrain or UpdateRemoteTrain and checks positions, speeds,
 * compositions, event states and recorded sounds.
 */
#include "world/tests/fake_engine.h"
#include "world/tests/world_fixture.h"

#include <cmath>

#include "engine/Morvane.h"

namespace {

// One recorded sound call: 'p' for play or 's' for stop, with the slot it named.
struct SoundCall {
    char what;
    int32_t slot;
};
// A function-local static lets the lambdas in SetUp reach the recorder without capturing anything;
// SetUp clears it, so each test starts with no calls.
std::vector<SoundCall>& SoundCalls() {
    static std::vector<SoundCall> calls;
    return calls;
}

class TrafficTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadStraightRoute(2000, 10.0); // segment k spans x 10(k-1) .. 10k on both tracks
        // Each type gets three consecutive ids from 100 for model, day texture and night texture,
        // so no two types share a value and a wrong model or texture shows in the comparisons.
        int32_t id = 100;
        for (const char* name :
             {"plac_wagon", "er9_pric", "er9_gol", "er9_hv", "gondola", "ed4m_mot", "ed4m_gol",
              "ed4m_hvost", "vl80t_a", "vl80t_b", "chs4kvr"}) {
            TObjectType& t = AddObjectType(name);
            t.Model = id++;
            t.DayTexture = id++;
            t.NightTexture = id++;
        }
        SoundCalls().clear();
        SoundBackend.Play = [](int32_t slot) { SoundCalls().push_back({'p', slot}); };
        SoundBackend.Stop = [](int32_t slot) { SoundCalls().push_back({'s', slot}); };
        CurrentSegment = 100;
        TailSegment = 90;
        // 995 is the middle of segment 100, which spans x 990..1000.
        LeadSection().X = 995;
    }
    double FrontX() const { return TrafficTrain.Vehicles[1].X; }
    FakeEngine engine;
};

TEST_F(TrafficTest, ResetPutsTheTrafficTrainAheadAndBuildsTheOncomingUnit) {
    scenery = 1;
    ResetTrafficTrain();
    EXPECT_EQ(TrafficTrain.VehicleCount, 1);
    // 990 is where the current segment 100 begins; 1990 is the end of segment 199, the segment the
    // test expects.
    EXPECT_NEAR(FrontX(), 990 + 1000, 1e-6);
    EXPECT_EQ(TrafficTrain.Segment, 199);
    // 11.1111 m/s is 40 km/h.
    EXPECT_NEAR(TrafficTrain.Speed, 11.1111, 1e-9);
    EXPECT_EQ(TrafficTrain.Vehicles[1].Model, ObjectModelByName("plac_wagon"));
    EXPECT_EQ(RemoteTrain.VehicleCount, 5);
    EXPECT_EQ(RemoteTrain.Vehicles[1].Model, ObjectModelByName("er9_gol"));
    EXPECT_EQ(RemoteTrain.Vehicles[3].Model, ObjectModelByName("er9_pric"));
    EXPECT_EQ(RemoteTrain.Vehicles[5].Model, ObjectModelByName("er9_hv"));
    // The tail car uses the er9_hv model but the er9_pric day texture.
    EXPECT_EQ(RemoteTrain.Vehicles[5].DayTexture, ObjectTextureByName("er9_pric", 0));
    EXPECT_FLOAT_EQ(RemoteTrain.Vehicles[3].Pantograph1Lift, 1.5f);
    EXPECT_FLOAT_EQ(RemoteTrain.Vehicles[4].Pantograph1Height, 4.4f);
    EXPECT_DOUBLE_EQ(RemoteTrain.Vehicles[2].Spacing, 21.0);
    EXPECT_DOUBLE_EQ(RemoteTrain.Speed, 22.0);
    // Other levels keep the speed; a start off the track places nothing.
    scenery = 7;
    CurrentSegment = 0;
    TrafficTrain.Speed = 3.0;
    ResetTrafficTrain();
    EXPECT_DOUBLE_EQ(TrafficTrain.Speed, 3.0);
    EXPECT_EQ(TrafficTrain.Segment, 199);
}

TEST_F(TrafficTest, InstructorStepsTheSpeedButNeverBelowZero) {
    scenery = 1;
    ResetTrafficTrain();
    const struct {
        int event;
        double wantKmh;
    } steps[] = {{41, 20}, {41, 0}, {41, 0}, {40, 20}};
    for (const auto& s : steps) {
        SetEventState(s.event, 1);
        UpdateTrafficTrain();
        // UpdateTrafficTrain clears the event after acting on it, so each step applies only once.
        EXPECT_EQ(EventState(s.event), 0);
        EXPECT_NEAR(TrafficTrain.Speed * 3.6, s.wantKmh, 1e-3);
    }
}

TEST_F(TrafficTest, WaitsBehindTheOwnTrainUnlessItStandsOnABranch) {
    struct Case {
        const char* name;
        int route;
        int32_t segment;
        float tailShift;
        bool moves;
    } cases[] = {
        {"route 1 ahead of the train", 1, 101, 0, true},
        {"route 1 in the way", 1, 80, 0, false},
        {"route 1 far behind the tail", 1, 59, 0, true},
        {"route 1 tail on a branch", 1, 80, 4.5f, true},
        {"route 2 ahead of the train", 2, 99, 0, true},
        {"route 2 in the way", 2, 110, 0, false},
        {"route 2 far behind the tail", 2, 141, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route = c.route;
        // Route 2 runs toward lower segments, so its tail sits ahead of the current segment and a
        // moving train's x decreases.
        RouteDirection = c.route == 1 ? 1 : -1;
        TailSegment = c.route == 1 ? 90 : 110;
        Tracks[c.route][TailSegment].BranchShift = c.tailShift;
        TrafficTrain.VehicleCount = 1;
        TrafficTrain.Segment = c.segment;
        // 10k - 5 is the middle of segment k.
        TrafficTrain.Vehicles[1].X = 10.0 * c.segment - 5;
        TrafficTrain.Speed = 20.0;
        UpdateTrafficTrain();
        const double moved = FrontX() - (10.0 * c.segment - 5);
        // At 20 m/s one update moves the front 0.5 m, signed by the route's direction.
        EXPECT_NEAR(moved, c.moves ? 0.5 * RouteDirection : 0.0, 1e-9);
        // Reset so the branch shift does not carry into the next case.
        Tracks[c.route][TailSegment].BranchShift = 0;
    }
    // Accelerated time moves it 400 times as far again.
    Route = 1;
    RouteDirection = 1;
    TailSegment = 90;
    TrafficTrain.Segment = 150;
    TrafficTrain.Vehicles[1].X = 1495;
    // The fake input reports Ctrl and Up held: one normal step plus 400 more gives 0.5 × 401 m.
    FakeLog().keysHeld = {VK_CONTROL, VK_UP};
    UpdateTrafficTrain();
    EXPECT_NEAR(FrontX(), 1495 + 0.5 * 401, 1e-6);
}

TEST_F(TrafficTest, VehiclesFollowNearTheTrainAndCollapseFarAway) {
    TrafficTrain.VehicleCount = 3;
    TrafficTrain.Speed = 0;
    // With 25 m spacing, vehicles 2 and 3 stand 25 m and 50 m behind the front at 1095.
    for (int k = 1; k <= 3; ++k) TrafficTrain.Vehicles[k].Spacing = 25;
    TrafficTrain.Segment = 110;
    TrafficTrain.Vehicles[1].X = 1095;
    UpdateTrafficTrain();
    EXPECT_NEAR(TrafficTrain.Vehicles[2].X, 1070, 1e-6);
    EXPECT_NEAR(TrafficTrain.Vehicles[3].X, 1045, 1e-6);
    // Segment 500 is 400 segments from the current segment 100, far enough for the collapse.
    TrafficTrain.Segment = 500;
    TrafficTrain.Vehicles[1].X = 4995;
    UpdateTrafficTrain();
    EXPECT_NEAR(TrafficTrain.Vehicles[3].X, 4995, 1e-6); // the collision test uses the last one
    // Vehicle 2 keeps its earlier x: only the last vehicle is moved onto the front.
    EXPECT_NEAR(TrafficTrain.Vehicles[2].X, 1070, 1e-6);
}

TEST_F(TrafficTest, RunawayWagonsAndRemoval) {
    TrafficTrain.VehicleCount = 1;
    SetEventState(kEventRunawayWagons, 1);
    UpdateTrafficTrain();
    EXPECT_EQ(EventState(kEventRunawayWagons), 2);
    // The runaway wagons start 10000 m beyond the start of the current segment, then come back 0.5
    // m per update.
    EXPECT_NEAR(FrontX(), 990 + 10000, 1e-6);
    UpdateTrafficTrain();
    EXPECT_NEAR(FrontX(), 990 + 10000 - 0.5, 1e-6);
    // With a crash level set, the wagons stop where they are.
    CrashLevel = 0.1f;
    UpdateTrafficTrain();
    EXPECT_NEAR(FrontX(), 990 + 10000 - 0.5, 1e-6);
    SetEventState(kEventRemoval, 1);
    for (int k = 0; k < 3; ++k) {
        UpdateTrafficTrain();
        EXPECT_EQ(EventState(kEventRunawayWagons), 0);
        // Removal puts the train 15000 m ahead and also clears the runaway event.
        EXPECT_NEAR(FrontX(), 990 + 15000, 1e-6);
        EXPECT_EQ(EventState(kEventRemoval), 1); // stays on until the instructor clears it
    }
}

TEST_F(TrafficTest, OncomingUnitRunsBrakesAndWhistles) {
    ResetTrafficTrain();
    TrafficTrain.Speed = 0;
    SetEventState(kEventOncomingUnit, 1);
    UpdateTrafficTrain();
    ASSERT_EQ(EventState(kEventOncomingUnit), 2);
    // The unit starts 900 m ahead on track 2, at y 5, and has already run 0.55 m toward the own
    // train at 22 m/s.
    EXPECT_NEAR(RemoteTrain.Vehicles[1].X, 990 + 900 - 0.55, 1e-6);
    EXPECT_NEAR(RemoteTrain.Vehicles[1].Y, 5, 1e-6);
    // Its second vehicle trails 21 m further from the own train.
    EXPECT_NEAR(RemoteTrain.Vehicles[2].X, 990 + 900 - 0.55 + 21, 1e-6);
    // A crossover under it: 0.5 m/s less per tick.
    Tracks[1][RemoteTrain.Segment].Tag = "2-1";
    UpdateTrafficTrain();
    EXPECT_DOUBLE_EQ(RemoteTrain.Speed, 21.5);
    Tracks[1][RemoteTrain.Segment].Tag = "0";
    UpdateTrafficTrain();
    EXPECT_DOUBLE_EQ(RemoteTrain.Speed, 22.0);
    // Passing the cab: the whistle once, then it fades.
    RemoteTrain.Vehicles[1].X = LeadSection().X + 20;
    // Segment 102 holds the front at lead x + 20, so the unit has just reached the cab.
    RemoteTrain.Segment = 102;
    UpdateTrafficTrain();
    ASSERT_EQ(SoundCalls().size(), 1u);
    EXPECT_EQ(SoundCalls()[0].what, 'p');
    EXPECT_EQ(SoundCalls()[0].slot, kSlotPassingWhistle);
    EXPECT_FLOAT_EQ(RemoteTrain.PassSoundPlayed, 1.0f);
    UpdateTrafficTrain();
    EXPECT_EQ(SoundCalls().size(), 1u);
    // The whistle's slot level drops below 1 on the next update without a second play.
    EXPECT_LT(SoundSlotState[kSlotPassingWhistle], 1.0f);
    // Once it is 30 segments behind the run ends.
    CurrentSegment = RemoteTrain.Segment + 31;
    UpdateTrafficTrain();
    EXPECT_EQ(EventState(kEventOncomingUnit), 0);
}

TEST_F(TrafficTest, OncomingUnitOnASingleTrackEndsAtOnce) {
    // Make track 2 lie on track 1 where the unit would start.
    for (int i = 180; i <= 200; ++i) Tracks[2][i] = Tracks[1][i];
    ResetTrafficTrain();
    SetEventState(kEventOncomingUnit, 1);
    UpdateTrafficTrain();
    EXPECT_EQ(EventState(kEventOncomingUnit), 0);
}

TEST_F(TrafficTest, PeerRecordBuildsAndMovesTheRemoteTrain) {
    TNetRemoteTrain record;
    record.Id = 7;
    record.LocomotiveType = kVl80t;
    record.Segment = 300;
    record.Speed = 10.0f;
    record.WagonCount = 40;
    UpdateRemoteTrain(record);
    // Two VL80T sections plus 40 wagons.
    ASSERT_EQ(RemoteTrain.VehicleCount, 42);
    EXPECT_EQ(RemoteTrain.Id, 7);
    EXPECT_EQ(EventState(kEventOncomingUnit), 2);
    EXPECT_EQ(RemoteTrain.Vehicles[1].Model, ObjectModelByName("vl80t_a"));
    EXPECT_DOUBLE_EQ(RemoteTrain.Vehicles[1].Spacing, 16);
    EXPECT_EQ(RemoteTrain.Vehicles[2].Model, ObjectModelByName("vl80t_b"));
    EXPECT_EQ(RemoteTrain.Vehicles[3].Model, ObjectModelByName("plac_wagon"));
    EXPECT_DOUBLE_EQ(RemoteTrain.Vehicles[42].Spacing, 25);
    // Segment 300 starts at x 2990; 10 m/s for one update moves it 0.25 m toward the own train.
    EXPECT_NEAR(RemoteTrain.Vehicles[1].X, 2990 - 0.25, 1e-6);
    // The same id again: only the speed and the position change.
    record.Speed = 20.0f;
    record.Segment = 900;
    record.WagonCount = 3;
    UpdateRemoteTrain(record);
    EXPECT_EQ(RemoteTrain.VehicleCount, 42);
    // The new segment 900 is ignored: the front only moves a further 0.5 m at 20 m/s.
    EXPECT_NEAR(RemoteTrain.Vehicles[1].X, 2990 - 0.25 - 0.5, 1e-6);
    // Id 0 hides it.
    record.Id = 0;
    UpdateRemoteTrain(record);
    EXPECT_EQ(RemoteTrain.Id, 0);
    EXPECT_EQ(EventState(kEventOncomingUnit), 0);
}

TEST_F(TrafficTest, PeerCompositionsByUnit) {
    struct Case {
        uint16_t type;
        uint8_t freight, wagons;
        int wantCount;
        const char *first, *last;
        double firstSpacing;
    } cases[] = {
        {kChs4, 0, 10, 11, "chs4kvr", "plac_wagon", 22},
        {kEd4m, 0, 4, 4, "ed4m_gol", "ed4m_hvost", 22},
        {kEs5k, 1, 5, 7, "gondola", "gondola", 14},
        {kVl80t, 0, 60, 50, "vl80t_a", "plac_wagon", 16},
        {kChs8, 0, 3, 5, "chs8a", "plac_wagon", 16.5},
        {kM62, 0, 2, 3, "m62", "plac_wagon", 22},
    };
    // Each record gets a new id, so each one rebuilds the composition rather than only moving it.
    int16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TNetRemoteTrain record;
        record.Id = static_cast<uint16_t>(id++);
        record.LocomotiveType = static_cast<int16_t>(c.type);
        record.Freight = c.freight;
        record.Segment = 300;
        record.WagonCount = c.wagons;
        UpdateRemoteTrain(record);
        ASSERT_EQ(RemoteTrain.VehicleCount, c.wantCount);
        EXPECT_EQ(RemoteTrain.Vehicles[1].Model, ObjectModelByName(c.first));
        EXPECT_EQ(RemoteTrain.Vehicles[c.wantCount].Model, ObjectModelByName(c.last));
        EXPECT_DOUBLE_EQ(RemoteTrain.Vehicles[1].Spacing, c.firstSpacing);
    }
    // A record that puts the train off the other track is not taken.
    TNetRemoteTrain bad;
    bad.Id = 99;
    // Segment 5000 lies beyond the 2000-segment track.
    bad.Segment = 5000;
    UpdateRemoteTrain(bad);
    EXPECT_NE(RemoteTrain.Id, 99);
}

TEST(TracksTouchTest, StartsOrEndsWithinThreeMetres) {
    TTrackSegment a, b;
    // Segment a runs from (0,0) to (10,0).
    a.X2 = b.X2 = 10;
    // b starts 2.9 m from a's start, which counts as touching; at 3 m it does not, yet b's end
    // moved to 2 m from a's end touches again.
    b.Y1 = 2.9f;
    b.Y2 = 5;
    EXPECT_TRUE(TracksTouch(a, b));
    b.Y1 = 3;
    EXPECT_FALSE(TracksTouch(a, b));
    b.Y2 = -2;
    EXPECT_TRUE(TracksTouch(a, b));
}

} // namespace
