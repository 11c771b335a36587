// The ChS4T's 2-D additions: the servo drive and thermometer on view 9, the main switch
// bar, louvres and coupling lever on the plan, the earth lamps and energy counter on
// view 5, the lamp panel on view 3; and the controller marks on the power sheet.
#include "units/chs4t/chs4t_panel.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/sim_sync.h"
#include "base/widgets.h"
#include "equipment/circuit_solver.h"
#include "equipment/panel_registries.h"
#include "equipment/scheme.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4t/chs4t_state.h"
#include "units/chs4t/chs4t_tables.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"

#include <cmath>
#include <string>

using namespace kit;

namespace {

constexpr int32_t kRed = 0xFF;

// Defaults to (0, 0), the value Origin returns for an unknown view.
struct TOrigin {
    int32_t X = 0, Y = 0;
};
// Views are numbered 1 to PanelViewCount. Any other number gives (0, 0), so the offsets are then
// taken from the screen corner.
TOrigin Origin(int32_t view) {
    if (view < 1 || view > PanelViewCount) return {};
    const TPanelView& v = PanelViews[static_cast<size_t>(view)];
    return {v.OriginX, v.OriginY};
}

// The texture is drawn at its own size, read through GetTextureInfo. Nothing is added when the
// index is past CabTextures or the function is absent.
void Picture(TDrawList& ops, size_t k, int32_t x, int32_t y) {
    if (k >= CabTextures.size() || GetTextureInfo == nullptr) return;
    MorvaneTextureInfo info{};
    GetTextureInfo(&info, CabTextures[k]);
    AddTexture(ops, CabTextures[k], x, y, info.Width, info.Height);
}

void Plan(TDrawList& ops) {
    const TOrigin o = Origin(1);
    // Both bars end at x 670: 35 pixels wide from 635 while node 6 is open, 10 pixels from 660
    // once it is closed. Chs4t_Load opens node 6 at start.
    if (Closed(6) == 0)
        AddFilledRectangle(ops, o.X + 635, o.Y + 152, 35, 3, kRed, 255);
    else
        AddFilledRectangle(ops, o.X + 660, o.Y + 152, 10, 3, kRed, 255);
    if (Chs4t.LouvresOpen == 1) {
        Picture(ops, 11, o.X + 193, o.Y + 166);
        Picture(ops, 11, o.X + 940, o.Y + 196);
    }
}

void Wall2(TDrawList& ops) {
    const TOrigin o = Origin(5);
    // Each earth lamp is a radius 5 circle shown while its node is closed; the input code opens
    // both nodes when control 860 is 1.
    if (Closed(860212) == 1) AddFilledCircle(ops, o.X + 753, o.Y + 156, 5, kRed);
    if (Closed(861212) == 1) AddFilledCircle(ops, o.X + 871, o.Y + 156, 5, kRed);
    // The counter shows 100000 plus the meter, rounded; a meter of 2345.6 shows 102346. With no
    // section only 100000 is shown.
    const double energy = 100000.0 + (LocoSectionCount >= 1 ? LocoSections[0].EnergyMeter : 0.0f);
    AddText(ops, o.X + 613, o.Y + 297, std::to_string(static_cast<int64_t>(std::nearbyint(energy))),
            kDrawWhite, 0.55);
}

void LampPanel(TDrawList& ops) {
    const TOrigin o = Origin(3);
    const int32_t feed = Plus(15020);
    // The product is 1 when the control and the feed are both 1.
    if (Control(1506) * feed == 1) AddText(ops, o.X + 243, o.Y + 494, ".", 0x9999FF, 3.0);
    if (Control(1507) * feed == 1) AddText(ops, o.X + 397, o.Y + 1025, ".", 0x99FF99, 3.0);
    AddText(ops, o.X + 644, o.Y + 452, std::to_string(Control(560)), kDrawWhite, 1.0);
    // Lamp states are refreshed only while the circuit is ready; otherwise the last states are
    // drawn.
    if (CircuitReady.load() != 0)
        for (size_t k = 0; k < kChs4tPanelLamps.size() && k < Chs4t.PanelLamps.size(); ++k)
            Chs4t.PanelLamps[k] = Minus(kChs4tPanelLamps[k].Node);
    static constexpr const char* kCaptions[] = {"380",   "ГВ",    "Ход",   "Тормоз",
                                                "Набор", "Сброс", "Резерв"};
    static constexpr double kScales[] = {1.0, 1.0, 1.0, 0.5, 0.6, 0.6, 0.5};
    for (size_t k = 0; k < 7; ++k) {
        const TChs4tPanelLamp& l = kChs4tPanelLamps[k];
        // Each lamp state is scaled to alpha 192, so a lamp at 0 draws neither its cell nor its
        // caption.
        const int32_t a = 192 * Chs4t.PanelLamps[k];
        AddFilledRectangle(ops, o.X + l.X, o.Y + l.Y, 48, 27, 0xAAFFFF, a);
        AddText(ops, o.X + l.X, o.Y + l.Y, kCaptions[k], kDrawBlack, kScales[k], a);
    }
    for (size_t k = 7; k < kChs4tPanelLamps.size(); ++k) {
        const TChs4tPanelLamp& l = kChs4tPanelLamps[k];
        // Index 7 draws 0xFF00 and index 8 kRed, alternating from there by parity.
        const int32_t colour = (k - 7) % 2 == 0 ? 0xFF00 : kRed; // green, then red
        AddFilledRectangle(ops, o.X + l.X, o.Y + l.Y, 20, 23, colour, 192 * Chs4t.PanelLamps[k]);
    }
    AddText(ops, o.X + 739, o.Y + 217,
            "Y1      Y2      Y3      Y4      Y5      Y6      Y7      Y8      Y9      10      11 "
            "     12       13      14       15      16       17      18",
            kDrawBlack, 0.61, 192);
    AddText(ops, o.X + 762, o.Y + 270,
            "Z1      Z2      Z3      Z4      Z5      Z6      Z7      Z8      Z9       10      11 "
            "     12       13      14       15      16       17      18",
            kDrawBlack, 0.61, 192);
}

} // namespace

