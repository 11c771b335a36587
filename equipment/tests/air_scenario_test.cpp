// Whole-train scenarios: a locomotive with 10 passenger wagons and one with 50 freight
// wagons, driven through the brake valves step by step (one step is 0.1 s). The
// measured times are printed for the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "equipment/tests/air_test_setup.h"

namespace {

using namespace airtest;

constexpr double kStep = 0.1;

// Driver's valve handle positions.
constexpr int32_t kPosII = 1, kPosIV = 3, kPosV = 5, kPosVI = 6;
// Locomotive valve in its release position.
constexpr float kLocoRelease = -1.0f;

TCarBrakeUnit& LastGroup() {
    return BrakeGroups[BrakeGroupCount];
}

// Runs air steps until `done` holds; the simulated seconds it took, or -1 after
// `limit` seconds.
double RunUntil(int32_t position, float locoTarget, const std::function<bool()>& done,
                double limit) {
    for (int i = 0; i * kStep <= limit; ++i) {
        if (done()) return i * kStep;
        AirStep(position, locoTarget);
    }
    return -1.0;
}

void Drive(int32_t position, float locoTarget, double seconds) {
    for (int i = 0; i * kStep < seconds; ++i) AirStep(position, locoTarget);
}

bool AllGroups(const std::function<bool(const TCarBrakeUnit&)>& test) {
    for (int g = 1; g <= BrakeGroupCount; ++g) {
        if (!test(BrakeGroups[g])) return false;
    }
    return true;
}

float MinCylinder() {
    float m = 100.0f;
    for (int g = 1; g <= BrakeGroupCount; ++g)
        m = std::min(m, BrakeGroups[g].BrakeCylinder.Pressure);
    return m;
}

float MaxCylinder() {
    float m = 0.0f;
    for (int g = 1; g <= BrakeGroupCount; ++g)
        m = std::max(m, BrakeGroups[g].BrakeCylinder.Pressure);
    return m;
}

// Everything the air steps change, to run two experiments from one state.
struct AirSnapshot {
    std::vector<TCarBrakeUnit> groups = BrakeGroups;
    std::vector<TAirVolume> volumes = AirVolumes;
    TCarBrakeUnit loco = Loco();
    uint8_t ept = EptCommand;
    bool compressors = gCompressorsOn;

