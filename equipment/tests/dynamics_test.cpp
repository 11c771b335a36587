// The physics step over a whole unit: forces and currents of every axle, the relays
// and meters that follow them, the pantograph contacts, and the slip of a wheelset
// judged once a second.
#include <gtest/gtest.h>

#include "equipment/tests/dynamics_test_setup.h"

#include <cmath>

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sim_sync.h"
#include "equipment/adhesion.h"
#include "equipment/braking.h"
#include "equipment/circuit.h"
#include "equipment/dynamics.h"
#include "equipment/pneumatic.h"
#include "equipment/traction.h"
#include "equipment/vehicle_registries.h"

namespace {

constexpr int32_t kCylinder = 9111;
constexpr int32_t kMotorNode = 5001;
constexpr int32_t kOverloadNode = 5002;
constexpr int32_t kProtectionNode = 5003;
constexpr int32_t kPantographNode = 5004;
constexpr int32_t kPantographVolume = 3980;

void AddNode(int32_t id) {
    AddCircuitNode(id, id, 0, 0, 0, 0, 0, 0);
}

class DynamicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDynamicsWorld();
        PhysicsIdle.store(1);
        LineVoltage = 25.0;
        WheelFactor = 1.0;
        Adhesion = 0.25;
        for (int32_t id : {kMotorNode, kOverloadNode, kProtectionNode, kPantographNode})
            AddNode(id);
        AddAirVolume(kCylinder, 30, 0.0f);
        AddAirVolume(kPantographVolume, 5, 0.0f);
    }
    void TearDown() override {
        ResetDynamics();
        ResetInstructorEvents();
        ResetVehicleRegistries();
        ResetPneumatics();
        ResetCircuit();
        ResetSimState();
    }

    // A ChS4: one section of two bogies of three axles, every motor on one node.
    void BuildChs4(int16_t motorType = kMotorChs4) {
        LocomotiveType = kChs4;
        SectionMass = 123;
        AddLocoSection(2, 0, 0, 1, kPantographNode, 0);
        LocoSections[0].PantographAirVolume[0] = kPantographVolume;
        LocoSections[0].SupplyVoltage = 25.0f;
        for (uint8_t b = 1; b <= 2; ++b) {
            AddBogie(0, 0, 3, 1, "", 1, 720, kProtectionNode);
            for (int a = 0; a < 3; ++a)
                AddWheelset(0, 0, motorType, 3000, kMotorNode, kOverloadNode, kCylinder, b, "", 1);
        }
        CircuitNodeById(kMotorNode).Plus = 1;
    }
};

TEST_F(DynamicsTest, Chs4AtPositionThirtyTwoAtStandstill) {
    BuildChs4();
    LocoSections[0].ControllerPosition = 32;
    TrainPhysicsStep();
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(Wheelsets[i].TractiveForce, 100.0, 1e-3) << i;
        EXPECT_NEAR(Wheelsets[i].MotorCurrent, 3356.4, 0.05) << i;
        EXPECT_EQ(Wheelsets[i].BrakeForce, 0.0f);
    }
    EXPECT_NEAR(TotalTractiveForce, 600.0, 1e-2);
    EXPECT_EQ(TotalBrakeForce, 0.0);
    EXPECT_NEAR(Bogies[1].MotorCurrent, 3356.4, 0.05); // mean over the bogie's axles
    EXPECT_NEAR(Bogies[2].MotorVoltage, 960 - 3356.4 / 5, 0.05);
    EXPECT_EQ(CircuitNodeById(kOverloadNode).Closed, 1);   // 3000 < 3356.4
    EXPECT_EQ(CircuitNodeById(kProtectionNode).Closed, 0); // 288.7 V under 720
    EXPECT_NEAR(LocoSections[0].EnergyMeter, 2 * 3356.4 * 288.72 / 2e7, 1e-6);

    // Reverser back, field weakened, 27.5 kV: force scales, current follows its size.
    Bogies[1].Direction = Bogies[2].Direction = -1;
    LocoSections[0].FieldStage = 1;
    LineVoltage = 27.5;
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].TractiveForce, -100.0 * 1.1 * 1.3, 1e-3);
    EXPECT_NEAR(Wheelsets[1].MotorCurrent, MotorCurrentFromForce(858), 0.05);

    // The motor node dead: no force, no motor voltage; the overload relay drops out.
    CircuitNodeById(kMotorNode).Plus = 0;
    TrainPhysicsStep();
    EXPECT_EQ(TotalTractiveForce, 0.0);
    EXPECT_EQ(Bogies[1].MotorVoltage, 0.0f);
    EXPECT_EQ(CircuitNodeById(kOverloadNode).Closed, 0);
}

