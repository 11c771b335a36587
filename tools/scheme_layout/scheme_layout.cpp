#include "tools/scheme_layout/scheme_layout.h"

#include "base/text.h"
#include "tools/common/canvas.h"
#include "tools/scheme_layout/node_numbers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using scheme_layout::kNumberShift;
using scheme_layout::TRect;

// Geometry of the ladder: rows across the sheet's area, cells along a row. The
// widest cells and rows that let everything fit are taken.
struct TGeometry {
    int Cell;      // width of one symbol or wire cell
    int RowHeight; // numbers above the line, symbols about it
};
constexpr int kCells[] = {24, 20, 16};
constexpr int kRowHeights[] = {64, 56, 48, 40, 34, 28, 22};
constexpr int kTopOffset = 14; // first row's line below the area's top
constexpr int kGap = 8;        // between a chain's end and the next branch's mark
constexpr int kMarginAroundFixed = 8;
// Nodes other than those with a stated count stay below the largest stated counts.
constexpr int kWireCap = 12;
constexpr int kHardCap = 41;

using Kinds = std::array<int, kWireKindCount>;

int Total(const Kinds& kinds) {
    int sum = 0;
    for (int k : kinds) sum += k;
    return sum;
}

// The sheets a node is drawn on.
std::vector<int> SheetsOf(const TLayoutNode& node, int order, const TSheetDescription& d) {
    if (node.NoDraw) return {};
    if (!node.Sheets.empty()) return node.Sheets;
    if (node.Both) return {1, 2};
    int sheet = 1;
    for (const auto& [from, page] : d.Breaks)
        if (order >= from) sheet = page;
    return {sheet};
}

// A node's stated segment count on a page, or -1.
int StatedCount(const TSheetDescription& d, int32_t id, int page) {
    const auto node = d.Segments.find(id);
    if (node == d.Segments.end()) return -1;
    if (auto on = node->second.find(page); on != node->second.end()) return on->second;
    if (auto each = node->second.find(0); each != node->second.end()) return each->second;
    return -1;
}

struct TSheetNode {
    const TLayoutNode* Node;
    Kinds Counts{};
    bool Exact = false; // its segments are fixed or counted by the description
    int Order = 0;      // builder order
    Kinds Given{};      // of Counts, the segments at given places
    size_t Group = 0;   // the stretch count its conductors come from
};

// The conductors each stated stretch of the sheet's nodes still takes (what its count
// leaves after the segments its nodes have), the other nodes the rest (last); sets
// each node's group.
bool StretchBudgets(std::vector<TSheetNode>& nodes, const TSheetPlan& sheet,
                    const TSheetDescription& d, int conductors, std::vector<int>& budget,
                    std::string& error) {
    std::vector<const TSheetDescription::TStretchCount*> stretches;
    for (const TSheetDescription::TStretchCount& c : d.Stretches)
        if (c.Page == sheet.Page) stretches.push_back(&c);
    const size_t rest = stretches.size();
    budget.assign(rest + 1, 0);
    for (size_t j = 0; j < rest; ++j) {
        budget[j] = stretches[j]->Count;
        if (stretches[j]->From == 0)
            for (const TSchemeWire& w : d.Before) budget[j] -= w.Page == sheet.Page ? 1 : 0;
    }
    for (TSheetNode& n : nodes) {
        n.Group = rest;
        for (size_t j = 0; j < rest; ++j)
            if (n.Order >= stretches[j]->From && n.Order <= stretches[j]->To) n.Group = j;
        if (n.Group != rest) budget[n.Group] -= Total(n.Counts);
    }
    budget[rest] = conductors;
    for (size_t j = 0; j < rest; ++j) {
        budget[rest] -= budget[j];
        if (budget[j] < 0) {
            error = "sheet " + FormatInt(sheet.Page) + ": orders " + FormatInt(stretches[j]->From) +
                    ".." + FormatInt(stretches[j]->To) + " draw more than their " +
                    FormatInt(stretches[j]->Count) + " segments before any conductor";
            return false;
        }
    }
    if (budget[rest] < 0) {
        error = "sheet " + FormatInt(sheet.Page) + ": its counts of orders exceed its conductors";
        return false;
    }
    return true;
}