    void Restore() const {
        BrakeGroups = groups;
        AirVolumes = volumes;
        Loco() = loco;
        EptCommand = ept;
        gCompressorsOn = compressors;
    }
};

// Seconds until every group's cylinder is within 10% of where it settles after `settle`
// seconds in `position`; the settled value goes to `final`. Leaves the train as it was.
double CylinderRiseTime(int32_t position, double settle, float& final) {
    const AirSnapshot start;
    Drive(position, kLocoRelease, settle);
    final = MinCylinder();
    start.Restore();
    const float mark = 0.9f * final;
    const double t = RunUntil(
        position, kLocoRelease, [&] { return MinCylinder() >= mark; }, settle);
    start.Restore();
    return t;
}

// A train charged from empty in running position: every group's pipe and auxiliary
// reservoir within `margin` of the charging pressure, then a minute more. The seconds
// it took.
double ChargeTrain(int32_t wagons, bool freight, float margin = 0.35f) {
    SetupTrain(wagons, freight, "0.0");
    const float level = ChargingPressure - margin;
    const double t = RunUntil(
        kPosII, kLocoRelease,
        [level] {
            return Loco().BrakePipe.Pressure >= level && AllGroups([level](const TCarBrakeUnit& u) {
                       return u.BrakePipe.Pressure >= level && u.AuxReservoir.Pressure >= level;
                   });
        },
        1500);
    Drive(kPosII, kLocoRelease, 60);
    return t;
}

class PassengerTrainTest : public ::testing::Test {
protected:
    // Charged from empty, as a driver finds the train after preparing it.
    void SetUp() override { ASSERT_GE(ChargeTrain(10, false), 0.0); }
    void TearDown() override { ResetAll(); }
};

TEST(LocomotiveAloneTest, RunningPositionChargesThePipeToTheChargingPressure) {
    SetupTrain(0, false, "0.0");
    // The pipe overshoots while the equalising reservoir is still short, then settles.
    const double t = RunUntil(
        kPosII, kLocoRelease,
        [] {
            return std::fabs(Loco().BrakePipe.Pressure - 5.0f) < 0.05f &&
                   Loco().AuxReservoir.Pressure >= 4.95f;
        },
        600);
    std::printf("locomotive alone: pipe and reservoir 0 -> 5.0 in %.1f s\n", t);
    ASSERT_GE(t, 0.0);
    Drive(kPosII, kLocoRelease, 60);
    EXPECT_NEAR(Loco().BrakePipe.Pressure, 5.0, 0.05);
    EXPECT_NEAR(Volume(kEqualisingReservoir).Pressure, 5.0, 0.01);
    ResetAll();
}

TEST(PassengerChargeTest, RunningPositionChargesAnEmptyTrain) {
    SetupTrain(10, false, "0.0");
    ASSERT_EQ(BrakeGroupCount, 2);
    const double lead = RunUntil(
        kPosII, kLocoRelease, [] { return Loco().BrakePipe.Pressure >= 4.7f; }, 600);
    const double train = ChargeTrain(10, false);
    std::printf("passenger 10: pipe 0 -> 4.7 at the locomotive in %.1f s, every group's pipe "
                "and reservoir above 4.65 in %.1f s; held at %.3f (last group %.3f)\n",
                lead, train, Loco().BrakePipe.Pressure, LastGroup().BrakePipe.Pressure);
    ASSERT_GE(lead, 0.0);
    ASSERT_GE(train, 0.0);
    // Running position then holds the charging pressure through the train, released.
    Drive(kPosII, kLocoRelease, 300);
    std::printf("passenger 10: after 300 s more in II the pipe holds %.3f (last group %.3f, its "
                "reservoir %.3f)\n",
                Loco().BrakePipe.Pressure, LastGroup().BrakePipe.Pressure,
                LastGroup().AuxReservoir.Pressure);
    EXPECT_NEAR(Loco().BrakePipe.Pressure, 5.0, 0.01);
    EXPECT_NEAR(LastGroup().BrakePipe.Pressure, 5.0, 0.01);
    EXPECT_NEAR(LastGroup().AuxReservoir.Pressure, 5.0, 0.01);
    EXPECT_NEAR(Volume(kEqualisingReservoir).Pressure, 5.0, 0.01);
    EXPECT_LT(MaxCylinder(), 0.05f);
    EXPECT_TRUE(AllGroups([](const TCarBrakeUnit& u) { return u.DistributorMode <= 2; }));
    ResetAll();
}

TEST_F(PassengerTrainTest, ServiceBrakingAndRelease) {
    ASSERT_LT(MaxCylinder(), 0.05f);
    // Service position until the equalising reservoir is 1.5 down, then lap with feed.
    const double inV = RunUntil(
        kPosV, kLocoRelease, [] { return Volume(kEqualisingReservoir).Pressure <= 3.5f; }, 60);
    ASSERT_GT(inV, 0.0);
    EXPECT_EQ(EptCommand, 2);
    float final = 0;
    const double rise = CylinderRiseTime(kPosIV, 40, final);
    std::printf("passenger 10: V for %.1f s (UR 5.0 -> 3.5); cylinders to 90%% of %.2f in %.1f s\n",
                inV, final, rise);
    EXPECT_GT(final, 2.0f);
    EXPECT_GE(rise, 0.0);
    Drive(kPosIV, kLocoRelease, 40);
    EXPECT_EQ(EptCommand, 1);
    // Lap with feed holds the pipe just under the reservoir against the train's leaks.
    const float urLevel = Volume(kEqualisingReservoir).Pressure;
    EXPECT_NEAR(urLevel, 3.5, 0.03);
    EXPECT_LT(Loco().BrakePipe.Pressure, urLevel + 0.05f);
    EXPECT_GT(Loco().BrakePipe.Pressure, urLevel - 0.3f);
    EXPECT_NEAR(MinCylinder(), final, 0.05);
    EXPECT_GT(Loco().BrakeCylinder.Pressure, 2.0f); // the locomotive's own distributor

    // Release: running position recharges the pipe and empties the cylinders.
    const double released = RunUntil(
        kPosII, kLocoRelease, [] { return MaxCylinder() < 0.1f; }, 300);
    const double recharged = RunUntil(
        kPosII, kLocoRelease, [] { return LastGroup().AuxReservoir.Pressure >= 4.65f; }, 600);
    std::printf("passenger 10: release to < 0.1 in %.1f s, reservoirs recharged %.1f s later\n",
                released, recharged);
    EXPECT_GE(released, 0.0);
    EXPECT_GE(recharged, 0.0);
    EXPECT_EQ(EptCommand, 0);
    EXPECT_LT(Loco().BrakeCylinder.Pressure, 0.1f);
}

TEST_F(PassengerTrainTest, EmergencyEmptiesThePipeAndBrakesFaster) {
    float serviceFinal = 0, emergencyFinal = 0;
    // Both measured from the moment the handle moves, in the same charged train.
    const double service = CylinderRiseTime(kPosV, 60, serviceFinal);
    const double emergency = CylinderRiseTime(kPosVI, 60, emergencyFinal);
    const double pipeEmpty = RunUntil(
        kPosVI, kLocoRelease, [] { return Loco().BrakePipe.Pressure < 0.1f; }, 60);
    std::printf("passenger 10: cylinders to 90%% in V %.1f s (%.2f), in VI %.1f s (%.2f); "
                "locomotive pipe below 0.1 in %.1f s\n",
                service, serviceFinal, emergency, emergencyFinal, pipeEmpty);
    ASSERT_GE(service, 0.0);
    ASSERT_GE(emergency, 0.0);
    EXPECT_LT(emergency, service);
    EXPECT_GE(emergencyFinal, serviceFinal);
    EXPECT_GE(pipeEmpty, 0.0);
    EXPECT_TRUE(AllGroups([](const TCarBrakeUnit& u) { return u.DistributorMode == 6; }));
}

TEST_F(PassengerTrainTest, ElectroPneumaticBrakeFillsCylindersAtOnce) {
    EptEnabled = 1;
    const double ept = RunUntil(
        kPosV, kLocoRelease, [] { return MinCylinder() > 1.0f; }, 30);
    EptEnabled = 0;
    SetUp();
    const double pneumatic = RunUntil(
        kPosV, kLocoRelease, [] { return MinCylinder() > 1.0f; }, 30);
    std::printf("passenger 10, V: every cylinder above 1.0 after %.1f s with EPT, %.1f s "
                "without\n",
                ept, pneumatic);
    ASSERT_GE(ept, 0.0);
    ASSERT_GE(pneumatic, 0.0);
    EXPECT_LT(ept, pneumatic);
}

TEST_F(PassengerTrainTest, ElectroPneumaticReleaseFromLap) {
    EptEnabled = 1;
    Drive(kPosV, kLocoRelease, 2);
    Drive(kPosIV, kLocoRelease, 5);
    EXPECT_TRUE(AllGroups([](const TCarBrakeUnit& u) { return u.CylinderControl == 2; }));
    const double released = RunUntil(
        kPosII, kLocoRelease, [] { return MaxCylinder() < 0.1f; }, 120);
    std::printf("passenger 10 with EPT: release to < 0.1 in %.1f s\n", released);
    EXPECT_GE(released, 0.0);
}

TEST_F(PassengerTrainTest, LocomotiveBrakeValveFillsAndReleases) {
    const double fill = RunUntil(
        kPosII, 3.0f, [] { return Volume(kLocoValveOutput).Pressure >= 2.8f; }, 30);
    Drive(kPosII, 3.0f, 10);
    EXPECT_NEAR(Volume(kLocoValveOutput).Pressure, 2.9, 0.11);
    EXPECT_NEAR(LocoValveDemand, 3.0f - Volume(kLocoValveOutput).Pressure, 1e-6);
    const double release = RunUntil(
        kPosII, kLocoRelease, [] { return Volume(kLocoValveOutput).Pressure < 0.1f; }, 30);
    std::printf("254: cylinders 0 -> 2.8 in %.1f s, 2.9 -> 0.1 in %.1f s\n", fill, release);
    EXPECT_GE(fill, 0.0);
    EXPECT_GE(release, 0.0);
    // Cut out: the handle does nothing.
    FindAirCock(kLocoValveCutIn)->State = 0;
    Drive(kPosII, 3.0f, 5);
    EXPECT_LT(Volume(kLocoValveOutput).Pressure, 0.1f);
    EXPECT_EQ(LocoValveDemand, 0.0f);
}

TEST_F(PassengerTrainTest, OpenEndCockWithoutTrainVentsThePipe) {
    WagonsCoupled = 0; // uncoupled: the end cock now opens onto the air
    FindAirCock(BrakeValveCockId)->State = 0;
    const double vented = RunUntil(
        kPosII, kLocoRelease, [] { return Loco().BrakePipe.Pressure < 0.1f; }, 30);
    std::printf("end cock open, valve cut out: pipe to 0.1 in %.1f s\n", vented);
    EXPECT_GE(vented, 0.0);
    EXPECT_EQ(Loco().DistributorMode, 6);
    Drive(kPosII, kLocoRelease, 10);
    EXPECT_GT(Loco().BrakeCylinder.Pressure, 2.0f);
    // The wagons keep their air.
    EXPECT_GT(BrakeGroups[1].BrakePipe.Pressure, 4.5f);
}

TEST_F(PassengerTrainTest, EmergencyValveVentsTheTrain) {
    FindAirCock(kEmergencyValve)->State = 1;
    Drive(kPosII, kLocoRelease, 10);
    EXPECT_LT(Loco().BrakePipe.Pressure, 3.0f);
    EXPECT_GT(MinCylinder(), 1.0f);
}

TEST_F(PassengerTrainTest, ClosedEndCockIsolatesTheTrain) {
    FindAirCock(kEndCock)->State = 0;
    Drive(kPosV, kLocoRelease, 5);
    Drive(kPosIV, kLocoRelease, 10);
    EXPECT_LT(Loco().BrakePipe.Pressure, 4.0f);
    EXPECT_LT(MaxCylinder(), 0.05f);
}

class FreightTrainTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(ChargeTrain(50, true), 0.0); }
    void TearDown() override { ResetAll(); }
};