TEST_F(DynamicsTest, Chs4tAndChs8AxlesOfTheSameTable) {
    BuildChs4(kMotorChs4t);
    AddLocoSection(2, 0, 0, 1, 0, 0); // a second section the ChS4T's axles do not follow
    Bogies[2].Section = 2;
    LocoSections[0].ControllerPosition = 32;
    LocoSections[1].ControllerPosition = 2;
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[6].TractiveForce, 100.0, 1e-3); // section 1's position
    Bogies[1].TractionOn = -1;                            // electric braking: no traction
    TrainPhysicsStep();
    EXPECT_EQ(Wheelsets[1].TractiveForce, 0.0f);
    EXPECT_NEAR(Wheelsets[4].TractiveForce, 100.0, 1e-3);

    for (int i = 1; i <= 6; ++i) Wheelsets[i].MotorType = kMotorChs8;
    Bogies[1].TractionOn = 0;
    Bogies[2].TractionCut = 1; // bogie 2 on the rheostatic brake
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].TractiveForce, 110.0, 1e-3); // 1.1 x the ChS4's
    EXPECT_EQ(Wheelsets[4].TractiveForce, 0.0f);
}

TEST_F(DynamicsTest, ShoeFactorFollowsTheUnitsMotorType) {
    BuildChs4();
    FindAirVolume(kCylinder)->Pressure = 4.0f;
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].BrakeForce, 32.4, 1e-4); // 12 from the first axle on
    EXPECT_NEAR(TotalBrakeForce, 6 * 32.4, 1e-3);
    for (int i = 1; i <= 6; ++i) Wheelsets[i].MotorType = kMotorM62;
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[6].BrakeForce, 27.0, 1e-4); // a diesel keeps 10
}

TEST_F(DynamicsTest, OverloadRelayOfNegativeIdOpensOnOverload) {
    BuildChs4();
    for (int i = 1; i <= 6; ++i) Wheelsets[i].OverloadNode = -kOverloadNode;
    LocoSections[0].ControllerPosition = 32;
    TrainPhysicsStep();
    EXPECT_EQ(CircuitNodeById(kOverloadNode).Closed, 0);
    LocoSections[0].ControllerPosition = 4;
    TrainPhysicsStep();
    EXPECT_EQ(CircuitNodeById(kOverloadNode).Closed, 1);
}

TEST_F(DynamicsTest, EarthFaultAndOverVoltageShareTheProtectionRelay) {
    BuildChs4();
    CircuitNodeById(kMotorNode).Minus = 2; // joined to the return without a load
    TrainPhysicsStep();
    // The earth fault closes it, the over-voltage rule (0 V under 720) opens it again later.
    EXPECT_EQ(CircuitNodeById(kProtectionNode).Closed, 0);
    Bogies[1].OverVoltageLimit = Bogies[2].OverVoltageLimit = -1;
    TrainPhysicsStep();
    EXPECT_EQ(CircuitNodeById(kProtectionNode).Closed, 1);
}

bool burning = false;
bool Burning(int32_t node) {
    return burning && node == kMotorNode;
}