// Chooses the kinds of every node's segments on one sheet so that the sheet's counts
// by kind are met exactly.
bool AssignKinds(std::vector<TSheetNode>& nodes, const TSheetPlan& sheet,
                 const TSheetDescription& d, std::string& error) {
    Kinds left = sheet.Kinds;
    for (const TSchemeWire& wire : d.Before)
        if (wire.Page == sheet.Page) --left[wire.Kind];
    std::set<int32_t> shaped;
    for (TSheetNode& n : nodes) {
        const int32_t id = n.Node->Id;
        if (auto fixed = d.Fixed.find(id); fixed != d.Fixed.end()) {
            for (const TSchemeWire& wire : fixed->second)
                if (wire.Page == sheet.Page) ++n.Counts[wire.Kind];
            n.Exact = true;
        } else {
            if (auto given = d.Given.find(id); given != d.Given.end())
                for (const TSchemeWire& wire : given->second)
                    if (wire.Page == sheet.Page) ++n.Given[wire.Kind];
            n.Counts = n.Given;
            if (auto shape = d.Shapes.find(id); shape != d.Shapes.end()) {
                for (int k = 0; k < kWireKindCount; ++k)
                    if (shape->second[k] < n.Given[k]) {
                        error = "node " + FormatInt(id) + ": its shape has fewer kind " +
                                FormatInt(k) + " segments than it is given";
                        return false;
                    }
                n.Counts = shape->second;
                shaped.insert(id);
            }
        }
        for (int k = 0; k < kWireKindCount; ++k) left[k] -= n.Counts[k];
    }
    for (int k = 0; k < kWireKindCount; ++k)
        if (left[k] < 0) {
            error = "sheet " + FormatInt(sheet.Page) + ": more kind " + FormatInt(k) +
                    " segments are fixed than the sheet holds";
            return false;
        }

    const auto capOf = [&](const TSheetNode& n) {
        const int stated = StatedCount(d, n.Node->Id, sheet.Page);
        return stated >= 0 ? stated : kHardCap;
    };
    const auto free = [&](const TSheetNode& n) {
        return !n.Exact && !shaped.count(n.Node->Id) && Total(n.Counts) < capOf(n);
    };
    const auto hasSymbol = [](const TSheetNode& n) {
        return n.Counts[kWireCoil] + n.Counts[kWireLamp] + n.Counts[kWireBox] +
                   n.Counts[kWireMachine] >
               0;
    };
    const auto give = [&](TSheetNode& n, int kind) {
        ++n.Counts[kind];
        --left[kind];
    };

    // Nodes the description names for a symbol carry it first.
    for (const auto& [kind, ids] : d.Hints)
        for (int32_t id : ids)
            for (TSheetNode& n : nodes)
                if (n.Node->Id == id && left[kind] > 0 && free(n) && n.Counts[kind] == 0)
                    give(n, kind);

    // Then by what the circuit tells of a node, then any node, one symbol each;
    // contacts may take both of their positions.
    const int symbolKinds[] = {kWireCoil, kWireLamp,          kWireMachine,
                               kWireBox,  kWireClosedContact, kWireOpenContact};
    for (int kind : symbolKinds) {
        const auto suits = [&](const TSheetNode& n) {
            const TLayoutNode& node = *n.Node;
            switch (kind) {
            case kWireCoil:
                return node.Coil;
            case kWireLamp:
            case kWireMachine:
            case kWireBox:
                return node.R > 0 && !node.Coil;
            default:
                return node.Switched;
            }
        };
        const bool contact = kind == kWireClosedContact || kind == kWireOpenContact;
        for (int pass = 0; pass < 3 && left[kind] > 0; ++pass)
            for (TSheetNode& n : nodes) {
                if (left[kind] == 0) break;
                if (!free(n)) continue;
                if (pass == 0 && !suits(n)) continue;
                if (pass < 2 && (contact ? n.Counts[kind] > 0 : hasSymbol(n))) continue;
                if (pass == 2 && !contact && n.Counts[kind] > 0 && hasSymbol(n) && !suits(n))
                    continue;
                give(n, kind);
            }
        if (left[kind] > 0) {
            error = "sheet " + FormatInt(sheet.Page) + ": no room for kind " + FormatInt(kind);
            return false;
        }
    }

    // Conductors: stated counts first, then one lead for every node that has none,
    // then the rest spread in builder order, each stated stretch of nodes within what
    // its count leaves after its symbols.
    for (TSheetNode& n : nodes) {
        const int stated = StatedCount(d, n.Node->Id, sheet.Page);
        if (n.Exact || stated < 0) continue;
        const int more = stated - Total(n.Counts);
        if (more < 0 || more > left[kWireConductor]) {
            error = "node " + FormatInt(n.Node->Id) + ": its stated count cannot be met";
            return false;
        }
        n.Counts[kWireConductor] += more;
        left[kWireConductor] -= more;
        n.Exact = true;
    }
    std::vector<int> budget;
    if (!StretchBudgets(nodes, sheet, d, left[kWireConductor], budget, error)) return false;
    const auto giveWire = [&](TSheetNode& n) {
        --budget[n.Group];
        give(n, kWireConductor);
    };
    for (int pass = 0; pass < 2; ++pass)
        for (TSheetNode& n : nodes) {
            if (n.Exact || budget[n.Group] == 0) continue;
            const bool needs = pass == 0 ? Total(n.Counts) == 0 : n.Counts[kWireConductor] == 0;
            if (needs) giveWire(n);
        }
    for (int cap = 2; left[kWireConductor] > 0 && cap <= kHardCap; ++cap)
        for (TSheetNode& n : nodes) {
            if (left[kWireConductor] == 0) break;
            if (n.Exact || budget[n.Group] == 0 || n.Counts[kWireConductor] >= cap ||
                Total(n.Counts) >= kHardCap)
                continue;
            if (cap > kWireCap && n.Counts[kWireConductor] < kWireCap) continue;
            giveWire(n);
        }
    for (const TSheetNode& n : nodes)
        if (Total(n.Counts) == 0) {
            error = "node " + FormatInt(n.Node->Id) + " gets no segment";
            return false;
        }
    if (left[kWireConductor] != 0) {
        error = "sheet " + FormatInt(sheet.Page) + ": conductors left over";
        for (size_t g = 0; g + 1 < budget.size(); ++g)
            if (budget[g] != 0) error += " in its count " + FormatInt(static_cast<int64_t>(g + 1));
        return false;
    }
    return true;
}