TEST(FreightChargeTest, RunningPositionChargesAnEmptyTrain) {
    SetupTrain(50, true, "0.0");
    ASSERT_EQ(BrakeGroupCount, 5);
    const double lead = RunUntil(
        kPosII, kLocoRelease, [] { return Loco().BrakePipe.Pressure >= 4.7f; }, 1200);
    const double train = ChargeTrain(50, true);
    std::printf("freight 50: pipe 0 -> 4.7 at the locomotive in %.1f s, every group's pipe "
                "and reservoir above 4.65 in %.1f s; held at %.3f (last group %.3f)\n",
                lead, train, Loco().BrakePipe.Pressure, LastGroup().BrakePipe.Pressure);
    ASSERT_GE(lead, 0.0);
    ASSERT_GE(train, 0.0);
    EXPECT_LT(MaxCylinder(), 0.1f);
    Drive(kPosII, kLocoRelease, 600);
    std::printf("freight 50: after 600 s more in II the pipe holds %.3f (last group %.3f, its "
                "reservoir %.3f)\n",
                Loco().BrakePipe.Pressure, LastGroup().BrakePipe.Pressure,
                LastGroup().AuxReservoir.Pressure);
    // Fifty wagons leak more than the relay valve's slowest feed makes up: a few hundredths short.
    EXPECT_NEAR(Loco().BrakePipe.Pressure, 5.0, 0.05);
    EXPECT_NEAR(LastGroup().BrakePipe.Pressure, 5.0, 0.05);
    EXPECT_LT(MaxCylinder(), 0.05f);
    ResetAll();
}

