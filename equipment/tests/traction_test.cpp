// Traction characteristics of every motor type against operating points worked out by
// hand from their tables and formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/sim_state.h"
#include "equipment/traction.h"
#include "equipment/vehicle_registries.h"

namespace {

// Multiplying by this turns km/h into m/s: 36 km/h gives 10 m/s.
constexpr double kKmh = 1.0 / 3.6; // m/s per km/h

class TractionTest : public ::testing::Test {
protected:
    // Each test starts from reset globals and a 25 kV line, the voltage at which the CHS4 table
    // values apply unscaled.
    void SetUp() override {
        ResetSimState();
        ResetVehicleRegistries();
        ResetTraction();
        LineVoltage = 25.0;
    }
    // Resetting again afterwards keeps one test's globals from leaking into the next.
    void TearDown() override { ResetSimState(); }
};

// These assertions read constant tables only and need no fixture.
TEST(TractionTables, SizesAndNamedEntriesAsTranscribed) {
    EXPECT_EQ(Chs4TractionTable.size(), 20u);
    EXPECT_EQ(Chs4TractionTable[0].size(), 16u);
    // Rows are speeds and columns are even controller positions: column c is position 2(c + 1), so
    // column 6 is position 14.
    EXPECT_EQ(Chs4TractionTable[0][15], 600);  // 0 km/h, position 32
    EXPECT_EQ(Chs4TractionTable[3][6], 285);   // 10 km/h, position 14
    EXPECT_EQ(Chs4TractionTable[12][15], 287); // 90 km/h, position 32
    EXPECT_EQ(Chs4TractionTable[19][12], 21);  // 160 km/h, position 26
    EXPECT_EQ(Chs4TractionSpeeds[1], 2.5f);
    EXPECT_EQ(Chs4TractionSpeeds[19], 160.0f);
    EXPECT_EQ(Chs4FieldFactor.size(), 6u);
    EXPECT_DOUBLE_EQ(Chs4FieldFactor[3], 1.61);

    EXPECT_EQ(Vl82TractionTable.size(), 18u);
    EXPECT_EQ(Vl82TractionTable[4].Speed, 27.5f);
    EXPECT_EQ(Vl82TractionTable[4].Connection1, 299);
    EXPECT_EQ(Vl82TractionTable[17].Connection2, 26);
    EXPECT_EQ(M62TractionCurve.size(), 9u);
    EXPECT_EQ(M62TractionCurve[6].Speed, 70);
    EXPECT_EQ(M62TractionCurve[6].Force, 62);

    EXPECT_EQ(Vl80tNotchTable.size(), 34u);
    // The assertions fix exact table entries, including zero entries and the end of each run, so a
    // change in any of them is caught.
    EXPECT_FLOAT_EQ(Vl80tNotchTable[30].R, 0.00105f); // not 0.0105
    EXPECT_FLOAT_EQ(Vl80tNotchTable[17].K, 39.2f);
    EXPECT_EQ(Vl80tNotchTable[17].R, 0.0f);
    EXPECT_FLOAT_EQ(Vl80tNotchTable[33].X, 7.5f);
    EXPECT_EQ(Vl80tFieldTable.size(), 6u);
    // Field stages 0 and 7 lie outside the table and must give 0 rather than read past it.
    EXPECT_FLOAT_EQ(Vl80tFieldFactor(3), 0.52f);
    EXPECT_EQ(Vl80tFieldFactor(0), 0.0f);
    EXPECT_EQ(Vl80tFieldFactor(7), 0.0f);

    EXPECT_EQ(Chs7StartResistance.size(), 57u);
    EXPECT_FLOAT_EQ(Chs7StartResistance[8], 0.6992f);
    EXPECT_EQ(Chs7StartResistance[20], 0.0f);
    EXPECT_FLOAT_EQ(Chs7StartResistance[21], 1.246625f);
    EXPECT_FLOAT_EQ(Chs7StartResistance[47], 0.62575f); // the parallel run skips 0.6992
    EXPECT_FLOAT_EQ(Chs7StartResistance[49], 0.49835f);
    EXPECT_EQ(Chs7StartResistance[56], 0.0f);
    EXPECT_FLOAT_EQ(Chs7FieldFactor[3], 0.575f);
}

struct TChs4Case {
    const char* Name;
    float Position, SpeedKmh, FieldStage;
    double Line, Expected;
};

TEST_F(TractionTest, Chs4TableLookupByPositionSpeedFieldAndLine) {
    // Odd positions come from their even neighbours: position 1 is a third of position 2 (70), and
    // position 3 is the mean of 70 and 140.
    const TChs4Case cases[] = {
        {"position 32 at standstill", 32, 0, 0, 25, 600},
        {"position 1 is a third of position 2", 1, 0, 0, 25, 70.0 / 3.0},
        {"position 3 is the mean of 2 and 4", 3, 0, 0, 25, 105},
        {"position 33 gives nothing", 33, 0, 0, 25, 0},
        {"position 0 gives nothing", 0, 0, 0, 25, 0},
        {"160 km/h and above give nothing", 32, 160.5f, 0, 25, 0},
        {"between the speed rows", 32, 155, 0, 25, 62},
        {"7.5 km/h at position 2", 2, 7.5f, 0, 25, 35},
        {"2.3 is position 2", 2.3f, 0, 0, 25, 70},
        {"2.45 is position 3", 2.45f, 0, 0, 25, 105},
        {"field stage 2", 32, 0, 2, 25, 600 * 1.46},
        {"27.5 kV line", 32, 0, 0, 27.5, 660},
        {"speed sign does not matter", 4, -15, 0, 25, 30},
    };
    for (const TChs4Case& c : cases) {
        // The line voltage scales the force linearly: 27.5 kV gives 600 × 27.5 / 25 = 660.
        LineVoltage = c.Line;
        EXPECT_NEAR(
            Chs4TractionForce(c.Position, static_cast<float>(c.SpeedKmh * kKmh), c.FieldStage),
            c.Expected, 1e-3)
            << c.Name;
    }
}

TEST_F(TractionTest, Chs4CurrentAndMotorVoltage) {
    // The current curve is not linear: 17.5 and 35 kN give 200 and 400 A, but 600 kN gives 3356.4
    // A, not 6857.
    EXPECT_NEAR(MotorCurrentFromForce(600), 3356.4, 0.05);
    EXPECT_NEAR(MotorCurrentFromForce(35), 400, 1e-3);
    EXPECT_NEAR(MotorCurrentFromForce(17.5f), 200, 1e-3);
    // At 25 kV the first term is 30 times the position, 960 at 32 and 360 at 12, less the current
    // over 5 or 7.
    EXPECT_NEAR(Chs4MotorVoltage(25, 32, 3356.4f), 960 - 3356.4 / 5, 0.01);
    EXPECT_NEAR(Chs4MotorVoltage(25, 12, 1000), 360 - 1000 / 7.0, 0.01);
    // A negative result is clamped to 0, and position 82, where the divisor would be 0, also gives
    // 0 instead of infinity.
    EXPECT_EQ(Chs4MotorVoltage(25, 0, 500), 0.0f);  // negative becomes 0
    EXPECT_EQ(Chs4MotorVoltage(25, 82, 500), 0.0f); // the divisor's zero
}

struct TFormulaCase {
    const char* Name;
    std::function<float()> Call;
    double Expected;
};

// Runs each formula through a lambda, so one table can mix functions with different signatures.
void CheckCases(const std::vector<TFormulaCase>& cases) {
    for (const TFormulaCase& c : cases) {
        const float got = c.Call();
        EXPECT_TRUE(std::isfinite(got)) << c.Name;
        // The tolerance is relative above 1 and absolute below it: an expected 1400 allows 1.4,
        // and an expected 0.6 allows 0.001.
        EXPECT_NEAR(got, c.Expected, 1e-3 * std::max(1.0, std::fabs(c.Expected))) << c.Name;
    }
}

TEST_F(TractionTest, Vl82ForceCurrentAndFieldCorrection) {
    // Parallel connection halves the force and current of series: 1.2 × 1500 / 2 at field 1, and
    // 540 A against 270 A.
    CheckCases({
        {"series, position 0, standstill", [] { return Vl82TractionForce(1, 0, 0, 0); }, 1400},
        {"parallel, position 1, 25 km/h, field 1",
         [] { return Vl82TractionForce(2, 1, static_cast<float>(25 * kKmh), 1); }, 1.2 * 1500 / 2},
        {"series between rows",
         [] { return Vl82TractionForce(1, 0, static_cast<float>(75 * kKmh), 0); }, 8.5},
        {"110 km/h", [] { return Vl82TractionForce(1, 0, static_cast<float>(110.5 * kKmh), 0); },
         0},
        {"no connection", [] { return Vl82TractionForce(0, 0, 0, 0); }, 0},
        {"position -1 counts as 0", [] { return Vl82TractionForce(1, -1, 0, 0); }, 1400},
        {"current below 25 km/h", [] { return Vl82MotorCurrent(1, -100, 20); }, 280.8},
        {"current below 25 km/h, any connection", [] { return Vl82MotorCurrent(7, 100, 20); },
         280.8},
        {"series current", [] { return Vl82MotorCurrent(1, 100, 48); }, 540},
        {"parallel current", [] { return Vl82MotorCurrent(2, 100, 48); }, 270},
        {"no connection, no current", [] { return Vl82MotorCurrent(3, 100, 48); }, 0},
        {"full field", [] { return Vl82FieldCorrection(0, 10, 30); }, 1},
        {"weak field below the limit", [] { return Vl82FieldCorrection(2, 18, 30); }, 0.6},
        {"weak field above the limit", [] { return Vl82FieldCorrection(2, 40, 30); }, 1},
    });
}

TEST_F(TractionTest, DieselAndMultipleUnitCurves) {
    // The 2TE10U formula also reads the train's speed, so a value is set before the cases run.
    TrainSpeedKmh = 40;
    CheckCases({
        {"M62 standstill", [] { return M62TractionForce(15, 0); }, 357.0 / 6},
        {"M62 60 km/h", [] { return M62TractionForce(15, 60); }, 74.5 / 6},
        {"M62 half position, 10 km/h", [] { return M62TractionForce(7.5f, 10); }, 298.0 / 12},
        {"M62 140 km/h", [] { return M62TractionForce(15, 140); }, 0},
        {"2TE10U 10 km/h", [] { return Te10uTractionForce(15, 10); }, 350.0 / 6},
        {"2TE10U 40 km/h", [] { return Te10uTractionForce(15, 40); }, 25},
        {"ED4M standstill, position 9", [] { return Ed4mTractionForce(9, 0); }, 20},
        {"ED4M 37 km/h, position 9", [] { return Ed4mTractionForce(9, 37); }, 17.0 / 4},
        {"ED4M 27 km/h, position 10", [] { return Ed4mTractionForce(10, 27); }, 10.0 / 11 * 63 / 4},
        {"ED4M capped at 80", [] { return Ed4mTractionForce(12, 47); }, 15},
        {"ED4M 57 km/h, position 18", [] { return Ed4mTractionForce(18, 57); }, 19},
        {"ED4M electric brake", [] { return Ed4mTractionForce(-2, 50); }, -25},
        {"ED4M past position 18", [] { return Ed4mTractionForce(19, 0); }, 0},
        {"ED9M standstill, position 1", [] { return Ed9mTractionForce(1, 0); }, 37.0 / 4},
        {"ED9M 20 km/h, position 2", [] { return Ed9mTractionForce(2, 20); },
         (400.0 / 24 - 15) / 4},
        {"ED9M electric brake", [] { return Ed9mTractionForce(-1, 40); }, -10},
        {"ED9M position 0", [] { return Ed9mTractionForce(0, 40); }, 0},
        {"ED9M end of the curve", [] { return Ed9mTractionForce(2, 100); }, 0},
        {"ED9M divisor near 0", [] { return Ed9mTractionForce(3.7f, 0); }, 25},
        {"ED9M past the divisor's 0", [] { return Ed9mTractionForce(4, 0); }, 25},
    });
    // A slipping 2TE10U wheel while the train stands: the hyperbola must not divide by 0.
    TrainSpeedKmh = 0;
    // With the train standing and the wheel at 30 km/h, the force must be a finite 50.
    EXPECT_NEAR(Te10uTractionForce(15, 30), 50, 1e-3);
    EXPECT_DOUBLE_EQ(Product02(3, 5), 3.0);
}

TEST(Vl80tNotch, RunningNotchOfTheControllerPosition) {
    // Up to position 18 the notch is the position less 1; 18 to 22 hold notch 17; from 23 to 38 it
    // is the position less 5; 0 and anything above 38 give 0.
    const std::pair<float, float> cases[] = {{-1, 0},  {0, 0},         {0.5f, 0}, {1, 0},
                                             {5, 4},   {17.5f, 16.5f}, {18, 17},  {22, 17},
                                             {23, 18}, {38, 33},       {38.5f, 0}};
    for (const auto& [position, notch] : cases)
        EXPECT_FLOAT_EQ(Vl80t_RunningNotch(position), notch) << position;
}

TEST_F(TractionTest, Vl80tModelFirstStepFromRest) {
    AddBogie(0, 0, 4, 1, "", 1, 1000, 0);
    TWheelset w;
    // Both currents start at 0, so the first step has no field and no force.
    Vl80tMotorModel(1, 1, w, 25000, 33, 1.0f);
    EXPECT_NEAR(Ud, 1093.161, 0.01);
    EXPECT_NEAR(Bogies[1].MotorVoltage, 1093.161, 0.01);
    EXPECT_NEAR(w.MotorCurrent, 2500, 0.01); // a quarter of the way to the 10000 A limit
    EXPECT_NEAR(w.FieldCurrent, 2500, 0.01);
    // The power is Ud times the current over 1000: 1093.161 × 2500 / 1000 = 2732.9.
    EXPECT_NEAR(w.MotorPower, 2732.902, 0.01);
    EXPECT_EQ(w.TractiveForce, 0.0f); // no field yet, no force
}

TEST_F(TractionTest, Vl80tModelAtFiftyKmhFallsTowardItsTarget) {
    AddBogie(0, 0, 4, 1, "", 1, 1000, 0);
    TrainSpeed = 50;
    TWheelset w;
    w.MotorCurrent = w.FieldCurrent = 1000;
    w.WheelSpeedKmh = 50;
    w.WheelSpeed = static_cast<float>(50 * kKmh);
    Vl80tMotorModel(1, 1, w, 25000, 20, 1.0f);
    EXPECT_NEAR(Ud, 599.020, 0.01);
    // The motor voltage is Ud less 10.95 at this current.
    EXPECT_NEAR(Bogies[1].MotorVoltage, 588.070, 0.01);
    EXPECT_NEAR(w.EmfPerKmh, 18.7831, 1e-3);
    EXPECT_NEAR(w.MotorCurrent, 958.333, 0.01);
    EXPECT_NEAR(w.TractiveForce, 63.3605, 0.01);

    // Without the motor's return the rectified voltage is 0; the current still relaxes.
    TWheelset dead;
    dead.MotorCurrent = dead.FieldCurrent = 1000;
    dead.WheelSpeedKmh = 50;
    dead.WheelSpeed = w.WheelSpeed;
    Vl80tMotorModel(0, 1, dead, 25000, 20, 1.0f);
    // With the first argument 0 the rectified voltage is 0, yet the current relaxes exactly as in
    // the live case.
    EXPECT_EQ(Ud, 0.0f);
    EXPECT_NEAR(dead.MotorCurrent, 958.333, 0.01);
}

TEST_F(TractionTest, Vl80tEmfNeverTurnsNegativeAtHighFieldCurrent) {
    AddBogie(0, 0, 4, 1, "", 1, 1000, 0);
    TWheelset w;
    w.MotorCurrent = w.FieldCurrent = 2500; // the polynomial gives -48.3 here
    Vl80tMotorModel(1, 1, w, 25000, 33, 1.0f);
    // The EMF is clamped at 0, so the force cannot reverse, and the current still moves a quarter
    // of the way: 2500 + 7500 / 4 = 4375.
    EXPECT_EQ(w.EmfPerKmh, 0.0f);
    EXPECT_NEAR(Ud, 782.635, 0.01);
    EXPECT_NEAR(w.MotorCurrent, 4375, 0.01);
    EXPECT_EQ(w.TractiveForce, 0.0f); // not a reversed force
    // A current far past the reactor's range keeps every value finite and non-negative.
    w.MotorCurrent = w.FieldCurrent = 9000;
    Vl80tMotorModel(1, 1, w, 25000, 33, 1.0f);
    EXPECT_TRUE(std::isfinite(w.MotorCurrent));
    EXPECT_GE(Ud, 0.0f);
    EXPECT_GE(Bogies[1].MotorVoltage, 0.0f);
}

// Past the reactor's turning point (about 3240 A at notch 20) its term is negative and
// the model runs on with it: the rectifier still gives a voltage and the current rises.
TEST_F(TractionTest, Vl80tModelRunsOnPastTheReactorTurningPoint) {
    // Field stage 4 with a field current of 0.43 times the motor current matches the 0.43 passed
    // as the last argument.
    AddBogie(0, 0, 4, 1, "", 1, 1000, 0);
    TWheelset w;
    w.MotorCurrent = 5000;
    w.FieldCurrent = 5000 * 0.43f;
    Vl80tMotorModel(1, 4, w, 25000, 20, 0.43f);
    EXPECT_NEAR(Ud, 364.926, 0.01); // u = -2.213, a = -0.1522
    EXPECT_NEAR(Bogies[1].MotorVoltage, 341.384, 0.01);
    EXPECT_NEAR(w.MotorCurrent, 6179.05, 0.05); // a quarter of the way to 10000 A

    // Without the motor's return the rectified voltage is 0 and the motor's own drop
    // leaves a negative motor voltage, as the model gives it.
    TWheelset dead;
    dead.MotorCurrent = dead.FieldCurrent = 1000;
    Vl80tMotorModel(0, 1, dead, 25000, 20, 1.0f);
    EXPECT_EQ(Ud, 0.0f);
    // The -10.95 matches the 599.020 − 588.070 drop at the same 1000 A in the fifty km/h test,
    // with nothing to offset it.
    EXPECT_NEAR(Bogies[1].MotorVoltage, -10.95, 1e-3);
}

TEST_F(TractionTest, Chs7ModelRelaxesTowardItsTarget) {
    TrainSpeed = 40;
    TWheelset w;
    w.MotorCurrent = w.FieldCurrent = 500;
    Chs7MotorModel(1, w, 40, 0.5f, 1500, 1.0f);
    EXPECT_NEAR(w.EmfPerKmh, 16.1394, 1e-3);
    EXPECT_NEAR(w.MotorCurrent, 549.040, 0.01);
    EXPECT_NEAR(w.TractiveForce, 31.900, 0.01);

    TrainSpeed = 0;
    TWheelset start;
    // The first starting resistance with a 0.85 field factor: the field current follows as 0.85
    // times the motor current.
    Chs7MotorModel(-1, start, 0, Chs7StartResistance[0], 3125, 0.85f);
    EXPECT_NEAR(start.MotorCurrent, 303.959, 0.01);
    EXPECT_NEAR(start.FieldCurrent, 303.959 * 0.85, 0.01);

    // At 200 km/h with zero resistance, the currents and the force are all set to 0, not relaxed.
    TrainSpeed = 200; // everything off
    Chs7MotorModel(1, w, 200, 0, 1500, 1.0f);
    EXPECT_EQ(w.MotorCurrent, 0.0f);
    EXPECT_EQ(w.FieldCurrent, 0.0f);
    EXPECT_EQ(w.TractiveForce, 0.0f);
}

} // namespace
