// The driver's brake valve 395 and the locomotive brake valve 254.
#include <gtest/gtest.h>

#include <vector>

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sound_slots.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic_hooks.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"

namespace {

// Builds a standalone volume, so the valve steps run on locals instead of registered volumes.
TAirVolume Vol(float litres, float pressure) {
    TAirVolume v;
    v.Volume = litres;
    v.Pressure = pressure;
    return v;
}

struct SoundCall {
    int32_t index;
    double gain;
};
// Each call the valve makes to AirBrakeValveSound, with its index and gain, so tests can check
// whether a call was made at all.
std::vector<SoundCall> gValveSounds;
void RecordValveSound(int32_t index, double gain) {
    gValveSounds.push_back({index, gain});
}

// A locomotive's valve volumes: main reservoir 1000 l, equalising reservoir 20 l,
// brake pipe 15 l.
class Valve395Test : public ::testing::Test {
protected:
    TAirVolume mr = Vol(1000, 9.0f);
    TAirVolume ur = Vol(20, 5.0f);
    TAirVolume pipe = Vol(15, 5.0f);
    // 9 is a value no position writes, so any change shows the valve set the EPT command.
    uint8_t ept = 9;

    void SetUp() override {
        ResetBrakeValves();
        ResetTrainBrake();
        ResetVehicleRegistries();
        ResetInstructorEvents();
        ResetSoundSlots();
        ResetPneumaticHooks();
        ChargingPressure = 5.0f;
        gValveSounds.clear();
        // The recorder goes in after ResetPneumaticHooks; in the other order the reset would clear
        // it.
        AirBrakeValveSound = RecordValveSound;
    }
    void TearDown() override {
        ResetPneumaticHooks();
        ResetInstructorEvents();
    }
    // Cut-in and feed default to 1, the normal working state.
    void Step(uint8_t mode, uint8_t cutIn = 1, uint8_t feed = 1) {
        BrakeValve395Step(mode, cutIn, feed, ept, pipe, mr, ur);
    }
};

TEST(DriverValveModeTest, PositionsToModes) {
    const int32_t positions[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7};
    // Positions 0 to 3 map to modes 1 to 4, position 4 to 50, and 5 and 6 to themselves. -1 and 7
    // fall outside the handle and give 0.
    const uint8_t modes[] = {0, 1, 2, 3, 4, 50, 5, 6, 0};
    for (size_t i = 0; i < std::size(positions); ++i) {
        EXPECT_EQ(DriverValveModeOf(positions[i]), modes[i]) << positions[i];
    }
}

TEST_F(Valve395Test, EptCommandByPosition) {
    const struct {
        uint8_t mode;
        uint8_t command;
    } cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {50, 2}, {5, 2}, {6, 2}};
    for (const auto& c : cases) {
        ept = 9;
        Step(c.mode);
        EXPECT_EQ(ept, c.command) << int(c.mode);
        ept = 9;
        Step(c.mode, 0, 0); // cut out and unfed, the handle still commands the EPT
        EXPECT_EQ(ept, c.command) << int(c.mode);
    }
    ept = 9;
    Step(7);
    EXPECT_EQ(ept, 9); // an unknown code leaves the command alone
}

TEST_F(Valve395Test, RunningPositionChargesReservoirFastThenSlowly) {
    ur.Pressure = 4.5f;
    pipe.Pressure = 4.0f;
    Step(kValveModeRunning);
    EXPECT_NEAR(ur.Pressure, 4.5233744, 2e-6); // through 2.13, less the small leak
    ur.Pressure = 4.95f;
    mr.Pressure = 9.0f;
    Step(kValveModeRunning);
    EXPECT_NEAR(ur.Pressure, 4.9547295, 2e-6); // within 0.1 of charging: through 1.0
    EXPECT_GT(pipe.Pressure, 4.0f);
    EXPECT_EQ(Valve395Relay.FeedActive, 1);
}

TEST_F(Valve395Test, RunningPositionOverdrivesThePipeWhileReservoirIsShort) {
    // The reservoir 0.5 short drives the pipe toward 5.5: a pipe at 5.4 still fills.
    ur.Pressure = 4.5f;
    pipe.Pressure = 5.4f;
    Step(kValveModeRunning);
    EXPECT_GT(pipe.Pressure, 5.4f);
    // A charged reservoir holds the pipe at 5.0: the same pipe exhausts.
    ur.Pressure = 5.0f;
    pipe.Pressure = 5.4f;
    Step(kValveModeRunning);
    EXPECT_LT(pipe.Pressure, 5.4f);
    EXPECT_EQ(Valve395Relay.ExhaustActive, 1);
}

