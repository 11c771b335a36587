// The 2ES5K's MSUD screen, drawn into its render target in screen coordinates (the
// engine maps the screen onto the whole target): page 1 with its dials, numbers and
// bars, page 2 with a bar and a number for every axle. Also the panel text line and the
// vestibules' control-circuit meters.
#include "units/2es5k/es5k_screen.h"
#include "units/2es5k/es5k_state.h"
#include "units/2es5k/es5k_tables.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "base/widgets.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"

#include <cmath>

namespace {

constexpr int32_t kYellow = 0xFFFF;
constexpr int32_t kOrange = 0xAAFF;
constexpr int32_t kRed = 0xFF;

// Rounds to the nearest integer in the current rounding mode, which by default sends halves to the
// even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t Rnd(double v) {
    return static_cast<int32_t>(std::nearbyint(v));
}
std::string Number(double v) {
    return FormatInt(Rnd(v));
}
// Wheelsets are indexed from 1. Outside 1..WheelsetCount this returns null, so callers show 0 for
// an axle the train lacks. With four wheelsets, Axle(5) to Axle(8) are null.
const TWheelset* Axle(int k) {
    return k >= 1 && k <= WheelsetCount ? &Wheelsets[static_cast<size_t>(k)] : nullptr;
}

// Page units (518 x 389) to screen pixels.
struct TPage {
    // Kx and Ky are the horizontal and vertical page-to-pixel factors. Every call appends to Ops,
    // so a TPage must not outlive the list it was made with.
    double Kx, Ky;
    TDrawList& Ops;
    void Background(int picture) const {
        AddTexture(Ops, Es5k_CabTexture(picture), 0, 0, ScreenWidth, ScreenHeight);
    }
    // Every dial pivots at page height 167, and its needle is 60 units long. Angle 0 points left,
    // because x falls by 60 cos. At angle pi/2 the tip is at (cx, 107), straight up. The width 1 +
    // Kx grows with the scale.
    void Needle(double cx, double angle, int32_t colour) const {
        AddLine(Ops, Rnd(cx * Kx), Rnd(167 * Ky), Rnd((cx - 60 * std::cos(angle)) * Kx),
                Rnd((167 - 60 * std::sin(angle)) * Ky), colour, 255, Rnd(1 + Kx));
    }
    void Text(double x, double y, const std::string& text, int32_t colour) const {
        AddText(Ops, Rnd(x * Kx), Rnd(y * Ky), text, colour, 0.9 * Ky);
    }
    // Position and size scale separately by Kx and Ky, so bars stretch with the screen's aspect
    // ratio.
    void Bar(double x, double y, double w, double h, int32_t colour) const {
        AddFilledRectangle(Ops, Rnd(x * Kx), Rnd(y * Ky), Rnd(w * Kx), Rnd(h * Ky), colour, 255);
    }
};

// Sums the tractive force of axles 1..WheelsetCount; with no axles it returns 0.
double TractiveForceSum() {
    double f = 0.0;
    for (int k = 1; k <= WheelsetCount; ++k) f += Wheelsets[static_cast<size_t>(k)].TractiveForce;
    return f;
}

void FirstPage(const TPage& p) {
    p.Background(kEs5kPage1Picture);
    p.Needle(90, 0.0333 * Es5k.SetSpeed - 0.77, kRed);
    p.Needle(90, 0.0333 * TrainSpeed - 0.77, 0);
    p.Text(32, 228, Number(Es5k.SetSpeed), kYellow);
    p.Text(120, 228, Number(TrainSpeed), kYellow);
    p.Needle(262, 0.00335 * Es5k.CurrentLimit - 0.77, kRed);
    p.Needle(262, 0.00335 * Es5k_Gauge(5) - 0.77, 0);
    p.Text(205, 228, Number(Es5k.CurrentLimit), kYellow);
    p.Text(288, 228, Number(Es5k_Gauge(5)), kYellow);
    p.Needle(430, 0.00335 * Es5k_Gauge(7) - 0.77, 0);
    p.Text(409, 228, Number(Es5k_Gauge(7)), kYellow);
    // A summed force of 1400 fills 170 units, so 700 gives 85. Field stage 0.75 fills 98 units,
    // and it reads 0 when there is no loco section.
    p.Bar(10, 278, 170 * TractiveForceSum() / 1400, 14, kOrange);
    const double stage = LocoSectionCount >= 1 ? LocoSections[0].FieldStage : 0.0;
    p.Bar(17, 324, 98 * stage / 0.75, 14, kOrange);
}

// Bars and numbers of axles first..first+3 at y0 + 23 i on the left (speeds) or the right
// (currents).
void AxleBars(const TPage& p, int first, double y0, bool currents) {
    // Row i sits at y0 + 23 i, with its text 3 units lower; for first 5 and y0 164, axle 5 is at
    // 187 and axle 8 at 256. Absolute values keep bars for reverse speed or current growing
    // rightward; 140 km/h or 1400 A fill 162 units.
    for (int i = 1; i <= 4; ++i) {
        const TWheelset* w = Axle(first + i - 1);
        const double v =
            w == nullptr ? 0.0 : std::fabs(currents ? w->MotorCurrent : w->WheelSpeedKmh);
        const double x = currents ? 271 : 31, tx = currents ? 442 : 200;
        p.Bar(x, y0 + 23 * i, 162 * v / (currents ? 1400 : 140), 19, kOrange);
        p.Text(tx, y0 + 3 + 23 * i, Number(v), kOrange);
    }
}

