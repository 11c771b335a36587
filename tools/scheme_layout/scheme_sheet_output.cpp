// What the layout gives the program: the sheet bitmaps and the unit's data file.
#include "core/text.h"
#include "tools/scheme_layout/bmp_canvas.h"
#include "tools/scheme_layout/scheme_layout.h"

#include <cstdlib>

namespace {

// The background is the colour the drawing covers hidden contacts with.
constexpr uint32_t kPaper = 0xEEEEFF;
constexpr uint32_t kInk = 0x505058;
constexpr uint32_t kNumberInk = 0x303088;
constexpr uint32_t kMarkInk = 0x8888A0;
constexpr uint32_t kLabelBox = 0xC8C8E4;

} // namespace

void DrawSheet(const TSheetLayout& layout, const TSheetPlan& sheet, BmpCanvas& canvas) {
    canvas.FillRectangle(0, 0, canvas.Width() - 1, canvas.Height() - 1, kPaper);
    for (const TSchemeLabel& label : layout.Labels)
        if (label.Page == sheet.Page)
            canvas.Rectangle(label.X1, label.Y1, label.X2, label.Y2, kLabelBox);
    for (const TSchemeWire& w : layout.Wires) {
        if (w.Page != sheet.Page) continue;
        switch (w.Kind) {
        case kWireCoil:
        case kWireBox:
            canvas.Rectangle(w.X1, w.Y1, w.X2, w.Y2, kInk);
            if (w.Kind == kWireCoil) canvas.Line(w.X1, w.Y2, w.X2, w.Y1, kInk);
            break;
        case kWireLamp:
        case kWireMachine: {
            const int cx = (w.X1 + w.X2) / 2, cy = (w.Y1 + w.Y2) / 2;
            const int r = std::abs(w.X1 - w.X2) / 2;
            canvas.Circle(cx, cy, r, kInk);
            if (w.Kind == kWireLamp) {
                const int d = r * 707 / 1000;
                canvas.Line(cx - d, cy - d, cx + d, cy + d, kInk);
                canvas.Line(cx - d, cy + d, cx + d, cy - d, kInk);
            }
            break;
        }
        default:
            canvas.Line(w.X1, w.Y1, w.X2, w.Y2, kInk, 2);
            break;
        }
    }
    for (const TSheetLayout::TMark& mark : layout.Marks)
        if (mark.Page == sheet.Page)
            canvas.Digits(mark.X, mark.Y, mark.Text,
                          mark.Text.back() == '>' ? kMarkInk : kNumberInk);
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