// Relay.Rate is read after one step from a pipe 0.2 above the target.
TEST_F(Valve395Test, RunningPositionWithLowMainReservoirTargetsItPlusShortfall) {
    mr.Pressure = 4.0f;
    ur.Pressure = 4.0f;
    pipe.Pressure = 5.2f;
    Step(kValveModeRunning);
    // Target 4.0 + 1.0: 0.2 above it the exhaust rate is 5 x 0.2 / 0.4.
    EXPECT_NEAR(Valve395Relay.Rate, 2.5, 1e-4);
}

TEST_F(Valve395Test, LapWithoutFeedLetsReservoirFollowALeakingPipe) {
    ur.Pressure = 5.0f;
    pipe.Pressure = 4.5f;
    Step(kValveModeLap);
    EXPECT_NEAR(ur.Pressure, 4.9722872, 2e-6); // more than 0.2 above: through 4
    ur.Pressure = 5.0f;
    pipe.Pressure = 4.9f;
    Step(kValveModeLap);
    EXPECT_NEAR(ur.Pressure, 4.9982572, 2e-6); // closer: through 1.5
}

TEST_F(Valve395Test, LapPositionsUnderAPipeLeak) {
    // III: the pipe is not refilled, the reservoir goes down with it.
    for (int i = 0; i < 600; ++i) {
        // Each step takes air out of the pipe first, so the valve must answer a falling pipe.
        PneumaticVent(pipe, 1.0);
        Step(kValveModeLap);
    }
    EXPECT_LT(ur.Pressure, 4.9f);
    EXPECT_NEAR(ur.Pressure, pipe.Pressure, 0.05);
    // IV: the relay holds the pipe at the reservoir.
    ur.Pressure = 5.0f;
    pipe.Pressure = 5.0f;
    for (int i = 0; i < 600; ++i) {
        PneumaticVent(pipe, 1.0);
        Step(kValveModeLapFeed);
    }
    EXPECT_EQ(ur.Pressure, 5.0f);
    EXPECT_NEAR(pipe.Pressure, 5.0, 0.06);
}

TEST_F(Valve395Test, BrakingPositionsVentTheReservoir) {
    const struct {
        uint8_t mode;
        double ur;
    } cases[] = {{kValveModeSlow, 4.9969191},
                 {kValveModeService, 4.9710255},
                 {kValveModeEmergency, 4.9123644}};
    for (const auto& c : cases) {
        // Both cut-in values must give the same reservoir figure, so venting the equalising
        // reservoir does not depend on the cut-in cock.
        for (uint8_t cut : {0, 1}) {
            ur.Pressure = 5.0f;
            Step(c.mode, cut);
            EXPECT_NEAR(ur.Pressure, c.ur, 2e-6) << int(c.mode) << " cut " << int(cut);
        }
    }
}

TEST_F(Valve395Test, EmergencyCutOutLeavesThePipe) {
    Step(kValveModeEmergency, 0);
    EXPECT_EQ(pipe.Pressure, 5.0f);
    EXPECT_EQ(ept, 2);
    Step(kValveModeEmergency, 1);
    EXPECT_LT(pipe.Pressure, 4.5f);
    // Once cut in, the relay rate is 4 times the pipe pressure plus 1.
    EXPECT_NEAR(Valve395Relay.Rate, pipe.Pressure * 4.0 + 1.0, 1e-5);
}

TEST_F(Valve395Test, ServiceRelayFollowsTheReservoirOnlyWhenCutIn) {
    ur.Pressure = 4.0f;
    Step(kValveModeService, 0);
    EXPECT_EQ(pipe.Pressure, 5.0f);
    Step(kValveModeService, 1);
    EXPECT_LT(pipe.Pressure, 5.0f);
    EXPECT_EQ(Valve395Relay.ExhaustActive, 1);
}

TEST_F(Valve395Test, ReleasePositionFeedsThePipeFromMainReservoir) {
    pipe.Pressure = 3.0f;
    Step(kValveModeRelease);
    EXPECT_GT(pipe.Pressure, 3.5f);
    // Index 0 carries the main reservoir pressure over 9.0 as gain, which is 1.0 at 9.0.
    ASSERT_EQ(gValveSounds.size(), 1u);
    EXPECT_EQ(gValveSounds[0].index, 0);
    EXPECT_NEAR(gValveSounds[0].gain, mr.Pressure / 9.0, 1e-6);

    // Unfed: no pipe flow and the previous position sound is kept (no call).
    gValveSounds.clear();
    pipe.Pressure = 3.0f;
    Step(kValveModeRelease, 1, 0);
    EXPECT_EQ(pipe.Pressure, 3.0f);
    EXPECT_TRUE(gValveSounds.empty());
}