// One cell of a node's drawing: its segments and the box a label may take.
struct TCell {
    std::vector<TSchemeWire> Wires;
    TRect Box;
    bool Symbol = false;
};

class SheetPlacer {
public:
    SheetPlacer(const TSheetPlan& sheet, const TSheetDescription& d, TGeometry geometry)
        : sheet_(sheet), cell_(geometry.Cell), rowHeight_(geometry.RowHeight) {
        for (const auto& [id, wires] : d.Fixed)
            for (const TSchemeWire& w : wires)
                if (w.Page == sheet.Page) obstacles_.push_back(Around(w, kMarginAroundFixed));
        for (const auto& [id, wires] : d.Given)
            for (const TSchemeWire& w : wires)
                if (w.Page == sheet.Page) obstacles_.push_back(Around(w, kMarginAroundFixed));
        for (const TSchemeWire& w : d.Before)
            if (w.Page == sheet.Page) obstacles_.push_back(Around(w, kMarginAroundFixed));
        y_ = sheet.Y1 + kTopOffset;
        x_ = sheet.X1;
    }

    // The number of a node whose first segment on the page lies at a given place; it
    // is kept whether it is free or not.
    void FixedNumber(int32_t id, const TSchemeWire& first) {
        numbers_.Take(numbers_.Box(id, first));
    }

    static TRect Around(const TSchemeWire& w, int margin) {
        return {std::min<int>(w.X1, w.X2) - margin, std::min<int>(w.Y1, w.Y2) - margin,
                std::max<int>(w.X1, w.X2) + margin, std::max<int>(w.Y1, w.Y2) + margin};
    }

