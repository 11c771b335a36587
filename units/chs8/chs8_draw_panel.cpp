// The ChS8's 2-D additions over its panel views: the energy counters and overload marks
// of block 850, both cam drives with their crank, the PUM switches' positions and the
// coupling lever on the plan.
#include "units/chs8/chs8_draw_panel.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/widgets.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "units/chs8/chs8_roles.h"
#include "units/chs8/chs8_state.h"
#include "units/kit/node_access.h"

#include <charconv>
#include <cmath>
#include <string>

using namespace kit;

namespace {

constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kFirstDrivePicture = 11; // CabTextures of positions 10..45

// The shortest text that reads back as the value ("0", "12.25", "-0.5").
std::string ShortestText(float value) {
    // std::to_chars without a precision gives the shortest round-trip form, so 2.25f becomes
    // "2.25".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Rounded(double value) {
    // Under the default rounding mode, halves go to even: 2.5 gives "2".
    return std::to_string(static_cast<int64_t>(std::nearbyint(value)));
}

void Block850(TDrawList& ops, int section) {
    const TLocoSection& s = LocoSections[static_cast<size_t>(section)];
    if (section == 0)
        AddText(ops, 485, 377, Rounded(100000.0 + s.EnergyMeter), kDrawWhite, 0.55);
    else
        AddText(ops, 432, 382, Rounded(100000.0 + 10.0 * s.EnergyMeter), kDrawBlack, 0.55);
    // Each section has two overload marks, at base and base + 10000.
    const int32_t base = section == 0 ? 8602112 : 8602212;
    if (Closed(base) == 1) AddFilledCircle(ops, 68, 156, 5, kRed);
    if (Closed(base + 10000) == 1) AddFilledCircle(ops, 185, 155, 5, kRed);
}

void CamDrive(TDrawList& ops, int section, int32_t mouseX, int32_t mouseY) {
    const int32_t p = Chs8.CamDrive[section];
    if (p >= 10 && p <= 45 && p % 5 == 0) {
        // Example: position 25 uses CabTextures[11 + 3] = CabTextures[14].
        const size_t k = static_cast<size_t>(kFirstDrivePicture + (p - 10) / 5);
        if (k < CabTextures.size() && GetTextureInfo != nullptr && CabTextures[k] != 0) {
            MorvaneTextureInfo info{};
            GetTextureInfo(&info, CabTextures[k]);
            AddTexture(ops, CabTextures[k], 101, 544, info.Width, info.Height);
        }
    }
    AddText(ops, 189, 607,
            ShortestText(LocoSections[static_cast<size_t>(section)].ControllerPosition), kDrawBlack,
            0.75);
    // The hover zones match Crank in chs8_input.cpp: the left half turns counter-clockwise and the
    // right half clockwise. X exactly 144 lies in neither.
    if (mouseY <= 544 || mouseY >= 624) return;
    const char* label = nullptr;
    if (mouseX > 101 && mouseX < 144) {
        AddFilledRectangle(ops, 101, 544, 43, 80, kYellow, 75);
        label = "вращать против часовой";
    } else if (mouseX > 144 && mouseX < 187) {
        AddFilledRectangle(ops, 144, 544, 43, 80, kYellow, 75);
        label = "вращать по часовой";
    }
    if (label != nullptr) AddLabel(ops, mouseX + 10, mouseY + 10, label, 0.5);
}

} // namespace

void Chs8PanelOps(TDrawList& ops, int32_t mouseX, int32_t mouseY) {
    if (LocoSectionCount < 2) return;
    // Views 7 and 8 are sections 0 and 1, and so are views 15 and 16 below.
    if (CurrentView == 7 || CurrentView == 8) Block850(ops, CurrentView - 7);
    if (CurrentView == 15 || CurrentView == 16) CamDrive(ops, CurrentView - 15, mouseX, mouseY);
    if (CurrentView == 17 || CurrentView == 18)
        AddText(ops, 60, 390, std::to_string(Control(CurrentView == 17 ? 5601 : 5602)), kDrawWhite,
                1.0);
}

void Chs8_DrawPanel() {
    MorvanePoint mouse{0, 0};
    if (GetMousePos != nullptr) GetMousePos(&mouse);
    TDrawList ops;
    Chs8PanelOps(ops, mouse.X, mouse.Y);
    DrawOps(ops);
    // Only view 1 gets the arrow button, placed relative to PanelViews[1]'s origin.
    if (CurrentView == 1 && PanelViewCount >= 1)
        DrawArrowButton(static_cast<int16_t>(PanelViews[1].OriginX + 993),
                        static_cast<int16_t>(PanelViews[1].OriginY + 720), 1.0f);
}