TEST_F(DynamicsTest, BurningMotorClosesItsOverloadRelay) {
    BuildChs4();
    DynamicsHooks.MotorElementBurning = Burning;
    TrainPhysicsStep();
    EXPECT_EQ(CircuitNodeById(kOverloadNode).Closed, 0);
    burning = true;
    TrainPhysicsStep();
    EXPECT_EQ(CircuitNodeById(kOverloadNode).Closed, 1);
    burning = false;
}

TEST_F(DynamicsTest, PantographTargetsAndContacts) {
    BuildChs4();
    TLocoSection& s = LocoSections[0];
    FindAirVolume(kPantographVolume)->Pressure = 3.0f;
    TrainPhysicsStep();
    EXPECT_EQ(s.PantographTarget[0], 1.0);
    EXPECT_EQ(CircuitNodeById(kPantographNode).Closed, 0);
    s.PantographLift[0] = 0.8;
    TrainPhysicsStep();
    EXPECT_EQ(CircuitNodeById(kPantographNode).Closed, 1);
    FindAirVolume(kPantographVolume)->Pressure = 1.0f;
    TrainPhysicsStep();
    EXPECT_EQ(s.PantographTarget[0], 0.0);
    s.PantographTarget[0] = -1; // broken stays broken
    FindAirVolume(kPantographVolume)->Pressure = 3.0f;
    TrainPhysicsStep();
    EXPECT_EQ(s.PantographTarget[0], -1.0);
}

double squealPressure = -1, squealSpeed = -1;
void Squeal(double pressure, double speed) {
    squealPressure = pressure;
    squealSpeed = speed;
}

TEST_F(DynamicsTest, BrakeSquealFromTheFirstAxle) {
    BuildChs4();
    DynamicsHooks.BrakeSqueal = Squeal;
    FindAirVolume(kCylinder)->Pressure = 3.0f;
    TrainSpeedMs = -10;
    TrainPhysicsStep();
    EXPECT_NEAR(squealPressure, 1.5, 1e-6); // no wagon groups
    EXPECT_NEAR(squealSpeed, 10, 1e-5);
}

TEST_F(DynamicsTest, SlipStartsPastTheAdhesionAndEndsWhenTheForceFalls) {
    BuildChs4();
    SectionMass = 60; // a light unit: the limit per axle is (0.06 + 0.25) x 600 / 6 = 31
    LocoSections[0].ControllerPosition = 32;
    TrainPhysicsStep();
    JudgeWheelSlip();
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Wheelsets[i].SlipState, 2) << i; // 100 kN each

    // A slipping wheel spins up by |45 - v| / 100 a step and its force falls away.
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].WheelSpeed, 0.45, 1e-6);
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].WheelSpeed, 0.45 + 0.4455, 1e-5);
    while (Wheelsets[1].TractiveForce > 6.0f) TrainPhysicsStep();
    JudgeWheelSlip();
    EXPECT_EQ(Wheelsets[1].SlipState, 0);
    TrainPhysicsStep();
    EXPECT_EQ(Wheelsets[1].WheelSpeed, 0.0f); // gripping again: the train's speed

    // Above 45 m/s the speed still grows.
    Wheelsets[1].SlipState = 2;
    Wheelsets[1].WheelSpeed = 55;
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].WheelSpeed, 55.1, 1e-4);
}

