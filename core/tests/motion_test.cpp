/*
 * Runs the train motion model in steps of 1/40 s on shared global state. Each Tick computes the
 * locomotive's grade force, then the resistances, then integrates speed and distance, and later
 * steps read what earlier ones set, such as the coupler slack, which comes from the previous
 * tick's acceleration. The cases cover a train held at rest, acceleration from net force over
 * mass, a console speed taken at once, zero masses and an uncoupled stop, plus the smoothing
 * helpers that move at the same rate.
 */
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
#include "core/motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A ChS4 with ten passenger wagons, at rest on the level.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSimState();
        ResetSettings();
        LocomotiveType = kChs4;
        SectionMass = 123;
        SectionLength = 20.0f;
        WagonsAmount = 10;
        TrainMass = 600;
        WagonMass = 60;
        WagonLength = 25.0f;
        CouplerSlackLimit = 1.1f;
        in.SectionCount = 1;
    }
    void Tick() {
        ComputeLocoGradeForce(in);
        ComputeResistances(in);
        IntegrateMotion(in);
    }
    TMotionInputs in;
};

} // namespace

TEST_F(MotionTest, ForcesBelowTheResistancesKeepTheTrainExactlyAtRest) {
    TotalTractiveForce = 9.0; // resistances at rest are about 9.5 kN
    // Forty ticks make one second; a force below the resistances must leave speed, net force and
    // odometer exactly zero, with no creep.
    for (int i = 0; i < 40; ++i) Tick();
    EXPECT_EQ(TrainSpeedMs, 0.0);
    EXPECT_EQ(LocoNetForce, 0.0);
    EXPECT_EQ(Odometer, 0.0);
}

TEST_F(MotionTest, TractionAcceleratesByNetForceOverMass) {
    TotalTractiveForce = 200.0;
    Tick();
    // At rest: loco 1.9 * 123 * 0.0098 = 2.290 kN, wagons 10 * 1.233 * 60 * 0.0098 = 7.252 kN, so
    // a = (200 - 9.542) / 723 ≈ 0.263 m/s²; one tick adds a/40 to speed and a/1600 to distance.
    const double loco = 1.9 * 123 * 0.0098;
    const double r = 8.0 / 15.0 + 0.7;
    const double wagons = 10 * r * 60 * 0.0098;
    EXPECT_NEAR(LocoResistance, loco, 1e-12);
    EXPECT_NEAR(WagonsResistance, wagons, 1e-12);
    const double a = (200.0 - loco - wagons) / (600 + 123);
    EXPECT_NEAR(TrainAcceleration, a, 1e-12);
    EXPECT_NEAR(TrainSpeedMs, a / 40, 1e-15);
    EXPECT_NEAR(TickDistance, a / 1600, 1e-15);
    EXPECT_NEAR(Odometer, TickDistance, 1e-18);
    EXPECT_EQ(CouplerSlack, 0.0f); // the slack follows the previous tick's acceleration
    Tick();
    EXPECT_NEAR(CouplerSlack, a / 10, 1e-7); // the locomotive pulls ahead of its wagons
}

TEST_F(MotionTest, GradeForceOfTwoSections) {
    in.SectionCount = 2;
    in.Pitch1 = 0.01;
    in.Pitch2 = 0.02;
    // The grade force is minus the sum over sections of sin(pitch) * 123 * 9.8, so positive
    // pitches give a negative force.
    ComputeLocoGradeForce(in);
    EXPECT_NEAR(LocoGradeForce, -(std::sin(0.01) + std::sin(0.02)) * 123 * 9.8, 1e-9);
}

TEST_F(MotionTest, ConsoleSpeedReversesAtOnce) {
    // The console speed is taken at once: -50 km/h becomes -50/3.6 m/s, TrainSpeed shows its size,
    // and the request is cleared.
    ConsoleSpeed = -50;
    Tick();
    EXPECT_NEAR(TrainSpeedMs, -13.888888, 1e-5);
    EXPECT_NEAR(TrainSpeed, 50.0, 1e-9);
    EXPECT_EQ(ConsoleSpeed, 0);
}

TEST_F(MotionTest, EmptyTrainAndMasslessWagonsStayFinite) {
    in.SectionCount = 0; // no unit loaded
    WagonsAmount = 0;
    TrainMass = 0;
    TotalTractiveForce = 50.0;
    // With no section and no mass the acceleration comes out 0 rather than a division by zero.
    Tick();
    EXPECT_EQ(TrainAcceleration, 0.0);

    in.SectionCount = 1;
    WagonsAmount = 5;
    WagonMass = 0; // a freight weight of 0
    Freight = 1;
    TrainSpeedMs = 10.0;
    TrainSpeed = 36.0;
    Tick();
    EXPECT_TRUE(std::isfinite(WagonsResistance));
    EXPECT_TRUE(std::isfinite(TrainSpeedMs));

    // Creeping back by exactly the offset of the sign of motion: its sum is 0.
    WagonMass = 60;
    TickDistance = -0.0001;
    TrainSpeedMs = -0.004;
    TrainSpeedAbsMs = 0.004;
    TrainSpeed = 0.0144;
    TotalTractiveForce = 200.0;
    Tick();
    EXPECT_TRUE(std::isfinite(LocoNetForce));
    EXPECT_TRUE(std::isfinite(WagonsNetForce));
    EXPECT_GT(TrainSpeedMs, -0.004);
}

TEST_F(MotionTest, Ed9mMotorCarsAddResistanceAbove30) {
    LocomotiveType = kEd9m;
    WagonsWithCondition = 2;
    TrainSpeed = 60.0;
    ComputeResistances(in);
    // At 60 km/h the base is 25.88 / 15 + 0.7; two conditioned wagons give q = 4/11, which adds q
    // * 136 / 900 per wagon.
    const double base = (0.0023 * 3600 + 0.16 * 60 + 8.0) / 15.0 + 0.7;
    const double q = 2.0 * 2 / 11.0;
    EXPECT_NEAR(WagonsResistance, 10 * (base + q * 136 / (60.0 * 60 / 4)) * 60 * 0.0098, 1e-9);
}

TEST_F(MotionTest, UncoupledLocomotiveStopsAtItsWagons) {
    WagonsCoupled = 0;
    TrainSpeedMs = -1.0;
    TickDistance = -0.025;
    in.SectionToWagonGap = 22.0; // below (20 + 25) / 2
    // Moving back with a gap of 22, under half of 20 + 25, the locomotive stops: its speed is set
    // to exactly 0.
    Tick();
    EXPECT_EQ(TrainSpeedMs, 0.0);
}

TEST(Smoothing, FollowsAtItsRateAndNeverOvershoots) {
    double v = 0.0;
    // Each call moves rate/40 of the remaining way: 10 * 4/40 = 1, and 80 * 4/40 = 8 degrees for
    // the heading below; a step that reaches past the target takes the target.
    SmoothToward(v, 10.0, 4.0);
    EXPECT_DOUBLE_EQ(v, 1.0);
    double fast = 0.0;
    SmoothToward(fast, 10.0, 100.0); // a step of 25: farther than before, takes the target
    EXPECT_DOUBLE_EQ(fast, 10.0);
    float f = 5.0f;
    SmoothToward(f, 5.0, 3.0);
    EXPECT_FLOAT_EQ(f, 5.0f);

    double heading = 10.0;
    SmoothHeading(heading, 350.0, 1.0); // more than half a turn: jumps
    EXPECT_DOUBLE_EQ(heading, 350.0);
    heading = 0.0;
    SmoothHeading(heading, 80.0, 4.0);
    EXPECT_DOUBLE_EQ(heading, 8.0);
}
