// The ChS4 family's 2-D additions over its panel views: drive 157 with its crank, the
// controller position and the transformer thermometer on view 9, the main switch mark
// and the coupling lever on view 1, the earth relay lamps and the energy counter.
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "base/widgets.h"
#include "equipment/draw_list.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4/chs4_state.h"
#include "units/kit/node_access.h"

#include <charconv>
#include <cmath>
#include <string>

using namespace kit;

namespace {

constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kDarkRed = 170;
constexpr int32_t kRed = 255;

// The shortest text that reads back as the value ("0", "7.25", "12.5").
std::string ShortestText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void TextureSize(int32_t texture, int32_t& w, int32_t& h) {
    w = h = 0;
    if (GetTextureInfo == nullptr || texture == 0) return;
    MorvaneTextureInfo info{};
    GetTextureInfo(&info, texture);
    w = info.Width;
    h = info.Height;
}

} // namespace

// Draws the drive 157 picture for angle s, the controller position, the crank hints and the
// transformer thermometer. It adds to the draw list and does not draw anything itself.
void Chs4ServoDriveOps(TDrawList& ops, int32_t mouseX, int32_t mouseY, int32_t s,
                       size_t firstPicture) {
    // Only the eight angles 10, 15, … 45 have pictures; for example, s = 30 gives k = (30 − 10) /
    // 5 + firstPicture = 4 + firstPicture. Any other s draws no picture.
    if (s >= 10 && s <= 45 && s % 5 == 0) {
        const size_t k = static_cast<size_t>((s - 10) / 5) + firstPicture;
        // If fewer textures were loaded than k needs, the picture is left out. Otherwise
        // CabTextures would be read past its end.
        if (k < CabTextures.size()) {
            int32_t w = 0, h = 0;
            // Every angle's picture is drawn at the size of the first.
            TextureSize(CabTextures.size() > firstPicture ? CabTextures[firstPicture] : 0, w, h);
            AddTexture(ops, CabTextures[k], 50, 578, w, h);
        }
    }
    // Reads section 0's position and shows 0 when there is no section. Example: 7.25 prints as
    // "7.25", not "7.250000".
    const float cp = LocoSectionCount >= 1 ? LocoSections[0].ControllerPosition : 0.0f;
    AddText(ops, 140, 635, ShortestText(cp), kDrawBlack, 0.75);
    // These hit zones match the ones Chs4_Input uses for the crank: Y from 578 to 656, X from 51
    // to 92 for counter-clockwise and 94 to 135 for clockwise. X = 93 hits neither zone.
    if (mouseY > 577 && mouseY < 657) {
        const char* label = nullptr;
        if (mouseX > 50 && mouseX < 93) {
            AddFilledRectangle(ops, 50, 577, 43, 80, kYellow, 75);
            label = "вращать против часовой";
        } else if (mouseX > 93 && mouseX < 136) {
            AddFilledRectangle(ops, 93, 577, 43, 80, kYellow, 75);
            label = "вращать по часовой";
        }
        if (label != nullptr) AddLabel(ops, mouseX + 10, mouseY + 10, label, 0.5);
    }
    // FindHeatedElement returns 0 for "not found", so element 0 is never read and the needle rests
    // at 0. Element 15 is the transformer entry in the load's heat table.
    const int32_t n = FindHeatedElement(15);
    const double t = n != 0 ? HeatedElements[static_cast<size_t>(n)].Temperature : 0.0;
    const auto x = [](double v) { return static_cast<int32_t>(RoundHalfEven(v)); };
    // The needle moves in two straight pieces with no upper clamp. Example: t = 40 puts the top at
    // 450 + 26 = 476 and the bottom at RoundHalfEven(474.5) = 474. Example: t = 100 puts the top
    // at 533 and the bottom at 545.
    if (t < 80.0)
        AddLine(ops, x(450 + 52 * t / 80), 565, x(441 + 67 * t / 80), 588, kDrawBlack, 255, 2);
    else
        AddLine(ops, x(502 + 31 * (t - 80) / 20), 565, x(508 + 37 * (t - 80) / 20), 588, kDrawBlack,
                255, 2);
}

namespace {

// Shows the unit's meter base plus section 0's meter, rounded by std::nearbyint. The text is
// right-aligned on x = 845 by subtracting its measured width. If the width query is absent, the
// text starts at 845.
void EnergyCounter(TDrawList& ops) {
    const double value =
        Chs4Unit->EnergyMeterBase + (LocoSectionCount >= 1 ? LocoSections[0].EnergyMeter : 0.0f);
    const std::string text = std::to_string(static_cast<int64_t>(std::nearbyint(value)));
    int32_t width = 0;
    if (GetTextWidth != nullptr) width = GetTextWidth(MainFont, text.c_str(), 1.5f);
    AddText(ops, 845 - width, 224, text, kDrawWhite, 1.5);
}

} // namespace

// The view's operations; the coupling lever is left to the caller (it acts as well).
void Chs4PanelOps(TDrawList& ops, int32_t mouseX, int32_t mouseY) {
    // Drive 157 pictures are read from CabTextures index 1 on. This matches the eight angle
    // pictures that LoadUnit appends.
    if (CurrentView == 9) Chs4ServoDriveOps(ops, mouseX, mouseY, Chs4.ServoPosition, 1);
    if (CurrentView == 1 && Closed(6) == 0) AddFilledRectangle(ops, 448, 238, 39, 3, kDarkRed, 255);
    // Each lamp is lit while its node reads 1. Chs4_Input opens both nodes when control 860 is at
    // 1.
    if (CurrentView == Chs4Unit->EarthLampView) {
        if (Closed(860212) == 1) AddFilledCircle(ops, 86, 15, 5, kRed);
        if (Closed(861212) == 1) AddFilledCircle(ops, 204, 15, 5, kRed);
    }
    if (CurrentView == 21) EnergyCounter(ops);
}

// If GetMousePos is absent, the pointer counts as (0, 0), which lies outside both crank zones. The
// coupling lever is drawn separately with DrawArrowButton, after DrawOps has run the list.
void Chs4_DrawPanel() {
    MorvanePoint mouse{0, 0};
    if (GetMousePos != nullptr) GetMousePos(&mouse);
    TDrawList ops;
    Chs4PanelOps(ops, mouse.X, mouse.Y);
    DrawOps(ops);
    if (CurrentView == 1 && PanelViewCount >= 1)
        DrawArrowButton(static_cast<int16_t>(PanelViews[1].OriginX + 1008),
                        static_cast<int16_t>(PanelViews[1].OriginY + 526), 1.0f);
}
