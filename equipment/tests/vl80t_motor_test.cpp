// The VL80T's rectifier motors held at one notch: through the physics step of a whole
// unit (eight axles sharing the loaded line), the current settles to one value instead
// of jumping between values, and no current, rectified voltage or EMF turns negative.
#include <gtest/gtest.h>

#include "equipment/tests/dynamics_test_setup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/sim_state.h"
#include "equipment/circuit.h"
#include "equipment/dynamics.h"
#include "equipment/traction.h"
#include "equipment/vehicle_registries.h"

namespace {

constexpr int32_t kMotorNode = 5001;
constexpr int32_t kCylinder = 9111;

// The controller position that runs a notch.
float PositionOfNotch(int notch) {
    if (notch <= 16) return static_cast<float>(notch + 1);
    if (notch == 17) return 18.0f;
    return static_cast<float>(notch + 5);
}

struct Held {
    int Notch;
    int8_t Direction; // 1: full field; 2, 3, 4: weakened
    double Kmh;       // held speed
};

struct HeldRun {
    std::vector<double> Current; // axle 1, step by step
    double MinCurrent = 1e30, MinUd = 1e30, MinEmf = 1e30;
    bool Finite = true;
};

class Vl80tMotorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDynamicsWorld();
        LineVoltage = 25.0;
        WheelFactor = 1.0;
        Adhesion = 0.25;
        AddCircuitNode(kMotorNode, kMotorNode, 0, 0, 0, 0, 0, 0);
        AddAirVolume(kCylinder, 30, 0.0f);
        LocomotiveType = kVl80t;
        // Two sections of two bogies of two axles, every motor on one node.
        for (uint8_t s = 1; s <= 2; ++s) AddLocoSection(2, 0, 0, 1, 0, 0);
        for (uint8_t b = 1; b <= 4; ++b) {
            AddBogie(0, 0, 2, static_cast<uint8_t>((b + 1) / 2), "", 1, 2000, 0);
            for (int a = 0; a < 2; ++a)
                AddWheelset(0, 0, kMotorVl80t, 3000, kMotorNode, 0, kCylinder, b, "", 1);
        }
        CircuitNodeById(kMotorNode).Minus = 1;
    }
    void TearDown() override {
        ResetDynamics();
        ResetVehicleRegistries();
        ResetCircuit();
        ResetSimState();
    }

    static HeldRun Hold(const Held& h, int steps) {
        for (int s = 0; s < LocoSectionCount; ++s)
            LocoSections[static_cast<size_t>(s)].ControllerPosition = PositionOfNotch(h.Notch);
        for (int b = 1; b <= BogieCount; ++b)
            Bogies[static_cast<size_t>(b)].Direction = h.Direction;
        LoadedLineVoltage = static_cast<float>(LineVoltage * 1000.0);
        HeldRun run;
        for (int step = 0; step < steps; ++step) {
            TrainSpeedMs = h.Kmh / 3.6;
            TrainSpeed = h.Kmh;
            TrainPhysicsStep();
            const TWheelset& w = Wheelsets[1];
            run.Current.push_back(w.MotorCurrent);
            run.MinCurrent = std::min<double>(run.MinCurrent, w.MotorCurrent);
            run.MinUd = std::min<double>(run.MinUd, Ud);
            run.MinEmf = std::min<double>(run.MinEmf, w.EmfPerKmh);
            run.Finite = run.Finite && std::isfinite(w.MotorCurrent) &&
                         std::isfinite(w.TractiveForce) && std::isfinite(LoadedLineVoltage);
        }
        return run;
    }
    // How far apart the currents of the last steps lie.
    static double Spread(const HeldRun& run, int last) {
        const auto from = run.Current.end() - last;
        const auto [lo, hi] = std::minmax_element(from, run.Current.end());
        return *hi - *lo;
    }
};

// Held notches over the field positions, at standstill and at speed. The standstill
// cases at the higher notches pass the reactor's turning point (about 3100 A), where the
// current used to jump between three values (2432, 4324 and 3243 A) for ever.
TEST_F(Vl80tMotorTest, HeldNotchSettlesToOneCurrent) {
    const Held cases[] = {
        {20, 4, 0},  {20, 1, 0},  {33, 1, 0},  {33, 4, 0},  {25, 2, 0},   {17, 3, 0},
        {9, 1, 0},   {1, 1, 0},   {5, 4, 0},   {24, 3, 10}, {28, 2, 10},  {33, 4, 30},
        {20, 4, 50}, {25, 1, 50}, {10, 3, 60}, {33, 4, 80}, {30, 2, 100}, {15, 4, 100},
    };
    constexpr int kSteps = 600; // a minute of physics steps
    constexpr int kLast = 20;
    for (const Held& h : cases) {
        SetUp();
        const HeldRun run = Hold(h, kSteps);
        const std::string name = "notch " + std::to_string(h.Notch) + ", direction " +
                                 std::to_string(h.Direction) + ", " +
                                 std::to_string(static_cast<int>(h.Kmh)) + " km/h";
        EXPECT_LT(Spread(run, kLast), 0.5)
            << name << ": " << run.Current[kSteps - 3] << " / " << run.Current[kSteps - 2] << " / "
            << run.Current[kSteps - 1];
        EXPECT_GT(run.Current.back(), 0.0) << name;
    }
}

// Every notch and field position, forward and back, at rest and running: the current
// stays within 0..10000 A and the rectified voltage and the EMF never turn negative.
TEST_F(Vl80tMotorTest, NothingTurnsNegative) {
    for (int notch = 0; notch <= 33; ++notch)
        for (int8_t direction = -1; direction <= 4; ++direction)
            for (double kmh : {0.0, 10.0, 40.0, 100.0}) {
                SetUp();
                const HeldRun run = Hold({notch, direction, kmh}, 200);
                const std::string name = "notch " + std::to_string(notch) + ", direction " +
                                         std::to_string(direction) + ", " + std::to_string(kmh) +
                                         " km/h";
                EXPECT_TRUE(run.Finite) << name;
                EXPECT_GE(run.MinCurrent, 0.0) << name;
                EXPECT_LE(*std::max_element(run.Current.begin(), run.Current.end()), 10000.0)
                    << name;
                EXPECT_GE(run.MinUd, 0.0) << name;
                EXPECT_GE(run.MinEmf, 0.0) << name;
            }
}

} // namespace
