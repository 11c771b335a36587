// The KLUB supervision: vigilance, permitted speed by light, the look-ahead and its
// braking curve, overspeed, the beep, the carrier check and the direction check.
#include "safety_fixture.h"

namespace {

template <typename Step, typename Done> int CallsUntil(int limit, Step step, Done done) {
    for (int call = 1; call <= limit; ++call) {
        step();
        if (done()) return call;
    }
    return limit + 1;
}

class KlubStepTest : public SafetyTest {
protected:
    void SetUp() override {
        SafetyTest::SetUp();
        KlubTrackData = 0;
        AlsnFrequency = 50;
    }
};

TEST_F(KlubStepTest, VigilancePeriodsByCode) {
    struct Case {
        const char* name;
        int32_t code;
        float speed;
        int alarm; // calls after the acknowledgement; 0 = never
    } cases[] = {
        {"green", 3, 100.0f, 0},    {"yellow", 2, 10.0f, 400}, {"red-yellow", 1, 10.0f, 200},
        {"no code", 0, 10.0f, 900}, {"standing", 2, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        CodeInUse(c.code, 1);
        Klub(c.speed, 0, 1);
        ASSERT_EQ(EpkArmed, 1) << c.name;
        const int alarm = CallsUntil(
            2000, [&] { Klub(c.speed); }, [] { return VigilanceAlarm == 1; });
        EXPECT_EQ(alarm, c.alarm == 0 ? 2001 : c.alarm) << c.name;
        if (c.alarm == 0) continue;
        EXPECT_EQ(SoundSlotState[kSlotKlubBeep], 1.0f)
            << c.name; // beeps while the whistle is fresh
        const int release = CallsUntil(
            200, [&] { Klub(c.speed); }, [] { return EpkArmed == 0; });
        EXPECT_EQ(release, 79) << c.name;
        EXPECT_EQ(SoundSlotState[kSlotKlubBeep], 0.0f) << c.name;
        // Button1 no longer re-arms once the whistle ran out; Button2 always does.
        Klub(c.speed, 1);
        EXPECT_EQ(EpkArmed, 0) << c.name;
        Klub(c.speed, 0, 1);
        EXPECT_EQ(EpkArmed, 1) << c.name;
        EXPECT_EQ(VigilanceAlarm, 0) << c.name;
    }
}

// A new green or yellow code restarts vigilance at 900 calls by itself (the same call
// already counts one of them down) and gives the whistle its full 8 s again.
TEST_F(KlubStepTest, TakingGreenOrYellowRestartsVigilance) {
    CodeInUse(1, 1);
    VigilanceTimer = 5;
    EpkArmed = 1;
    AlsnCode = 2;
    CallsUntil(
        100, [&] { Klub(10.0f); }, [] { return AlsnCodeInUse == 2; });
    EXPECT_EQ(VigilanceTimer, 899);
    EXPECT_EQ(VigilanceAlarm, 0);
    EXPECT_EQ(WhistleTimer, 80);
}

TEST_F(KlubStepTest, PermittedSpeedByLight) {
    struct Case {
        const char* name;
        int32_t code;
        int16_t white;
        uint8_t shunting;
        uint8_t power;
        int16_t permitted;
    } cases[] = {
        {"green", 3, 1, 0, 1, 160}, {"yellow", 2, 1, 0, 1, 160}, {"red-yellow", 1, 1, 0, 1, 60},
        {"red", 0, 0, 0, 1, 20},    {"white", 0, 1, 0, 1, 40},   {"shunting", 0, 1, 1, 1, 60},
        {"off", 3, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        CodeInUse(c.code, c.white);
        KlubShuntingMode = c.shunting;
        Klub(0.0f, 0, 0, 0, c.power);
        EXPECT_EQ(KlubPermittedSpeed, c.permitted) << c.name;
        EXPECT_EQ(CabSignalLight, c.power == 1 ? LightOfCode(c.code) : 0) << c.name;
    }
}

// On white the permitted speed falls 1 km/h each time the train has run more than 40 m,
// down to the speed on white.
TEST_F(KlubStepTest, WhiteLightDecaysToTheWhiteSpeed) {
    CodeInUse(0, 1);
    KlubPermittedSpeed = 60;
    int16_t previous = 60;
    int decrements = 0;
    for (int call = 1; call <= 300; ++call) {
        Odometer += 10.0;
        Klub(10.0f);
        if (KlubPermittedSpeed < previous) {
            ++decrements;
            // Strictly more than 40 m: a decrement every fifth call of 10 m.
            EXPECT_EQ(call % 5, 0) << call;
        }
        previous = KlubPermittedSpeed;
    }
    EXPECT_EQ(decrements, 20);
    EXPECT_EQ(KlubPermittedSpeed, 40);
}

// The braking curve toward a lower limit ahead: 1 km/h per 10 m, from where the curve
// meets the present limit.
TEST_F(KlubStepTest, LookAheadToTheNextLowerLimit) {
    KlubTrackData = 1;
    StraightTrack(1, 30, 100);
    for (int32_t i = 11; i <= 30; ++i) Tracks[1][static_cast<size_t>(i)].SpeedLimit = 40;
    SignalAheadDistance = 5000;
    struct Case {
        int32_t segment;
        double x;
        int16_t permitted;
        float distance;
    } cases[] = {{5, 400.0, 100, 600.0f},
                 {5, 450.0, 95, 550.0f},
                 {8, 700.0, 70, 300.0f},
                 {10, 996.0, 40, 4.0f}};
    for (const Case& c : cases) {
        CodeInUse(3, 1);
        PlaceTrain(c.segment, c.x);
        Klub(30.0f);
        EXPECT_EQ(KlubTargetSpeed, 40) << c.x;
        EXPECT_EQ(KlubTargetPoint, 1100) << c.x;
        EXPECT_FLOAT_EQ(KlubTargetDistance, c.distance) << c.x;
        EXPECT_EQ(KlubPermittedSpeed, c.permitted) << c.x;
    }
    // Past the change the present limit holds and there is no target.
    PlaceTrain(12, 1150.0);
    Klub(30.0f);
    EXPECT_EQ(KlubPermittedSpeed, 40);
    EXPECT_EQ(KlubTargetPoint, 0);
}

// Yellow aims at 60 at the signal, red-yellow at 1 twenty metres past it; below 20 on
// red-yellow the floor is 20 once the driver has taken the white flag down.
TEST_F(KlubStepTest, LookAheadToTheSignal) {
    KlubTrackData = 1;
    StraightTrack(1, 30, 100);
    PlaceTrain(5, 450.0);
    struct Case {
        int32_t code;
        int16_t white;
        int32_t signal;
        int16_t target, permitted;
        float distance;
    } cases[] = {
        {2, 1, 300, 60, 90, 300.0f}, {2, 1, 500, 60, 100, 500.0f}, {1, 1, 300, 1, 33, 320.0f},
        {1, 1, 100, 1, 13, 120.0f},  {1, 0, 100, 1, 20, 120.0f},
    };
    for (const Case& c : cases) {
        CodeInUse(c.code, c.white);
        SignalAheadDistance = c.signal;
        Klub(10.0f);
        EXPECT_EQ(KlubTargetSpeed, c.target) << c.code << " " << c.signal;
        EXPECT_FLOAT_EQ(KlubTargetDistance, c.distance) << c.code << " " << c.signal;
        EXPECT_EQ(KlubPermittedSpeed, c.permitted) << c.code << " " << c.signal;
    }
    // The warning: the curve has come down to the permitted speed at speed.
    CodeInUse(1, 1);
    SignalAheadDistance = 570;
    TrainSpeed = 30.0;
    Klub(30.0f, 0, 1);
    EXPECT_EQ(KlubPermittedSpeed, 60);
    EXPECT_EQ(KlubWarning, 1);
}

// Near the start of track 2 the walk toward lower segment numbers stops at segment 1;
// a position outside the track reads nothing.
TEST_F(KlubStepTest, LookAheadStaysOnTheTrack) {
    KlubTrackData = 1;
    Route = 2;
    RouteDirection = -1;
    StraightTrack(2, 5, 80);
    Tracks[2][0].SpeedLimit = 30; // the unused element must never be read
    SignalAheadDistance = 5000;
    CodeInUse(3, 1);
    for (int32_t segment : {1, 2, 0, -3, 5, 6, 100000}) {
        PlaceTrain(segment, 50.0);
        Klub(10.0f);
        EXPECT_NE(KlubTargetSpeed, 30) << segment;
        EXPECT_EQ(KlubPermittedSpeed, segment >= 1 && segment <= 5 ? 80 : 160) << segment;
    }
}

TEST_F(KlubStepTest, OverspeedReleasesAtOnceAndReArmsBelow) {
    CodeInUse(1, 1);
    Klub(50.0f, 0, 1);
    ASSERT_EQ(KlubPermittedSpeed, 60);
    struct Case {
        float speed;
        uint8_t armed, overspeed, beep;
    } cases[] = {
        {57.5f, 1, 0, 0}, {58.5f, 1, 0, 1}, {60.0f, 1, 0, 1},
        {60.5f, 0, 1, 1}, {60.0f, 0, 1, 1}, {59.5f, 1, 0, 1},
    };
    for (const Case& c : cases) {
        Klub(c.speed);
        EXPECT_EQ(EpkArmed, c.armed) << c.speed;
        EXPECT_EQ(KlubOverspeed, c.overspeed) << c.speed;
        EXPECT_EQ(SoundSlotState[kSlotKlubBeep], c.beep) << c.speed;
    }
}

TEST_F(KlubStepTest, CarrierCheckWithoutTrackData) {
    StraightTrack(1, 3, 0);
    PlaceTrain(2, 150.0);
    struct Case {
        uint8_t catenary, hz;
        bool blanked;
    } cases[] = {{5, 25, true},   {5, 50, false}, {25, 25, false}, {25, 50, true},
                 {10, 75, false}, {5, 75, true},  {25, 75, true}};
    for (const Case& c : cases) {
        Tracks[1][2].Catenary = c.catenary;
        AlsnFrequency = c.hz;
        for (uint8_t trackData : {0, 1}) {
            KlubTrackData = trackData;
            CodeInUse(2, 1);
            Klub(0.0f, 0, 0, 0);
            EXPECT_EQ(AlsnCode, c.blanked && trackData == 0 ? 0 : 2)
                << int(c.catenary) << " " << int(c.hz) << " " << int(trackData);
        }
    }
    // A blanked code turns the light white (or red without the white flag) once taken.
    Tracks[1][2].Catenary = 5;
    AlsnFrequency = 25;
    KlubTrackData = 0;
    CodeInUse(2, 1);
    CallsUntil(
        100, [&] { Klub(0.0f, 0, 0, 0); }, [] { return AlsnCodeInUse == 0; });
    EXPECT_EQ(CabSignalLight, 1);
}

TEST_F(KlubStepTest, DirectionCheck) {
    struct Case {
        int8_t direction;
        float speed;
        uint8_t armed;
    } cases[] = {{1, -2.5f, 0}, {1, 2.5f, 1},  {-1, 2.5f, 0}, {-1, -2.5f, 1},
                 {0, 2.5f, 0},  {0, -2.5f, 0}, {0, 1.5f, 1}};
    for (const Case& c : cases) {
        SetUp();
        CodeInUse(3, 1);
        EpkArmed = 1;
        VigilanceTimer = 100;
        Klub(c.speed, 0, 0, c.direction);
        EXPECT_EQ(EpkArmed, c.armed) << int(c.direction) << " " << c.speed;
    }
    // Standing with no direction holds the EPK and starts a 60 s period.
    VigilanceAlarm = 1;
    Klub(0.0f, 0, 0, 0);
    EXPECT_EQ(VigilanceTimer, 600);
    EXPECT_EQ(VigilanceAlarm, 0);
}

} // namespace