TEST_F(FreightTrainTest, ServiceBrakingAndRelease) {
    ASSERT_LT(MaxCylinder(), 0.1f);
    const double inV = RunUntil(
        kPosV, kLocoRelease, [] { return Volume(kEqualisingReservoir).Pressure <= 4.0f; }, 60);
    ASSERT_GT(inV, 0.0);
    float final = 0;
    const double rise = CylinderRiseTime(kPosIV, 90, final);
    std::printf("freight 50: V for %.1f s (UR 5.0 -> 4.0); cylinders to 90%% of %.2f in %.1f s\n",
                inV, final, rise);
    // The cylinders follow 2.5 times the working chambers' drop.
    EXPECT_GT(final, 1.0f);
    EXPECT_LT(final, 3.5f);
    EXPECT_GE(rise, 0.0);

    const double released = RunUntil(
        kPosII, kLocoRelease, [] { return MaxCylinder() < 0.1f; }, 600);
    std::printf("freight 50: release to < 0.1 in %.1f s\n", released);
    EXPECT_GE(released, 0.0);
}

TEST_F(FreightTrainTest, EmergencyBrakesHarderAndFaster) {
    float serviceFinal = 0, emergencyFinal = 0;
    const double service = CylinderRiseTime(kPosV, 90, serviceFinal);
    const double emergency = CylinderRiseTime(kPosVI, 90, emergencyFinal);
    std::printf("freight 50: cylinders to 90%% in V %.1f s (%.2f), in VI %.1f s (%.2f)\n", service,
                serviceFinal, emergency, emergencyFinal);
    ASSERT_GE(service, 0.0);
    ASSERT_GE(emergency, 0.0);
    EXPECT_LT(emergency, service);
    EXPECT_GT(emergencyFinal, 3.0f);
    const double pipeEmpty = RunUntil(
        kPosVI, kLocoRelease, [] { return LastGroup().BrakePipe.Pressure < 0.3f; }, 120);
    std::printf("freight 50: VI empties the last group's pipe below 0.3 in %.1f s\n", pipeEmpty);
    EXPECT_GE(pipeEmpty, 0.0);
}

} // namespace

