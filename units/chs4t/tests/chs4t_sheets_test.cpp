// The ChS4T's three schematic sheets as the layout tool lays them out over its circuit
// table: the counts by sheet and kind, the segments with given places, the sheet of
// each block's nodes and the nodes drawn with the most segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "units/kit/tests/unit_sheets_fixture.h"

namespace {

struct Chs4t {
    static constexpr const char* kFolder = "chs4t";
    static constexpr const char* kSourceDir = CHS4T_SOURCE_DIR;
};

class Chs4tSheets : public UnitSheetsTest<Chs4t> {
protected:
    static bool Is(const TSchemeWire& w, uint8_t kind, uint8_t page, int x1, int y1, int x2,
                   int y2) {
        return w.Kind == kind && w.Page == page && w.X1 == x1 && w.Y1 == y1 && w.X2 == x2 &&
               w.Y2 == y2;
    }
};

TEST_F(Chs4tSheets, CountsBySheetAndKind) {
    EXPECT_EQ(layout_.Wires.size(), 3508u);
    std::map<int, std::array<int, kWireKindCount>> counts;
    for (const TSchemeWire& w : layout_.Wires) ++counts[w.Page][w.Kind];
    //                                           k0  k1   k2    k3   k4  k5  k6
    const std::map<int, std::array<int, kWireKindCount>> stated = {
        {1, {19, 133, 926, 14, 1, 57, 16}},
        {2, {32, 317, 1484, 102, 38, 22, 7}},
        {3, {1, 106, 191, 0, 41, 0, 1}}};
    EXPECT_EQ(counts, stated);
}

// Each node's segments follow it in build order, on the sheets the table's drawing
// marks give: 18 nodes have none, 24 lie on two sheets.
TEST_F(Chs4tSheets, NodesOnTheirSheetsInBuildOrder) {
    ASSERT_EQ(nodes_.size(), 1067u);
    std::map<int32_t, size_t> order;
    for (size_t i = 0; i < nodes_.size(); ++i) order.emplace(nodes_[i].Id, i + 1);
    size_t last = 0;
    std::map<int32_t, std::set<int>> pages;
    for (size_t k = 2; k < layout_.Wires.size(); ++k) {
        const TSchemeWire& w = layout_.Wires[k];
        ASSERT_TRUE(order.count(w.NodeId)) << w.NodeId;
        EXPECT_GE(order[w.NodeId], last) << w.NodeId;
        last = order[w.NodeId];
        pages[w.NodeId].insert(w.Page);
    }
    std::set<int32_t> none;
    for (const TLayoutNode& node : nodes_)
        if (pages.count(node.Id) == 0) none.insert(node.Id);
    EXPECT_EQ(none,
              (std::set<int32_t>{2710, 2711, 2712, 2713, 27112, 27134, 150, 15010, 15020, 15034,
                                 15056, 8962, 8963, 81902, 819112, 819134, 819212, 819412}));
    std::map<int32_t, std::set<int>> two;
    for (const auto& [id, on] : pages)
        if (on.size() == 2) two[id] = on;
    EXPECT_EQ(two.size(), 24u);
    for (int32_t id : {208, 430, 432, 552}) EXPECT_EQ(two[id], (std::set<int>{1, 2})) << id;
    for (int32_t id :
         {823, 442, 560910, 56012, 561112, 561212, 561312, 561412, 561512, 561612, 561712})
        EXPECT_EQ(two[id], (std::set<int>{2, 3})) << id;
    // The PUM panel is drawn on sheet 3 alone, the second half of the control circuits on
    // sheet 2 alone.
    for (const TLayoutNode& node : nodes_) {
        const size_t o = order[node.Id];
        if (o >= 279 && o <= 417) {
            EXPECT_EQ(pages[node.Id], (std::set<int>{3})) << node.Id;
        }
        if (o >= 706 && pages.count(node.Id)) {
            EXPECT_EQ(pages[node.Id], (std::set<int>{2})) << node.Id;
        }
    }
    // The nodes drawn with the most segments.
    const std::map<int32_t, size_t> most = {{822, 104}, {85000, 43}, {552, 42}, {357, 35}};
    for (const auto& [id, count] : most) EXPECT_EQ(Of(id).size(), count) << id;
}

TEST_F(Chs4tSheets, GivenSegmentsKeepTheirPlaces) {
    // The two segments of the supply node come first.
    ASSERT_GE(layout_.Wires.size(), 2u);
    EXPECT_TRUE(Is(layout_.Wires[0], kWireConductor, 1, 660, 44, 680, 44));
    EXPECT_TRUE(Is(layout_.Wires[1], kWireConductor, 1, 829, 44, 851, 44));
    EXPECT_EQ(layout_.Wires[0].NodeId, 100);
    EXPECT_EQ(layout_.Wires[1].NodeId, 100);
    // Node 6: a switch with two gaps.
    const std::vector<TSchemeWire> six = Of(6);
    ASSERT_EQ(six.size(), 5u);
    EXPECT_TRUE(Is(six[0], kWireClosedContact, 1, 578, 105, 560, 105));
    EXPECT_TRUE(Is(six[1], kWireClosedContact, 1, 546, 105, 527, 105));
    EXPECT_TRUE(Is(six[2], kWireOpenContact, 1, 527, 105, 539, 93));
    EXPECT_TRUE(Is(six[3], kWireOpenContact, 1, 560, 105, 574, 93));
    EXPECT_TRUE(Is(six[4], kWireConductor, 1, 545, 105, 558, 105));
    EXPECT_TRUE(Is(Of(2390)[0], kWireMachine, 1, 43, 1409, 62, 1428));
    EXPECT_TRUE(Is(Of(2620)[0], kWireCoil, 1, 1236, 1456, 1244, 1473));
    EXPECT_TRUE(Is(Of(2030)[0], kWireBox, 1, 234, 634, 242, 652));
    EXPECT_TRUE(Is(Of(56210)[0], kWireLamp, 3, 175, 459, 204, 488));
    // The supply's first switch: two closed and two open blade strokes and six wires.
    std::array<int, kWireKindCount> one{};
    for (const TSchemeWire& w : Of(1)) ++one[w.Kind];
    EXPECT_EQ(one, (std::array<int, kWireKindCount>{2, 2, 6, 0, 0, 0, 0}));
}

// The PUM sheet's 41 lamps are its lamp symbols; every segment lies within its sheet's
// drawn area.
TEST_F(Chs4tSheets, LampsAndAreas) {
    std::set<int32_t> pumLamps;
    for (const TSchemeWire& w : layout_.Wires)
        if (w.Kind == kWireLamp && w.Page == 3) pumLamps.insert(w.NodeId);
    EXPECT_EQ(pumLamps.size(), 41u);
    for (int32_t id : {56210, 56270, 56310, 563170, 56710, 567170})
        EXPECT_TRUE(pumLamps.count(id)) << id;
    const std::map<int, std::array<int, 4>> areas = {
        {1, {20, 43, 1496, 1579}}, {2, {15, 19, 2874, 1631}}, {3, {28, 24, 974, 545}}};
    for (const TSchemeWire& w : layout_.Wires) {
        const std::array<int, 4>& a = areas.at(w.Page);
        for (int x : {w.X1, w.X2}) EXPECT_TRUE(x >= a[0] && x <= a[2]) << w.NodeId;
        for (int y : {w.Y1, w.Y2}) EXPECT_TRUE(y >= a[1] && y <= a[3]) << w.NodeId;
    }
}

} // namespace
