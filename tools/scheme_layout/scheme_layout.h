// Lays a unit's schematic segments and labels out on its sheets within what the unit's
// sheet description fixes (sheets and their areas, segment counts by kind, fixed
// segments, per-node counts and shapes, label captions and the nodes they name),
// in the circuit's node order, and draws the matching sheet bitmaps. The result is
// the same for the same inputs on every run.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "include/scheme_records.h"

namespace raster {
class Canvas;
}

// One circuit node as the layout needs it, in builder order.
struct TLayoutNode {
    int32_t Id = 0;
    int32_t Prev = 0;
    uint8_t R = 0;
    bool Switched = false; // a contact worked by a coil or a cab control
    bool Coil = false;     // a coil some contact follows
    bool NoDraw = false;
    bool Both = false;       // drawn on sheets 1 and 2
    std::vector<int> Sheets; // explicit sheets, when the circuit names them
    int32_t TwinOf = 0;      // the node the circuit derived it from
};

struct TSheetPlan {
    int Page = 0;
    int Width = 0, Height = 0;               // bitmap size
    std::string Bitmap;                      // file name the unit loads
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;      // area the segments lie in
    std::array<int, kWireKindCount> Kinds{}; // segment counts by kind, all nodes included
};

struct TLabelPlan {
    int Page = 0;
    int32_t Node = 0; // the node the label names, 0 when it names none
    std::string Caption;
};

struct TSheetDescription {
    std::vector<TSheetPlan> Sheets; // by page, 1-based pages in any order
    // Builder orders from which nodes lie on a page (before the first: page 1).
    std::map<int, int> Breaks;
    // A page whose segments lie where those of its counterparts lie on another page
    // (pages drawn on one bitmap), and counterparts the circuit does not give.
    std::map<int, int> Repeats;       // page -> page it repeats
    std::map<int32_t, int32_t> Twins; // node -> its counterpart
    // What a node draws on a repeating page beyond its counterpart's segments, by kind:
    // more are laid out in the room the repeated page leaves, fewer drop that kind's
    // last ones. page -> node -> counts.
    std::map<int, std::map<int32_t, std::array<int, kWireKindCount>>> Extra;
    std::vector<TSchemeWire> Before;                   // segments added before the first node
    std::map<int32_t, std::vector<TSchemeWire>> Fixed; // all of a node's segments on a page
    std::map<int32_t, std::vector<TSchemeWire>> Given; // a node's segments at given places,
                                                       // among others the tool lays out
    std::map<int32_t, size_t> GivenAhead; // how many of them come before those (the rest after)
    // A node's segment count: node -> page (0: each of its sheets) -> count.
    std::map<int32_t, std::map<int, int>> Segments;
    // Segments the nodes of a stretch of builder orders draw on a page; order 0 stands
    // for the segments before the first node.
    struct TStretchCount {
        int Page = 0, From = 0, To = 0, Count = 0;
    };
    std::vector<TStretchCount> Stretches;
    std::map<int32_t, std::array<int, kWireKindCount>> Shapes; // a node's symbol kinds
    std::map<int, std::vector<int32_t>> Hints; // kind -> nodes that carry that symbol first
    std::vector<TLabelPlan> Labels;
};

// The laid-out sheets: segments in builder order and labels in description order.
struct TSheetLayout {
    std::vector<TSchemeWire> Wires;
    std::vector<TSchemeLabel> Labels;
    // Where the bitmap writes a node's number and the parent of a branch.
    struct TMark {
        int Page = 0;
        int X = 0, Y = 0;
        std::string Text;
    };
    std::vector<TMark> Marks;
};

// Parses a sheet description (UTF-8 lines). False with `error` naming the line when
// a line is malformed.
bool ParseSheetDescription(const std::vector<std::string>& lines, TSheetDescription& out,
                           std::string& error);

// Lays the sheets out. False with `error` when the counts cannot be met (more fixed
// segments than a kind allows, fewer segments than nodes) or the area is too small.
bool LayOutSheets(const std::vector<TLayoutNode>& nodes, const TSheetDescription& description,
                  TSheetLayout& out, std::string& error);

// The sheet's bitmap: a light background with the segments, label boxes and numbers.
void DrawSheet(const TSheetLayout& layout, const TSheetPlan& sheet, raster::Canvas& canvas);

// The data file the unit loads: "seg NODE KIND PAGE X1 Y1 X2 Y2" and
// "label PAGE X1 Y1 X2 Y2 CAPTION" lines in order (UTF-8; written as code page 1251).
std::vector<std::string> SheetDataLines(const TSheetLayout& layout);
