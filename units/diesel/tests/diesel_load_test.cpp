// What the diesels register at load, from the generated demo folder.
#include "units/diesel/tests/diesel_fixture.h"

#include "equipment/scheme.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST_F(DieselTest, BothUnitsRegisterTheirTablesWithoutLoadErrors) {
    struct TCase {
        uint16_t Type;
        int32_t Controls, CabModels, Sections, Bogies, Wheelsets;
        bool OwnNode;
    };
    const TCase cases[] = {{kM62, 6, 9, 1, 2, 6, true}, {kTe10u, 8, 10, 2, 4, 12, false}};
    for (const TCase& c : cases) {
        Fresh(c.Type);
        for (const std::string& line : LoadErrorsSnapshot())
            ADD_FAILURE() << c.Type << ": " << line;
        EXPECT_EQ(CabControlCount, c.Controls) << c.Type;
        EXPECT_EQ(static_cast<int32_t>(CabModels.size()) - 1, c.CabModels) << c.Type;
        EXPECT_EQ(GaugeCount, 4) << c.Type;
        EXPECT_EQ(AirVolumeCount, 6) << c.Type;
        EXPECT_EQ(AirCockCount, 3) << c.Type;
        EXPECT_EQ(LocoSectionCount, c.Sections) << c.Type;
        EXPECT_EQ(BogieCount, c.Bogies) << c.Type;
        EXPECT_EQ(WheelsetCount, c.Wheelsets) << c.Type;
        EXPECT_EQ(HandbrakeCount, 2) << c.Type;
        EXPECT_EQ(PanelViewCount, 1) << c.Type;
        EXPECT_EQ(SchemePageCount, 1) << c.Type; // the 2TE10U shows the M62's sheet
        // The M62's one node is never fed; its five wires, in order, where the unit draws them.
        EXPECT_EQ(FindCircuitNode(4051) != 0, c.OwnNode) << c.Type;
        std::vector<std::string> wires;
        for (int32_t i = 1; i <= SchemeWireCount; ++i) {
            const TSchemeWire& w = SchemeWires[static_cast<size_t>(i)];
            if (w.NodeId != 4051) continue;
            std::ostringstream row;
            row << int(w.Kind) << " p" << int(w.Page) << " (" << w.X1 << ", " << w.Y1 << ")-("
                << w.X2 << ", " << w.Y2 << ")";
            wires.push_back(row.str());
        }
        const std::vector<std::string> own = {
            "2 p1 (133, 1376)-(148, 1376)", "2 p1 (141, 1376)-(141, 1365)",
            "2 p1 (180, 1365)-(141, 1365)", "2 p1 (180, 1365)-(180, 1441)",
            "2 p1 (180, 1441)-(203, 1441)"};
        EXPECT_EQ(wires, c.OwnNode ? own : std::vector<std::string>{}) << c.Type;
        EXPECT_EQ(Bogies[1].Direction, 0) << c.Type;
        // The trailing section's axles share the leading section's brake cylinders.
        for (int w = 1; w <= WheelsetCount; ++w)
            EXPECT_EQ(Wheelsets[static_cast<size_t>(w)].BrakeCylinder,
                      Wheelsets[static_cast<size_t>(w)].Bogie % 2 == 1 ? 91 : 92)
                << c.Type << " axle " << w;
    }
    EXPECT_EQ(Bogies[1].TractionOn, 1);
}

// The unit frees nothing at exit: section 2's body stays the engine's to release.
TEST_F(DieselTest, FreeLeavesTheSecondBodyAlone) {
    static int freed = 0;
    LoadModel = [](const char*, int32_t, int32_t) { return 77; };
    FreeModel = [](int32_t) { ++freed; };
    Fresh(kTe10u);
    ASSERT_EQ(LocoSections[1].BodyModel, 77);
    Diesel_Free();
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(LocoSections[1].BodyModel, 77);
    LoadModel = nullptr;
    FreeModel = nullptr;
}

TEST_F(DieselTest, WeakComputerHasNoSheetButTheWiresStillNamePageOne) {
    WeakComputer = 1;
    Load(kM62);
    WeakComputer = 0;
    EXPECT_EQ(SchemePageCount, 0);
    ASSERT_GT(SchemeWireCount, 0);
    EXPECT_EQ(SchemeWires[1].Page, 1);
}

// One load in twenty finds the emergency valve open and a third of the hand brakes are
// applied; the reset closes the valve and releases them, and leaves the diesel alone.
TEST_F(DieselTest, ResetClosesTheEmergencyValveAndReleasesTheHandBrakes) {
    M62_Load();
    FindAirCock(2)->State = 1;
    Handbrakes[1].Applied = 1;
    Handbrakes[2].Applied = 1;
    Diesel.Level[0] = 1.0f;
    Diesel_Reset();
    EXPECT_EQ(FindAirCock(2)->State, 0);
    EXPECT_EQ(Handbrakes[1].Applied, 0);
    EXPECT_EQ(Handbrakes[2].Applied, 0);
    EXPECT_EQ(Diesel.Level[0], 1.0f);
}

} // namespace
