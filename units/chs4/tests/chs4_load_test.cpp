// The load and reset of both units of the family: what each registers, the start
// states the reset puts right, and the switches of the load.
#include "units/chs4/tests/chs4_unit_fixture.h"
#include "units/kit/tests/loaded_sheets.h"

#include <algorithm>
#include <set>

namespace {

// Per-unit expected registry sizes after a load; any count the two units share is checked as a
// literal in the test itself.
struct TLoadCounts {
    uint16_t Type;
    int32_t Nodes, Links, Wires, Controls, Switches, Doors, Terminals, Faults, CabModels;
};

// Prints only the unit type when googletest reports a failing parameter.
void PrintTo(const TLoadCounts& c, std::ostream* os) {
    *os << c.Type;
}

class Chs4LoadTest : public Chs4UnitTest, public ::testing::WithParamInterface<TLoadCounts> {};

INSTANTIATE_TEST_SUITE_P(
    BothUnits, Chs4LoadTest,
    ::testing::Values(TLoadCounts{kChs4, 670, 172, 2040, 36, 63, 13, 428, 103, 1},
                      TLoadCounts{kChs4kvr, 692, 179, 2059, 37, 66, 9, 263, 104, 2}),
    [](const auto& test) { return test.param.Type == kChs4 ? "Chs4" : "Chs4kvr"; });

TEST_P(Chs4LoadTest, RegistersEverythingWithoutLoadErrors) {
    const TLoadCounts& c = GetParam();
    Load(c.Type);
    // Each line of the load error snapshot is reported as its own failure, so a load with errors
    // fails while the counts below are still checked.
    for (const std::string& line : LoadErrorsSnapshot()) ADD_FAILURE() << line;
    EXPECT_EQ(Chs4Unit->Type, c.Type);
    EXPECT_EQ(CircuitNodeCount, c.Nodes);
    EXPECT_EQ(CircuitLinkCount, c.Links);
    EXPECT_EQ(SchemeWireCount, c.Wires);
    EXPECT_EQ(SchemeLabelCount, 318);
    EXPECT_EQ(SchemePageCount, 2);
    EXPECT_EQ(RelayTimings.size(), 3u);
    EXPECT_EQ(CabControlCount, c.Controls);
    EXPECT_EQ(PanelViewCount, 24);
    EXPECT_EQ(AnimatedDeviceCount, 11);
    EXPECT_EQ(PanelSwitchCount, c.Switches);
    EXPECT_EQ(PanelDoorCount, c.Doors);
    EXPECT_EQ(PanelRelayCount, 50);
    EXPECT_EQ(TerminalCount, c.Terminals);
    EXPECT_EQ(FaultCandidateCount, c.Faults);
    int heatingContactor = 0; // the ChS4 has no train heating
    for (int i = 1; i <= FaultCandidateCount; ++i)
        heatingContactor += FaultCandidates[i].NodeId == 700;
    EXPECT_EQ(heatingContactor, c.Type == kChs4kvr ? 1 : 0);
    EXPECT_EQ(LocoSectionCount, 1);
    EXPECT_EQ(BogieCount, 2);
    EXPECT_EQ(WheelsetCount, 6);
    EXPECT_EQ(HandbrakeCount, 2);
    EXPECT_EQ(HeatedElementCount, 19);
    EXPECT_EQ(CabTextureCount, 8);
    EXPECT_EQ(CabModelCount, c.CabModels);
    EXPECT_EQ(AirCockCount, 37);
    EXPECT_EQ(AirVolumeCount, 18 + 14);
    EXPECT_EQ(VentilCount, 14);
    EXPECT_EQ(GaugeCount, 10);
    EXPECT_EQ(TrainPipeCockId, 9712);
    EXPECT_EQ(EmergencyValveId, 9713);
    EXPECT_EQ(BrakeValveCockId, 9721);
    EXPECT_EQ(CircuitNodeById(6).Closed, 0); // the main switch starts open

    const TLocoSection& section = LocoSections[0];
    EXPECT_EQ(section.PantographAirVolume[0], 3980);
    EXPECT_EQ(section.PantographAirVolume[1], 3990);
    EXPECT_EQ(FindAirVolume(3980)->Volume, 5.0f);
    EXPECT_EQ(section.ControllerPosition, 0.25f);
    EXPECT_EQ(section.BrakeUnit.AuxReservoir.Volume, 57.0f);
    EXPECT_EQ(section.BrakeUnit.BrakeCylinder.Volume, 15.0f);
    // The overvoltage limit of each bogie must fall in [base, base+100), for example 680 to 779 on
    // the ChS4.
    const int16_t base = c.Type == kChs4 ? 680 : 720;
    for (int b = 1; b <= 2; ++b) {
        EXPECT_GE(Bogies[b].OverVoltageLimit, base);
        EXPECT_LT(Bogies[b].OverVoltageLimit, base + 100);
    }
    EXPECT_EQ(Bogies[1].ProtectionNode, 190);
    EXPECT_EQ(Bogies[2].ProtectionNode, 191);
    EXPECT_EQ(Wheelsets[6].MotorNode, 55);
    EXPECT_EQ(Wheelsets[6].OverloadNode, 250212);
    EXPECT_EQ(DefaultViewPitch, -6.0);
    EXPECT_EQ(CabEyeY, 7.8);
    EXPECT_EQ(PlanCabZone.Y1, c.Type == kChs4 ? 310 : 316);
    EXPECT_EQ(CabControlPosition(8191, -1), 0);
    EXPECT_EQ(SoundSlotState[21], 1.0f);
}

// The registered segments by sheet and kind, the labels sheet by sheet and the rows
// with given places, the supply node's two first.
TEST_P(Chs4LoadTest, SheetsHoldTheStatedSegmentsAndLabels) {
    const bool kvr = GetParam().Type == kChs4kvr;
    Load(GetParam().Type);
    TLoadedSheets s = TLoadedSheets::Read();
    EXPECT_EQ(s.ByPage[1], kvr ? (TKindCounts{14, 91, 458, 0, 0, 32, 24})
                               : (TKindCounts{14, 91, 452, 0, 0, 32, 24}));
    EXPECT_EQ(s.ByPage[2], kvr ? (TKindCounts{32, 236, 1050, 73, 25, 22, 2})
                               : (TKindCounts{32, 232, 1043, 71, 25, 22, 2}));
    ASSERT_EQ(SchemeLabelCount, 318);
    // Labels 1 to 127 belong to page 1, and labels 128 to 318 to page 2.
    for (int32_t k = 1; k <= SchemeLabelCount; ++k)
        EXPECT_EQ(SchemeLabels[static_cast<size_t>(k)].Page, k <= 127 ? 1 : 2) << k;
    ASSERT_GE(SchemeWireCount, 2);
    EXPECT_EQ(SchemeWires[1].NodeId, 100);
    EXPECT_EQ(SchemeWires[2].NodeId, 100);
    ExpectRows(s, {{100, 2, 1, 590, 4, 611, 4},
                   {100, 2, 1, 755, 5, 774, 5},
                   {1, 1, 1, 600, 4, 600, 16},
                   {1, 0, 1, 588, 12, 600, 17},
                   {1, 2, 1, 600, 16, 600, 33},
                   {1, 2, 1, 607, 29, 635, 29},
                   {1, 2, 1, 643, 35, 671, 34},
                   {3112, 1, 1, 663, 43, 671, 35},
                   {3113, 1, 1, 663, 43, 671, 43},
                   {2390, 6, 1, 55, 1049, 74, 1068},
                   {2030, 5, 1, 109, 429, 116, 445},
                   {3710, 3, 2, 1393, 877, 1406, 887},
                   {6130, 4, 2, 1698, 22, 1716, 39}});
    if (kvr) {
        EXPECT_EQ(s.OfNode(8501), 46);
        EXPECT_EQ(s.OfNode(85000), 45);
        EXPECT_EQ(s.OfNode(822), 42);
        EXPECT_EQ(s.ByNode[214], (std::map<int, int>{{1, 3}, {2, 3}}));
        // The map has 653 nodes plus one more entry for the supply node.
        EXPECT_EQ(s.ByNode.size(), 653u + 1); // with the supply node
    }
}

TEST_P(Chs4LoadTest, WeakComputerAddsNoSheetButTheSameSegments) {
    // With WeakComputer set, no scheme page is built, yet the wire count matches the unit's normal
    // Wires figure and the label count stays at 318.
    WeakComputer = 1;
    Load(GetParam().Type);
    EXPECT_EQ(SchemePageCount, 0);
    EXPECT_EQ(SchemeWireCount, GetParam().Wires);
    EXPECT_EQ(SchemeLabelCount, 318);
}

TEST_P(Chs4LoadTest, NoAirEmptiesTheVolumesAndTheResetRechargesTheMainReservoir) {
    NoAir = 1;
    Load(GetParam().Type);
    int volumes = 0;
    // All 32 volumes must read zero right after the load.
    for (int32_t i = 1; i <= AirVolumeCount; ++i) {
        EXPECT_EQ(AirVolumes[i].Pressure, 0.0f) << AirVolumes[i].Id;
        ++volumes;
    }
    EXPECT_EQ(volumes, 32);
    // The reset brings reservoir 902 back to 9 but leaves volume 903 empty.
    Chs4_Reset();
    EXPECT_EQ(FindAirVolume(902)->Pressure, 9.0f);
    EXPECT_EQ(FindAirVolume(903)->Pressure, 0.0f);
}

TEST_P(Chs4LoadTest, ResetPutsTheDrawnStartStatesRight) {
    // Over many seeds some start states come out faulty; the reset mends them all.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // The fixture's SetUp runs only once per test, so it is called again here to clear the
        // registries before each seed's load.
        SetUp();
        RandomSeed(seed);
        Load(GetParam().Type);
        // The states below are spoiled on purpose: low main reservoir pressure, the brake-valve
        // and train-pipe cocks, door 1, node 3281, handbrake 1 and controls 35 and 330. The reset
        // must mend or keep each of them as checked next.
        FindAirVolume(902)->Pressure = 4.0f;
        FindAirCock(9721)->State = 0;
        FindAirCock(9712)->State = 1;
        PanelDoors[1].State = 0;
        CircuitNodeById(3281).Closed = 0;
        Handbrakes[1].Applied = 1;
        FindCabControl(35)->Position = 0;
        FindCabControl(330)->Position = 2;
        Chs4_Reset();
        EXPECT_EQ(FindAirVolume(902)->Pressure, 9.0f);
        for (int32_t i = 1; i <= PanelRelayCount; ++i) {
            EXPECT_EQ(PanelRelays[i].ContactClosed, 1);
            EXPECT_EQ(PanelRelays[i].Latch, 1);
        }
        for (int32_t i = 1; i <= PanelDoorCount; ++i) {
            EXPECT_EQ(PanelDoors[i].State, 1);
            if (PanelDoors[i].NodeId > 0) {
                // Each door with a node must also leave that node closed.
                EXPECT_EQ(CircuitNodeById(PanelDoors[i].NodeId).Closed, 1) << PanelDoors[i].NodeId;
            }
        }
        for (int h = 1; h <= HandbrakeCount; ++h) EXPECT_EQ(Handbrakes[h].Applied, 0);
        // Only the cocks in this set end closed after the reset. Cock 9712 ends open, 9721 ends
        // closed, and every other cock ends open.
        const std::set<int32_t> closed = {9713, 9991, 9993, 99913, 99911,
                                          1002, 1021, 9932, 9931,  99912};
        for (int32_t i = 1; i <= AirCockCount; ++i) {
            const TAirCock& cock = AirCocks[i];
            if (cock.Id == 9721)
                EXPECT_EQ(cock.State, 0); // the driver opens the brake valve's cock
            else if (cock.Id == 9712)
                EXPECT_EQ(cock.State, 1);
            else
                EXPECT_EQ(cock.State, closed.count(cock.Id) ? 0 : 1) << cock.Id;
        }
        for (auto [id, position] : std::vector<std::pair<int32_t, int>>{
                 {1503, 1}, {330, 0}, {31, 1}, {32, 1}, {35, 1}, {36, 1}, {201, 1}})
            EXPECT_EQ(CabControlPosition(id, -9), position) << id;
        // All six motor-isolation switches must be found and set to removed, whatever seed was
        // drawn.
        int motorSwitches = 0;
        for (int32_t i = 1; i <= PanelSwitchCount; ++i) {
            const int32_t node = PanelSwitches[i].NodeId;
            if (node == 710212 || node == 710112 || node == 710312 || node == 1710212 ||
                node == 1710112 || node == 1710312) {
                EXPECT_EQ(PanelSwitches[i].State, kSwitchRemoved);
                ++motorSwitches;
            }
        }
        EXPECT_EQ(motorSwitches, 6);
    }
}

} // namespace
