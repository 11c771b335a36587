// Air primitives and the registries of volumes, cocks and valves.
#include <gtest/gtest.h>

#include <limits>

#include "base/load_errors.h"
#include "equipment/circuit_hooks.h"
#include "equipment/pneumatic.h"
#include "equipment/pneumatic_circuit.h"

namespace {

// Only litres and pressure are set; every other field keeps TAirVolume's defaults.
TAirVolume Vol(float litres, float pressure) {
    TAirVolume v;
    v.Volume = litres;
    v.Pressure = pressure;
    return v;
}

// Used by the tests that register cocks, volumes or valves; tests of the bare primitives need no
// registry and use plain TEST.
class PneumaticTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPneumatics();
        ResetLoadErrors();
    }
    void TearDown() override { ResetPneumatics(); }
};

struct VentCase {
    float litres, pressure;
    double orifice;
    double expected;
};

// Worked cases: 5.0 through 3 loses sqrt(3e-5) x 9 = 0.049295, ending at 4.950705. 0.5 through 100
// would lose about 17.3 and is floored at 0. On 1 litre the drop is twenty times the 20-litre
// amount, so 5.0 through 7 empties it.
TEST(PneumaticVentTest, OrificeLawOnTwentyLitres) {
    // On 20 l the pressure falls by exactly the orifice amount sqrt(6e-6 p) d^2.
    const VentCase cases[] = {
        {20, 5.0f, 1.0, 4.9945228}, {20, 5.0f, 3.0, 4.9507050}, {20, 1.0f, 10.0, 0.7550510},
        {20, 0.5f, 100.0, 0.0},     {20, 0.0f, 5.0, 0.0},       {1, 5.0f, 7.0, 0.0},
        {20, 5.0f, 0.0, 5.0},
    };
    for (const VentCase& c : cases) {
        TAirVolume v = Vol(c.litres, c.pressure);
        PneumaticVent(v, c.orifice);
        EXPECT_NEAR(v.Pressure, c.expected, 2e-6) << c.pressure << " through " << c.orifice;
        EXPECT_GE(v.Pressure, 0.0f);
    }
}

// The drop is inversely proportional to the volume: 10 litres lose four times what 40 litres lose
// through the same orifice.
TEST(PneumaticVentTest, ScalesWithVolume) {
    TAirVolume small = Vol(10, 5.0f);
    TAirVolume large = Vol(40, 5.0f);
    PneumaticVent(small, 2.0);
    PneumaticVent(large, 2.0);
    EXPECT_NEAR(5.0 - small.Pressure, 4.0 * (5.0 - large.Pressure), 1e-5);
}

