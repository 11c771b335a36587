// The ChS8's air system as the load leaves it, and the ready-to-drive reset.
#include "units/chs8/tests/chs8_unit_fixture.h"

#include "units/chs8/chs8_air.h"

#include <set>

namespace {

using Chs8AirTest = Chs8UnitTest;

// Returns -1 after recording a failure when the id has no volume, so a missing volume fails the
// test without a null dereference, and -1 matches none of the pressures the callers expect (0, 4
// and 9).
float PressureOf(int32_t id) {
    const TAirVolume* volume = FindAirVolume(id);
    EXPECT_NE(volume, nullptr) << id;
    return volume != nullptr ? volume->Pressure : -1.0f;
}

// Every registry is 1-based, so the loops run from 1 to the count inclusive. The cock loop
// requires each of the 57 cocks to have exactly two states, 0 and 1.
TEST_F(Chs8AirTest, RegistersCocksVolumesValvesAndGauges) {
    Chs8_Load();
    EXPECT_EQ(AirCockCount, 57);
    // 76 volumes: the unit's 33 first, then one for each of the 43 valves.
    EXPECT_EQ(AirVolumeCount, 33 + 43); // the valves' own volumes follow the unit's
    EXPECT_EQ(VentilCount, 43);
    EXPECT_EQ(GaugeCount, 17);
    EXPECT_EQ(TrainPipeCockId, 9854);
    EXPECT_EQ(EmergencyValveId, 9851);
    EXPECT_EQ(BrakeValveCockId, 9841);
    for (int32_t i = 1; i <= AirCockCount; ++i)
        EXPECT_EQ(AirCocks[static_cast<size_t>(i)].MaxState, 1)
            << AirCocks[static_cast<size_t>(i)].Id;
}

TEST_F(Chs8AirTest, StartPressuresVolumesAndSwitches) {
    Chs8_Load();
    struct Volume {
        int32_t Id;
        float Litres, Pressure, On, Off;
        int32_t Node;
    };
    // Each row gives id, litres, start pressure, on and off pressure, and the switch node; 0 means
    // no value. For example, 950 holds 40 l at 4.0 with off pressure 0.6 and switch node 360112.
    constexpr Volume kVolumes[] = {
        {902, 1000, 9.0f, 0, 0, 0},    {950, 40, 4.0f, 0, 0.6f, 360112},
        {3771, 5, 0, 3.5f, 0, 377112}, {9061, 120, 9.0f, 7.0f, 0, 60031},
        {91278, 20, 4.0f, 0, 0, 0},    {9031, 50, 5.0f, 0, 0, 0},
        {60002, 3, 0, 2.0f, 0, 60002}, {3642, 5, 0, 0.6f, 0, 364212},
        {39801, 5, 0, 0, 0, 0},        {39802, 5, 0, 0, 0, 0},
        {15801, 0.5f, 0, 0, 0, 0},     {3481, 1, 0, 0, 0, 0},
        {12821, 1, 0, 2.0f, 0, 29021}, {2822, 1, 0, 2.0f, 0, 28012},
        {37202, 1, 0, 2.0f, 0, 37212}, {36102, 1, 0, 0, 0, 0},
    };
    for (const Volume& v : kVolumes) {
        const TAirVolume* volume = FindAirVolume(v.Id);
        ASSERT_NE(volume, nullptr) << v.Id;
        EXPECT_EQ(volume->Volume, v.Litres) << v.Id;
        EXPECT_EQ(volume->Pressure, v.Pressure) << v.Id;
        EXPECT_EQ(volume->OnPressure, v.On) << v.Id;
        EXPECT_EQ(volume->OffPressure, v.Off) << v.Id;
        EXPECT_EQ(volume->SwitchNode, v.Node) << v.Id;
    }
    // Gauge 17 reads the unit's line voltmeter, gauge 8 bogie 1's motor voltage.
    Chs8.LineVoltmeter = 3.2f;
    // The gauges are read after these writes, so they must point at the live fields rather than
    // hold values copied during the load.
    Bogies[1].MotorVoltage = 710.0f;
    EXPECT_EQ(*Gauges[17].Value, 3.2f);
    EXPECT_EQ(*Gauges[8].Value, 710.0f);
    EXPECT_EQ(*Gauges[1].Value, 9.0f);
    EXPECT_EQ(Gauges[6].View, 15);
}

// Section 2's cam drive valves are 0.5 l, or 1.5 l on one load in five.
TEST_F(Chs8AirTest, SlowCamDriveIsRare) {
    std::set<float> seen;
    int slow = 0;
    // Each seed rebuilds only the pneumatics. 15802 and 15902 must take the same size, while 15801
    // always stays at 0.5 l.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        ResetRegistries(seed);
        Chs8_SetupPneumatics();
        const float litres = FindAirVolume(15802)->Volume;
        EXPECT_EQ(FindAirVolume(15902)->Volume, litres) << seed;
        EXPECT_EQ(FindAirVolume(15801)->Volume, 0.5f) << seed;
        seen.insert(litres);
        slow += litres == 1.5f;
    }
    // Both sizes must turn up over 50 seeds, and 1.5 l must come up fewer than 25 times.
    EXPECT_EQ(seen, (std::set<float>{0.5f, 1.5f}));
    EXPECT_LT(slow, 25);
}