    // Places a node's cells; `branch` starts it after a mark naming its parent.
    // `numbered`: the program numbers the node at its first cell here (not when its
    // number stands at a given segment, nor on a page drawn on another's bitmap).
    bool Place(const TSheetNode& n, bool branch, std::vector<TCell>& cells,
               std::vector<TSheetLayout::TMark>& marks, bool numbered) {
        const int32_t id = n.Node->Id;
        std::vector<std::vector<uint8_t>> plan = Plan(n.Counts);
        const int numberWidth =
            raster::Canvas::TextWidth(FormatInt(id), 1, raster::Font::Small) + 4;
        const auto cellWidth = [&](size_t i) {
            // The last wire cell stretches so the node's number fits over the node.
            const bool lastWire =
                plan[i].size() == 1 && plan[i][0] == kWireConductor && i + 1 == plan.size();
            if (lastWire && static_cast<int>(plan.size()) * cell_ < numberWidth)
                return numberWidth - static_cast<int>(plan.size() - 1) * cell_;
            return cell_;
        };
        // Moves on along the rows until the number the program writes at the first cell
        // is clear of the others.
        for (;;) {
            if (branch) {
                const std::string mark = FormatInt(n.Node->Prev) + ">";
                const int markWidth = raster::Canvas::TextWidth(mark, 1, raster::Font::Small) + 3;
                if (x_ > sheet_.X1) x_ += kGap;
                if (!Reserve(markWidth + 2 * cell_)) return false;
                markX_ = x_;
                markY_ = y_;
                x_ += markWidth;
            }
            if (!Reserve(cellWidth(0))) return false;
            if (!numbered) break;
            const TSchemeWire first = MakeCell(id, plan[0], x_, y_, cellWidth(0)).Wires[0];
            const TRect box = numbers_.Box(id, first);
            if (numbers_.Free(box)) {
                numbers_.Take(box);
                break;
            }
            x_ += kNumberShift;
        }
        if (branch)
            marks.push_back({sheet_.Page, markX_, markY_ - 2, FormatInt(n.Node->Prev) + ">"});
        for (size_t i = 0; i < plan.size(); ++i) {
            const int width = cellWidth(i);
            if (!Reserve(width)) return false;
            if (i == 0) marks.push_back({sheet_.Page, x_, y_ - 14, FormatInt(id)});
            cells.push_back(MakeCell(id, plan[i], x_, y_, width));
            x_ += width;
        }
        return true;
    }

    // Room for the labels that name no node: cells after everything else.
    bool LegendCell(TRect& box) {
        if (!Reserve(cell_)) return false;
        box = {x_ + 1, y_ - 9, x_ + cell_ - 1, y_ + 8};
        x_ += cell_ + 2;
        return true;
    }

    int Row() const { return y_; }

private:
    // Cells of a node: paired contact positions, wires and symbols.
    static std::vector<std::vector<uint8_t>> Plan(const Kinds& c) {
        std::vector<std::vector<uint8_t>> plan;
        int wires = c[kWireConductor];
        if (wires > 0) {
            plan.push_back({kWireConductor});
            --wires;
        }
        const int pairs = std::min(c[kWireOpenContact], c[kWireClosedContact]);
        for (int i = 0; i < pairs; ++i) plan.push_back({kWireClosedContact, kWireOpenContact});
        for (int i = pairs; i < c[kWireClosedContact]; ++i) plan.push_back({kWireClosedContact});
        for (int i = pairs; i < c[kWireOpenContact]; ++i) plan.push_back({kWireOpenContact});
        for (int kind : {kWireCoil, kWireLamp, kWireBox, kWireMachine})
            for (int i = 0; i < c[kind]; ++i) {
                plan.push_back({static_cast<uint8_t>(kind)});
                if (wires > 0) {
                    plan.push_back({kWireConductor});
                    --wires;
                }
            }
        for (; wires > 0; --wires) plan.push_back({kWireConductor});
        return plan;
    }

    static TCell MakeCell(int32_t id, const std::vector<uint8_t>& kinds, int x, int y, int width) {
        const int middle = x + width / 2;
        TCell cell;
        cell.Box = {x + 1, y - 9, x + width - 1, y + 8};
        for (uint8_t kind : kinds) {
            TSchemeWire w;
            w.NodeId = id;
            w.Kind = kind;
            int x1 = x, y1 = y, x2 = x + width, y2 = y;
            switch (kind) {
            case kWireConductor:
                break;
            case kWireClosedContact:
                x1 = middle - 5;
                x2 = middle + 5;
                break;
            case kWireOpenContact:
                x1 = middle - 5;
                x2 = middle + 5;
                y2 = y - 7;
                break;
            case kWireCoil:
            case kWireBox:
                x1 = middle - 6;
                x2 = middle + 6;
                y1 = y - 5;
                y2 = y + 5;
                break;
            default: // circles: radius 6
                x1 = middle - 6;
                x2 = middle + 6;
                y1 = y - 6;
                y2 = y + 6;
                break;
            }
            w.X1 = static_cast<int16_t>(x1);
            w.Y1 = static_cast<int16_t>(y1);
            w.X2 = static_cast<int16_t>(x2);
            w.Y2 = static_cast<int16_t>(y2);
            cell.Symbol = cell.Symbol || kind != kWireConductor;
            cell.Wires.push_back(w);
        }
        return cell;
    }

