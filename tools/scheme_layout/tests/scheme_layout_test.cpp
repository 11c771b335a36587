/*
 * Lays out one real unit's circuit and sheet description once for the suite, then checks the
 * result against fixed numbers. It checks segment and label counts, node order, given positions,
 * bounds, label overlap, repeatable output, the bitmap, and the round trip through the unit's own
 * parser. The tests after that build small descriptions by hand. They check parse errors and the
 * layout's rules for kinds, counts, stretches, given segments, page breaks, pages that repeat
 * another page, and extra segments. Those small tests do not use the fixture.
 */
#include "base/files.h"
#include "base/load_errors.h"
#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"
#include "tools/common/canvas.h"
#include "tools/scheme_layout/scheme_layout.h"
#include "tools/scheme_layout/scheme_layout_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string SourceDir() {
    // The environment variable lets a build run the tests from any directory; without it, the
    // sources are taken to sit two levels above the working directory.
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return dir != nullptr ? dir : "../..";
}

// The ChS4KVR's sheets, laid out once for the whole suite.
class Chs4kvrSheets : public ::testing::Test {
protected:
    // Runs once before the first test, so the layout is paid for once. A failure is stored in ok_
    // rather than asserted here, so each test then fails with the message. The node list is read
    // again separately because LayOutUnitSheets keeps its nodes to itself.
    static void SetUpTestSuite() {
        const std::string unit = SourceDir() + "/units/chs4kvr/";
        ok_ = LayOutUnitSheets(unit + "circuit.txt", unit + "sheets.txt", description_, layout_,
                               error_);
        std::string nodeError;
        ReadLayoutNodes(unit + "circuit.txt", nodes_, nodeError);
    }
    // Every fixture test stops here when the shared layout failed, so none of them reads a
    // half-built layout.
    void SetUp() override { ASSERT_TRUE(ok_) << error_; }

    // Returns a default plan when no sheet has the page. Callers that must know compare the
    // returned Page with the one they asked for.
    static const TSheetPlan& Sheet(int page) {
        for (const TSheetPlan& sheet : description_.Sheets)
            if (sheet.Page == page) return sheet;
        static TSheetPlan none;
        return none;
    }

    static inline bool ok_ = false;
    static inline std::string error_;
    static inline TSheetDescription description_;
    static inline TSheetLayout layout_;
    static inline std::vector<TLayoutNode> nodes_;
};

TEST_F(Chs4kvrSheets, CountsByKindAndSheet) {
    std::map<int, std::array<int, kWireKindCount>> counts;
    // Counts are kept per page and per kind index. On page 1 they add up to 14+91+458+0+0+32+24 =
    // 619, and on page 2 to 32+236+1050+73+25+22+2 = 1440, which together give the 2059 checked
    // below.
    for (const TSchemeWire& w : layout_.Wires) ++counts[w.Page][w.Kind];
    const std::array<int, kWireKindCount> sheet1{14, 91, 458, 0, 0, 32, 24};
    const std::array<int, kWireKindCount> sheet2{32, 236, 1050, 73, 25, 22, 2};
    EXPECT_EQ(counts[1], sheet1);
    EXPECT_EQ(counts[2], sheet2);
    EXPECT_EQ(layout_.Wires.size(), 2059u);
    ASSERT_EQ(layout_.Labels.size(), 318u);
    // Labels come out page by page: the first 127 belong to page 1 and the remaining 191 to page
    // 2.
    for (size_t i = 0; i < layout_.Labels.size(); ++i)
        EXPECT_EQ(layout_.Labels[i].Page, i < 127 ? 1 : 2) << i;
}

