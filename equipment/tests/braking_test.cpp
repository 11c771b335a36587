// Braking forces: the axle's friction brake and shoe heat, the electric brakes, the
// wagons' brake force with its composite-shoe ramp and skid, adhesion and the 2ES5K's
// electric brake limit.
#include <gtest/gtest.h>

#include "equipment/tests/dynamics_test_setup.h"

#include <cmath>

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/adhesion.h"
#include "equipment/braking.h"
#include "equipment/circuit.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"

namespace {

// Id of the air volume used as the brake cylinder; each wheelset built here names it, and Brake
// writes its pressure through it.
constexpr int32_t kCylinder = 9111;

class BrakingTest : public ::testing::Test {
protected:
    // The single wheelset lands at index 1 of Wheelsets, which Axle reads. The cylinder volume
    // outlives the registry resets inside single tests, since only TearDown clears the pneumatics.
    void SetUp() override {
        ResetDynamicsWorld();
        AddAirVolume(kCylinder, 30, 0.0f);
        AddLocoSection(2, 0, 0, 1, 0, 0);
        AddBogie(0, 0, 3, 1, "", 1, 1000, 0);
        AddWheelset(0, 0, 202, 600, 0, 0, kCylinder, 1, "", 1);
    }
    void TearDown() override {
        ResetInstructorEvents();
        ResetVehicleRegistries();
        ResetPneumatics();
    }
    TWheelset& Axle() { return Wheelsets[1]; }
    // One brake step of wheelset 1 at `kmh` with its cylinder at `pressure`.
    float Brake(float pressure, float kmh, double shoeFactor) {
        FindAirVolume(kCylinder)->Pressure = pressure;
        Axle().WheelSpeedKmh = kmh;
        WheelsetBrakeStep(1, Axle(), shoeFactor);
        return Axle().BrakeForce;
    }
};

struct TFrictionCase {
    const char* Name;
    float Pressure, Kmh;
    double ShoeFactor;
    bool Hand;
    double Expected;
};

TEST_F(BrakingTest, FrictionBrakeOfAnAxle) {
    // At rest the force is 2.7 × pressure / 4 × shoe factor: 2.7 × 4 / 4 × 12 = 32.4. At 100 km/h
    // it is a third of that, whichever way the wheel turns. 0.1 gives nothing while 0.2 gives
    // 1.35; the float 0.15f lies just above 0.15 and so brakes. A hand brake adds 5 with or
    // without air.
    const TFrictionCase cases[] = {
        {"4.0 at rest", 4.0f, 0, 12, false, 32.4},
        {"4.0 at 100 km/h", 4.0f, 100, 12, false, 10.8},
        {"4.0 at 100 km/h backward", 4.0f, -100, 12, false, 10.8},
        {"4.0 at rest, shoe factor 10", 4.0f, 0, 10, false, 27.0},
        {"0.1 does not brake", 0.1f, 0, 12, false, 0},
        {"0.2 brakes", 0.2f, 0, 10, false, 1.35},
        {"a stored 0.15 is above 0.15", 0.15f, 0, 10, false, 2.7 * 0.15 / 4 * 10},
        {"hand brake with an empty cylinder", 0.0f, 0, 12, true, 5},
        {"hand brake and 4.0", 4.0f, 0, 12, true, 37.4},
    };
    // Rebuilding the registries for each row keeps a hand brake from one row out of the next.
    for (const TFrictionCase& c : cases) {
        ResetVehicleRegistries();
        AddLocoSection(2, 0, 0, 1, 0, 0);
        AddBogie(0, 0, 3, 1, "", 1, 1000, 0);
        AddWheelset(0, 0, 202, 600, 0, 0, kCylinder, 1, "", 1);
        if (c.Hand) AddHandbrake(1, 1, 0, 0, 1, 1);
        EXPECT_NEAR(Brake(c.Pressure, c.Kmh, c.ShoeFactor), c.Expected, 1e-4) << c.Name;
    }
}

TEST_F(BrakingTest, ShoesHeatWhileBrakingAtSpeedAndSmokeWhenHot) {
    // Starting just under 100, one braked step at 50 km/h adds 0.025 and crosses 100, which counts
    // one smoke source; the next braked step above 100 counts another.
    Axle().ShoeHeat = 99.99f;
    Brake(4.0f, 50, 12);
    EXPECT_NEAR(Axle().ShoeHeat, 100.015f, 1e-4);
    EXPECT_EQ(SmokeSources, 1);
    Brake(4.0f, 50, 12); // above 100 it grows no more
    EXPECT_NEAR(Axle().ShoeHeat, 100.015f, 1e-4);
    EXPECT_EQ(SmokeSources, 2);
    Brake(4.0f, 5, 12); // braked at a crawl: cools
    EXPECT_NEAR(Axle().ShoeHeat, 99.99f, 1e-4);
    // Released, the heat falls by 0.025 per step: 0.01 drops to -0.015 on the first step and then
    // stays, and no smoke is counted.
    Axle().ShoeHeat = 0.01f;
    Brake(0.0f, 50, 12); // released: cools until it is at or below 0
    Brake(0.0f, 50, 12);
    EXPECT_NEAR(Axle().ShoeHeat, -0.015f, 1e-4);
    Brake(0.0f, 50, 12);
    EXPECT_NEAR(Axle().ShoeHeat, -0.015f, 1e-4);
    EXPECT_EQ(SmokeSources, 2);
}

// Nodes 3591 and 3592 are the excitation supplies these brakes check; the ChS8 force per wheelset
// is an eighth of 4.6 × speed × setting, or of the capped value past 280.
TEST_F(BrakingTest, RheostaticBrakesOfTheChs8AndChs4t) {
    AddCircuitNode(3591, 3591, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(3592, 3592, 0, 1, 0, 0, 0, 0);
    CircuitNodeById(3591).Plus = 1;
    CircuitNodeById(3592).Plus = 1;
    // Each call rewrites current: 4.3 × 240 = 1032 after wheelset 1 at 80 km/h, 1200 after
    // wheelset 2, and 4.3 × 92 after wheelset 3 at 40 km/h with setting 0.5.
    float current = 0;
    // 4.6 x 80 = 368 is past 280: 280 - (80 - 60) x 2.
    EXPECT_NEAR(Chs8ElectricBrake(1, current, 80, 1), 240.0 / 8, 1e-4);
    EXPECT_NEAR(current, 4.3 * 240, 1e-3); // wheelset 1 excites
    EXPECT_NEAR(Chs8ElectricBrake(2, current, 80, 1), 30, 1e-4);
    EXPECT_NEAR(current, 1200, 1e-3);
    EXPECT_NEAR(Chs8ElectricBrake(3, current, 40, 0.5f), 4.6 * 40 * 0.5 / 8, 1e-4);
    EXPECT_NEAR(current, 4.3 * 92, 1e-3);
    // Section 1's excitation supply dead: c = 0.6 for wheelsets 1 to 4 only.
    CircuitNodeById(3591).Plus = 0;
    // 4.6 × 80 × 0.6 = 220.8 is under 280, so each of wheelsets 1 to 4 gets 27.6, while wheelset 8
    // keeps 30.
    EXPECT_NEAR(Chs8ElectricBrake(2, current, 80, 1), 4.6 * 80 * 0.6 / 8, 1e-4);
    EXPECT_NEAR(Chs8ElectricBrake(8, current, 80, 1), 30, 1e-4);
    EXPECT_NEAR(current, 4.3 * 240, 1e-3);

    // The ChS4T at 40 km/h and setting 0.5 gives 92 / 8 = 11.5 for wheelsets 6 and 1 alike;
    // wheelset 6 sets current to 1200 × setting, wheelset 1 to 4.3 × 92.
    EXPECT_NEAR(Chs4tElectricBrake(6, current, 40, 0.5f), 11.5, 1e-4);
    EXPECT_NEAR(current, 1200 * 0.5, 1e-3); // wheelset 6 excites
    EXPECT_NEAR(Chs4tElectricBrake(1, current, 40, 0.5f), 11.5, 1e-4);
    EXPECT_NEAR(current, 4.3 * 92, 1e-3);
}

TEST_F(BrakingTest, ElectricBrakesInTheAxleStep) {
    ResetVehicleRegistries();
    AddLocoSection(2, 0, 0, 1, 0, 0);
    AddBogie(0, 0, 3, 1, "", 1, 1000, 0);
    AddWheelset(0, 0, 23152, 600, 0, 0, kCylinder, 1, "", 1);
    // With motor type 23152 and TractionCut set, the axle step returns the electric 200 in place
    // of the friction force; clearing TractionCut brings the friction 32.4 back.
    Bogies[1].TractionCut = 1;
    Axle().MotorCurrent = 700;
    Axle().FieldCurrent = 400;
    EXPECT_NEAR(Brake(4.0f, 0, 12), 200, 1e-3); // replaces the friction force
    Bogies[1].TractionCut = 0;
    EXPECT_NEAR(Brake(4.0f, 0, 12), 32.4, 1e-3);

    Axle().MotorType = 203; // ChS4T: brakes while TractionOn is -1
    Bogies[1].TractionOn = -1;
    Bogies[1].BrakeSetting = 0.5f;
    TrainSpeed = 40;
    // For the ChS4T the electric 11.5 is added to the friction, which at 40 km/h is 32.4 × 140 /
    // 300 = 15.12.
    EXPECT_NEAR(Brake(4.0f, 40, 12), 2.7 * 140 * 12 / 300 + 11.5, 1e-3);
}

TEST_F(BrakingTest, WagonBrakeForce) {
    Adhesion = 0.25;
    WagonsAmount = 10;
    CompositeShoeRamp = 50;
    // Pressure 0.1 or -1 gives no force while 0.21 brakes; standing, the ramp holds while braked
    // and falls by 0.02 per call once released.
    EXPECT_EQ(WagonBrakeForce(100, 0.1, 50, 0.5, 0.5), 0.0);
    // Standing, the shoes hold with their force at rest; the ramp grows and falls back.
    EXPECT_NEAR(WagonBrakeForce(100, 0.21, 0, 0.5, 0.5), 0.21 / 4 * 50 * (2.7 + 0.667 * 3.6), 1e-4);
    EXPECT_NEAR(CompositeShoeRamp, 50.0f, 1e-4);
    EXPECT_NEAR(WagonBrakeForce(100, 0, 0, 0.5, 0.5), 0.0, 1e-12);
    EXPECT_NEAR(CompositeShoeRamp, 49.98f, 1e-4); // released and standing: it falls
    EXPECT_EQ(WagonBrakeForce(100, -1, 50, 0.5, 0.5), 0.0);

    // At 100 km/h the cast-iron share keeps 200/600 of its rest friction and the composite share
    // 250/350; pressure 4 makes the factor 4 / 4 equal to 1.
    const double castIron = 0.5 * 100 * 2.7 * 200 / 600;
    const double composite = 0.5 * 100 * 0.667 * 3.6 * 250 / 350;
    CompositeShoeRamp = 100;
    EXPECT_NEAR(WagonBrakeForce(100, 4, 100, 0.5, 0.5), castIron + composite, 1e-6);
    CompositeShoeRamp = 10; // the composite share builds up over the first 20
    // The ramp is stepped before the force is taken: 10 becomes 10.02 and the composite share is
    // scaled by 10.02 / 20.
    EXPECT_NEAR(WagonBrakeForce(100, 4, 100, 0.5, 0.5), castIron + composite * 10.02 / 20, 1e-4);
    EXPECT_NEAR(CompositeShoeRamp, 10.02f, 1e-4);

    CompositeShoeRamp = 100;
    SetEventState(kEventWornCastIron, 1);
    EXPECT_NEAR(WagonBrakeForce(100, 4, 100, 0.5, 0.5), castIron / 2 + composite, 1e-6);
    SetEventState(kEventWornCastIron, 0);
    SetEventState(kEventDraggingBrake, 1);
    // The dragging-brake event brakes with an empty cylinder: 200 × 270 / 600 = 90 at 100 km/h.
    EXPECT_NEAR(WagonBrakeForce(100, 0, 100, 0.5, 0.5), 200 * 270.0 / 600, 1e-6);
    SetEventState(kEventDraggingBrake, 0);
}

// Past the limit WagonSkid becomes 1 and the force is a third of the sum, (135 + 257.27) / 3 ≈
// 130.76; with the first argument 30 the sum, 39.23, is under the limit and is not cut.
TEST_F(BrakingTest, WagonsSkidPastTheirAdhesion) {
    Adhesion = 0.25;
    WagonsAmount = 1; // limit 0.25 x 150 x 4 = 150
    CompositeShoeRamp = 100;
    const double full = WagonBrakeForce(300, 4, 100, 0.5, 0.5);
    EXPECT_EQ(WagonSkid, 1);
    EXPECT_NEAR(full, (0.5 * 300 * 2.7 / 3 + 0.5 * 300 * 0.667 * 3.6 * 250 / 350) / 3, 1e-6);
    const double light = WagonBrakeForce(30, 4, 100, 0.5, 0.5);
    EXPECT_EQ(WagonSkid, 0);
    EXPECT_NEAR(light, full * 3 / 10, 1e-6);
    WagonSkid = 2; // set elsewhere: kept below the limit, and the force is not cut
    EXPECT_NEAR(WagonBrakeForce(30, 4, 100, 0.5, 0.5), light, 1e-6);
    EXPECT_EQ(WagonSkid, 2);
    WagonBrakeForce(300, 4, 100, 0.5, 0.5); // past the limit it skids whatever it was
    EXPECT_EQ(WagonSkid, 1);
}

// A slippery rail divides the coefficient by 2.83; sanding in section 0 sets it to 0.4 whatever
// the base value, wet or dry.
TEST_F(BrakingTest, AdhesionWithWetRailAndSand) {
    EXPECT_DOUBLE_EQ(AdhesionCoefficient(0.25), 0.25);
    SetEventState(kEventSlipperyRail, 1);
    EXPECT_NEAR(AdhesionCoefficient(0.25), 0.25 / 2.83, 1e-12);
    LocoSections[0].Sanding = 1; // sand wins over the wet rail
    EXPECT_DOUBLE_EQ(AdhesionCoefficient(0.25), 0.4);
    SetEventState(kEventSlipperyRail, 0);
    EXPECT_DOUBLE_EQ(AdhesionCoefficient(0.1), 0.4);
}

// The limit is 1300 up to 40 km/h in either direction, falls through 900 at 52.5 to 500 at 65,
// reaches 250 at 105 and 0 at 145, and stays 0 beyond.
TEST(Es5kLimit, FallsFromFortyToOneHundredFortyFive) {
    const std::pair<float, float> cases[] = {{0, 1300},    {39.9f, 1300}, {40, 1300}, {-40, 1300},
                                             {52.5f, 900}, {65, 500},     {-65, 500}, {105, 250},
                                             {145, 0},     {200, 0}};
    for (const auto& [speed, limit] : cases)
        EXPECT_NEAR(Es5kBrakeForceLimit(speed), limit, 1e-3) << speed;
}

} // namespace