    // Moves the cursor to where `width` pixels fit on a row clear of the fixed
    // segments, wrapping rows; false when the area is full.
    bool Reserve(int width) {
        for (;;) {
            if (y_ + 8 > sheet_.Y2) return false;
            if (x_ + width > sheet_.X2) {
                x_ = sheet_.X1;
                y_ += rowHeight_;
                continue;
            }
            const TRect want{x_, y_ - 14, x_ + width, y_ + 8};
            bool clear = true;
            for (const TRect& o : obstacles_)
                if (want.Overlaps(o)) {
                    x_ = o.X2 + 1;
                    clear = false;
                    break;
                }
            if (clear) return true;
        }
    }

    const TSheetPlan& sheet_;
    const int cell_, rowHeight_;
    std::vector<TRect> obstacles_;
    int x_ = 0, y_ = 0;
    int markX_ = 0, markY_ = 0;
    scheme_layout::TNodeNumbers numbers_; // the numbers the program writes
};

// What one sheet's placement gives.
struct TPlacedSheet {
    std::map<int32_t, std::vector<TSchemeWire>> Wires; // by node, in order
    std::map<int32_t, std::vector<TRect>> LabelBoxes;  // by node: symbol cells first
    std::vector<TRect> Legend;                         // cells for labels without a node
    std::vector<TSheetLayout::TMark> Marks;
    // Segments that repeating pages draw beyond their counterparts': page -> node -> them.
    std::map<int, std::map<int32_t, std::vector<TSchemeWire>>> Extra;
};

// A node a repeating page draws more of, to lay out in the room its repeated page leaves.
struct TExtraNode {
    int Page;
    TSheetNode Node;
};

bool PlaceSheet(const std::vector<TSheetNode>& onSheet, const std::vector<TExtraNode>& extras,
                const TSheetPlan& sheet, const TSheetDescription& d, TGeometry geometry,
                TPlacedSheet& placed) {
    placed = TPlacedSheet{};
    SheetPlacer placer(sheet, d, geometry);
    // The program numbers a node once, at its first segment on the page.
    std::set<int32_t> numbered;
    const auto numberAt = [&](int32_t id, const TSchemeWire& w) {
        if (numbered.insert(id).second) placer.FixedNumber(id, w);
    };
    for (const TSchemeWire& w : d.Before)
        if (w.Page == sheet.Page) numberAt(w.NodeId, w);
    int32_t previous = 0;
    for (const TSheetNode& n : onSheet) {
        const int32_t id = n.Node->Id;
        if (auto fixed = d.Fixed.find(id); fixed != d.Fixed.end()) {
            for (const TSchemeWire& w : fixed->second)
                if (w.Page == sheet.Page) {
                    numberAt(id, w);
                    placed.Wires[id].push_back(w);
                    placed.LabelBoxes[id].push_back(SheetPlacer::Around(w, 2));
                }
            previous = 0;
            continue;
        }
        // Segments at given places ahead of the node's cells, then the cells for the rest,
        // then the given segments that follow them.
        TSheetNode rest = n;
        std::vector<TSchemeWire> ahead, after;
        if (auto given = d.Given.find(id); given != d.Given.end()) {
            const auto lead = d.GivenAhead.find(id);
            const size_t leading = lead != d.GivenAhead.end() ? lead->second : 0;
            for (size_t k = 0; k < given->second.size(); ++k) {
                const TSchemeWire& w = given->second[k];
                if (w.Page != sheet.Page) continue;
                (k < leading ? ahead : after).push_back(w);
                --rest.Counts[w.Kind];
            }
        }
        const auto keepGiven = [&](const std::vector<TSchemeWire>& wires) {
            for (const TSchemeWire& w : wires) {
                numberAt(id, w);
                placed.Wires[id].push_back(w);
                placed.LabelBoxes[id].push_back(SheetPlacer::Around(w, 2));
            }
        };
        keepGiven(ahead);
        if (Total(rest.Counts) == 0) {
            keepGiven(after);
            previous = 0;
            continue;
        }
        std::vector<TCell> cells;
        const bool branch = n.Node->Prev != previous || previous == 0;
        if (!placer.Place(rest, branch, cells, placed.Marks, numbered.insert(id).second))
            return false;
        std::vector<TRect> symbols, plain;
        for (const TCell& cell : cells) {
            for (const TSchemeWire& w : cell.Wires) {
                TSchemeWire wire = w;
                wire.Page = static_cast<uint8_t>(sheet.Page);
                placed.Wires[id].push_back(wire);
            }
            (cell.Symbol ? symbols : plain).push_back(cell.Box);
        }
        std::vector<TRect>& boxes = placed.LabelBoxes[id];
        boxes.insert(boxes.end(), symbols.begin(), symbols.end());
        boxes.insert(boxes.end(), plain.begin(), plain.end());
        keepGiven(after);
        previous = id;
    }
    // Enough legend cells for every label of the sheet, should none find its node.
    for (const TLabelPlan& label : d.Labels) {
        if (label.Page != sheet.Page) continue;
        TRect box{};
        if (!placer.LegendCell(box)) return false;
        placed.Legend.push_back(box);
    }
    // After everything of this page, so they cross none of its drawing; without numbers,
    // as this page shows the bitmap too.
    for (const TExtraNode& extra : extras) {
        std::vector<TCell> cells;
        std::vector<TSheetLayout::TMark> unused;
        if (!placer.Place(extra.Node, true, cells, unused, false)) return false;
        std::vector<TSchemeWire>& wires = placed.Extra[extra.Page][extra.Node.Node->Id];
        for (const TCell& cell : cells)
            for (TSchemeWire wire : cell.Wires) {
                wire.Page = static_cast<uint8_t>(extra.Page);
                wires.push_back(wire);
            }
    }
    return true;
}

