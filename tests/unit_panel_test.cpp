// Every built unit, loaded from the demo folder as the program loads it: its panel views
// draw the coupling lever somewhere, and a click on it at standstill uncouples the wagons.
#include "base/driver_input.h"
#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/brake_valves.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_solver.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/pneumatic_circuit.h"
#include "equipment/scheme.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/dispatch.h"
#include "units/unit_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

struct TLine {
    int32_t X1, Y1, X2, Y2;
};
std::vector<TLine> Lines;
MorvanePoint Pointer{-1000, -1000};
bool Pressed = false;

void RecordLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t, int32_t, double, int32_t) {
    Lines.push_back({x1, y1, x2, y2});
}

// The lever's three strokes as the shared widget draws them unhovered: across from its
// point, down to it, and the barb; the point, or nothing.
std::optional<MorvanePoint> LeverPoint() {
    for (size_t i = 0; i + 2 < Lines.size(); ++i) {
        const TLine& a = Lines[i];
        const TLine& b = Lines[i + 1];
        const TLine& c = Lines[i + 2];
        const int32_t t = a.X2 - a.X1;
        if (t > 0 && a.Y1 == a.Y2 && b.X1 == a.X1 && b.Y1 == a.Y1 + t && b.X2 == a.X1 &&
            b.Y2 == a.Y1 && c.X1 == a.X2 && c.Y1 == a.Y1 && c.X2 == a.X2 && c.Y2 == a.Y1 - t)
            return MorvanePoint{a.X1, a.Y1};
    }
    return std::nullopt;
}

class UnitPanelTest : public ::testing::TestWithParam<const TUnitRow*> {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        std::filesystem::current_path(std::filesystem::path(build) / "demo");
        ResetSettings();
        ResetLoadErrors();
        ResetCircuit();
        ResetCircuitSolver();
        ResetCircuitHooks();
        ResetPanelRegistries();
        ResetCabControls();
        ResetPneumatics();
        ResetTrainBrake();
        ResetBrakeValves();
        ResetVehicleRegistries();
        ResetSchemes();
        ResetSoundSlots();
        ResetDriverInput();
        RandomSeed(7);
        AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
        InstallPanelCircuitHooks();
        InstallUnitHooks();
        BindAirToCircuit();
        DrawLine2D = RecordLine;
        GetMousePos = [](MorvanePoint* p) { *p = Pointer; };
        IsLeftMouseButtonPressed = [] { return Pressed; };
    }
    void TearDown() override {
        DrawLine2D = nullptr;
        GetMousePos = nullptr;
        IsLeftMouseButtonPressed = nullptr;
        LocomotiveType = 0;
        CurrentView = 0;
        ResetCircuitHooks();
        std::filesystem::current_path(previous);
    }
    std::filesystem::path previous;
};

TEST_P(UnitPanelTest, ClickOnTheCouplingLeverAtStandstillUncouples) {
    LocomotiveType = GetParam()->Facts.Type;
    UnitLoad();
    // The view that shows the lever, found as the driver finds it: by looking.
    std::optional<MorvanePoint> lever;
    int32_t view = 0;
    for (view = 0; view <= PanelViewCount && !lever; ++view) {
        CurrentView = view;
        Lines.clear();
        UnitDrawPanel();
        lever = LeverPoint();
    }
    ASSERT_TRUE(lever.has_value()) << "no panel view draws the coupling lever";
    CurrentView = view - 1;
    // The couplers taken up by a pulling locomotive hold; standing, slack, they part.
    CouplerSlackLimit = 1.0f;
    CouplerSlack = 1.0f;
    LocoNetForce = 10.0;
    WagonsCoupled = 1;
    Pointer = *lever;
    UnitDrawPanel();
    EXPECT_EQ(WagonsCoupled, 1) << "the pointer alone uncouples";
    Pressed = true;
    UnitDrawPanel();
    EXPECT_EQ(WagonsCoupled, 1) << "a click uncouples against the pull";
    CouplerSlack = 0.0f;
    LocoNetForce = 0.0;
    UnitDrawPanel();
    Pressed = false;
    Pointer = {-1000, -1000};
    EXPECT_EQ(WagonsCoupled, 0);
}

// The multiple units have no panel view and draw no coupling lever.
std::vector<const TUnitRow*> UnitsWithPanels() {
    std::vector<const TUnitRow*> rows;
    for (const TUnitRow* row : BuiltUnitRows())
        if (!row->Facts.MultipleUnit) rows.push_back(row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(BuiltUnits, UnitPanelTest, ::testing::ValuesIn(UnitsWithPanels()),
                         [](const auto& param) { return std::string(param.param->Facts.Name); });

} // namespace