// A zero volume and a NaN orifice both leave the pressure exactly as it was.
TEST(PneumaticVentTest, NoVolumeOrBadOrificeMovesNothing) {
    TAirVolume zero = Vol(0, 3.0f);
    PneumaticVent(zero, 5.0);
    EXPECT_EQ(zero.Pressure, 3.0f);
    TAirVolume v = Vol(20, 3.0f);
    PneumaticVent(v, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(v.Pressure, 3.0f);
}

struct FlowCase {
    const char* name;
    float litresA, pressureA, litresB, pressureB;
    double orifice;
    double expectedA, expectedB;
};

// Each side moves sqrt(6e-6 dp) d^2 scaled to 20 litres. Equal volumes at 5.0 and 3.0 through 1
// each move sqrt(1.2e-5) = 0.0034641, whichever comes first. A 0.0005 difference moves nothing.
// The shared pressure in the last case is (15 x 4.88 + 50 x 4.77) / 65 = 4.7953846.
TEST(PneumaticFlowTest, Cases) {
    const FlowCase cases[] = {
        {"dead band", 10, 5.0f, 5, 4.9995f, 1.0, 5.0, 4.9995},
        {"equal volumes", 20, 5.0f, 20, 3.0f, 1.0, 4.9965359, 3.0034641},
        {"reverse direction", 20, 3.0f, 20, 5.0f, 1.0, 3.0034641, 4.9965359},
        // One call would take more than a quarter of the sender: plain mean, not weighted.
        {"plain mean", 1, 8.0f, 100, 0.0f, 10.0, 4.0, 4.0},
        // The receiver is capped at the pressure both share: (100 x 5.0 + 4.99) / 101.
        {"capped receiver", 100, 5.0f, 1, 4.99f, 10.0, 4.9999010, 4.9999010},
        {"zero orifice", 20, 5.0f, 20, 1.0f, 0.0, 5.0, 1.0},
        // A small sender that would overshoot a large receiver: both meet at the shared
        // pressure and no air is lost (it used to end at 4.7716795, below the receiver's
        // start).
        {"shared pressure", 15, 4.88f, 50, 4.77f, 10.0, 4.7953846, 4.7953846},
    };
    for (const FlowCase& c : cases) {
        TAirVolume a = Vol(c.litresA, c.pressureA);
        TAirVolume b = Vol(c.litresB, c.pressureB);
        PneumaticFlow(a, b, c.orifice);
        EXPECT_NEAR(a.Pressure, c.expectedA, 2e-6) << c.name;
        EXPECT_NEAR(b.Pressure, c.expectedB, 2e-6) << c.name;
    }
}

// Checked with the higher side passed first and then second, for small and large orifices, since
// either argument may be the sender.
TEST(PneumaticFlowTest, ReceiverNeverEndsAboveSender) {
    for (double d : {0.5, 2.0, 8.0, 30.0}) {
        for (bool forward : {true, false}) {
            TAirVolume hi = Vol(3, 6.0f);
            TAirVolume lo = Vol(200, 5.9f);
            if (forward) {
                PneumaticFlow(hi, lo, d);
            } else {
                PneumaticFlow(lo, hi, d);
            }
            EXPECT_LE(lo.Pressure, hi.Pressure) << d;
        }
    }
}

// The litre-weighted sum 15 p + 500 p must hold within 2e-3, and the group must end between its
// start and the pipe.
TEST(PneumaticFlowTest, AirIsKeptWhileTheQuarterRuleDoesNotApply) {
    // Pipe into wagon groups and reservoirs: close pressures, any orifice, any sizes.
    for (double d : {1.0, 4.0, 10.0, 30.0}) {
        for (float receiver : {4.70f, 4.82f, 4.95f, 4.999f}) {
            TAirVolume pipe = Vol(15, 5.0f);
            TAirVolume group = Vol(500, receiver);
            const double before = 15 * 5.0 + 500.0 * receiver;
            PneumaticFlow(pipe, group, d);
            EXPECT_NEAR(15.0 * pipe.Pressure + 500.0 * group.Pressure, before, 2e-3)
                << d << " " << receiver;
            EXPECT_GE(group.Pressure, receiver) << d;
            EXPECT_LE(group.Pressure, pipe.Pressure) << d;
        }
    }
}

// Passing one volume as both ends leaves it exactly unchanged.
TEST(PneumaticFlowTest, SameVolumeTwiceIsHarmless) {
    TAirVolume v = Vol(20, 4.0f);
    PneumaticFlow(v, v, 10.0);
    EXPECT_EQ(v.Pressure, 4.0f);
}

struct RepeaterCase {
    const char* name;
    float targetLitres, targetPressure;
    double expectedTarget, expectedSource;
};

// Filling from 4.5 moves sqrt(6e-6 x 4.5) x 25 = 0.1299 into 20 litres, and the source loses a
// fifth of that (0.0260) because it is five times larger. Venting from 5.05 goes through orifice
// 2, losing sqrt(6e-6 x 5.05) x 4 = 0.0220. On 1 litre that is 0.44, below the set pressure.
TEST_F(PneumaticTest, RepeaterFillsAndVentsTowardSetPressure) {
    // Orifice 10, set 5.0, source 100 l at 9.0, no cock.
    const RepeaterCase cases[] = {
        {"fills through 5", 20, 4.5f, 4.6299038, 8.9740192},
        {"vents through 5", 20, 5.5f, 5.3563859, 9.0},
        {"vents through the floor of 2", 20, 5.05f, 5.0279818, 9.0},
        {"may vent below the set pressure", 1, 5.05f, 4.6096365, 9.0},
        {"at the set pressure nothing", 20, 5.0f, 5.0, 9.0},
    };
    for (const RepeaterCase& c : cases) {
        TAirVolume source = Vol(100, 9.0f);
        TAirVolume target = Vol(c.targetLitres, c.targetPressure);
        PneumaticRepeater(0, source, target, 5.0, 10.0f);
        EXPECT_NEAR(target.Pressure, c.expectedTarget, 2e-6) << c.name;
        EXPECT_NEAR(source.Pressure, c.expectedSource, 2e-6) << c.name;
    }
}

TEST_F(PneumaticTest, RepeaterCockGatesFillingOnly) {
    // The sixth argument 1 is the id of the cock record below, which starts closed.
    AddAirCock(7, 0, 0, 0, 0, 1, 1.0, 1); // closed
    struct {
        int32_t cock;
        float start;
        bool moves;
    } cases[] = {
        {7, 4.0f, false},  // closed cock: no filling
        {7, 6.0f, true},   // closed cock: venting goes on
        {-7, 4.0f, false}, // a negative cock id never fills
        {8, 4.0f, false},  // an unknown cock counts as closed
    };
    for (const auto& c : cases) {
        TAirVolume source = Vol(100, 9.0f);
        TAirVolume target = Vol(20, c.start);
        PneumaticRepeater(c.cock, source, target, 5.0, 10.0f);
        EXPECT_EQ(target.Pressure != c.start, c.moves) << c.cock << " from " << c.start;
    }
    // Opening the cock record lets the same filling case move the target.
    AirCocks[1].State = 1;
    TAirVolume source = Vol(100, 9.0f);
    TAirVolume target = Vol(20, 4.0f);
    PneumaticRepeater(7, source, target, 5.0, 10.0f);
    EXPECT_GT(target.Pressure, 4.0f);
}

struct RelayCase {
    float pipe;
    uint8_t feed;
    float rate;
    uint8_t feedActive, exhaustActive;
    int direction; // +1 the pipe rises, -1 falls, 0 stays
};

// Below target the pipe rises, but FeedActive is set only for a deficit such as 0.1, not 0.01.
// Above target a 0.02 excess sets neither flag while the pipe still falls, and 0.1 sets
// ExhaustActive. With feed 0 the rate and FeedActive are still reported but the pipe does not
// move.
TEST(RelayValveTest, RateAndActivityAroundTarget) {
    const RelayCase cases[] = {
        {4.9f, 1, 1.7777778f, 1, 0, +1}, {4.99f, 1, 1.0f, 0, 0, +1}, {4.0f, 1, 8.0f, 1, 0, +1},
        {4.9f, 0, 1.7777778f, 1, 0, 0},  {5.02f, 1, 0.4f, 0, 0, -1}, {5.1f, 1, 1.25f, 0, 1, -1},
        {5.5f, 1, 5.0f, 0, 1, -1},
    };
    for (const RelayCase& c : cases) {
        TAirVolume pipe = Vol(15, c.pipe);
        TAirVolume mr = Vol(1000, 9.0f);
        TRelayResult r;
        RelayValve(5.0, pipe, mr, c.feed, r);
        EXPECT_NEAR(r.Rate, c.rate, 1e-4) << c.pipe;
        EXPECT_EQ(r.FeedActive, c.feedActive) << c.pipe;
        EXPECT_EQ(r.ExhaustActive, c.exhaustActive) << c.pipe;
        const int moved = pipe.Pressure > c.pipe ? 1 : (pipe.Pressure < c.pipe ? -1 : 0);
        EXPECT_EQ(moved, c.direction) << c.pipe;
    }
}

// Exactly at target the call leaves the result untouched, so the earlier values stay.
TEST(RelayValveTest, AtTargetLeavesResultsAlone) {
    TAirVolume pipe = Vol(15, 5.0f);
    TAirVolume mr = Vol(1000, 9.0f);
    TRelayResult r{3.5f, 1, 1};
    RelayValve(5.0, pipe, mr, 1, r);
    EXPECT_EQ(r.Rate, 3.5f);
    EXPECT_EQ(r.FeedActive, 1);
    EXPECT_EQ(r.ExhaustActive, 1);
    EXPECT_EQ(pipe.Pressure, 5.0f);
}

// Every start value is stored as 0 or 1 (the table gives the mapping), and AirCockState reads the
// same value back through the id map. The last cock also keeps its position, view and scale.
TEST_F(PneumaticTest, AddAirCockClampsStartState) {
    const struct {
        int32_t given;
        int8_t stored;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}, {255, 1}, {200, 0}, {-1, 1}, {-5, 0}, {-19, 0}};
    int32_t id = 1;
    for (const auto& c : cases) {
        AddAirCock(id, 10, 20, c.given, 1, 3, 0.25, 1);
        EXPECT_EQ(AirCocks[static_cast<size_t>(AirCockCount)].State, c.stored) << c.given;
        EXPECT_EQ(AirCockState(id), c.stored);
        ++id;
    }
    const TAirCock& last = AirCocks[static_cast<size_t>(AirCockCount)];
    EXPECT_EQ(last.X, 10);
    EXPECT_EQ(last.View, 3);
    EXPECT_FLOAT_EQ(last.Scale, 0.25f);
}