void Chs4tPanelOps(TDrawList& ops, int32_t mouseX, int32_t mouseY) {
    // Views are tested one by one; view 9 gets the ChS4 servo drive drawn at Chs4t.ServoPosition.
    if (CurrentView == 9) Chs4ServoDriveOps(ops, mouseX, mouseY, Chs4t.ServoPosition, 3);
    if (CurrentView == 1) Plan(ops);
    if (CurrentView == 5) Wall2(ops);
    if (CurrentView == 3) LampPanel(ops);
}

// Without GetMousePos the mouse is taken as (0, 0). The plan's arrow button is drawn after the
// queued operations.
void Chs4t_DrawPanel() {
    MorvanePoint mouse{0, 0};
    if (GetMousePos != nullptr) GetMousePos(&mouse);
    TDrawList ops;
    Chs4tPanelOps(ops, mouse.X, mouse.Y);
    DrawOps(ops);
    if (CurrentView == 1) {
        const TOrigin o = Origin(1);
        DrawArrowButton(static_cast<int16_t>(o.X + 1180), static_cast<int16_t>(o.Y + 438), 1.0f);
    }
}

void Chs4tSchematicOps(TDrawList& ops) {
    // Only scheme page 1 carries these marks, and SchemePages[1] must exist to give the offset.
    if (CurrentSchemePage != 1 || SchemePages.size() < 2 || LocoSectionCount < 1) return;
    const int32_t x = SchemePages[1].X, y = SchemePages[1].Y;
    const auto stroke = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        AddLine(ops, x + x1, y + y1, x + x2, y + y2, kDrawBlack, 255, 2.0);
    };
    const auto c = static_cast<int32_t>(std::trunc(LocoSections[0].ControllerPosition));
    // The position is split into an odd and an even step, each raising its mark by 7 pixels a
    // step. For 7 the odd mark is at y 430 - 49 = 381 and the even at 388; for 0 they are -1 and
    // 0, at 437 and 430.
    const int32_t odd = c % 2 != 0 ? c : c - 1, even = c % 2 != 0 ? c - 1 : c;
    stroke(339, 430 - 7 * odd, 353, 430 - 7 * odd);
    stroke(369, 430 - 7 * even, 382, 430 - 7 * even);
    // Servo contacts A (left low), B (left high), C (right high), D (right low) by angle.
    const int32_t strokes[4][4] = {
        {376, 548, 376, 536}, {384, 507, 384, 495}, {445, 507, 445, 496}, {452, 548, 452, 536}};
    const char* drawn = "";
    // Positions equal distances either side of 30 close the same contacts, for example 20 and 40
    // give B and C; any other value leaves the string empty and draws no contact.
    switch (Chs4t.ServoPosition) {
    case 10:
        drawn = "AB";
        break;
    case 15:
    case 45:
        drawn = "ABC";
        break;
    case 20:
    case 40:
        drawn = "BC";
        break;
    case 25:
    case 35:
        drawn = "BCD";
        break;
    case 30:
        drawn = "CD";
        break;
    default:
        break;
    }
    for (const char* p = drawn; *p != '\0'; ++p) {
        // Each letter minus 'A' selects its row in strokes, so "BCD" draws rows 1, 2 and 3.
        const int32_t* s = strokes[*p - 'A'];
        stroke(s[0], s[1], s[2], s[3]);
    }
}

void Chs4t_DrawSchematic() {
    TDrawList ops;
    Chs4tSchematicOps(ops);
    DrawOps(ops);
}
