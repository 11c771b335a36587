// What the layout gives the program: the sheet bitmaps and the unit's data file.
#include "base/text.h"
#include "tools/common/canvas.h"
#include "tools/scheme_layout/scheme_layout.h"

#include <algorithm>
#include <cstdlib>

using raster::Canvas;
using raster::FromRgb;
using raster::Rgba;

namespace {

// The background is the colour the drawing covers hidden contacts with.
constexpr Rgba kPaper = FromRgb(0xEEEEFF);
constexpr Rgba kInk = FromRgb(0x505058);
constexpr Rgba kNumberInk = FromRgb(0x303088);
constexpr Rgba kMarkInk = FromRgb(0x8888A0);
constexpr Rgba kLabelBox = FromRgb(0xC8C8E4);

// A one-pixel outline through both corner pixels, in either corner order.
void Outline(Canvas& canvas, int x1, int y1, int x2, int y2, Rgba c) {
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    canvas.FrameRect(left, top, std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1, 1, c);
}

// A line between pixel coordinates: the pen sits on the pixel centres for odd
// widths and on the corner between the pixel and its right and lower neighbours
// for even ones, so level and upright lines cover whole pixels.
void Stroke(Canvas& canvas, int x1, int y1, int x2, int y2, int width, Rgba c) {
    const double at = width % 2 == 0 ? 1.0 : 0.5;
    canvas.Line(x1 + at, y1 + at, x2 + at, y2 + at, width, c);
}

} // namespace

void DrawSheet(const TSheetLayout& layout, const TSheetPlan& sheet, Canvas& canvas) {
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), kPaper);
    for (const TSchemeLabel& label : layout.Labels)
        if (label.Page == sheet.Page)
            Outline(canvas, label.X1, label.Y1, label.X2, label.Y2, kLabelBox);
    for (const TSchemeWire& w : layout.Wires) {
        if (w.Page != sheet.Page) continue;
        switch (w.Kind) {
        case kWireCoil:
        case kWireBox:
            Outline(canvas, w.X1, w.Y1, w.X2, w.Y2, kInk);
            if (w.Kind == kWireCoil) Stroke(canvas, w.X1, w.Y2, w.X2, w.Y1, 1, kInk);
            break;
        case kWireLamp:
        case kWireMachine: {
            const int cx = (w.X1 + w.X2) / 2, cy = (w.Y1 + w.Y2) / 2;
            const int r = std::abs(w.X1 - w.X2) / 2;
            canvas.Ring(cx + 0.5, cy + 0.5, r - 0.5, r + 0.5, kInk);
            if (w.Kind == kWireLamp) {
                const int d = r * 707 / 1000;
                Stroke(canvas, cx - d, cy - d, cx + d, cy + d, 1, kInk);
                Stroke(canvas, cx - d, cy + d, cx + d, cy - d, 1, kInk);
            }
            break;
        }
        default:
            Stroke(canvas, w.X1, w.Y1, w.X2, w.Y2, 2, kInk);
            break;
        }
    }
    for (const TSheetLayout::TMark& mark : layout.Marks)
        if (mark.Page == sheet.Page && !mark.Text.empty())
            canvas.Text(mark.X, mark.Y, mark.Text, 1,
                        mark.Text.back() == '>' ? kMarkInk : kNumberInk, raster::Font::Small);
}

std::vector<std::string> SheetDataLines(const TSheetLayout& layout) {
    std::vector<std::string> lines;
    lines.push_back("# Schematic segments and labels, laid out by the scheme_layout tool.");
    for (const TSchemeWire& w : layout.Wires)
        lines.push_back("seg " + FormatInt(w.NodeId) + " " + FormatInt(w.Kind) + " " +
                        FormatInt(w.Page) + " " + FormatInt(w.X1) + " " + FormatInt(w.Y1) + " " +
                        FormatInt(w.X2) + " " + FormatInt(w.Y2));
    for (const TSchemeLabel& l : layout.Labels)
        lines.push_back("label " + FormatInt(l.Page) + " " + FormatInt(l.X1) + " " +
                        FormatInt(l.Y1) + " " + FormatInt(l.X2) + " " + FormatInt(l.Y2) + " " +
                        l.Caption);
    return lines;
}
