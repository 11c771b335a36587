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

struct TSchemePoint {
    int32_t X, Y;
};

// A rectangle a moved number must lie in: the sheet, and the screen too when the number's
// own place lies on it.
struct TSchemeArea {
    int64_t X1, Y1, X2, Y2;
    bool Holds(int64_t x, int64_t y, int32_t w, int32_t h) const {
        return x >= X1 && y >= Y1 && x + w <= X2 && y + h <= Y2;
    }
};

// A move of a number in steps along (I) and across (J) its row.
struct TSchemeStep {
    int32_t I, J;
};

// Nearest first; at one distance the right before the left, the row above before the
// one below.
bool SchemeStepBefore(const TSchemeStep& a, const TSchemeStep& b) {
    const int32_t da = a.I * a.I + a.J * a.J, db = b.I * b.I + b.J * b.J;
    if (da != db) return da < db;
    if ((a.I < 0) != (b.I < 0)) return a.I > 0;
    return a.J < b.J;
}

// The places tried before any further: up to three steps either way along the row, and
// along the rows a step above and below.
bool SchemeStepNear(int32_t i, int32_t j) {
    return std::abs(i) <= 3 && std::abs(j) <= 1;
}

const std::vector<TSchemeStep>& NearSteps() {
    static const std::vector<TSchemeStep> steps = [] {
        std::vector<TSchemeStep> row, rows;
        for (int32_t i = -3; i <= 3; ++i) {
            if (i != 0) row.push_back({i, 0});
            rows.push_back({i, -1});
            rows.push_back({i, 1});
        }
        std::sort(row.begin(), row.end(), SchemeStepBefore);
        std::sort(rows.begin(), rows.end(), SchemeStepBefore);
        row.insert(row.end(), rows.begin(), rows.end());
        return row;
    }();
    return steps;
}

// The places `r` steps out (along or across the row, whichever is more) that the near
// steps leave, nearest first.
std::vector<TSchemeStep> Ring(int32_t r) {
    std::vector<TSchemeStep> ring;
    const auto add = [&](int32_t i, int32_t j) {
        if (!SchemeStepNear(i, j)) ring.push_back({i, j});
    };
    for (int32_t i = -r; i <= r; ++i) {
        add(i, -r);
        add(i, r);
    }
    for (int32_t j = 1 - r; j < r; ++j) {
        add(-r, j);
        add(r, j);
    }
    std::sort(ring.begin(), ring.end(), SchemeStepBefore);
    return ring;
}

// Texts written on the sheet so far, by the measures of the frame (none: nothing
// counts as covered).
class TWrittenBoxes {
public:
    explicit TWrittenBoxes(const TSchemeFrame& frame) : frame_(frame) {
        for (const TSchemeTextBox& b : frame.Over)
            boxes_.push_back({b.X, b.Y, b.W, b.H, b.Touch ? 0 : 1});
    }
    void Add(int32_t x, int32_t y, const std::string& text, double scale) {
        if (Measured()) boxes_.push_back({x, y, Width(text, scale), Height(text, scale), 1});
    }
    // Where the text stands: its own place (x, y) when that covers no box written, else
    // the nearest clear place in steps of `step` on the sheet, and on the screen when the
    // own place lies on it; its own place when there is none.
    TSchemePoint Place(int32_t x, int32_t y, const std::string& text, double scale, int32_t step,
                       const TSchemeArea& sheet) const {
        if (!Measured()) return {x, y};
        const int32_t w = Width(text, scale), h = Height(text, scale);
        if (Free(x, y, w, h)) return {x, y};
        TSchemeArea area = sheet;
        const TSchemeArea screen{0, 0, frame_.ScreenWidth, frame_.ScreenHeight};
        if (frame_.ScreenWidth > 0 && frame_.ScreenHeight > 0 && screen.Holds(x, y, w, h))
            area = {std::max(area.X1, screen.X1), std::max(area.Y1, screen.Y1),
                    std::min(area.X2, screen.X2), std::min(area.Y2, screen.Y2)};
        const auto clear = [&](int32_t i, int32_t j) {
            const int64_t px = x + int64_t{i} * step, py = y + int64_t{j} * step;
            return area.Holds(px, py, w, h) &&
                   Free(static_cast<int32_t>(px), static_cast<int32_t>(py), w, h);
        };
        for (const TSchemeStep& s : NearSteps())
            if (clear(s.I, s.J)) return {x + s.I * step, y + s.J * step};
        // Further: rings of growing size round the own place, each nearest first, until
        // the area holds no place of a ring.
        const int64_t reach =
            std::max({std::abs(area.X1 - int64_t{x}), std::abs(area.X2 - int64_t{x}),
                      std::abs(area.Y1 - int64_t{y}), std::abs(area.Y2 - int64_t{y})});
        const int32_t rings = static_cast<int32_t>(std::min<int64_t>(reach / step + 1, 100000));
        for (int32_t r = 2; r <= rings; ++r)
            for (const TSchemeStep& s : Ring(r))
                if (clear(s.I, s.J)) return {x + s.I * step, y + s.J * step};
        return {x, y};
    }

private:
    // Shared: how far a number may reach into the box: the edge pixel of the font's
    // leading, or none for a text met at a touch.
    struct TBox {
        int32_t X, Y, W, H, Shared;
    };
    // Free of every box written.
    bool Free(int32_t x, int32_t y, int32_t w, int32_t h) const {
        for (const TBox& b : boxes_)
            if (std::min(x + w, b.X + b.W) - std::max(x, b.X) > b.Shared &&
                std::min(y + h, b.Y + b.H) - std::max(y, b.Y) > b.Shared)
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
        const TSchemeArea sheet{page.X, page.Y, page.X + RoundToInt(page.Width * map.Zoom),
                                page.Y + RoundToInt(page.Height * map.Zoom)};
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
            const TSchemePoint own{page.X + cx, page.Y + cy};
            const TSchemePoint at = written.Place(own.X, own.Y, number, 0.75, step, sheet);
            written.Add(at.X, at.Y, number, 0.75);
            AddText(ops, at.X, at.Y, number, SchemeEngineColour(kSchemeNumberColour), 0.75);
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
