// The shared cab devices: their angles, lights and samples, and what they ask of the
// engine (recorded), including the KLUB display drawn through the engine's 3-D text.
#include <algorithm>
#include <cmath>

#include "base/run_values.h"
#include "base/settings.h"
#include "base/unit_facts.h"
#include "engine_recorder.h"
#include "equipment/cab_devices.h"
#include "equipment/pneumatic.h"
#include "safety_fixture.h"

namespace {

using recorder::Calls;
using recorder::Count;
using recorder::CountPrefix;

class CabDevicesTest : public SafetyTest {
protected:
    void SetUp() override {
        SafetyTest::SetUp();
        ResetCabDevices();
        ResetPneumatics();
        // Model n is engine id n, texture n is engine id 100 + n.
        CommonModels.assign(50, 0);
        CommonTextures.assign(50, 0);
        for (uint16_t i = 1; i < 50; ++i) {
            CommonModels[i] = i;
            CommonTextures[i] = static_cast<uint16_t>(100 + i);
        }
        ProcessTicksPerSecond = 40.0;
        SpeedometerWearFactor = 1;
        WheelsetCount = 1;
    }
    recorder::TEngineRecorder engine;
};

// Each drawer runs alone on a cleared log; it must record something and leave every block it
// opened closed, which Balanced checks.
TEST_F(CabDevicesTest, EveryDrawerClosesWhatItOpens) {
    struct Case {
        const char* name;
        void (*draw)();
    } cases[] = {
        {"wheelset", [] { DrawWheelset(1, 0, 0, 0, 0); }},
        {"wheelset 2", [] { DrawWheelset2(0, 0, 0, 0, 0); }},
        {"pantograph", [] { DrawPantograph(0, 0, 0, 0, 1.0f, 1); }},
        {"pantograph 2", [] { DrawPantograph2(0, 0, 0, 0, 1.0f, 1); }},
        {"pantograph 3", [] { DrawPantograph3(0, 0, 0, 0, 1.0f, 1); }},
        {"367", [] { DrawValve367(1, 0, 0, 0, 0, 1); }},
        {"EPK", [] { DrawEpk(1, 1, 0, 0, 0, 0, 0, 1); }},
        {"395", [] { DrawBrakeValve395(1, 0, 0, 0, 0, 0, 2.0f, 1); }},
        {"254", [] { DrawAuxBrakeValve(254, 1, 0, 0, 0, 0, -1.0f, 1); }},
        {"KLUB body", [] { DrawKlubBody(0, 0, 0, 0); }},
        {"speedometer", [] { DrawSpeedometer(0, 0, 0, 0, 0, 10, 1); }},
        {"ALSN head", [] { DrawAlsnHead(4, 0, 0, 0, 0, 18, 1.5f); }},
        {"ALSN head 2", [] { DrawAlsnHead2(6, 0, 0, 0, 0, 18, 1.5f); }},
        {"vigilance handle", [] { DrawRb(1, 0, 0, 0, 90, 0, 1); }},
        {"KLUB display", [] { KlubProcess(1, 1, 1, 0, 0, 0, 90, 9.0f); }},
    };
    for (const Case& c : cases) {
        Calls.clear();
        c.draw();
        EXPECT_FALSE(Calls.empty()) << c.name;
        EXPECT_TRUE(recorder::Balanced()) << c.name;
    }
}

// A failed drive shows 0; the needle moves by 15/40 of the gap per call.
TEST_F(CabDevicesTest, SpeedometerSamplesJittersAndFollows) {
    // With wear factor 5 the sample stays at 60 at every clock here, while the target moves among
    // 65, 55 and 60 with the clock value.
    SpeedometerWearFactor = 5;
    Wheelsets[1].WheelSpeedKmh = -62.0f;
    struct Case {
        double clock;
        float target;
    } cases[] = {{36000.0, 65.0f}, {36000.1, 55.0f}, {36000.7, 55.0f}, {36000.8, 60.0f},
                 {36001.0, 65.0f}, {36008.3, 55.0f}, {36004.3, 60.0f}};
    for (const Case& c : cases) {
        ClockSeconds = c.clock;
        SpeedometerStep();
        EXPECT_EQ(SpeedoSample, 60.0f) << c.clock;
        EXPECT_EQ(SpeedoTarget, c.target) << c.clock;
    }
    // The sample is taken once every 61 calls.
    ResetCabDevices();
    SpeedometerStep();
    Wheelsets[1].WheelSpeedKmh = 90.0f;
    for (int call = 1; call <= 60; ++call) {
        SpeedometerStep();
        ASSERT_EQ(SpeedoSample, 60.0f) << call;
    }
    SpeedometerStep();
    EXPECT_EQ(SpeedoSample, 90.0f);
    // Needle 40 and sample 80: one call moves it by 40 × 15 / 40 = 15, to 55.
    SpeedoNeedle = 40.0;
    SpeedoTimer = 5;
    SpeedoSample = 80.0f;
    ClockSeconds = 36004.3;
    SpeedometerStep();
    EXPECT_DOUBLE_EQ(SpeedoNeedle, 40.0 + 40.0 * 15.0 / 40.0);
}

TEST_F(CabDevicesTest, SpeedometerFailedDriveAndStandstill) {
    Wheelsets[1].WheelSpeedKmh = 70.0f;
    Odometer = 123.0;
    // With event 53 set the 200 draws bring the needle from 70 to 0, and each draw records two
    // turns of 0, 400 in all.
    SetEventState(53, 1);
    SpeedoNeedle = 70.0;
    for (int call = 0; call < 200; ++call) DrawSpeedometer(0, 0, 0, 0, 5, 10, 1);
    EXPECT_LT(SpeedoNeedle, 1e-6);
    EXPECT_EQ(Count("RotZ 0"), 400); // both drive shafts stand

    // At standstill the needle stays exactly 0 on every step, whatever the clock.
    SetEventState(53, 0);
    ResetCabDevices();
    Wheelsets[1].WheelSpeedKmh = 0.0f;
    for (int call = 0; call < 200; ++call) {
        ClockSeconds = 36000.0 + call * 0.1;
        SpeedometerStep();
        ASSERT_EQ(SpeedoNeedle, 0.0) << call;
    }
}

TEST_F(CabDevicesTest, SpeedometerPens) {
    AddLocoSection(2, 0, 0, 0, 0, 0);
    LocoSections[0].BrakeUnit.BrakePipe.Pressure = 4.0f;
    ClockMinute = 45;
    CabSignalLight = 4;
    EpkArmed = 1;
    SpeedoNeedle = 0.0;
    // With these section, clock, cab-light and EPK values, each listed pen position is drawn
    // exactly once.
    DrawSpeedometer(1, 0, 0, 0, 0, 10, 1);
    const std::string pens[] = {"Pos 0.004 0 0.089",  "Pos 0.027 0 0.115", "Pos -0.012 0 0.1425",
                                "Pos -0.025 0 0.132", "Pos 0.038 0 0.14",  "Pos 0.02 0 0.149",
                                "Pos 0.023 0 0.157"};
    for (const std::string& pen : pens) EXPECT_EQ(Count(pen), 1) << pen;
    EXPECT_EQ(Count("Model 6 0 1"), 1); // the yellow pen
}

TEST_F(CabDevicesTest, WheelsetTurnsAndShoes) {
    Odometer = 2.0;
    // Wheelset 0 turns by the odometer, 91.67 degrees per unit, and draws released shoes, both in
    // the base colour 0x323232.
    DrawWheelset(0, 0, 0, 0, 0);
    EXPECT_EQ(Count("RotX " + recorder::Num(static_cast<float>(91.67 * 2.0))), 1);
    EXPECT_EQ(CountPrefix("Pos 0 -"), 0); // released
    EXPECT_EQ(Count("Color " + std::to_string(0x323232) + " 255"), 2);

    // A cylinder at 0.5 moves DrawWheelset's shoes to -0.075 and -0.15 and DrawWheelset2's to -0.2
    // and -0.4; ShoeHeat 100 adds 200 to the colour, and a named wheelset turns by its
    // TurnDistance.
    AddAirVolume(7001, 10, 0.5f);
    Wheelsets[1].BrakeCylinder = 7001;
    Wheelsets[1].TurnDistance = 1.0;
    Wheelsets[1].ShoeHeat = 100.0f;
    Calls.clear();
    DrawWheelset(1, 0, 0, 0, 0);
    EXPECT_EQ(Count("RotX 91.67"), 1);
    EXPECT_EQ(Count("Pos 0 -0.075 0"), 1);
    EXPECT_EQ(Count("Pos 0 -0.15 0"), 1);
    EXPECT_EQ(Count("Color " + std::to_string(0x323232 + 200) + " 255"), 2);
    Calls.clear();
    DrawWheelset2(1, 0, 0, 0, 0);
    EXPECT_EQ(Count("Pos 0 -0.2 0"), 1);
    EXPECT_EQ(Count("Pos 0 -0.4 0"), 1);
    // A number that names no wheelset draws released, by the odometer.
    Calls.clear();
    DrawWheelset(42, 0, 0, 0, 0);
    EXPECT_EQ(CountPrefix("Pos 0 -"), 0);
}

TEST_F(CabDevicesTest, ValveCocks) {
    // The 254 at 1.0 has no cock; the 215 draws its cock with texture 48 and has no pull-back
    // turn; the 395 at -1 turns its cock to 270; the EPK draws two cocks at 0 and 90.
    DrawAuxBrakeValve(254, 0, 0, 0, 0, 0, 1.0f, 1);
    EXPECT_EQ(Count("Model 15 0 1"), 0);
    EXPECT_EQ(Count("Pos 0 0 -0.001"), 1);
    EXPECT_EQ(Count("RotZ -45"), 1);
    Calls.clear();
    DrawAuxBrakeValve(215, 1, 0, 0, 0, 0, -1.0f, 1);
    EXPECT_EQ(Count("Model 15 0 1"), 1);
    EXPECT_EQ(Count("Tex 148"), 2);
    EXPECT_EQ(CountPrefix("RotZ 10"), 0); // the pull-back turn is the 254's only
    Calls.clear();
    DrawBrakeValve395(0, -1, 0, 0, 0, 0, 2.0f, 1);
    EXPECT_EQ(Count("Model 15 0 1"), 1);
    EXPECT_EQ(Count("RotY 270"), 1);
    EXPECT_EQ(Count("RotZ -45"), 1); // the handle: -20 - 12.5 x 2
    Calls.clear();
    DrawEpk(0, 1, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(Count("Model 15 0 1"), 2);
    EXPECT_EQ(Count("RotY 0"), 1);
    EXPECT_EQ(Count("RotY 90"), 1);
}

TEST_F(CabDevicesTest, PantographArmsOpenAtRest) {
    // At zero height the arms open to the rest angle given in radians, 3 and 4 degrees here; at or
    // above the span they stand at 90.
    EXPECT_NEAR(PantographArmDegrees(0.0f, 2.97f, 0.05235987755982989), 3.0, 1e-5);
    EXPECT_NEAR(PantographArmDegrees(0.0f, 2.65f, 0.06981317007977318), 4.0, 1e-5);
    EXPECT_NEAR(PantographArmDegrees(2.97f, 2.97f, 0.0), 90.0, 1e-4);
    EXPECT_NEAR(PantographArmDegrees(9.0f, 2.97f, 0.0), 90.0, 1e-4); // held at the span
    // At rest DrawPantograph3 draws models 32 and 33 instead of 30 and 31.
    DrawPantograph3(0, 0, 0, 0, 0.0f, 1);
    EXPECT_EQ(Count("Model 30 0 1") + Count("Model 31 0 1"), 0);
    EXPECT_EQ(Count("Model 32 0 1") + Count("Model 33 0 1"), 2);
    EXPECT_EQ(Count("Pos 0 0 0.515"), 1);
}

TEST_F(CabDevicesTest, CabSignalHeadsAndLeds) {
    DrawAlsnHead(3, 0, 0, 0, 0, 18, 1.5f);
    EXPECT_EQ(Count("Model 12 0 1"), 1);
    EXPECT_EQ(Count("Pos 0 0 0.053"), 1);
    EXPECT_EQ(Count("RotX -18"), 1);
    Calls.clear();
    DrawAlsnHead(0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(CountPrefix("Model 1"), 0);
    Calls.clear();
    DrawAlsnHead2(6, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(Count("Model 10 0 1") + Count("Model 12 0 1"), 2);
    EXPECT_EQ(Count("Model 9 0 0"), 1);

    struct Case {
        int8_t light;
        int32_t first;
    } rows[] = {{1, 17}, {2, 13}, {3, 9}, {4, 5}, {5, 1}, {0, 0}, {7, 0}};
    // Each light starts four rows above the next: light 1 at 17 down to light 5 at 1, while 0 and
    // 7 light none.
    for (const Case& c : rows) EXPECT_EQ(LedFirstRow(c.light), c.first) << int(c.light);
    // Red-yellow lights two yellow and two red rows.
    int yellow = 0, red = 0;
    for (int32_t row = 9; row <= 12; ++row) (LedGlowKind(row) == 2 ? yellow : red) += 1;
    EXPECT_EQ(yellow, 2);
    EXPECT_EQ(red, 2);
    EXPECT_EQ(LedGlowKind(1), 3);
    EXPECT_EQ(LedGlowKind(20), 4);
}

TEST_F(CabDevicesTest, CabSwayByTagAndType) {
    StraightTrack(1, 3, 0);
    PlaceTrain(2, 150.0);
    struct Case {
        const char* tag;
        int32_t type;
        double speed;
        float z, x;
    } cases[] = {
        {"0", 523, 20.0, 20.0f / 1000, 20.0f / 960},  {"-700", 523, 20.0, 20.0f / 600, 20.0f / 480},
        {"", 524, 45.0, 15.0f / 1000, 15.0f / 1080},  {"b", 621, 20.0, 20.0f / 600, 20.0f / 540},
        {"0", 880, 20.0, 20.0f / 1000, 20.0f / 1440}, {"0", 812, 10.0, 10.0f / 1000, 10.0f / 600},
        {"0", 822, 26.0, 26.0f / 1000, 14.0f / 540},
    };
    // Tag and unit type pick the divisors: tag 0 on type 523 at 20 km/h gives 20/1000 and 20/960,
    // tag -700 narrows them to 600 and 480, and type 822 at 26 turns sideways by 14 only.
    for (const Case& c : cases) {
        Tracks[1][2].Tag = c.tag;
        CabLean = 0.0;
        const TCabSwayTurns t =
            CabSwayTurns(FindUnitFacts(static_cast<uint16_t>(c.type))->CabSway, 0.0, c.speed);
        EXPECT_FLOAT_EQ(t.Z, c.z) << c.tag << " " << c.type;
        EXPECT_FLOAT_EQ(t.X, c.x) << c.tag << " " << c.type;
    }
    // The tag -700 leans the cab toward -1 degree on track 1, +1 on track 2.
    Tracks[1][2].Tag = "-700";
    TrainSpeed = 40.0;
    // The lean moves toward its target by 0.41 / TrainSpeed per call, 1 × 0.41 / 40 on the first,
    // and 2000 calls reach it.
    CabLean = 0.0;
    CabSwayTurns(FindUnitFacts(kChs4)->CabSway, 0.0, 20.0);
    EXPECT_DOUBLE_EQ(CabLean, -1.0 * 0.41 / 40.0);
    for (int call = 0; call < 2000; ++call) CabSwayTurns(FindUnitFacts(kChs4)->CabSway, 0.0, 20.0);
    EXPECT_NEAR(CabLean, -1.0, 1e-6);
    Tracks[1][2].Tag = "0";
    for (int call = 0; call < 2000; ++call) CabSwayTurns(FindUnitFacts(kChs4)->CabSway, 0.0, 20.0);
    EXPECT_NEAR(CabLean, 0.0, 1e-6);
    // Through the engine: three turns, no block of its own.
    CabSway(FindUnitFacts(kChs4)->CabSway, 0.0, 20.0);
    EXPECT_EQ(Calls.size(), 3u);
    // A headless frame no one looks at turns nothing, but the lean moves on alike.
    Tracks[1][2].Tag = "-700";
    const double before = CabLean;
    CabSwayTurns(FindUnitFacts(kChs4)->CabSway, 0.0, 20.0);
    const double seenLean = CabLean;
    CabLean = before;
    Calls.clear();
    // A drawing callback returning 0 drops the three turns, yet CabLean ends where the bare
    // CabSwayTurns call left it.
    MorvaneDrawingSeen = [] { return int32_t{0}; };
    CabSway(FindUnitFacts(kChs4)->CabSway, 0.0, 20.0);
    MorvaneDrawingSeen = nullptr;
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(CabLean, seenLean);
    EXPECT_NE(CabLean, before);
}

TEST_F(CabDevicesTest, SceneLights) {
    // With Lighting 0 nothing is set; at night lights 0 and 2 to 6 are each set once and light 7
    // never.
    Lighting = 0;
    SetSceneLights(0xFFFFFF, 1, 2, 3, 0.5f);
    EXPECT_TRUE(Calls.empty());

    Lighting = 1;
    IsNight = 1;
    SetSceneLights(0xFFFFFF, 1, 2, 3, 0.5f);
    EXPECT_EQ(CountPrefix("Light 0 "), 1);
    for (int k = 2; k <= 6; ++k) EXPECT_EQ(CountPrefix("Light " + std::to_string(k) + " "), 1);
    EXPECT_EQ(CountPrefix("Light 7 "), 0);

    Calls.clear();
    IsNight = 0;
    ClockSeconds = 50400.0; // 14:00, the sun at its height
    SetSceneLights(0xFFFFFF, 1, 2, 3, 0.5f);
    EXPECT_EQ(Calls.size(), 4u);
    // The second call must carry the packed colour with 255, 230, 230 from the low byte up, and
    // the value 9000 × 28800 / 25200 before 10.
    const int32_t sun = 255 | (230 << 8) | (230 << 16);
    EXPECT_NE(Calls[1].find(" " + std::to_string(sun) + " "), std::string::npos) << Calls[1];
    EXPECT_NE(Calls[1].find(" " + recorder::Num(9000.0f * 28800.0f / 25200.0f) + " 10"),
              std::string::npos)
        << Calls[1];
    // Azimuth 180 - 14 x 15 = -30 degrees with the cab heading 0.
    EXPECT_NEAR(SunOffsetX, 7.0 * std::cos(-30.0 * 3.14159265358979 / 180.0), 1e-5);
    EXPECT_NEAR(SunOffsetY, -3.5, 1e-5);
}

// The KLUB display through the engine: texts in 3-D, nothing inside the frame when
// switched off.
TEST_F(CabDevicesTest, KlubDisplayDrawnThroughTheEngine) {
    // The frame opens with Begin, the position and the turn; the permitted speed 60 is written as
    // 060 in MainFont, and each Write has its own RotX -90. Switched off, only the frame's four
    // calls remain.
    KlubPermittedSpeed = 60;
    KlubProcess(1, 1, 0, 0.5f, 0.6f, 0.7f, 90.0f, 9.0f);
    EXPECT_EQ(Calls[0], "Begin");
    EXPECT_EQ(Calls[1], "Pos 0.5 0.6 0.7");
    EXPECT_EQ(Calls[2], "RotZ 90");
    EXPECT_EQ(Count("Write " + std::to_string(MainFont) + " 060"), 1);
    EXPECT_EQ(Count("RotX -90"), CountPrefix("Write "));
    Calls.clear();
    KlubProcess(1, 0, 0, 0.5f, 0.6f, 0.7f, 90.0f, 9.0f);
    EXPECT_EQ(Calls.size(), 4u);
}

} // namespace