// The left column shows the set speed over axles 1..4 and 5..8. The right column shows the current
// limit over the axles' motor currents. The bottom pair shows field current for axles 1 and 8
// only, at 174 units per 1400 A.
void SecondPage(const TPage& p) {
    p.Background(kEs5kPage2Picture);
    p.Bar(31, 41, 162.0 * Es5k.SetSpeed / 140, 19, kYellow);
    p.Text(200, 45, Number(Es5k.SetSpeed), kYellow);
    AxleBars(p, 1, 50, false);
    AxleBars(p, 5, 164, false);
    p.Bar(271, 41, 162 * Es5k.CurrentLimit / 1400, 19, kYellow);
    p.Text(442, 45, Number(Es5k.CurrentLimit), kYellow);
    AxleBars(p, 1, 50, true);
    AxleBars(p, 5, 164, true);
    const TWheelset* first = Axle(1);
    const TWheelset* last = Axle(8);
    const double f1 = first != nullptr ? first->FieldCurrent : 0.0;
    const double f8 = last != nullptr ? last->FieldCurrent : 0.0;
    p.Bar(6, 328, 174 * f1 / 1400, 19, kOrange);
    p.Text(186, 331, Number(f1), kOrange);
    p.Bar(282, 327, 174 * f8 / 1400, 19, kOrange);
    p.Text(464, 330, Number(f8), kOrange);
}

// A meter needle of a vestibule from radius 14 to 40 about its centre.
void Meter(TDrawList& ops, const TPanelView& view, double cx, double cy, double angle) {
    // Rounds the offset about the centre before adding the view's origin, so the line ends land on
    // integer panel pixels.
    const auto at = [&](double r, double c, double s, int32_t origin) {
        return Rnd(r * c + s) + origin;
    };
    const double c = std::cos(angle), s = std::sin(angle);
    AddLine(ops, at(14, c, cx, view.OriginX), at(14, s, cy, view.OriginY),
            at(40, c, cx, view.OriginX), at(40, s, cy, view.OriginY), 0, 255, 2.0);
}

} // namespace

void Es5kScreenOps(TDrawList& ops) {
    // A 1036 x 778 screen gives Kx = Ky = 2.
    const TPage page{ScreenWidth / 518.0, ScreenHeight / 389.0, ops};
    // Any other mode, 0 included, leaves ops empty.
    if (Es5k.ScreenMode == 1) FirstPage(page);
    if (Es5k.ScreenMode == 2) SecondPage(page);
}

void Es5kPanelOps(TDrawList& ops) {
    // SetSpeed is integral and formatted directly, while the limit is rounded first. The meters
    // appear only in vestibule views 2 and 3, and only when that view exists. Both views use the
    // same places for their own gauges: 8 and 10 in view 2, 9 and 11 in view 3. At gauge 0 the
    // needles sit at 2.618 and 4.71 rad.
    AddText(ops, 250, 2, "V=" + FormatInt(Es5k.SetSpeed) + " Imax=" + Number(Es5k.CurrentLimit),
            0xFFFFFF, 0.7, 128);
    if (CurrentView == 2 && PanelViewCount >= 2) {
        Meter(ops, PanelViews[2], 609, 483, 0.027 * Es5k_Gauge(8) + 2.618);
        Meter(ops, PanelViews[2], 751, 485, 0.026 * Es5k_Gauge(10) + 4.71);
    }
    if (CurrentView == 3 && PanelViewCount >= 3) {
        Meter(ops, PanelViews[3], 609, 483, 0.027 * Es5k_Gauge(9) + 2.618);
        Meter(ops, PanelViews[3], 751, 485, 0.026 * Es5k_Gauge(11) + 4.71);
    }
}

void Es5k_RenderToTexture() {
    // Does nothing when the platform gives no render-to-texture hook or no target exists. The list
    // is built before the target is bound, and 2D drawing is bracketed inside the target pair.
    if (StartRenderToTexture == nullptr || Es5k.ScreenTexture == 0) return;
    TDrawList ops;
    Es5kScreenOps(ops);
    StartRenderToTexture(Es5k.ScreenTexture);
    Begin2D();
    DrawOps(ops);
    End2D();
    EndRenderToTexture();
}

// The overlay is drawn first, then in view 1 the arrow button at 1208, 775 from that view's
// origin.
void Es5k_DrawPanel() {
    TDrawList ops;
    Es5kPanelOps(ops);
    DrawOps(ops);
    if (CurrentView == 1 && PanelViewCount >= 1)
        DrawArrowButton(static_cast<int16_t>(PanelViews[1].OriginX + 1208),
                        static_cast<int16_t>(PanelViews[1].OriginY + 775), 1.0f);
}