// Drops a repeated node's last segments of each kind its extra counts take away.
bool TakeAway(const Kinds& extra, std::vector<TSchemeWire>& copies) {
    for (int kind = 0; kind < kWireKindCount; ++kind)
        for (int drop = -extra[kind]; drop > 0; --drop) {
            const auto last = std::find_if(copies.rbegin(), copies.rend(),
                                           [&](const TSchemeWire& w) { return w.Kind == kind; });
            if (last == copies.rend()) return false;
            copies.erase(std::next(last).base());
        }
    return true;
}

// A page drawn on the bitmap of another: each of its nodes takes the segments of its
// counterpart there (a twin the description names, the same node, the node the circuit
// derived it from, else the next unmatched node in builder order), on its own page, with
// what the description takes away from it or adds (laid out with FROM).
bool RepeatPage(int page, int from, const std::map<int, std::vector<const TLayoutNode*>>& nodesOf,
                const TSheetDescription& d,
                const std::map<int32_t, std::vector<TSchemeWire>>& extraWires,
                std::map<int32_t, std::vector<TSchemeWire>>& wiresOf,
                std::map<int32_t, std::vector<TRect>>& labelBoxes, std::string& error) {
    const auto listed = [&](int p) {
        const auto it = nodesOf.find(p);
        return it != nodesOf.end() ? it->second : std::vector<const TLayoutNode*>{};
    };
    const std::vector<const TLayoutNode*> here = listed(page), there = listed(from);
    std::set<int32_t> onFrom, matched;
    for (const TLayoutNode* n : there) onFrom.insert(n->Id);
    std::vector<int32_t> counterpart(here.size(), 0);
    for (size_t k = 0; k < here.size(); ++k) {
        const TLayoutNode& n = *here[k];
        const auto twin = d.Twins.find(n.Id);
        const int32_t other = twin != d.Twins.end() ? twin->second
                              : onFrom.count(n.Id)  ? n.Id
                                                    : n.TwinOf;
        if (other != 0 && onFrom.count(other) != 0) {
            counterpart[k] = other;
            matched.insert(other);
        }
    }
    size_t next = 0;
    for (size_t k = 0; k < here.size(); ++k) {
        if (counterpart[k] != 0) continue;
        while (next < there.size() && matched.count(there[next]->Id) != 0) ++next;
        if (next == there.size()) {
            error = "page " + FormatInt(page) + ": node " + FormatInt(here[k]->Id) +
                    " has no counterpart on page " + FormatInt(from);
            return false;
        }
        counterpart[k] = there[next++]->Id;
    }
    Kinds kinds{};
    for (size_t k = 0; k < here.size(); ++k) {
        const int32_t id = here[k]->Id;
        std::vector<TSchemeWire> copies;
        for (const TSchemeWire& w : wiresOf[counterpart[k]])
            if (w.Page == from) {
                TSchemeWire copy = w;
                copy.NodeId = id;
                copy.Page = static_cast<uint8_t>(page);
                copies.push_back(copy);
            }
        // A stated count keeps only the first segments of the counterpart.
        if (const int stated = StatedCount(d, id, page); stated >= 0 && id != counterpart[k])
            copies.resize(std::min<size_t>(copies.size(), static_cast<size_t>(stated)));
        if (auto extra = d.Extra.find(page); extra != d.Extra.end())
            if (auto of = extra->second.find(id);
                of != extra->second.end() && !TakeAway(of->second, copies)) {
                error = "page " + FormatInt(page) + ": node " + FormatInt(id) +
                        " repeats fewer segments than it drops";
                return false;
            }
        if (auto added = extraWires.find(id); added != extraWires.end())
            copies.insert(copies.end(), added->second.begin(), added->second.end());
        for (const TSchemeWire& w : copies) {
            ++kinds[w.Kind];
            labelBoxes[id].push_back(SheetPlacer::Around(w, 2));
        }
        std::vector<TSchemeWire>& wires = wiresOf[id];
        wires.insert(wires.end(), copies.begin(), copies.end());
    }
    for (const TSheetPlan& sheet : d.Sheets)
        if (sheet.Page == page && Total(sheet.Kinds) != 0 && sheet.Kinds != kinds) {
            error = "page " + FormatInt(page) + ": its repeated segments do not give its kinds";
            return false;
        }
    return true;
}

} // namespace