// Ids 0 and one past the limit are refused but the records are still stored. Element 0 of each
// index stays 0, and each of the four refusals adds one load error.
TEST_F(PneumaticTest, RegistriesRefuseIdsOutOfRange) {
    AddAirVolume(0, 5, 1.0f);
    AddAirVolume(kAirVolumeIdLimit + 1, 5, 1.0f);
    AddAirCock(-4, 0, 0, 1, 0, 1, 1.0, 1);
    AddAirCock(kAirCockIdLimit + 1, 0, 0, 1, 0, 1, 1.0, 1);
    EXPECT_EQ(AirVolumeCount, 2);
    EXPECT_EQ(AirCockCount, 2);
    EXPECT_EQ(AirVolumeIndex[0], 0);
    EXPECT_EQ(AirCockIndex[0], 0);
    EXPECT_EQ(FindAirVolume(kAirVolumeIdLimit + 1), nullptr);
    EXPECT_EQ(AirCockState(-4), 0);
    EXPECT_EQ(ErrorLineCount, 4);
}

// The first record keeps its 9.0 pressure, while lookups of 902 now return the second one.
TEST_F(PneumaticTest, SecondRegistrationRepointsTheIndex) {
    AddAirVolume(902, 1000, 9.0f);
    AddAirVolume(902, 5, 1.0f);
    ASSERT_EQ(AirVolumeCount, 2);
    EXPECT_EQ(AirVolumes[1].Pressure, 9.0f);
    EXPECT_EQ(FindAirVolume(902), &AirVolumes[2]);
}