struct NoAirCase {
    uint8_t NoAir;
    float Reservoir, Cylinder;
};

class Chs8NoAirTest : public Chs8UnitTest, public ::testing::WithParamInterface<NoAirCase> {};

// Only NoAir equal to 1 empties the volumes; 2 behaves like 0, so the flag is compared with 1 and
// not merely tested for nonzero.
INSTANTIATE_TEST_SUITE_P(Values, Chs8NoAirTest,
                         ::testing::Values(NoAirCase{0, 9.0f, 4.0f}, NoAirCase{1, 0.0f, 0.0f},
                                           NoAirCase{2, 9.0f, 4.0f}));

TEST_P(Chs8NoAirTest, EmptiesTheUnitsVolumesOnlyWhenOne) {
    NoAir = GetParam().NoAir;
    Chs8_Load();
    // NoAir is global state, so it is cleared straight after the load and cannot leak into the
    // reset or into later tests.
    NoAir = 0;
    EXPECT_EQ(PressureOf(902), GetParam().Reservoir);
    EXPECT_EQ(PressureOf(91212), GetParam().Cylinder);
    Chs8_Reset();
    EXPECT_EQ(PressureOf(902), 9.0f); // the reset fills the main reservoir only
    // The reset leaves 91212 as the load set it, which is 0 when NoAir was 1.
    EXPECT_EQ(PressureOf(91212), GetParam().Cylinder);
}

TEST_F(Chs8AirTest, ResetMakesTheUnitReadyToDrive) {
    Chs8_Load();
    FindAirVolume(902)->Pressure = 2.0f;
    for (int i = 1; i <= HandbrakeCount; ++i) Handbrakes[static_cast<size_t>(i)].Applied = 1;
    for (int32_t i = 1; i <= PanelDoorCount; ++i) PanelDoors[static_cast<size_t>(i)].State = 0;
    CircuitNodeById(3741).Closed = 0;
    FindCabControl(2211)->Position = 0;
    FindCabControl(5601)->Position = 3;
    FindAirCock(10131)->State = 0;
    // 9841 is the brake valve cock, while 10131, closed here, is among the cocks the reset
    // reopens.
    FindAirCock(9841)->State = 1; // opened by the driver: the reset keeps it
    Chs8_Reset();

    EXPECT_EQ(PressureOf(902), 9.0f);
    for (int i = 1; i <= HandbrakeCount; ++i)
        EXPECT_EQ(Handbrakes[static_cast<size_t>(i)].Applied, 0);
    for (int32_t i = 1; i <= PanelDoorCount; ++i)
        EXPECT_EQ(PanelDoors[static_cast<size_t>(i)].State, 1);
    EXPECT_EQ(CircuitNodeById(3741).Closed, 1);

    // These cocks, including the emergency valve 9851 and the train pipe cock 9854, must end
    // closed after the reset; every other cock must end open.
    const std::set<int32_t> closed = {10038,  9993,   10036, 100317, 100321, 10021,  10022,
                                      100310, 100313, 10033, 100314, 10032,  100320, 10039,
                                      100319, 9851,   9994,  9854,   10103,  10104};
    for (int32_t i = 1; i <= AirCockCount; ++i) {
        const TAirCock& cock = AirCocks[static_cast<size_t>(i)];
        EXPECT_EQ(cock.State, closed.count(cock.Id) ? 0 : 1) << cock.Id;
    }

    struct Position {
        int32_t Id;
        int8_t Value;
    };
    // For example, 2211 goes from 0 to 2 and 5601 from 3 back to 0.
    for (const Position& p : {Position{1503, 1}, Position{8071, 1}, Position{3471, 1},
                              Position{22012, 1}, Position{2211, 2}, Position{2212, 2},
                              Position{2011, 1}, Position{3302, 0}, Position{5601, 0}})
        EXPECT_EQ(FindCabControl(p.Id)->Position, p.Value) << p.Id;
    for (int order = 54; order <= 61; ++order)
        EXPECT_EQ(PanelSwitches[static_cast<size_t>(order)].State, kSwitchRemoved) << order;
    EXPECT_EQ(PanelSwitches[62].State, 0); // the terminal pictures of the same nodes stay

    // A second reset must leave both a driver-opened cock and a reset-closed cock as they are.
    Chs8_Reset(); // again: nothing changes
    EXPECT_EQ(FindAirCock(9841)->State, 1);
    EXPECT_EQ(FindAirCock(10038)->State, 0);
}

} // namespace