TEST_F(Chs4kvrSheets, SegmentsFollowTheNodeOrder) {
    ASSERT_GE(layout_.Wires.size(), 2u);
    // The first two segments belong to node 100, and the walk below starts after them.
    EXPECT_EQ(layout_.Wires[0].NodeId, 100);
    EXPECT_EQ(layout_.Wires[1].NodeId, 100);
    // Node by node in builder order: the order of first appearance follows the list.
    std::map<int32_t, size_t> order;
    // emplace keeps the first index when an id appears twice in the node list.
    for (size_t i = 0; i < nodes_.size(); ++i) order.emplace(nodes_[i].Id, i);
    std::map<int32_t, int> perNode;
    int32_t current = 100;
    size_t lastOrder = 0;
    // Node 100 starts out as seen, so any later segment of node 100 also counts as a split.
    std::set<int32_t> seen{100};
    // Each new id must not have appeared before, which keeps a node's segments together. It must
    // also sit no earlier in builder order than the previous id.
    for (size_t i = 2; i < layout_.Wires.size(); ++i) {
        const int32_t id = layout_.Wires[i].NodeId;
        ++perNode[id];
        if (id == current) continue;
        ASSERT_FALSE(seen.count(id)) << "segments of node " << id << " are split";
        ASSERT_TRUE(order.count(id)) << id;
        EXPECT_GE(order[id], lastOrder) << id;
        lastOrder = order[id];
        seen.insert(id);
        current = id;
    }
    // perNode skips the two leading node-100 segments, so this 653 counts the nodes drawn after
    // them.
    EXPECT_EQ(perNode.size(), 653u);
    for (const TLayoutNode& node : nodes_) {
        if (node.NoDraw) {
            EXPECT_EQ(perNode.count(node.Id), 0u) << node.Id;
        }
    }
    EXPECT_EQ(perNode[8501], 46);
    EXPECT_EQ(perNode[85000], 45);
    EXPECT_EQ(perNode[822], 42);
    // No node gets more than 46 segments, and the checks above show node 8501 reaches that limit.
    for (const auto& [id, count] : perNode) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 46) << id;
    }
    // Indexed by page, so slot 0 stays unused and pages 1 and 2 fit in three slots.
    int sheetOf214[3] = {};
    int mainSwitch[kWireKindCount] = {};
    for (const TSchemeWire& w : layout_.Wires) {
        if (w.NodeId == 214) ++sheetOf214[w.Page];
        if (w.NodeId == 6) ++mainSwitch[w.Kind];
    }
    EXPECT_EQ(sheetOf214[1], 3);
    EXPECT_EQ(sheetOf214[2], 3);
    EXPECT_EQ(mainSwitch[kWireOpenContact], 2);
    EXPECT_EQ(mainSwitch[kWireClosedContact], 2);
}

TEST_F(Chs4kvrSheets, GivenSegmentsKeepTheirPlaces) {
    struct Row {
        int32_t node;
        uint8_t kind, page;
        int16_t x1, y1, x2, y2;
    };
    // Each row gives node, kind index, page and both ends. A segment only matches when all seven
    // fields agree; its place in the list does not matter.
    const Row rows[] = {{100, 2, 1, 590, 4, 611, 4},        {100, 2, 1, 755, 5, 774, 5},
                        {1, 1, 1, 600, 4, 600, 16},         {1, 0, 1, 588, 12, 600, 17},
                        {3112, 1, 1, 663, 43, 671, 35},     {3113, 1, 1, 663, 43, 671, 43},
                        {2390, 6, 1, 55, 1049, 74, 1068},   {2030, 5, 1, 109, 429, 116, 445},
                        {3710, 3, 2, 1393, 877, 1406, 887}, {6130, 4, 2, 1698, 22, 1716, 39}};
    for (const Row& r : rows) {
        bool found = false;
        for (const TSchemeWire& w : layout_.Wires)
            found = found || (w.NodeId == r.node && w.Kind == r.kind && w.Page == r.page &&
                              w.X1 == r.x1 && w.Y1 == r.y1 && w.X2 == r.x2 && w.Y2 == r.y2);
        EXPECT_TRUE(found) << r.node;
    }
}

TEST_F(Chs4kvrSheets, EverySegmentLiesInsideItsSheet) {
    for (const TSchemeWire& w : layout_.Wires) {
        const TSheetPlan& sheet = Sheet(w.Page);
        ASSERT_EQ(sheet.Page, w.Page);
        // Both ends must fall inside the sheet's area, with its edges counted as inside, and also
        // inside the bitmap.
        for (int x : {w.X1, w.X2}) {
            EXPECT_GE(x, sheet.X1) << w.NodeId;
            EXPECT_LE(x, sheet.X2) << w.NodeId;
            EXPECT_LT(x, sheet.Width);
        }
        for (int y : {w.Y1, w.Y2}) {
            EXPECT_GE(y, sheet.Y1) << w.NodeId;
            EXPECT_LE(y, sheet.Y2) << w.NodeId;
            EXPECT_LT(y, sheet.Height);
        }
    }
}

TEST_F(Chs4kvrSheets, LabelsAreProperAndNeverOverlap) {
    const auto& labels = layout_.Labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        const TSchemeLabel& a = labels[i];
        const TSheetPlan& sheet = Sheet(a.Page);
        // Each box needs a positive width and height and must lie inside its bitmap.
        EXPECT_LT(a.X1, a.X2);
        EXPECT_LT(a.Y1, a.Y2);
        EXPECT_GE(a.X1, 0);
        EXPECT_GE(a.Y1, 0);
        EXPECT_LT(a.X2, sheet.Width);
        EXPECT_LT(a.Y2, sheet.Height);
        // Every pair on the same page is compared once, so the check grows with the square of the
        // label count. The message numbers the labels from 1.
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const TSchemeLabel& b = labels[j];
            if (a.Page != b.Page) continue;
            // Bounds count as inside for the mouse, so touching is overlapping.
            const bool overlap = a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
            EXPECT_FALSE(overlap) << i + 1 << " and " << j + 1;
        }
    }
    EXPECT_EQ(labels[13].Caption, "Токоприёмник 1");
}

