#include "equipment/scheme_draw.h"

#include "base/text.h"
#include "equipment/circuit.h"
#include "equipment/scheme.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

void (*SchemeUnitOverlay)() = nullptr;

int32_t SchemeNodeColour(const TCircuitNode& node) {
    int32_t colour = kSchemeBlack;
    if (node.Plus == 1) colour = kSchemeSupplied;
    if (node.Minus == 1) colour = kSchemeLoaded;
    if (node.Minus == 2) colour = kSchemeEarthed;
    return colour;
}

int32_t SchemeEngineColour(int32_t rgb) {
    const int32_t red = (rgb >> 16) & 0xFF;
    const int32_t green = (rgb >> 8) & 0xFF;
    const int32_t blue = rgb & 0xFF;
    return (blue << 16) | (green << 8) | red;
}

bool SchemeWireVisible(uint8_t kind, uint8_t closed) {
    if (kind == kWireOpenContact) return closed == 0;
    if (kind == kWireClosedContact) return closed != 0;
    return true;
}

bool SchemeWireCovered(uint8_t kind, uint8_t closed) {
    return (kind == kWireOpenContact && closed != 0) || (kind == kWireClosedContact && closed == 0);
}

bool SchemeLabelHit(const TSchemeLabel& label, const TSchemePage& page, int32_t mouseX,
                    int32_t mouseY) {
    const double zoom = page.Zoom;
    return mouseX >= page.X + label.X1 * zoom && mouseX <= page.X + label.X2 * zoom &&
           mouseY >= page.Y + label.Y1 * zoom && mouseY <= page.Y + label.Y2 * zoom;
}

namespace {

// Sheet coordinates to the screen for one page.
struct TSheetMap {
    int32_t X, Y;
    double Zoom;
    int32_t Px(int32_t x) const { return RoundToInt(x * Zoom) + X; }
    int32_t Py(int32_t y) const { return RoundToInt(y * Zoom) + Y; }
};

// Texts written on the sheet so far, by the measures of the frame (none: nothing
// counts as covered).
class TWrittenBoxes {
public:
    explicit TWrittenBoxes(const TSchemeFrame& frame) : frame_(frame) {
        for (const TSchemeTextBox& b : frame.Over) boxes_.push_back({b.X, b.Y, b.W, b.H});
    }
    void Add(int32_t x, int32_t y, const std::string& text, double scale) {
        if (Measured()) boxes_.push_back({x, y, Width(text, scale), Height(text, scale)});
    }
    // The nearest place along the row from `x`, in steps of `step` either way (the right
    // first), where the text covers no box written; never left of `leftmost`.
    int32_t NearestFree(int32_t x, int32_t y, const std::string& text, double scale, int32_t step,
                        int32_t leftmost) const {
        if (!Measured()) return x;
        const int32_t w = Width(text, scale), h = Height(text, scale);
        if (Free(x, y, w, h)) return x;
        // Past the rightmost box every place is free, so the search ends.
        for (int64_t k = step;; k += step) {
            const auto right = static_cast<int32_t>(x + k);
            if (Free(right, y, w, h)) return right;
            const auto left = static_cast<int32_t>(x - k);
            if (left >= leftmost && Free(left, y, w, h)) return left;
        }
    }

private:
    struct TBox {
        int32_t X, Y, W, H;
    };
    // Free of every box written; a shared edge pixel is no cover.
    bool Free(int32_t x, int32_t y, int32_t w, int32_t h) const {
        for (const TBox& b : boxes_)
            if (std::min(x + w, b.X + b.W) - std::max(x, b.X) > 1 &&
                std::min(y + h, b.Y + b.H) - std::max(y, b.Y) > 1)
                return false;
        return true;
    }
    bool Measured() const { return frame_.TextWidth != nullptr && frame_.TextHeight != nullptr; }
    int32_t Width(const std::string& text, double scale) const {
        return frame_.TextWidth(text.c_str(), scale);
    }
    int32_t Height(const std::string& text, double scale) const {
        return frame_.TextHeight(text.c_str(), scale);
    }
    const TSchemeFrame& frame_;
    std::vector<TBox> boxes_;
};

void DrawWireShape(TDrawList& ops, const TSchemeWire& wire, const TSheetMap& map, uint8_t closed,
                   double width) {
    const int32_t colour = SchemeEngineColour(wire.Colour);
    const int32_t x1 = map.Px(wire.X1), y1 = map.Py(wire.Y1);
    const int32_t x2 = map.Px(wire.X2), y2 = map.Py(wire.Y2);
    switch (wire.Kind) {
    case kWireOpenContact:
    case kWireClosedContact:
        if (SchemeWireVisible(wire.Kind, closed)) AddLine(ops, x1, y1, x2, y2, colour, 255, width);
        return;
    case kWireConductor:
        AddLine(ops, x1, y1, x2, y2, colour, 255, width);
        return;
    case kWireCoil:
    case kWireBox:
        AddLine(ops, x1, y1, x2, y1, colour, 255, width);
        AddLine(ops, x2, y1, x2, y2, colour, 255, width);
        AddLine(ops, x2, y2, x1, y2, colour, 255, width);
        AddLine(ops, x1, y2, x1, y1, colour, 255, width);
        if (wire.Kind == kWireCoil) AddLine(ops, x1, y2, x2, y1, colour, 255, width);
        return;
    case kWireLamp:
    case kWireMachine: {
        const double cx = map.X + RoundToInt((wire.X1 + wire.X2) * map.Zoom / 2.0);
        const double cy = map.Y + RoundToInt((wire.Y1 + wire.Y2) * map.Zoom / 2.0);
        const int32_t r = RoundToInt(std::abs(wire.X1 - wire.X2) * map.Zoom / 2.0);
        const int32_t icx = static_cast<int32_t>(cx), icy = static_cast<int32_t>(cy);
        if (wire.Kind == kWireLamp) {
            AddCircle(ops, icx, icy, r, colour);
            AddCircle(ops, icx, icy, r + 1, colour);
            AddCircle(ops, icx, icy, r - 1, colour);
            const double d = 0.707 * r;
            AddLine(ops, RoundToInt(cx - d), RoundToInt(cy + d), RoundToInt(cx + d),
                    RoundToInt(cy - d), colour, 255, width);
            AddLine(ops, RoundToInt(cx - d), RoundToInt(cy - d), RoundToInt(cx + d),
                    RoundToInt(cy + d), colour, 255, width);
        } else {
            AddCircle(ops, icx, icy, r - 1, colour);
            AddCircle(ops, icx, icy, r, colour);
            AddCircle(ops, icx, icy, r + 1, colour);
        }
        return;
    }
    default:
        return; // a kind no builder makes draws nothing
    }
}

} // namespace