TEST_F(Valve395Test, OverchargeEvents) {
    // Registering the instructor events comes first, so SetEventState has events 25 and 74 to set.
    RegisterInstructorEvents();
    ur.Pressure = 5.0f;
    // Event 25 acts in I and II only.
    SetEventState(25, 1);
    Step(kValveModeLapFeed);
    EXPECT_EQ(ur.Pressure, 5.0f);
    Step(kValveModeRunning);
    EXPECT_GT(ur.Pressure, 5.0f);
    SetEventState(25, 0);

    // Event 74 acts in every position until VI switches it off.
    ur.Pressure = 5.0f;
    SetEventState(74, 1);
    Step(kValveModeLapFeed);
    EXPECT_GT(ur.Pressure, 5.0f);
    const float before = ur.Pressure;
    Step(kValveModeEmergency);
    EXPECT_EQ(EventState(74), 0);
    EXPECT_LT(ur.Pressure, before);
}

TEST_F(Valve395Test, FeedAndExhaustSoundsFollowRelay) {
    std::vector<std::pair<int32_t, double>> gains;
    // A lambda with no captures can still reach a static local, so gains is passed to it through
    // this pointer.
    static std::vector<std::pair<int32_t, double>>* sink;
    sink = &gains;
    SoundBackend.SetGain = [](int32_t slot, double g) { sink->push_back({slot, g}); };
    ur.Pressure = 4.0f;
    Step(kValveModeService); // the pipe, 1.0 above the reservoir, exhausts at rate 5
    // The default backend is restored before the checks, so a failed check cannot leave SetGain
    // writing through a pointer to a finished local.
    SoundBackend = TSoundBackend{};
    double feed = -1, exhaust = -1;
    for (const auto& [slot, g] : gains) {
        if (slot == 15) feed = g;
        if (slot == 16) exhaust = g;
    }
    EXPECT_NEAR(feed, 0.0, 1e-9);
    // Slot 15 is feed and slot 16 is exhaust: with rate 5 the exhaust gain is (5.0 - 0.5) / 7.0,
    // about 0.643, and feed is 0.
    EXPECT_NEAR(exhaust, (5.0 - 0.5) / 7.0, 1e-6);
}

// A row gives the valve type, the cut-in and feed cock states, the handle target and the starting
// cylinder pressure, with the expected cylinder and LocoValveDemand after one step.
struct Valve254Case {
    const char* name;
    int16_t type;
    int32_t cutIn, feed;
    float target, cylinder;
    double expectedCylinder, expectedDemand;
};

TEST(Valve254Test, FillReleaseAndDemand) {
    const Valve254Case cases[] = {
        {"inside the 0.2 band nothing moves", 254, 1, 1, 3.0f, 2.85f, 2.85, 0.15},
        {"fills through target + 1", 254, 1, 1, 3.0f, 1.0f, 1.2217025, 3.0 - 1.2217025},
        {"unfed does not fill", 254, 1, 0, 3.0f, 1.0f, 1.0, 2.0},
        {"releases through 6 - target", 254, 1, 1, 1.0f, 3.0f, 2.7878680, 1.0 - 2.7878680},
        {"release position of the 254: 6", 254, 1, 1, -1.0f, 3.0f, 2.6945299, -1.2 * 2.6945299},
        {"release position of the 215: 7", 215, 1, 1, -1.0f, 3.0f, 2.5842212, -1.2 * 2.5842212},
        {"cut out", 254, 0, 1, 3.0f, 1.0f, 1.0, 0.0},
        {"a cut-in value other than 1 is out", 254, 2, 1, 0.0f, 3.0f, 3.0, 0.0},
    };
    for (const Valve254Case& c : cases) {
        TAirVolume mr = Vol(1000, 9.0f);
        TAirVolume tc = Vol(10, c.cylinder);
        // The demand is preset to 99 so each row shows the step writes it. Cut in, it is target
        // minus cylinder, or -1.2 times the cylinder at target -1; cut out it is 0.
        LocoValveDemand = 99.0f;
        BrakeValve254Step(c.type, c.cutIn, c.feed, c.target, mr, tc);
        EXPECT_NEAR(tc.Pressure, c.expectedCylinder, 2e-6) << c.name;
        EXPECT_NEAR(LocoValveDemand, c.expectedDemand, 2e-6) << c.name;
    }
}

TEST(Valve254Test, CylinderSettlesWithinTheBand) {
    TAirVolume mr = Vol(1000, 9.0f);
    TAirVolume tc = Vol(10, 0.0f);
    // 200 steps fill from empty into the 0.2 band under 3.0. Another 200 at target -1 empty the
    // cylinder below 0.01.
    for (int i = 0; i < 200; ++i) BrakeValve254Step(254, 1, 1, 3.0f, mr, tc);
    EXPECT_GE(tc.Pressure, 2.8f);
    EXPECT_LE(tc.Pressure, 3.0f);
    for (int i = 0; i < 200; ++i) BrakeValve254Step(254, 1, 1, -1.0f, mr, tc);
    EXPECT_LT(tc.Pressure, 0.01f);
}

} // namespace