TEST_F(Chs4kvrSheets, NamedLabelsLieOnTheirNodes) {
    // "Главный выключатель" names node 6: its box touches one of node 6's segments.
    const TSchemeLabel& label = layout_.Labels[17];
    ASSERT_EQ(label.Caption, "Главный выключатель");
    bool touches = false;
    // Each segment is reduced to its bounding box, ends in either order, and compared with the
    // label's box with edges included.
    for (const TSchemeWire& w : layout_.Wires) {
        if (w.NodeId != 6) continue;
        const int x1 = std::min(w.X1, w.X2), x2 = std::max(w.X1, w.X2);
        const int y1 = std::min(w.Y1, w.Y2), y2 = std::max(w.Y1, w.Y2);
        touches = touches || (x1 <= label.X2 && label.X1 <= x2 && y1 <= label.Y2 && label.Y1 <= y2);
    }
    EXPECT_TRUE(touches);
}

TEST_F(Chs4kvrSheets, SameInputsGiveTheSameFilesAndBitmaps) {
    const std::string unit = SourceDir() + "/units/chs4kvr/";
    TSheetDescription again;
    TSheetLayout second;
    std::string error;
    // A second full run from the same files must give identical data lines and, sheet by sheet,
    // identical bitmap bytes. The run also reloads the shared circuit state.
    ASSERT_TRUE(LayOutUnitSheets(unit + "circuit.txt", unit + "sheets.txt", again, second, error));
    EXPECT_EQ(SheetDataLines(layout_), SheetDataLines(second));
    for (const TSheetPlan& sheet : description_.Sheets) {
        raster::Canvas a(sheet.Width, sheet.Height, {}), b(sheet.Width, sheet.Height, {});
        DrawSheet(layout_, sheet, a);
        DrawSheet(second, sheet, b);
        EXPECT_EQ(a.EncodeBmp(), b.EncodeBmp()) << sheet.Page;
    }
}

TEST_F(Chs4kvrSheets, BitmapShowsTheSegmentsOnTheCoveringColour) {
    const TSheetPlan& sheet = Sheet(1);
    raster::Canvas canvas(sheet.Width, sheet.Height, {});
    DrawSheet(layout_, sheet, canvas);
    // Worked size: a row takes 1320 × 3 = 3960 bytes, which is already a multiple of four. So the
    // file below is 54 + 3960 × 1136 = 4498614 bytes, where 54 is the standard BMP header length.
    EXPECT_EQ(canvas.Width(), 1320);
    EXPECT_EQ(canvas.Height(), 1136);
    // The paper is the colour the drawing hides contacts with.
    const raster::Rgba paper = raster::FromRgb(0xEEEEFF);
    EXPECT_EQ(canvas.At(0, 0), paper);
    EXPECT_EQ(canvas.At(1319, 1135), paper);
    for (const TSchemeWire& w : layout_.Wires) {
        // Conductors are not a coil, box, lamp or machine, so DrawSheet strokes them two pixels
        // wide; the integer midpoint of each must therefore be inked.
        if (w.Page == 1 && w.Kind == kWireConductor) {
            EXPECT_NE(canvas.At((w.X1 + w.X2) / 2, (w.Y1 + w.Y2) / 2), paper) << w.NodeId;
        }
    }
    const std::string bytes = canvas.EncodeBmp();
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(bytes.size(), 54u + ((1320u * 3 + 3) & ~3u) * 1136u);
}

TEST_F(Chs4kvrSheets, TheUnitReadsBackWhatTheToolWrites) {
    TSchemeSheetData data;
    ResetLoadErrors();
    // The parser returns the number of bad lines, so 0 means every line the tool writes is
    // accepted.
    ASSERT_EQ(ParseSchemeSheetLines(SheetDataLines(layout_), "sheets.dat", data), 0);
    EXPECT_EQ(ErrorLineCount, 0);
    ResetSchemes();
    // Node 100's segments are loaded first and the drawn nodes after them in builder order,
    // matching the order the tool writes in. Without that order the element-by-element comparison
    // below fails.
    AddSchemeWiresOfNode(data, 100);
    for (const TLayoutNode& node : nodes_)
        if (!node.NoDraw) AddSchemeWiresOfNode(data, node.Id);
    AddSchemeLabelsOf(data);
    ASSERT_EQ(SchemeWireCount, 2059);
    ASSERT_EQ(SchemeLabelCount, 318);
    for (int32_t i = 1; i <= SchemeWireCount; ++i) {
        // The unit's wire table counts from 1, while the layout's vector counts from 0.
        const TSchemeWire& a = SchemeWires[static_cast<size_t>(i)];
        const TSchemeWire& b = layout_.Wires[static_cast<size_t>(i - 1)];
        ASSERT_TRUE(a.NodeId == b.NodeId && a.Kind == b.Kind && a.Page == b.Page && a.X1 == b.X1 &&
                    a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2)
            << i;
    }
    // The table keeps 25 characters of a caption.
    EXPECT_EQ(SchemeLabels[127 + 67].Caption, "К-р вент.ВУ1, сгаж.реак.1");
}