TEST_F(DynamicsTest, LeadingAxlesSlipFirstAndSkiddingWagonsHoldTheSlip) {
    BuildChs4();
    // Limit per axle 0.31 x 1230 / 6 = 63.55; the axle number adds to it.
    LocoSections[0].ControllerPosition = 32;
    TrainPhysicsStep();
    for (int i = 1; i <= 6; ++i) Wheelsets[i].TractiveForce = 67.0f;
    JudgeWheelSlip();
    EXPECT_EQ(Wheelsets[3].SlipState, 2);
    EXPECT_EQ(Wheelsets[4].SlipState, 0);

    WagonSkid = 1;
    for (int i = 1; i <= 6; ++i) Wheelsets[i].TractiveForce = 0.0f;
    JudgeWheelSlip();
    EXPECT_EQ(Wheelsets[1].SlipState, 2);
    WagonSkid = 0;
    JudgeWheelSlip();
    EXPECT_EQ(Wheelsets[1].SlipState, 0);

    PhysicsIdle.store(0); // never judged while the physics step runs
    Wheelsets[1].TractiveForce = 500.0f;
    JudgeWheelSlip();
    EXPECT_EQ(Wheelsets[1].SlipState, 0);
}

TEST_F(DynamicsTest, LockedWheelUnderBrakingStandsAndBrakesAtItsStandstillForce) {
    BuildChs4();
    FindAirVolume(kCylinder)->Pressure = 4.0f;
    TrainSpeedMs = 100 / 3.6;
    Wheelsets[1].SlipState = 1;
    TrainPhysicsStep();
    EXPECT_EQ(Wheelsets[1].WheelSpeed, 0.0f);
    EXPECT_NEAR(Wheelsets[1].BrakeForce, 32.4, 1e-4); // at rest
    EXPECT_NEAR(Wheelsets[2].BrakeForce, 10.8, 1e-4); // rolling at 100 km/h
    EXPECT_EQ(Wheelsets[1].ShoeHeat, 0.0f);           // a stopped wheel does not heat its shoes
    EXPECT_NEAR(Wheelsets[2].ShoeHeat, 0.025, 1e-6);
    // The braked wheel is far under its adhesion: it rolls again unless the wagons skid.
    WagonSkid = 1;
    JudgeWheelSlip();
    EXPECT_EQ(Wheelsets[1].SlipState, 1);
    WagonSkid = 0;
    JudgeWheelSlip();
    EXPECT_EQ(Wheelsets[1].SlipState, 0);
}

TEST_F(DynamicsTest, Vl80tUnitLoadsItsLine) {
    LocomotiveType = kVl80t;
    AddLocoSection(2, 0, 0, 1, 0, 0);
    AddBogie(0, 0, 4, 1, "", 1, 2000, 0);
    for (int a = 0; a < 4; ++a)
        AddWheelset(0, 0, kMotorVl80t, 3000, kMotorNode, 0, kCylinder, 1, "", 1);
    CircuitNodeById(kMotorNode).Minus = 1;
    LocoSections[0].ControllerPosition = 38; // notch 33
    LoadedLineVoltage = 25000;
    TrainPhysicsStep();
    // The first axle takes 2500 A at 1093.16 V; each axle a quarter of the way from rest.
    EXPECT_NEAR(Wheelsets[1].MotorPower, 2732.902, 0.01);
    EXPECT_NEAR(Wheelsets[4].MotorCurrent, 2500, 0.01);
    double power = 0;
    for (int i = 1; i <= 4; ++i) power += Wheelsets[i].MotorPower;
    EXPECT_NEAR(LoadedLineVoltage, 25000 - 0.075 * power, 0.01);
    // The second axle saw the voltage the first one left.
    EXPECT_LT(Wheelsets[2].MotorPower, Wheelsets[1].MotorPower);
}