TEST_F(PneumaticTest, VentilOwnVolumeFillsWhilePassingAndVentsOtherwise) {
    AddAirVolume(903, 100, 5.0f);
    AddAirCock(996, 0, 0, 1, 0, 1, 1.0, 1);
    // The valve's own volume is registered under the absolute id 1580, with 1 litre at 0 pressure.
    AddVentil(-1580, 903, 996, 9, 170, 410, 45, 0.9);
    ASSERT_EQ(VentilCount, 1);
    const TAirVolume* own = FindAirVolume(1580);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Volume, 1.0f);
    EXPECT_EQ(own->Pressure, 0.0f);
    EXPECT_EQ(Ventils[1].Angle, 45);
    EXPECT_FLOAT_EQ(Ventils[1].Scale, 0.9f);

    // Negative id, de-energised: passes. One step takes the 1-litre volume up to the
    // pressure it shares with the source: 100 x 5.0 / 101.
    VentilAirStep();
    EXPECT_NEAR(own->Pressure, 500.0 / 101, 1e-6);
    EXPECT_NEAR(FindAirVolume(903)->Pressure, 500.0 / 101, 1e-6);

    // Energised: vents through 7, which empties one litre at once.
    Ventils[1].Open = 1;
    VentilAirStep();
    EXPECT_EQ(own->Pressure, 0.0f);

    // Passing again with the cock closed: the own volume keeps its pressure.
    Ventils[1].Open = 0;
    AirCocks[1].State = 0;
    VentilAirStep();
    EXPECT_EQ(own->Pressure, 0.0f);
}