TEST(SheetData, MalformedLinesAreReportedAndSkipped) {
    ResetLoadErrors();
    TSchemeSheetData data;
    const std::vector<std::string> lines = {
        "# comment", "seg 5 2 1 0 0 10 0", "seg 5 9 1 0 0 10 0", "seg 5 2 0 0 0 10 0",
        "seg 5 2 1 0 0 40000 0", "seg 5 2 1 0 0", "label 1 0 0 5 5 Лампа", "label 1 0 0 5", "bogus",
        "",
        // numbers: as the files' integers are read, no other text, within their rows
        "seg 5 +2 1 0 0 10 0", "seg 5 2 1 0 0 10x 0", "seg 5 2 1 0 - 10 0",
        "seg 99999999999999999999 2 1 0 0 10 0", "seg 2147483648 2 1 0 0 10 0",
        "seg 5 2 1 0 0 -1 0", "seg 6 2 1 0 0 32767 0", "seg 9000001 02 001 0 0 10 0\r"};
    // Trace of the 11 rejected lines: kind 9, page 0, 40000, the short segment, the short label,
    // "bogus", "+2", "10x", "-", and the two numbers too large for an int. The blank line and the
    // comment pass. A coordinate of -1 is accepted, which gives node 5 its second wire.
    EXPECT_EQ(ParseSchemeSheetLines(lines, "x.dat", data), 11);
    EXPECT_EQ(ErrorLineCount, 11);
    // Error messages number the input lines from 1, so the kind-9 line, third in the list, is
    // reported as x.dat:3.
    EXPECT_EQ(ErrorLines[1], "x.dat:3: kind=9 вне 0..6");
    EXPECT_EQ(ErrorLines[4], "x.dat:6: fields missing: a segment is node kind page x1 y1 x2 y2");
    EXPECT_EQ(data.WiresOf[5].size(), 2u);
    ASSERT_EQ(data.WiresOf[6].size(), 1u);
    EXPECT_EQ(data.WiresOf[6][0].X2, 32767);
    ASSERT_EQ(data.WiresOf[9000001].size(), 1u);
    // Leading zeros and a trailing carriage return are still read as numbers.
    EXPECT_EQ(data.WiresOf[9000001][0].Page, 1);
    ASSERT_EQ(data.Labels.size(), 1u);
    EXPECT_EQ(data.Labels[0].Caption, "Лампа");
    EXPECT_FALSE(LoadSchemeSheetData("no/such/sheets.dat", data));
}

TEST(SheetDescription, MalformedLinesNameTheirLine) {
    const char* bad[] = {"sheet 1 100",         "area 1 10 10 5 5", "kinds 1 1 2 3",
                         "fixed 5 9 1 0 0 1 1", "hint 2 5",         "label 1",
                         "segments 5 0",        "nonsense 1",       "count 1 5 3 2",
                         "segments 5 3 0 "};
    for (const char* line : bad) {
        TSheetDescription d;
        std::string error;
        EXPECT_FALSE(ParseSheetDescription({"# head", line}, d, error)) << line;
        EXPECT_EQ(error.rfind("line 2", 0), 0u) << error;
    }
    TSheetDescription d;
    std::string error;
    // The area reaches x = 150 on a bitmap only 100 wide, so it is rejected.
    EXPECT_FALSE(ParseSheetDescription({"sheet 1 100 100 a.bmp", "area 1 0 0 150 50"}, d, error))
        << "an area outside its bitmap";
}

// A small circuit: root 10 with a contact, a lamp and a branch.
std::vector<TLayoutNode> SmallCircuit() {
    // Node 11 is switched, node 12 has R set, and node 13 is marked not to be drawn; all hang from
    // node 10, whose Prev is 100.
    std::vector<TLayoutNode> nodes(4);
    nodes[0] = {.Id = 10, .Prev = 100};
    nodes[1] = {.Id = 11, .Prev = 10, .Switched = true};
    nodes[2] = {.Id = 12, .Prev = 11, .R = 1};
    nodes[3] = {.Id = 13, .Prev = 10, .NoDraw = true};
    return nodes;
}