// A train left standing braked (a full service application, lapped) holds while the
// driver's valve is cut out, or cut in and in IV, and releases once the driver cuts it in
// at I, or puts it to II: passenger and freight groups, long trains among them.
TEST(StandingBrakeTest, HeldUntilTheDriverReleases) {
    constexpr int32_t kPosI = 0;
    const struct {
        int32_t Wagons;
        bool Freight;
    } cases[] = {{30, false}, {75, true}, {100, true}};
    for (const auto& c : cases) {
        for (const bool cutOut : {true, false}) {
            SCOPED_TRACE(std::to_string(c.Wagons) + (c.Freight ? " freight" : " passenger") +
                         (cutOut ? ", valve cut out" : ", valve in IV"));
            SetupTrain(c.Wagons, c.Freight);
            const float held = ApplyStandingTrainBrake(false);
            EXPECT_FLOAT_EQ(held, 5.0f - kStandingReduction);
            EXPECT_FLOAT_EQ(Loco().BrakePipe.Pressure, held);
            EXPECT_FLOAT_EQ(Loco().AuxReservoir.Pressure, held);
            EXPECT_TRUE(AllGroups([&](const TCarBrakeUnit& u) {
                return u.BrakePipe.Pressure == held &&
                       (c.Freight || u.DistributorMode != kDistributorEmergency);
            }));
            const float applied = MinCylinder();
            std::printf("%d %s standing: cylinders %.2f..%.2f\n", c.Wagons,
                        c.Freight ? "freight" : "passenger", applied, MaxCylinder());
            EXPECT_GT(applied, 3.0f);

            FindAirCock(kValveCock)->State = cutOut ? 0 : 1;
            Volume(kEqualisingReservoir).Pressure = held;
            Drive(cutOut ? kPosI : kPosIV, kLocoRelease, 120);
            EXPECT_GE(MinCylinder(), 0.9f * applied);

            FindAirCock(kValveCock)->State = 1;
            const double released = RunUntil(
                cutOut ? kPosI : kPosII, kLocoRelease, [] { return MaxCylinder() < 0.1f; }, 600);
            std::printf("  released in %.1f s\n", released);
            EXPECT_GE(released, 0.0);
        }
    }
    ResetAll();
}