TDrawList BuildSchemeDrawList(const TSchemeFrame& frame) {
    TDrawList ops;
    if (frame.Page <= 0 || frame.Page > SchemePageCount) return ops;
    const TSchemePage& page = SchemePages[static_cast<size_t>(frame.Page)];
    const TSheetMap map{page.X, page.Y, page.Zoom};

    AddTexture(ops, page.Texture, page.X, page.Y, RoundToInt(page.Width * map.Zoom),
               RoundToInt(page.Height * map.Zoom), 0.0f, 255, kDrawUntinted);

    const double thin = RoundToInt(2.0 * map.Zoom);
    const double wide = RoundToInt(4.0 * map.Zoom);
    const int32_t background = SchemeEngineColour(kSchemeBackground);
    const auto onPage = [&](const TSchemeWire& wire) { return wire.Page == frame.Page; };

    if (frame.InfoPanelShown == 1) {
        for (int32_t i = 1; i <= SchemeWireCount; ++i) {
            const TSchemeWire& wire = SchemeWires[static_cast<size_t>(i)];
            if (!onPage(wire)) continue;
            if (SchemeWireCovered(wire.Kind, CircuitNodeById(wire.NodeId).Closed))
                AddLine(ops, map.Px(wire.X1), map.Py(wire.Y1), map.Px(wire.X2), map.Py(wire.Y2),
                        background, 255, wide);
        }
        for (int32_t i = 1; i <= SchemeWireCount; ++i) {
            TSchemeWire& wire = SchemeWires[static_cast<size_t>(i)];
            if (!onPage(wire)) continue;
            const TCircuitNode& node = CircuitNodeById(wire.NodeId);
            if (frame.CircuitReady) wire.Colour = SchemeNodeColour(node);
            DrawWireShape(ops, wire, map, node.Closed, thin);
        }
    } else {
        TWrittenBoxes written(frame);
        if (!page.Caption.empty()) written.Add(10, 10, page.Caption, 1.0);
        const int32_t step = std::max(1, RoundToInt(12.0 * map.Zoom));
        int32_t lastNode = 0;
        int32_t lastY = 0;
        for (int32_t i = 1; i <= SchemeWireCount; ++i) {
            const TSchemeWire& wire = SchemeWires[static_cast<size_t>(i)];
            if (!onPage(wire) || wire.NodeId == lastNode) continue;
            lastNode = wire.NodeId;
            const int32_t cx = RoundToInt((wire.X1 + wire.X2) * map.Zoom / 2.0);
            int32_t cy = RoundToInt((wire.Y1 + wire.Y2) * map.Zoom / 2.0);
            if (std::abs(cy - lastY) < 12) cy += 12;
            lastY = cy;
            const std::string number = FormatInt(wire.NodeId);
            const int32_t y = page.Y + cy;
            const int32_t x = written.NearestFree(page.X + cx, y, number, 0.75, step, page.X);
            written.Add(x, y, number, 0.75);
            AddText(ops, x, y, number, SchemeEngineColour(kSchemeNumberColour), 0.75);
        }
    }

    if (!page.Caption.empty()) AddText(ops, 10, 10, page.Caption, kSchemeBlack, 1.0);

    for (int32_t i = 1; i <= SchemeLabelCount; ++i) {
        const TSchemeLabel& label = SchemeLabels[static_cast<size_t>(i)];
        if (label.Page != frame.Page) continue;
        if (!SchemeLabelHit(label, page, frame.MouseX, frame.MouseY)) continue;
        AddLabel(ops, frame.MouseX + 5, frame.MouseY + 5, label.Caption, 0.5);
    }
    return ops;
}