TEST_F(DynamicsTest, Chs7VoltageFollowsTheControllerConnection) {
    LocomotiveType = kChs7;
    AddLocoSection(2, 0, 0, 1, 0, 0);
    AddBogie(0, 0, 4, 1, "", 1, 2000, 0);
    AddWheelset(0, 0, kMotorChs7, 3000, 0, 0, kCylinder, 1, "", 1);
    Bogies[1].TractionOn = 1;
    LocoSections[0].SupplyVoltage = 3.0f;
    LineVoltage = 3.0;
    const std::pair<float, double> cases[] = {
        {0, 375}, {20, 375}, {21, 750}, {38, 750}, {39, 1500}};
    for (const auto& [position, volts] : cases) {
        Wheelsets[1] = TWheelset{};
        Wheelsets[1].MotorType = kMotorChs7;
        Wheelsets[1].Bogie = 1;
        LocoSections[0].ControllerPosition = position;
        TrainPhysicsStep();
        const double r = Chs7StartResistance[static_cast<size_t>(position)];
        const double current = volts / (r + 0.077) / 4; // a quarter of the way from rest
        EXPECT_NEAR(Wheelsets[1].MotorCurrent, current, 0.01) << position;
        EXPECT_NEAR(LoadedLineVoltage, 3000 - 0.09 * volts * current * 8 / 1000, 0.01) << position;
    }
}

TEST_F(DynamicsTest, Es5kForceFromItsCurrentsAndCutKeepsIt) {
    LocomotiveType = kEs5k;
    AddLocoSection(2, 0, 0, 1, 0, 0);
    AddBogie(0, 0, 2, 1, "", 1, 2000, 0);
    AddWheelset(0, 0, kMotorEs5k, 3000, 0, 0, kCylinder, 1, "", 1);
    Bogies[1].TractionOn = 1;
    Wheelsets[1].MotorCurrent = 800;
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].TractiveForce, 800.0 / 2 / 8, 1e-4);
    TrainSpeedMs = 80 / 3.6;
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].TractiveForce, 30 * 800 / 80.0 / 8, 1e-3);
    Bogies[1].TractionCut = 1;
    Wheelsets[1].FieldCurrent = 350;
    TrainPhysicsStep();
    EXPECT_NEAR(Wheelsets[1].TractiveForce, 30 * 800 / 80.0 / 8, 1e-3); // kept
    EXPECT_NEAR(Wheelsets[1].BrakeForce, 800 * 350 / 1400.0, 1e-3);
}

struct TUnitCase {
    const char* Name;
    int16_t MotorType;
    float Position;
    double SpeedKmh;
    int32_t MotorNode; // the value some units write instead of a node
    double Expected;
};

TEST_F(DynamicsTest, DieselAndMultipleUnitAxlesInTheStep) {
    const TUnitCase cases[] = {
        {"M62 at 60 km/h", kMotorM62, 15, 60, 1, 74.5 / 6},
        {"M62 with its diesel stopped", kMotorM62, 15, 60, 0, 0},
        {"2TE10U at 10 km/h", kMotorTe10u, 15, 10, 1, 350.0 / 6},
        {"ED4M at standstill", kMotorEd4m, 9, 0, 0, 20},
        {"ED9M at standstill", kMotorEd9m, 1, 0, 0, 37.0 / 4},
        {"VL82 series at standstill", kMotorVl82, 0, 0, kMotorNode,
         1400.0 / 4}, // Minus 2 counts whole
    };
    for (const TUnitCase& c : cases) {
        ResetVehicleRegistries();
        AddLocoSection(2, 0, 0, 1, 0, 0);
        LocoSections[0].ControllerPosition = c.Position;
        LocoSections[0].MotorConnection = 1;
        AddBogie(0, 0, 3, 1, "", 1, 2000, 0);
        Bogies[1].TractionOn = 1;
        AddWheelset(0, 0, c.MotorType, 3000, c.MotorNode, 0, 0, 1, "", 1);
        CircuitNodeById(kMotorNode).Minus = 2;
        TrainSpeedMs = c.SpeedKmh / 3.6;
        TrainSpeedKmh = c.SpeedKmh;
        TrainPhysicsStep();
        EXPECT_NEAR(Wheelsets[1].TractiveForce, c.Expected, 1e-3) << c.Name;
    }
    EXPECT_NEAR(Wheelsets[1].MotorCurrent, 1400.0 * 1.35 * 2.08, 0.01); // VL82: from 4 x F1
}

} // namespace