bool LayOutSheets(const std::vector<TLayoutNode>& nodes, const TSheetDescription& d,
                  TSheetLayout& out, std::string& error) {
    out = TSheetLayout{};
    std::map<int32_t, std::vector<TSchemeWire>> wiresOf;
    std::map<int32_t, std::vector<TRect>> labelBoxes;
    std::map<int, std::vector<TRect>> legendBoxes;
    std::map<int, std::vector<const TLayoutNode*>> nodesOf;
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int page : SheetsOf(nodes[i], static_cast<int>(i + 1), d))
            nodesOf[page].push_back(&nodes[i]);
    // Structured bindings are named through plain copies inside the lambdas, which
    // clang before 16 does not let capture them.
    for (const auto& [givenId, wires] : d.Given)
        for (const TSchemeWire& w : wires) {
            const int32_t id = givenId;
            const std::vector<const TLayoutNode*>& on = nodesOf[w.Page];
            if (d.Repeats.count(w.Page) != 0 ||
                std::none_of(on.begin(), on.end(),
                             [&](const TLayoutNode* n) { return n->Id == id; })) {
                error = "node " + FormatInt(id) + " has a given segment on page " +
                        FormatInt(w.Page) + ", where it is not laid out";
                return false;
            }
        }
    std::vector<TExtraNode> extras; // in page and builder order
    for (const auto& [page, ofNode] : d.Extra) {
        for (const TLayoutNode* node : nodesOf[page]) {
            const auto extra = ofNode.find(node->Id);
            if (extra == ofNode.end()) continue;
            TSheetNode more{node};
            for (int k = 0; k < kWireKindCount; ++k) more.Counts[k] = std::max(0, extra->second[k]);
            if (Total(more.Counts) > 0) extras.push_back({page, more});
        }
        for (const auto& [extraId, kinds] : ofNode) {
            const int32_t id = extraId;
            if (std::none_of(nodesOf[page].begin(), nodesOf[page].end(),
                             [&](const TLayoutNode* n) { return n->Id == id; })) {
                error = "node " + FormatInt(id) + " has extra segments on page " + FormatInt(page) +
                        " but is not drawn there";
                return false;
            }
        }
    }
    std::map<int, std::map<int32_t, std::vector<TSchemeWire>>> extraWires;
    for (const TSheetPlan& sheet : d.Sheets) {
        if (d.Repeats.count(sheet.Page) != 0) continue;
        std::vector<TExtraNode> extrasHere;
        for (const TExtraNode& extra : extras)
            if (d.Repeats.at(extra.Page) == sheet.Page) extrasHere.push_back(extra);
        std::vector<TSheetNode> onSheet;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const std::vector<int> sheets = SheetsOf(nodes[i], static_cast<int>(i + 1), d);
            if (std::find(sheets.begin(), sheets.end(), sheet.Page) != sheets.end()) {
                onSheet.push_back({&nodes[i]});
                onSheet.back().Order = static_cast<int>(i + 1);
            }
        }
        if (!AssignKinds(onSheet, sheet, d, error)) return false;
        TPlacedSheet placed;
        bool fits = false;
        for (int cell : kCells) {
            for (int row : kRowHeights)
                if (PlaceSheet(onSheet, extrasHere, sheet, d, {cell, row}, placed)) {
                    fits = true;
                    break;
                }
            if (fits) break;
        }
        if (!fits) {
            error = "sheet " + FormatInt(sheet.Page) + " is too small for its segments";
            return false;
        }
        for (auto& [id, wires] : placed.Wires)
            wiresOf[id].insert(wiresOf[id].end(), wires.begin(), wires.end());
        for (auto& [id, boxes] : placed.LabelBoxes)
            labelBoxes[id].insert(labelBoxes[id].end(), boxes.begin(), boxes.end());
        legendBoxes[sheet.Page] = placed.Legend;
        for (auto& [page, ofNode] : placed.Extra) extraWires[page] = std::move(ofNode);
        out.Marks.insert(out.Marks.end(), placed.Marks.begin(), placed.Marks.end());
    }
    for (const auto& [page, from] : d.Repeats)
        if (!RepeatPage(page, from, nodesOf, d, extraWires[page], wiresOf, labelBoxes, error))
            return false;

    for (const TSchemeWire& w : d.Before) out.Wires.push_back(w);
    std::set<int32_t> emitted;
    for (const TLayoutNode& node : nodes) {
        if (emitted.count(node.Id)) continue; // a repeated id draws once, the first time
        auto found = wiresOf.find(node.Id);
        if (found == wiresOf.end()) continue;
        emitted.insert(node.Id);
        out.Wires.insert(out.Wires.end(), found->second.begin(), found->second.end());
    }

    // Labels: a free cell of the node they name, else a legend cell of their sheet.
    std::vector<TRect> taken;
    std::map<int, size_t> legendUsed;
    const auto free = [&](const TRect& box) {
        for (const TRect& t : taken)
            if (t.Overlaps(box)) return false;
        return true;
    };
    for (size_t i = 0; i < d.Labels.size(); ++i) {
        const TLabelPlan& plan = d.Labels[i];
        const TRect* chosen = nullptr;
        if (auto boxes = labelBoxes.find(plan.Node); plan.Node != 0 && boxes != labelBoxes.end())
            for (const TRect& box : boxes->second) {
                bool onPage = false;
                for (const TSchemeWire& w : wiresOf[plan.Node])
                    onPage =
                        onPage || (w.Page == plan.Page && SheetPlacer::Around(w, 2).Overlaps(box));
                if (onPage && free(box)) {
                    chosen = &box;
                    break;
                }
            }
        TRect legend{};
        if (chosen == nullptr) {
            std::vector<TRect>& cells = legendBoxes[plan.Page];
            size_t& used = legendUsed[plan.Page];
            while (used < cells.size() && !free(cells[used])) ++used;
            if (used >= cells.size()) {
                error = "no room for label " + FormatInt(static_cast<int64_t>(i + 1));
                return false;
            }
            legend = cells[used++];
            chosen = &legend;
            out.Marks.push_back(
                {plan.Page, legend.X1 + 1, legend.Y1 + 2, FormatInt(static_cast<int64_t>(i + 1))});
        }
        taken.push_back(*chosen);
        TSchemeLabel label;
        label.Page = static_cast<uint8_t>(plan.Page);
        label.X1 = static_cast<int16_t>(chosen->X1);
        label.Y1 = static_cast<int16_t>(chosen->Y1);
        label.X2 = static_cast<int16_t>(chosen->X2);
        label.Y2 = static_cast<int16_t>(chosen->Y2);
        label.Caption = plan.Caption;
        out.Labels.push_back(label);
    }
    return true;
}