TEST(SheetLayout, CountsThatCannotBeMetAreErrors) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fewer segments than nodes",
         {"sheet 1 200 100 a.bmp", "area 1 0 0 190 90", "kinds 1 0 1 0 0 0 0 0"}},
        {"more fixed than the kind holds",
         {"sheet 1 200 100 a.bmp", "area 1 0 0 190 90", "kinds 1 0 0 3 0 0 0 0",
          "fixed 10 4 1 5 5 15 15"}},
        {"area too small", {"sheet 1 60 40 a.bmp", "area 1 0 0 50 30", "kinds 1 0 0 90 0 0 0 0"}},
        {"a stretch with fewer segments than its fixed ones",
         {"sheet 1 200 100 a.bmp", "area 1 0 0 190 90", "kinds 1 0 1 3 0 0 0 0",
          "fixed 10 2 1 5 5 15 5", "fixed 10 2 1 5 9 15 9", "count 1 1 1 1"}},
        {"stretches that take more than the sheet's conductors",
         {"sheet 1 200 100 a.bmp", "area 1 0 0 190 90", "kinds 1 0 1 4 0 0 0 0", "count 1 1 3 9"}},
        {"a given segment on a page its node is not drawn on",
         {"sheet 1 200 100 a.bmp", "area 1 0 0 190 90", "kinds 1 0 1 4 0 0 0 0",
          "given 12 2 2 5 5 15 5"}},
    };
    // Every case must parse, so the failure being tested is the layout's own, and it must leave a
    // message behind.
    for (const Case& c : cases) {
        TSheetDescription d;
        std::string error;
        ASSERT_TRUE(ParseSheetDescription(c.lines, d, error)) << c.what << ": " << error;
        TSheetLayout layout;
        EXPECT_FALSE(LayOutSheets(SmallCircuit(), d, layout, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(SheetLayout, SmallCircuitTakesItsKinds) {
    TSheetDescription d;
    std::string error;
    ASSERT_TRUE(
        ParseSheetDescription({"sheet 1 300 120 a.bmp", "area 1 2 2 290 110",
                               "kinds 1 1 1 4 0 1 0 0", "label 1 12 Лампа", "label 1 - Нет узла"},
                              d, error))
        << error;
    TSheetLayout layout;
    ASSERT_TRUE(LayOutSheets(SmallCircuit(), d, layout, error)) << error;
    std::map<int32_t, std::array<int, kWireKindCount>> kinds;
    for (const TSchemeWire& w : layout.Wires) ++kinds[w.NodeId][w.Kind];
    // The no-draw node gets no segments, the switched node gets one open and one closed contact,
    // and the node with R gets one lamp.
    EXPECT_EQ(kinds.count(13), 0u);
    EXPECT_EQ(kinds[11][kWireClosedContact], 1);
    EXPECT_EQ(kinds[11][kWireOpenContact], 1);
    EXPECT_EQ(kinds[12][kWireLamp], 1);
    // One label is tied to node 12 and the other has "-" in the node column; both are placed, at
    // different x positions.
    ASSERT_EQ(layout.Labels.size(), 2u);
    EXPECT_LT(layout.Labels[0].X1, layout.Labels[0].X2);
    EXPECT_NE(layout.Labels[0].X1, layout.Labels[1].X1);
}

// Counts by stretch of builder order and page, a node's count per page and segments
// at given places ahead of and after those the tool lays out.
TEST(SheetLayout, StretchAndPageCountsAndGivenSegmentsAreMet) {
    const std::vector<TLayoutNode> nodes = {
        {.Id = 10, .Prev = 100, .Sheets = {1}},   {.Id = 11, .Prev = 10, .Sheets = {1}},
        {.Id = 12, .Prev = 11, .Sheets = {1, 2}}, {.Id = 13, .Prev = 12, .Sheets = {2}},
        {.Id = 14, .Prev = 13, .Sheets = {2}},    {.Id = 15, .Prev = 14, .Sheets = {2}}};
    TSheetDescription d;
    std::string error;
    ASSERT_TRUE(ParseSheetDescription(
        {"sheet 1 300 120 a.bmp", "sheet 2 300 120 b.bmp", "area 1 2 20 290 110",
         "area 2 2 20 290 110", "kinds 1 0 0 12 0 0 0 0", "kinds 2 0 0 10 0 0 0 0",
         "before 100 2 1 5 5 20 5", "count 1 0 2 8", "count 1 3 3 4", "segments 12 3 2",
         "after 13 2 2 200 60 210 60", "given 13 2 2 100 60 100 60"},
        d, error))
        << error;
    TSheetLayout layout;
    ASSERT_TRUE(LayOutSheets(nodes, d, layout, error)) << error;
    std::map<int32_t, std::map<int, int>> counts;
    for (const TSchemeWire& w : layout.Wires) ++counts[w.NodeId][w.Page];
    EXPECT_EQ(counts[10][1] + counts[11][1], 7); // with the segment before them, 8
    // Node 12 is on both pages and gets four segments on page 1 and three on page 2.
    EXPECT_EQ(counts[12], (std::map<int, int>{{1, 4}, {2, 3}}));
    std::vector<TSchemeWire> of13;
    for (const TSchemeWire& w : layout.Wires)
        if (w.NodeId == 13) of13.push_back(w);
    // Node 13 is checked through its given segment and its after segment: the given one comes
    // first, the after one comes last, and none between them sits on either spot.
    ASSERT_GE(of13.size(), 3u);
    EXPECT_TRUE(of13[0].X1 == 100 && of13[0].Y1 == 60 && of13[0].X2 == 100 && of13[0].Y2 == 60);
    const TSchemeWire& last = of13.back();
    EXPECT_TRUE(last.X1 == 200 && last.Y1 == 60 && last.X2 == 210 && last.Y2 == 60);
    for (size_t k = 1; k + 1 < of13.size(); ++k)
        EXPECT_FALSE((of13[k].X1 == 100 || of13[k].X1 == 200) && of13[k].Y1 == 60)
            << "laid over a given segment";
}

// Pages laid out by builder order past any number of breaks.
TEST(SheetLayout, BreaksSendNodesToAnyPage) {
    TSheetDescription d;
    std::string error;
    std::vector<std::string> lines = {"sheetbreak 3 2", "sheetbreak 5 3"};
    for (int page = 1; page <= 3; ++page) {
        const std::string p = std::to_string(page);
        lines.push_back("sheet " + p + " 200 100 s" + p + ".bmp");
        lines.push_back("area " + p + " 2 2 190 90");
        lines.push_back("kinds " + p + " 0 0 2 0 0 0 0");
    }
    // The three pages are identical, so only the two break lines decide where each node goes.
    ASSERT_TRUE(ParseSheetDescription(lines, d, error)) << error;
    std::vector<TLayoutNode> nodes;
    for (int32_t id = 10; id < 16; ++id) nodes.push_back({.Id = id, .Prev = id - 1});
    TSheetLayout layout;
    ASSERT_TRUE(LayOutSheets(nodes, d, layout, error)) << error;
    std::map<int32_t, int> pageOf;
    for (const TSchemeWire& w : layout.Wires) pageOf[w.NodeId] = w.Page;
    // The expected pages start page 2 at the third node in builder order and page 3 at the fifth.
    // For example, node 12 is the third of 10 to 15.
    EXPECT_EQ(pageOf,
              (std::map<int32_t, int>{{10, 1}, {11, 1}, {12, 2}, {13, 2}, {14, 3}, {15, 3}}));
}

// Two pairs of pages on one bitmap each: the second page of a pair draws its nodes where
// their counterparts lie on the first, and a node of both pages draws on both.
TEST(SheetLayout, PagesThatShareABitmapRepeatTheirCounterparts) {
    std::vector<TLayoutNode> nodes = {
        {.Id = 10, .Prev = 100, .Sheets = {1}},
        {.Id = 11, .Prev = 10, .Switched = true, .Sheets = {1}},
        {.Id = 12, .Prev = 11, .R = 1, .Sheets = {1}},
        {.Id = 20, .Prev = 100, .Sheets = {2}, .TwinOf = 10},
        {.Id = 21, .Prev = 20, .Switched = true, .Sheets = {2}, .TwinOf = 11},
        {.Id = 22, .Prev = 21, .R = 1, .Sheets = {2}}, // by order: 12
        {.Id = 30, .Prev = 100, .Sheets = {3, 4}},     // a trainline of both sections
        {.Id = 33, .Prev = 30, .Sheets = {3, 4}},      // two that trade places on page 4
        {.Id = 34, .Prev = 30, .Sheets = {3, 4}},
        {.Id = 31, .Prev = 30, .Sheets = {3}},
        {.Id = 32, .Prev = 30, .Sheets = {4}}, // named a twin of 31 below
    };
    TSheetDescription d;
    std::string error;
    ASSERT_TRUE(ParseSheetDescription(
        {"sheet 1 300 120 a.bmp", "sheet 2 300 120 a.bmp", "sheet 3 300 120 b.bmp",
         "sheet 4 300 120 b.bmp", "area 1 2 2 290 110", "area 3 2 2 290 110",
         "kinds 1 1 1 4 0 1 0 0", "kinds 3 0 0 5 0 0 0 0", "repeat 2 1", "repeat 4 3", "twin 32 31",
         "twin 33 34", "twin 34 33"},
        d, error))
        << error;
    TSheetLayout layout;
    ASSERT_TRUE(LayOutSheets(nodes, d, layout, error)) << error;
    // Segments are keyed by node and page, with kind and both ends kept in list order, so two
    // equal vectors mean the same drawing in the same order.
    std::map<std::pair<int32_t, int>, std::vector<std::array<int, 5>>> wires;
    for (const TSchemeWire& w : layout.Wires)
        wires[{w.NodeId, w.Page}].push_back({w.Kind, w.X1, w.Y1, w.X2, w.Y2});
    for (auto [here, there] :
         std::vector<std::pair<int32_t, int32_t>>{{20, 10}, {21, 11}, {22, 12}, {32, 31}}) {
        // Node 32 repeats on page 4 what its twin 31 draws on page 3; the other three pairs repeat
        // page 1 on page 2.
        const int page = here == 32 ? 4 : 2;
        // operator[] creates empty entries, so without this check two empty lists would compare
        // equal and the test would pass with nothing drawn.
        EXPECT_FALSE((wires[{there, page - 1}]).empty()) << there;
        EXPECT_EQ((wires[{here, page}]), (wires[{there, page - 1}])) << here;
    }
    EXPECT_EQ((wires[{30, 4}]), (wires[{30, 3}]));
    // The two twin lines swap nodes 33 and 34 on page 4. The inequality below makes sure the swap
    // changes something.
    EXPECT_EQ((wires[{33, 4}]), (wires[{34, 3}]));
    EXPECT_EQ((wires[{34, 4}]), (wires[{33, 3}]));
    EXPECT_NE((wires[{33, 3}]), (wires[{34, 3}]));
    EXPECT_FALSE((wires[{30, 3}]).empty());
    // The trainline's page-4 segments follow its page-3 ones.
    size_t first4 = 0, last3 = 0;
    for (size_t i = 0; i < layout.Wires.size(); ++i) {
        if (layout.Wires[i].NodeId != 30) continue;
        if (layout.Wires[i].Page == 3) last3 = i;
        // first4 keeps the first page-4 index and last3 the last page-3 index, so the two are
        // compared as the outer edges of the runs.
        if (layout.Wires[i].Page == 4 && first4 == 0) first4 = i;
    }
    EXPECT_LT(last3, first4);

    const std::vector<std::pair<const char*, std::vector<std::string>>> bad = {
        {"one bitmap, no repeat",
         {"sheet 1 300 120 a.bmp", "sheet 2 300 120 a.bmp", "area 1 2 2 290 110",
          "area 2 2 2 290 110"}},
        {"repeat of no sheet", {"sheet 2 300 120 a.bmp", "repeat 2 1"}},
        {"repeat of a repeat",
         {"sheet 1 300 120 a.bmp", "sheet 2 300 120 a.bmp", "sheet 3 300 120 a.bmp",
          "area 1 2 2 290 110", "repeat 2 1", "repeat 3 2"}},
        {"malformed repeat", {"repeat 2 2"}},
        {"malformed break", {"sheetbreak 5 0"}},
    };
    for (const auto& [what, lines] : bad) {
        TSheetDescription none;
        EXPECT_FALSE(ParseSheetDescription(lines, none, error)) << what;
    }
    // The added node only draws on page 2, and neither a twin nor builder order gives it a
    // counterpart on page 1, so the layout fails with this exact message.
    nodes.push_back({.Id = 40, .Prev = 100, .Sheets = {2}}); // nothing left on page 1
    EXPECT_FALSE(LayOutSheets(nodes, d, layout, error));
    EXPECT_EQ(error, "page 2: node 40 has no counterpart on page 1");
}

// A repeating page drawing more or fewer segments than its counterparts: the fewer drop
// the counterpart's last ones of the kind, the more are laid out clear of the page it
// repeats and follow the node's repeated ones.
TEST(SheetLayout, RepeatingPageDrawsExtraSegments) {
    const std::vector<TLayoutNode> nodes = {
        {.Id = 10, .Prev = 100, .Sheets = {1}},
        {.Id = 11, .Prev = 10, .Switched = true, .Sheets = {1}},
        {.Id = 20, .Prev = 100, .Sheets = {2}, .TwinOf = 10},
        {.Id = 21, .Prev = 20, .Switched = true, .Sheets = {2}, .TwinOf = 11},
    };
    const std::vector<std::string> base = {"sheet 1 300 120 a.bmp", "sheet 2 300 120 a.bmp",
                                           "area 1 2 2 290 110", "kinds 1 0 1 3 0 0 0 0",
                                           "repeat 2 1"};
    const auto describe = [&](std::vector<std::string> more, TSheetDescription& d,
                              std::string& error) {
        // The base lines go in front of each case's own lines, so every case describes page 1 and
        // its repeat on page 2.
        more.insert(more.begin(), base.begin(), base.end());
        return ParseSheetDescription(more, d, error);
    };
    TSheetDescription d;
    std::string error;
    ASSERT_TRUE(
        describe({"kinds 2 0 0 6 0 0 0 0", "extra 2 21 0 -1 2 0 0 0 0", "extra 2 20 0 0 1 0 0 0 0"},
                 d, error))
        << error;
    TSheetLayout layout;
    ASSERT_TRUE(LayOutSheets(nodes, d, layout, error)) << error;
    std::map<std::pair<int32_t, int>, std::vector<TSchemeWire>> wires;
    std::vector<int32_t> runs;
    for (const TSchemeWire& w : layout.Wires) {
        wires[{w.NodeId, w.Page}].push_back(w);
        // A new run starts whenever the node id changes, so the runs list shows that each node's
        // segments stay together in node order.
        if (runs.empty() || runs.back() != w.NodeId) runs.push_back(w.NodeId);
    }
    EXPECT_EQ(runs, (std::vector<int32_t>{10, 11, 20, 21}));
    const auto same = [](const TSchemeWire& a, const TSchemeWire& b) {
        return a.Kind == b.Kind && a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2;
    };
    // Tells whether a segment's bounding box touches that of any page-1 segment, with edges
    // included.
    const auto onPage1 = [&](const TSchemeWire& w) {
        for (const TSchemeWire& o : layout.Wires)
            if (o.Page == 1 && std::min(o.X1, o.X2) <= std::max(w.X1, w.X2) &&
                std::min(w.X1, w.X2) <= std::max(o.X1, o.X2) &&
                std::min(o.Y1, o.Y2) <= std::max(w.Y1, w.Y2) &&
                std::min(w.Y1, w.Y2) <= std::max(o.Y1, o.Y2))
                return true;
        return false;
    };
    const std::vector<TSchemeWire> one10 = wires[{10, 1}], one11 = wires[{11, 1}];
    const std::vector<TSchemeWire> two20 = wires[{20, 2}], two21 = wires[{21, 2}];
    // Node 21: its twin's segments without the contact, then two new wires.
    std::vector<TSchemeWire> kept;
    // Node 21 drops its twin's closed contact and keeps the rest in order; the two segments added
    // after them are conductors placed clear of page 1's drawing.
    for (const TSchemeWire& w : one11)
        if (w.Kind != kWireClosedContact) kept.push_back(w);
    ASSERT_EQ(one11.size(), kept.size() + 1);
    ASSERT_EQ(two21.size(), kept.size() + 2);
    for (size_t i = 0; i < two21.size(); ++i) {
        if (i < kept.size()) {
            EXPECT_TRUE(same(two21[i], kept[i])) << i;
            continue;
        }
        EXPECT_EQ(two21[i].Kind, kWireConductor);
        EXPECT_FALSE(onPage1(two21[i])) << "over page 1's drawing";
    }
    // Node 20: its twin's, then one more, apart from node 21's.
    ASSERT_EQ(two20.size(), one10.size() + 1);
    for (size_t i = 0; i < one10.size(); ++i) EXPECT_TRUE(same(two20[i], one10[i])) << i;
    EXPECT_FALSE(onPage1(two20.back()));
    // The extra segment of node 20 must not fall on the same place as either extra segment of node
    // 21.
    for (size_t i = kept.size(); i < two21.size(); ++i)
        EXPECT_FALSE(same(two20.back(), two21[i])) << "two nodes' extras on one place";

    // What cannot be read or met.
    const std::vector<std::pair<const char*, std::vector<std::string>>> unread = {
        {"on a page that repeats none", {"extra 1 10 0 0 1 0 0 0 0"}},
        {"short", {"extra 2 20 0 0 1"}},
        {"no node", {"extra 2 0 0 0 1 0 0 0 0"}},
    };
    // Each of these lines must already fail when the description is parsed.
    for (const auto& [what, lines] : unread) {
        TSheetDescription bad;
        EXPECT_FALSE(describe(lines, bad, error)) << what;
    }
    const std::vector<std::pair<std::string, std::vector<std::string>>> unmet = {
        {"page 2: node 20 repeats fewer segments than it drops", {"extra 2 20 -1 0 0 0 0 0 0"}},
        {"node 11 has extra segments on page 2 but is not drawn there",
         {"extra 2 11 0 0 1 0 0 0 0"}},
        {"page 2: its repeated segments do not give its kinds",
         {"kinds 2 0 1 3 0 0 0 0", "extra 2 20 0 0 1 0 0 0 0"}},
    };
    // Each of these parses, but the layout must fail with exactly the message given.
    for (const auto& [message, lines] : unmet) {
        TSheetDescription bad;
        ASSERT_TRUE(describe(lines, bad, error)) << error;
        EXPECT_FALSE(LayOutSheets(nodes, bad, layout, error)) << message;
        EXPECT_EQ(error, message);
    }
}

} // namespace
