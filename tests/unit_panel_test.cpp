// Every built unit, loaded from the demo folder as the program loads it: its panel views
// draw the coupling lever somewhere, and a click on it at standstill uncouples the wagons;
// its plan fits the window.
#include "base/driver_input.h"
#include "base/files.h"
#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "core/common_assets.h"
#include "engine/picture_header.h"
#include "equipment/air_panel.h"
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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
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
        savedVehicleHooks = VehicleHooks;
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
        LoadTextureFromFile = nullptr;
        GetTextureInfo = nullptr;
        VehicleHooks = savedVehicleHooks;
        std::fill(CommonTextures.begin(), CommonTextures.end(), uint16_t{0});
        GetMousePos = nullptr;
        IsLeftMouseButtonPressed = nullptr;
        LocomotiveType = 0;
        CurrentView = 0;
        ResetCircuitHooks();
        std::filesystem::current_path(previous);
    }
    std::filesystem::path previous;
    TVehicleHooks savedVehicleHooks;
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

// Pictures the unit loads, read for their sizes as the engine would load them.
std::vector<std::string> LoadedPictures;
int32_t LoadPictureFile(const char* file, int32_t, int32_t) {
    LoadedPictures.push_back(ResolvePath(file));
    return static_cast<int32_t>(LoadedPictures.size());
}
int32_t LoadVehiclePicture(const std::string& name, int32_t, int32_t) {
    return LoadPictureFile(name.c_str(), 0, 0);
}
void PictureInfo(MorvaneTextureInfo* info, int32_t id) {
    *info = MorvaneTextureInfo{};
    if (id < 1 || static_cast<size_t>(id) > LoadedPictures.size()) return;
    const PictureHeader head = CheckPictureFile(LoadedPictures[static_cast<size_t>(id) - 1]);
    if (head.Fault != PictureFault::None) return;
    *info = {id, head.Width, head.Height, 24};
}
int32_t PictureWidth(int32_t id) {
    MorvaneTextureInfo info;
    PictureInfo(&info, id);
    return info.Width;
}

// What units' own data place beyond a 1280 x 720 window, within a 1920 x 1080 one:
// pictures (the 2ES5K's second-section bogies at y 735 and a cock at y 763; the ChS7's
// second-section axles at y 728; the VL80T's sections side by side, bogies to x 1526;
// the M62's cock at x 1555; the 2TE10U's second-section bogies at y 882 and a cock at
// (1478, 902)) and the back arrow, whose barb reaches past its point (2ES5K at
// (1208, 775), ChS7 at y 714, VL80T at x 1877, M62 at x 1537, 2TE10U at y 890, ChS8
// at y 720).
struct TPlanBeyond {
    const char* Unit;
    bool Pictures, Arrow;
};
constexpr TPlanBeyond kPlanBeyond[] = {
    {"2ES5K", true, true}, {"ChS7", true, true},   {"VL80T", true, true},
    {"M62", true, true},   {"2TE10U", true, true}, {"ChS8", false, true},
};
TPlanBeyond PlanBeyond(const std::string& unit) {
    for (const TPlanBeyond& b : kPlanBeyond)
        if (unit == b.Unit) return b;
    return {"", false, false};
}

// The plan (view 1) as drawn, from the window's top left corner: its picture covers a
// 1920 x 1080 window, so no cab shows beside it; everything drawn on it, the running
// gear included, lies within a 1280 x 720 window unless the unit places it beyond.
TEST_P(UnitPanelTest, PlanFitsTheWindow) {
    LoadTextureFromFile = LoadPictureFile;
    GetTextureInfo = PictureInfo;
    VehicleHooks.LoadTexture = LoadVehiclePicture;
    VehicleHooks.TextureWidth = PictureWidth;
    LoadedPictures.clear();
    const std::vector<TCommonAsset> common = CommonTextureList();
    if (CommonTextures.size() < common.size() + 1) CommonTextures.resize(common.size() + 1);
    for (size_t k = 0; k < common.size(); ++k)
        CommonTextures[k + 1] =
            static_cast<uint16_t>(LoadPictureFile(common[k].File.c_str(), 0, 0));
    LocomotiveType = GetParam()->Facts.Type;
    UnitLoad();
    ASSERT_GE(PanelViewCount, 1);
    TAirPanelFrame frame;
    frame.View.CurrentView = 1;
    frame.MouseX = frame.MouseY = -1000;
    frame.ScreenWidth = 1280;
    frame.ScreenHeight = 720;
    const TDrawList plan = BuildPneumaticPanel(frame);
    ASSERT_FALSE(plan.empty());
    EXPECT_GE(plan.front().W, 1920);
    EXPECT_GE(plan.front().H, 1080);
    const std::string unit = GetParam()->Facts.Name;
    const TPlanBeyond beyond = PlanBeyond(unit);
    int right = beyond.Pictures ? 1920 : 1280;
    int bottom = beyond.Pictures ? 1080 : 720;
    int drawn = 0;
    for (size_t k = 1; k < plan.size(); ++k) {
        const TDrawOp& op = plan[k];
        if (op.Kind != TDrawKind::Texture || op.W <= 0 || op.H <= 0) continue;
        ++drawn;
        EXPECT_TRUE(op.X >= 0 && op.Y >= 0 && op.X + op.W <= right && op.Y + op.H <= bottom)
            << unit << ": picture " << op.Texture << " at (" << op.X << ", " << op.Y << ") " << op.W
            << " x " << op.H;
    }
    EXPECT_GT(drawn, 0);
    // The unit's own marks on the plan (the back arrow's strokes).
    right = beyond.Arrow ? 1920 : 1280;
    bottom = beyond.Arrow ? 1080 : 720;
    CurrentView = 1;
    Lines.clear();
    UnitDrawPanel();
    for (const TLine& l : Lines)
        EXPECT_TRUE(std::max(l.X1, l.X2) <= right && std::max(l.Y1, l.Y2) <= bottom)
            << unit << ": line to (" << l.X2 << ", " << l.Y2 << ")";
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