// An unknown source or unregistered cock fills nothing, yet both valves still get their own empty
// volumes. With a positive id the valve passes when Open is 1.
TEST_F(PneumaticTest, VentilWithUnknownSourceOrCockDoesNotFill) {
    AddVentil(4711, 9999, 0, 10, 0, 0, 0, 1.0);
    AddAirVolume(902, 1000, 9.0f);
    AddVentil(4712, 902, 987, 10, 0, 0, 0, 1.0); // cock 987 is not registered
    Ventils[1].Open = 1;
    Ventils[2].Open = 1;
    VentilAirStep();
    EXPECT_EQ(FindAirVolume(4711)->Pressure, 0.0f);
    EXPECT_EQ(FindAirVolume(4712)->Pressure, 0.0f);
    EXPECT_EQ(FindAirVolume(902)->Pressure, 9.0f);
    EXPECT_TRUE(VentilPasses(Ventils[1]));
}

TEST_F(PneumaticTest, CircuitStepReachesTheRegistries) {
    AddAirVolume(906, 120, 8.0f);
    AirVolumes[1].OnPressure = 6.9f;
    AirVolumes[1].SwitchNode = 63;
    AddAirVolume(6, 3, 0.0f);
    AddAirCock(996, 0, 0, 1, 0, 1, 1.0, 1);
    AddVentil(-1580, 906, 996, 9, 0, 0, 0, 1.0);
    // Exposes the air registries to CircuitHooks; the hook calls below read the live records.
    BindAirToCircuit();

    EXPECT_EQ(CircuitHooks.AirVolumeCount(), 3); // with the valve's own volume
    TCircuitAirVolume v;
    ASSERT_TRUE(CircuitHooks.AirVolumeAt(1, v));
    EXPECT_EQ(v.Pressure, &AirVolumes[1].Pressure);
    EXPECT_EQ(v.SwitchNode, 63);
    // Volumes are numbered from 1, so index 4 is past the three volumes and returns false.
    EXPECT_FALSE(CircuitHooks.AirVolumeAt(4, v));
    EXPECT_FALSE(CircuitHooks.FindAirVolume(12345, v));
    ASSERT_TRUE(CircuitHooks.FindAirVolume(6, v));
    EXPECT_EQ(v.Volume, 3.0f);

    TCircuitVentil valve;
    ASSERT_TRUE(CircuitHooks.VentilAt(1, valve));
    EXPECT_EQ(valve.Id, -1580);
    *valve.Open = 1;
    EXPECT_EQ(Ventils[1].Open, 1);
    EXPECT_FALSE(CircuitHooks.VentilAt(2, valve));
    EXPECT_EQ(CircuitHooks.AirCockState(996), 1);
    EXPECT_EQ(CircuitHooks.AirCockState(997), 0);

    CircuitHooks.PneumaticFlow(906, 6, 10.0);
    EXPECT_GT(FindAirVolume(6)->Pressure, 0.0f);
    CircuitHooks.PneumaticFlow(906, 4242, 10.0); // an unknown volume moves nothing
    // Reset here because the fixture's TearDown resets only the pneumatics.
    ResetCircuitHooks();
}

TEST(PressureSwitchTest, ClosedInsideTheBand) {
    const struct {
        float on, off, pressure;
        bool closed;
    } cases[] = {
        {7.5f, 9.0f, 7.4f, false}, {7.5f, 9.0f, 7.5f, true},  {7.5f, 9.0f, 8.99f, true},
        {7.5f, 9.0f, 9.0f, false}, {3.8f, 0.0f, 12.0f, true}, {3.8f, 0.0f, 3.7f, false},
    };
    for (const auto& c : cases) {
        TAirVolume v = Vol(5, c.pressure);
        v.OnPressure = c.on;
        v.OffPressure = c.off;
        EXPECT_EQ(PressureSwitchClosed(v), c.closed) << c.pressure;
    }
}

} // namespace
