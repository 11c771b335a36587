// Brake groups of the wagons, the passenger and freight distributors, and the train
// step's locomotive end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "equipment/tests/air_test_setup.h"

namespace {

using namespace airtest;

// Collects groups 1 through BrakeGroupCount in order, so index 0 of BrakeGroups is never read;
// with no groups the vector is empty, which is what the zero-wagon row expects.
std::vector<int> GroupSizes() {
    std::vector<int> sizes;
    for (int g = 1; g <= BrakeGroupCount; ++g) sizes.push_back(BrakeGroups[g].WagonCount);
    return sizes;
}

// One row of the grouping table: the wagon count, the freight flag as stored in Freight, and the
// expected wagon count of each group in order.
struct GroupingCase {
    int32_t wagons;
    uint8_t freight;
    std::vector<int> sizes;
};

// By the table, passenger trains up to 7 wagons form one group and longer ones split into fives
// with the last taking the rest (12 gives 5 and 7, 13 gives 5, 5, 3). Freight goes from tens to
// fifteens as the train lengthens (60 gives six tens, 61 gives 15, 15, 15, 16).
TEST(BuildBrakeGroupsTest, GroupingRules) {
    const GroupingCase cases[] = {
        {0, 0, {}},
        {7, 0, {7}},
        {8, 0, {5, 3}},
        {12, 0, {5, 7}},
        {13, 0, {5, 5, 3}},
        {100, 0, std::vector<int>(20, 5)},
        {150, 0, std::vector<int>(20, 5)}, // more than the wagon table holds: 100
        {14, 1, {14}},
        {15, 1, {10, 5}},
        {25, 1, {10, 15}}, // 2.5 rounds to the even 2
        {60, 1, std::vector<int>(6, 10)},
        {61, 1, {15, 15, 15, 16}},
        {68, 1, {15, 15, 15, 15, 8}},
        {100, 1, {15, 15, 15, 15, 15, 15, 10}},
        {20, 2, {5, 5, 5, 5}}, // a freight flag other than 1 is a passenger train
    };
    // Each row starts from ResetAll, so groups built by the previous row cannot leak into the next
    // count.
    for (const GroupingCase& c : cases) {
        ResetAll();
        SetSetting("TMPressure", "5.0");
        WagonsAmount = c.wagons;
        Freight = c.freight;
        WagonMass = 60;
        BuildBrakeGroups();
        // The label names a row freight only when the flag is exactly 1, which matches the row
        // with flag 2 being grouped as passenger.
        EXPECT_EQ(GroupSizes(), c.sizes)
            << c.wagons << (c.freight == 1 ? " freight" : " passenger");
    }
}

// Every volume is checked as a per-wagon figure times the group's own wagon count. The pipe is 10
// l per wagon for passenger groups and 5 l for freight (14 freight wagons give 70 l).
TEST(BuildBrakeGroupsTest, GroupVolumesPressuresAndForce) {
    struct {
        int32_t wagons;
        uint8_t freight;
        int group;
        double pipeLitres;
        float chambers;
        // Expected DistributorMode right after the build: 2 for passenger groups and 0 for freight
        // groups.
        int16_t mode;
    } cases[] = {
        {7, 0, 1, 70, 5.0f, 2},   // one group: chambers at the pipe pressure
        {13, 0, 3, 30, 4.85f, 2}, // the last group resized to the rest, chambers at 0.97
        {15, 1, 2, 25, 4.85f, 0},
        {14, 1, 1, 70, 5.0f, 0},
    };
    for (const auto& c : cases) {
        ResetAll();
        SetSetting("TMPressure", "5.0");
        WagonsAmount = c.wagons;
        Freight = c.freight;
        WagonMass = 60;
        BrakePressureOn100 = 33;
        BuildBrakeGroups();
        // k is read from the built group rather than from the table. Group 3 of 13 passenger
        // wagons has 3, so it expects 234 l auxiliary, 69 l cylinder and a flow factor of sqrt(3).
        const TCarBrakeUnit& u = BrakeGroups[c.group];
        const double k = u.WagonCount;
        EXPECT_DOUBLE_EQ(u.BrakePipe.Volume, c.pipeLitres) << c.wagons;
        EXPECT_DOUBLE_EQ(u.AuxReservoir.Volume, 78 * k);
        EXPECT_DOUBLE_EQ(u.ChamberA.Volume, k);
        EXPECT_DOUBLE_EQ(u.ChamberB.Volume, 0.5 * k);
        EXPECT_DOUBLE_EQ(u.EptChamber.Volume, 1.5 * k);
        EXPECT_DOUBLE_EQ(u.BrakeCylinder.Volume, 23 * k);
        EXPECT_DOUBLE_EQ(u.WorkingChamber.Volume, 6 * k);
        EXPECT_FLOAT_EQ(u.FlowFactor, static_cast<float>(std::sqrt(k)));
        // BrakeForce is BrakePressureOn100 / 100 times WagonMass times k: with 33 and 60 a 5-wagon
        // group gets 99.
        EXPECT_FLOAT_EQ(u.BrakeForce, static_cast<float>(0.33 * 60 * k));
        EXPECT_EQ(u.DistributorMode, c.mode);
        EXPECT_FLOAT_EQ(u.BrakePipe.Pressure, 5.0f);
        EXPECT_FLOAT_EQ(u.AuxReservoir.Pressure, 5.0f);
        EXPECT_FLOAT_EQ(u.ChamberB.Pressure, 5.0f);
        // 4.85 is 0.97 of the 5.0 pipe, seen only in the last group of a train with several
        // groups.
        EXPECT_FLOAT_EQ(u.WorkingChamber.Pressure, c.chambers);
        EXPECT_FLOAT_EQ(u.SpoolChamber.Pressure, c.chambers);
        EXPECT_EQ(u.BrakeCylinder.Pressure, 0.0f);
        EXPECT_EQ(u.ChamberA.Pressure, 0.0f);
    }
}

// One passenger wagon with its pipe and reservoir at 5.0.
TCarBrakeUnit PassengerUnit(int wagons) {
    // The wagon count sets the group size, so the same helper builds the 1-, 5- and 10-wagon
    // groups compared below.
    TCarBrakeUnit u;
    FillBrakeGroup(u, wagons, false, 5.0f, 5.0f);
    return u;
}

TEST(PassengerDistributorTest, ModeFromPipeAgainstReservoir) {
    // Start in mode 4, which acts on nothing, so only the pressure test decides.
    const struct {
        float pipeMinusAux;
        int16_t mode;
    } cases[] = {{-0.02f, 4}, {-0.05f, 3}, {-0.5f, 5}, {-1.5f, 6},
                 {0.05f, 4},  {0.5f, 2},   {1.5f, 1}};
    // By the table, 0.05 below the reservoir gives 3, 0.5 below gives 5 (service) and 1.5 below
    // gives 6 (emergency). Above it, 0.5 gives 2 and 1.5 gives 1, while -0.02 and +0.05 leave 4.
    for (const auto& c : cases) {
        TCarBrakeUnit u = PassengerUnit(1);
        u.DistributorMode = 4;
        u.BrakePipe.Pressure = 5.0f + c.pipeMinusAux;
        // The first two arguments at 0 keep the EPT out, so only the pneumatic part acts.
        AirDistributorEptStep(0, 0, u, 1.3f);
        EXPECT_EQ(u.DistributorMode, c.mode) << c.pipeMinusAux;
    }
}

TEST(PassengerDistributorTest, ServiceFillsCylinderAlikeForAnyGroupSize) {
    // The flow factor makes a group's cylinder move as fast as one wagon's.
    float rise[3];
    const int sizes[3] = {1, 5, 10};
    for (int i = 0; i < 3; ++i) {
        TCarBrakeUnit u = PassengerUnit(sizes[i]);
        // TMdensity at 0 removes the leak figure, so only the distributor moves air.
        TMdensity = 0.0f;
        u.BrakePipe.Pressure = 4.5f;
        // The first step only switches the mode and leaves the cylinder empty; the fill is
        // measured on the second step.
        AirDistributorEptStep(0, 0, u, 1.3f); // -> service
        ASSERT_EQ(u.DistributorMode, 5);
        EXPECT_EQ(u.BrakeCylinder.Pressure, 0.0f);
        AirDistributorEptStep(0, 0, u, 1.3f);
        rise[i] = u.BrakeCylinder.Pressure;
    }
    EXPECT_NEAR(rise[0], 0.0762, 1e-4); // aux 78 l into 23 l through 4
    // Groups of 5 and 10 agree with one wagon to 1e-5, which shows the sqrt(k) flow factor keeping
    // pace with volumes that scale by k.
    EXPECT_NEAR(rise[1], rise[0], 1e-5);
    EXPECT_NEAR(rise[2], rise[0], 1e-5);
}

// 4.5 is 0.5 under the 5.0 reservoir (service) and 3.0 is 2.0 under (emergency). After ten steps
// each, the emergency cylinder must be more than 1.3 times the service one.
TEST(PassengerDistributorTest, EmergencyFillsFasterThanService) {
    TMdensity = 0.0f;
    TCarBrakeUnit service = PassengerUnit(5);
    TCarBrakeUnit emergency = PassengerUnit(5);
    service.BrakePipe.Pressure = 4.5f;
    emergency.BrakePipe.Pressure = 3.0f;
    for (int i = 0; i < 10; ++i) {
        AirDistributorEptStep(0, 0, service, 1.3f);
        AirDistributorEptStep(0, 0, emergency, 1.3f);
    }
    EXPECT_EQ(emergency.DistributorMode, 6);
    EXPECT_GT(emergency.BrakeCylinder.Pressure, 1.3f * service.BrakeCylinder.Pressure);
}

TEST(PassengerDistributorTest, EptTakesTheCylinderOverAndReleasesIt) {
    TMdensity = 0.0f;
    TCarBrakeUnit u = PassengerUnit(5);
    // Brake: the EPT chamber fills, then drives the cylinder up to within 0.1 of it.
    for (int i = 0; i < 300; ++i) AirDistributorEptStep(1, 2, u, 1.3f);
    EXPECT_EQ(u.EptState, 3);
    EXPECT_EQ(u.CylinderControl, 2);
    EXPECT_EQ(u.CylinderState, 2);
    EXPECT_GT(u.BrakeCylinder.Pressure, 3.0f);
    EXPECT_LT(std::fabs(u.EptChamber.Pressure - u.BrakeCylinder.Pressure), 0.1f + 0.05f);
    EXPECT_EQ(u.DistributorMode, 2); // the pipe never moved

    // Lap: the chamber and the cylinder hold.
    const float held = u.BrakeCylinder.Pressure;
    for (int i = 0; i < 50; ++i) AirDistributorEptStep(1, 1, u, 1.3f);
    EXPECT_EQ(u.EptState, 2);
    EXPECT_NEAR(u.BrakeCylinder.Pressure, held, 0.15);

    // Release: the chamber vents, the pneumatic part takes back and empties the cylinder.
    for (int i = 0; i < 300; ++i) AirDistributorEptStep(1, 0, u, 1.3f);
    EXPECT_EQ(u.EptState, 1);
    EXPECT_LT(u.BrakeCylinder.Pressure, 0.05f);
    EXPECT_LT(u.EptChamber.Pressure, 0.05f);
}

// With the EPT disabled, 50 brake commands leave the state at 1 and both the EPT chamber and the
// cylinder empty.
TEST(PassengerDistributorTest, EptOffIgnoresTheCommand) {
    TCarBrakeUnit u = PassengerUnit(1);
    for (int i = 0; i < 50; ++i) AirDistributorEptStep(0, 2, u, 1.3f);
    EXPECT_EQ(u.EptState, 1);
    EXPECT_EQ(u.EptChamber.Pressure, 0.0f);
    EXPECT_EQ(u.BrakeCylinder.Pressure, 0.0f);
}

TEST(FreightDistributorTest, CylinderTargetFromWorkingChamberDrop) {
    const struct {
        float drop;
        int16_t mode;
    } cases[] = {{0.05f, 0}, {0.2f, 5}, {0.4f, 10}, {1.5f, 38}};
    // A drop of 0.05 gives 0, 0.2 gives 5, 0.4 gives 10 and 1.5 gives 38. The next test shows mode
    // 10 with the cylinder settling near 1.0.
    for (const auto& c : cases) {
        TCarBrakeUnit u;
        FillBrakeGroup(u, 1, true, 5.0f, 5.0f);
        u.DistributorMode = 1; // not 0, so the spool chamber is not pulled along
        u.WorkingChamber.Pressure = 5.0f - c.drop;
        // The pipe is lowered with the working chamber, so the two agree and the step reads only
        // the chamber's drop.
        u.BrakePipe.Pressure = 5.0f - c.drop;
        AirDistributorFreightStep(u);
        EXPECT_EQ(u.DistributorMode, c.mode) << c.drop;
    }
}

TEST(FreightDistributorTest, CylinderFollowsTargetAndReportsRelease) {
    TMdensity = 0.0f;
    TCarBrakeUnit u;
    FillBrakeGroup(u, 10, true, 5.0f, 5.0f);
    u.DistributorMode = 1;
    u.WorkingChamber.Pressure = 4.6f;
    u.BrakePipe.Pressure = 4.6f;
    // 4.6 is a drop of 0.4, so the mode becomes 10 and 100 steps bring the cylinder within 0.1 of
    // 1.0.
    for (int i = 0; i < 100; ++i) AirDistributorFreightStep(u);
    EXPECT_EQ(u.DistributorMode, 10);
    EXPECT_NEAR(u.BrakeCylinder.Pressure, 1.0, 0.1);
    // Pipe back up: the working chamber follows, the target falls to 0, the cylinder vents
    // and the excess over the target is the release figure.
    u.BrakePipe.Pressure = 5.0f;
    AirDistributorFreightStep(u);
    // One step at the restored pipe already reports CylinderState 1.
    EXPECT_EQ(u.CylinderState, 1);
    double figure = 0;
    for (int i = 0; i < 200; ++i) {
        // The pipe is set back to 5.0 before every step, so it stays charged while the working
        // chamber draws from it. The largest ReleaseFigure is kept because it need not last to the
        // end.
        u.BrakePipe.Pressure = 5.0f;
        AirDistributorFreightStep(u);
        figure = std::max(figure, u.ReleaseFigure);
    }
    EXPECT_GT(figure, 0.0);
    EXPECT_EQ(u.DistributorMode, 0);
    EXPECT_LT(u.BrakeCylinder.Pressure, 0.1f);
}

// With the pipe 2.0 below the reservoir and no leak figure, the auxiliary reservoir must stay at
// exactly 5.0, so no air goes back into the pipe.
TEST(FreightDistributorTest, ReservoirNeverFeedsThePipe) {
    TCarBrakeUnit u;
    FillBrakeGroup(u, 1, true, 5.0f, 5.0f);
    u.BrakePipe.Pressure = 3.0f;
    TMdensity = 0.0f;
    AirDistributorFreightStep(u);
    EXPECT_EQ(u.AuxReservoir.Pressure, 5.0f);
}

class TrainEndTest : public ::testing::Test {
protected:
    // SetupTrain and the tests change shared globals, so each test resets them all when it ends.
    void TearDown() override { ResetAll(); }
};

TEST_F(TrainEndTest, LoneLocomotiveEndCockVentsThePipe) {
    SetupTrain(0, false);
    TMdensity = 0.0f;
    EXPECT_EQ(BrakeGroupCount, 0);
    // SetupTrain opens the end cock only when there are wagons, so a lone locomotive needs it
    // opened here.
    FindAirCock(kEndCock)->State = 1;
    PneumaticTrainStep(1);
    EXPECT_NEAR(Loco().BrakePipe.Pressure, 4.2697033, 2e-6);
    // The step's argument is the end cock state: with 0 nothing vents and the pipe keeps its
    // value.
    PneumaticTrainStep(0);
    EXPECT_NEAR(Loco().BrakePipe.Pressure, 4.2697033, 2e-6);
}

TEST_F(TrainEndTest, UncoupledWagonsKeepTheirAirAndTheEndCockVents) {
    SetupTrain(10, false);
    TMdensity = 0.0f;
    WagonsCoupled = 0;
    PneumaticTrainStep(1);
    // Uncoupled, the pipe vents to the same 4.2697033 as a lone locomotive, while group 1 keeps
    // its 5.0.
    EXPECT_NEAR(Loco().BrakePipe.Pressure, 4.2697033, 2e-6);
    EXPECT_NEAR(BrakeGroups[1].BrakePipe.Pressure, 5.0, 1e-6);
}

TEST_F(TrainEndTest, BlockedPipeCutsTheTrainOff) {
    SetupTrain(10, false);
    TMdensity = 0.0f;
    Loco().BrakePipe.Pressure = 3.0f;
    SetEventState(kAirEventBlockedPipe, 1);
    PneumaticTrainStep(1);
    // While the event is set, the pipe stays at exactly 3.0. Once it is cleared, the groups still
    // at 5.0 lift it again.
    EXPECT_EQ(Loco().BrakePipe.Pressure, 3.0f);
    SetEventState(kAirEventBlockedPipe, 0);
    PneumaticTrainStep(1);
    EXPECT_GT(Loco().BrakePipe.Pressure, 3.0f);
}

TEST_F(TrainEndTest, EmergencyValveVentsThroughFifteen) {
    SetupTrain(0, false);
    FindAirCock(kEmergencyValve)->State = 1;
    PneumaticTrainStep(0);
    // The emergency valve vents with the end cock shut, and harder: one step takes 5.0 to about
    // 3.357, against the end cock's 4.270.
    EXPECT_NEAR(Loco().BrakePipe.Pressure, 3.3568323, 2e-6);
}

TEST_F(TrainEndTest, EptDownTakesTheEptFromGroupTwoOn) {
    SetupTrain(10, false);
    EptEnabled = 1;
    EptCommand = 2;
    SetEventState(kAirEventEptDown, 1);
    PneumaticTrainStep(1);
    // After one step, group 1 still brakes by EPT (state 3) while group 2 and those after it stay
    // released (state 1).
    EXPECT_EQ(BrakeGroups[1].EptState, 3);
    EXPECT_EQ(BrakeGroups[2].EptState, 1);
}

TEST_F(TrainEndTest, GroupsKeepTheKindTheyWereBuiltFor) {
    SetupTrain(10, false);
    Freight = 1; // a scenario header later says freight; the groups stay passenger
    for (int i = 0; i < 30; ++i) {
        // The pipe is forced to 0 every step, so the train keeps being drawn down into emergency.
        Loco().BrakePipe.Pressure = 0.0f;
        PneumaticTrainStep(1);
    }
    EXPECT_EQ(BrakeGroups[1].DistributorMode, 6);
    EXPECT_NE(BrakeGroups[1].CylinderControl, 0); // only the passenger step sets it
}

} // namespace
