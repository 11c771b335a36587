// The EPK, the KON check and the two ALSN logics, counted in calls of the pneumatic
// job (0.1 s each).
#include "safety_fixture.h"

#include "base/language.h"
#include "equipment/score.h"

namespace {

// Calls until `done` holds, at most `limit`; limit + 1 when it never does.
template <typename Step, typename Done> int CallsUntil(int limit, Step step, Done done) {
    for (int call = 1; call <= limit; ++call) {
        step();
        if (done()) return call;
    }
    return limit + 1;
}

// The delay steps 0.1 down in double precision: 5.0 - 50 x 0.1 is still a hair above 0,
// so the 51st call takes it below and the 52nd takes the code. From the start value
// 6.0 the same arithmetic takes the 62nd call.
TEST_F(SafetyTest, NewCodeIsTakenOnTheCallTheArithmeticGives) {
    struct Case {
        double delay;
        int call;
    } cases[] = {{5.0, 52}, {6.0, 62}};
    for (const Case& c : cases) {
        ResetSafety();
        CodeInUse(0);
        AlsnCodeDelay = c.delay;
        AlsnCode = 2;
        EXPECT_EQ(CallsUntil(
                      100, [&] { Alsn(0.0f); }, [] { return AlsnCodeInUse == 2; }),
                  c.call)
            << c.delay;
        EXPECT_EQ(AlsnCodeDelay, 5.0);
        EXPECT_EQ(AlsnWhiteLight, 1);
    }
}

// While a different code waits the light goes dark for its last second and the EPK is
// released for its last half second; a new green re-arms it by itself.
TEST_F(SafetyTest, CodeChangeDarkensAndReleasesThenGreenReArms) {
    CodeInUse(2);
    EpkArmed = 1;
    AlsnCode = 3;
    int darkFrom = 0, releasedFrom = 0;
    for (int call = 1; call <= 52; ++call) {
        Alsn(10.0f, call == 1);
        if (darkFrom == 0 && CabSignalLight == 0) darkFrom = call;
        if (releasedFrom == 0 && EpkArmed == 0) releasedFrom = call;
    }
    EXPECT_EQ(AlsnCodeInUse, 3);
    // Dark once the delay is below 1.0 (0.9000000000000009 after call 41); released from
    // the call that starts at 0.5 or less: after 45 calls it is 0.5000000000000018, so 47.
    EXPECT_EQ(darkFrom, 41);
    EXPECT_EQ(releasedFrom, 47);
    EXPECT_EQ(EpkArmed, 1);
    Alsn(10.0f);
    EXPECT_EQ(CabSignalLight, 5);
}

// After an acknowledgement the alarm comes on when the code's period has run out and
// the EPK is released 80 calls (8 s) later.
TEST_F(SafetyTest, AlsnVigilancePeriodsByLight) {
    struct Case {
        const char* name;
        int32_t code;
        int16_t white;
        uint8_t stand; // the period starts from the stand button instead
        int period;
        int16_t light;
    } cases[] = {
        {"green", 3, 1, 0, 900, 5},        {"yellow", 2, 1, 0, 400, 4},
        {"red-yellow", 1, 1, 0, 200, 3},   {"red", 0, 0, 0, 900, 2},
        {"white", 0, 1, 0, 900, 1},        {"unknown code", 7, 0, 0, 900, 1},
        {"stand button", 2, 1, 1, 600, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        CodeInUse(c.code, c.white);
        EpkArmed = 1;
        if (c.stand == 1)
            Alsn(0.0f, 0, 0, 1);
        else
            Alsn(10.0f, 1);
        EXPECT_EQ(CabSignalLight, c.light) << c.name;
        const float speed = c.stand == 1 ? 0.0f : 10.0f;
        const int alarm = CallsUntil(
            2000, [&] { Alsn(speed); }, [] { return VigilanceAlarm == 1; });
        EXPECT_EQ(alarm, c.period) << c.name;
        EXPECT_EQ(EpkArmed, 1) << c.name;
        const int release = CallsUntil(
            200, [&] { Alsn(speed); }, [] { return EpkArmed == 0; });
        EXPECT_EQ(release, 79) << c.name; // the alarm's own call counted down the first
    }
}

TEST_F(SafetyTest, AlsnGreenAboveTwentyNeedsNoVigilance) {
    CodeInUse(3, 1);
    EpkArmed = 1;
    Alsn(30.0f, 1);
    EXPECT_EQ(CallsUntil(
                  3000, [&] { Alsn(30.0f); }, [] { return VigilanceAlarm == 1; }),
              3001);
    EXPECT_EQ(EpkArmed, 1);
}

TEST_F(SafetyTest, AlsnAcknowledgementInTimeKeepsTheEpk) {
    CodeInUse(2, 1);
    EpkArmed = 1;
    Alsn(10.0f, 1);
    for (int call = 1; call <= 450; ++call) Alsn(10.0f);
    EXPECT_EQ(VigilanceAlarm, 1);
    Alsn(10.0f, 0, 1);
    EXPECT_EQ(VigilanceAlarm, 0);
    EXPECT_EQ(WhistleTimer, 80);
    EXPECT_EQ(VigilanceLate, 0);
    EXPECT_EQ(CallsUntil(
                  400, [&] { Alsn(10.0f); }, [] { return VigilanceAlarm == 1; }),
              400);
    EXPECT_EQ(EpkArmed, 1);
}

// One late acknowledgement re-arms; a second late one, or a late one on red-yellow,
// leaves the EPK released.
TEST_F(SafetyTest, AlsnLateAcknowledgementOnlyOnce) {
    auto runOut = [&] {
        CallsUntil(
            2000, [&] { Alsn(10.0f); }, [] { return EpkArmed == 0; });
    };
    CodeInUse(2, 1);
    EpkArmed = 1;
    Alsn(10.0f, 1);
    runOut();
    ASSERT_EQ(EpkArmed, 0);
    Alsn(10.0f, 1);
    EXPECT_EQ(EpkArmed, 1);
    EXPECT_EQ(VigilanceLate, 1);
    EXPECT_EQ(VigilanceTimer, 399);
    runOut();
    Alsn(10.0f, 1);
    EXPECT_EQ(EpkArmed, 0);

    SetUp();
    CodeInUse(1, 1);
    EpkArmed = 1;
    Alsn(10.0f, 1);
    runOut();
    Alsn(10.0f, 1);
    EXPECT_EQ(EpkArmed, 0);
}

TEST_F(SafetyTest, AlsnImmediateReleaseBySpeed) {
    struct Case {
        int32_t code;
        int16_t white;
        float speed;
        uint8_t stand;
        uint8_t armed;
    } cases[] = {
        {1, 1, 60.0f, 0, 1}, {1, 1, 60.5f, 0, 0}, {0, 0, 20.0f, 0, 1},
        {0, 0, 20.5f, 0, 0}, {0, 1, 80.0f, 0, 1}, // white has no speed check
        {2, 1, 2.9f, 1, 1},  {2, 1, 3.0f, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        CodeInUse(c.code, c.white);
        EpkArmed = 1;
        VigilanceTimer = 100;
        Alsn(c.speed, 0, 0, c.stand);
        EXPECT_EQ(EpkArmed, c.armed) << c.code << " at " << c.speed;
    }
}

// After the stand button the train must not start on red-yellow without moving first.
TEST_F(SafetyTest, AlsnStandButtonThenRedYellowNeedsMotion) {
    CodeInUse(1, 1);
    Alsn(0.0f, 0, 0, 1);
    EXPECT_EQ(EpkArmed, 1);
    EXPECT_EQ(AlsnMoved, 0);
    Alsn(1.0f);
    EXPECT_EQ(EpkArmed, 0);
    Alsn(1.0f, 0, 1);
    EXPECT_EQ(AlsnMoved, 1);
    EXPECT_EQ(EpkArmed, 1);
}

// A unit whose reverser is the stand button, standing ready with the reverser in the
// middle, then moved forward (W) and kept there for 15 s with the vigilance handle
// pressed at once and every 5 s. On red-yellow that alone lets the EPK empty its
// chamber and vent the pipe about 7 s after W; the second button once, or the reverser
// back to the middle, holds it; on yellow the handle holds it.
TEST_F(SafetyTest, AlsnReverserForwardOnRedYellowAtAStand) {
    struct Case {
        const char* name;
        int32_t code;
        int secondButtonAt; // call of one press of the second button, 0 none
        int middleFrom;     // call from which the reverser is back in the middle, 0 never
        bool asksForM;      // the hint 2 s after W
        bool trips;
    } cases[] = {
        {"red-yellow, the handle alone", 1, 0, 0, true, true},
        {"red-yellow, the second button once", 1, 3, 0, false, false},
        {"red-yellow, the reverser back after 3 s", 1, 0, 30, true, false},
        {"yellow, the handle alone", 2, 0, 0, false, false},
    };
    LangStrings[158] = "vigilance";
    for (const Case& c : cases) {
        SetUp();
        CodeInUse(c.code, 1);
        EpkChamber = reservoir.Pressure;
        Alsn(0.0f, 0, 0, 1); // the reverser in the middle: the stand button
        ASSERT_EQ(EpkArmed, 1) << c.name;
        int trippedAt = 0;
        for (int call = 1; call <= 150; ++call) {
            const uint8_t stand = c.middleFrom != 0 && call >= c.middleFrom ? 1 : 2;
            Alsn(0.0f, call % 50 == 1, call == c.secondButtonAt, stand);
            if (call == 20) {
                HintText = "unit";
                AlsnStandStillAdvice(stand);
                EXPECT_EQ(HintText, c.asksForM ? "vigilance M" : "unit") << c.name;
            }
            if (trippedAt == 0 && pipe.Pressure < 5.0f) trippedAt = call;
        }
        if (c.trips) {
            EXPECT_GE(trippedAt, 65) << c.name;
            EXPECT_LE(trippedAt, 75) << c.name;
            EXPECT_EQ(EpkArmed, 0) << c.name;
            HintText = "unit";
            AlsnStandStillAdvice(2); // emptied: the trip's own advice stands
            EXPECT_EQ(HintText, "unit") << c.name;
        } else {
            EXPECT_EQ(trippedAt, 0) << c.name;
            EXPECT_EQ(EpkArmed, 1) << c.name;
            EXPECT_GT(EpkChamber, 8.0) << c.name;
        }
    }
    LangStrings[158].clear();
}

TEST_F(SafetyTest, AlsnBothButtonsOnRedGiveWhite) {
    CodeInUse(0, 0);
    Alsn(0.0f);
    ASSERT_EQ(CabSignalLight, 2);
    Alsn(0.0f, 1, 1);
    EXPECT_EQ(AlsnWhiteLight, 1);
    Alsn(0.0f);
    EXPECT_EQ(CabSignalLight, 1);
}

TEST_F(SafetyTest, AlsnWithoutPowerOrEpkCircuit) {
    CodeInUse(3, 1);
    EpkArmed = 1;
    VigilanceAlarm = 1;
    WhistleTimer = 5;
    Alsn(10.0f, 0, 0, 0, 0);
    EXPECT_EQ(EpkArmed, 0);
    EXPECT_EQ(VigilanceAlarm, 0);
    EXPECT_EQ(WhistleTimer, 80);
    EXPECT_EQ(CabSignalLight, 0);
    // Switched on but the EPK circuit dead: neither held nor shown.
    Alsn(10.0f, 1, 0, 0, 1, 0);
    EXPECT_EQ(EpkArmed, 0);
    EXPECT_EQ(CabSignalLight, 0);
}

// Released with the chamber cock open the chamber loses a net 0.11 a call (after the
// first, which starts level with the reservoir: -0.07 - 0.18), so from 9.0 it reaches
// 1.5 on call 67 and the pipe vents from that call.
TEST_F(SafetyTest, EpkChamberFallsThenVentsThePipe) {
    EpkChamber = 9.0;
    uint8_t armed = 0;
    for (int call = 1; call <= 66; ++call) {
        EpkStep(1, armed, pipe, reservoir, 1, 1);
        ASSERT_EQ(pipe.Pressure, 5.0f) << call;
    }
    EXPECT_NEAR(EpkChamber, 1.6, 1e-9);
    EXPECT_EQ(SoundSlotState[kSlotEpkWhistle], 1.0f);
    EpkStep(1, armed, pipe, reservoir, 1, 1);
    EXPECT_LT(pipe.Pressure, 5.0f);
    EXPECT_NEAR(EpkExhaustGain, pipe.Pressure / 5.0, 1e-6);
    for (int call = 0; call < 200; ++call) EpkStep(1, armed, pipe, reservoir, 1, 1);
    EXPECT_LE(pipe.Pressure, 2.0f); // the valve stops venting at 2.0
    EXPECT_GT(pipe.Pressure, 1.0f);
    EXPECT_EQ(EpkExhaustGain, 0.0f);
    // An empty chamber cannot be held.
    armed = 1;
    EpkStep(1, armed, pipe, reservoir, 1, 1);
    EXPECT_EQ(armed, 0);
}

TEST_F(SafetyTest, EpkReArmedRechargesAndVentCockClosedKeepsThePipe) {
    EpkChamber = 9.0;
    uint8_t armed = 0;
    for (int call = 0; call < 20; ++call) EpkStep(1, armed, pipe, reservoir, 1, 1);
    const double low = EpkChamber;
    armed = 1;
    EpkStep(1, armed, pipe, reservoir, 1, 1);
    EXPECT_NEAR(EpkChamber, low + 0.07, 1e-9);
    EXPECT_EQ(SoundSlotState[kSlotEpkWhistle], 0.0f);

    // Chamber cock closed: a net 0.18 a call; vent cock closed: the pipe keeps its air.
    EpkChamber = 2.0;
    armed = 0;
    for (int call = 0; call < 30; ++call) EpkStep(1, armed, pipe, reservoir, 0, 0);
    EXPECT_EQ(pipe.Pressure, 5.0f);
    EXPECT_LE(EpkChamber, 0.0);
}

TEST_F(SafetyTest, EpkEventReleasesWhateverTheLogicSays) {
    SetEventState(20, 1);
    uint8_t armed = 1;
    EpkStep(1, armed, pipe, reservoir, 1, 1);
    EXPECT_EQ(armed, 0);
    EXPECT_EQ(SoundSlotState[kSlotEpkWhistle], 1.0f);
}

TEST_F(SafetyTest, KonDrainsTheChamberAfterTwelveSeconds) {
    KonStep(0, 1, 0.0f, 0.0f); // standing: the check starts afresh
    EXPECT_EQ(KonTimer, 120);
    const int trip = CallsUntil(
        200, [] { KonStep(0, 1, 0.2f, 10.0f); }, [] { return EpkChamber < 8.0; });
    EXPECT_EQ(trip, 120);
    EXPECT_EQ(KlubMessage, "Срыв КОН");
    KonStep(0, 1, 0.2f, 10.0f);
    EXPECT_NEAR(EpkChamber, 6.0, 1e-9);

    struct Case {
        const char* name;
        uint8_t ack;
        float pressure, speed;
    } holds[] = {
        {"acknowledged", 1, 0.2f, 10.0f}, {"braked", 0, 0.7f, 10.0f}, {"standing", 0, 0.2f, 2.0f}};
    for (const Case& c : holds) {
        KonTimer = 3;
        KonStep(c.ack, 1, c.pressure, c.speed);
        EXPECT_EQ(KonTimer, 120) << c.name;
    }
    KonTimer = 0;
    const double chamber = EpkChamber;
    KonStep(0, 0, 0.2f, 10.0f);
    EXPECT_EQ(EpkChamber, chamber);
}

// The VL82's variant: a train rolling off with the controller at zero and no Button2
// releases the EPK until a notch is taken.
TEST_F(SafetyTest, AlsnStep2RollAway) {
    TAirCock open;
    open.State = 1;
    CodeInUse(3, 1);
    EpkArmed = 1;
    VigilanceTimer = 200;
    auto step = [&](float speed, int8_t notch, uint8_t b2 = 0) {
        AlsnStep2(1, 1, 3, speed, notch, 0, b2, VigilanceAlarm, VigilanceLate, CabSignalLight, pipe,
                  reservoir, open, open);
    };
    step(6.0f, 0);
    EXPECT_EQ(VigilanceLate, 1);
    EXPECT_EQ(EpkArmed, 0);
    step(6.0f, 1);
    EXPECT_EQ(VigilanceLate, 2);
    EXPECT_EQ(EpkArmed, 1);
    step(4.0f, 0);
    EXPECT_EQ(VigilanceLate, 0);
    step(6.0f, 0, 1);
    EXPECT_EQ(VigilanceLate, 2);
    EXPECT_EQ(EpkArmed, 1);
}

// Its vigilance runs only while code 0 or 1 is received above 5 km/h, and on yellow
// above 50 km/h once more per call.
TEST_F(SafetyTest, AlsnStep2VigilanceCounts) {
    TAirCock open;
    open.State = 1;
    struct Case {
        int32_t code;
        float speed;
        int alarm;
    } cases[] = {{1, 10.0f, 200}, {0, 10.0f, 200}, {2, 60.0f, 200}, {2, 40.0f, 1001}};
    for (const Case& c : cases) {
        SetUp();
        CodeInUse(c.code, 1);
        auto step = [&](uint8_t b1) {
            AlsnStep2(1, 1, static_cast<int8_t>(c.code), c.speed, 1, b1, 0, VigilanceAlarm,
                      VigilanceLate, CabSignalLight, pipe, reservoir, open, open);
        };
        step(1);
        EXPECT_EQ(CallsUntil(
                      1000, [&] { step(0); }, [] { return VigilanceAlarm == 1; }),
                  c.alarm)
            << c.code << " at " << c.speed;
    }
}

} // namespace
