// The ChS8's eight schematic sheets as the layout tool lays them out over its circuit
// table: the counts by sheet and kind, the segments with given places, the nodes drawn
// on each sheet, and the power sheet of section 2 repeating that of section 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "units/kit/tests/unit_sheets_fixture.h"

namespace {

struct Chs8 {
    static constexpr const char* kFolder = "chs8";
    static constexpr const char* kSourceDir = CHS8_SOURCE_DIR;
};

class Chs8Sheets : public UnitSheetsTest<Chs8> {
protected:
    static bool Has(int32_t node, uint8_t kind, uint8_t page, int x1, int y1, int x2, int y2) {
        return std::any_of(layout_.Wires.begin(), layout_.Wires.end(), [&](const TSchemeWire& w) {
            return w.NodeId == node && w.Kind == kind && w.Page == page && w.X1 == x1 &&
                   w.Y1 == y1 && w.X2 == x2 && w.Y2 == y2;
        });
    }
};

TEST_F(Chs8Sheets, CountsBySheetAndKind) {
    EXPECT_EQ(layout_.Wires.size(), 4630u);
    std::map<int, std::array<int, kWireKindCount>> counts;
    for (const TSchemeWire& w : layout_.Wires) ++counts[w.Page][w.Kind];
    //                                           k0  k1   k2   k3  k4 k5  k6
    const std::map<int, std::array<int, kWireKindCount>> stated = {
        {1, {24, 49, 236, 4, 5, 9, 2}},   {2, {34, 94, 261, 15, 0, 6, 0}},
        {3, {12, 351, 744, 71, 4, 4, 0}}, {4, {6, 86, 721, 52, 0, 13, 1}},
        {5, {8, 223, 320, 10, 0, 0, 0}},  {6, {6, 87, 376, 14, 0, 4, 0}},
        {7, {10, 51, 297, 0, 0, 21, 10}}, {8, {10, 51, 297, 0, 0, 21, 10}}};
    EXPECT_EQ(counts, stated);
}

TEST_F(Chs8Sheets, NodesDrawnOnEachSheetInBuildOrder) {
    ASSERT_EQ(nodes_.size(), 1467u);
    std::map<int32_t, size_t> order;
    for (size_t i = 0; i < nodes_.size(); ++i) order.emplace(nodes_[i].Id, i);
    std::map<int, std::set<int32_t>> drawn;
    size_t last = 0;
    for (const TSchemeWire& w : layout_.Wires) {
        ASSERT_TRUE(order.count(w.NodeId)) << w.NodeId;
        // Each node's segments follow it, so they come in build order.
        EXPECT_GE(order[w.NodeId], last) << w.NodeId;
        last = order[w.NodeId];
        drawn[w.Page].insert(w.NodeId);
    }
    const std::map<int, size_t> stated = {{1, 112}, {2, 179}, {3, 426}, {4, 208},
                                          {5, 164}, {6, 163}, {7, 101}, {8, 101}};
    for (const auto& [page, count] : stated) EXPECT_EQ(drawn[page].size(), count) << page;
    std::set<int32_t> any;
    for (const auto& [page, ids] : drawn) any.insert(ids.begin(), ids.end());
    EXPECT_EQ(nodes_.size() - any.size(), 79u);
}

TEST_F(Chs8Sheets, GivenSegmentsKeepTheirPlaces) {
    EXPECT_TRUE(Has(100, kWireConductor, 7, 127, 8, 160, 8));
    EXPECT_TRUE(Has(100, kWireConductor, 8, 127, 8, 160, 8));
    EXPECT_TRUE(Has(807112, kWireClosedContact, 1, 382, 175, 372, 175));
    EXPECT_TRUE(Has(81001, kWireCoil, 1, 850, 129, 866, 138));
    EXPECT_TRUE(Has(63301, kWireLamp, 1, 359, 851, 377, 869));
    EXPECT_TRUE(Has(5602910, kWireClosedContact, 2, 1817, 427, 1833, 427));
    EXPECT_TRUE(Has(5602910, kWireOpenContact, 2, 1817, 427, 1831, 419));
    // A motor: its circle, then three leads.
    std::vector<const TSchemeWire*> motor;
    for (const TSchemeWire& w : layout_.Wires)
        if (w.NodeId == 511) motor.push_back(&w);
    ASSERT_EQ(motor.size(), 4u);
    EXPECT_TRUE(Has(511, kWireMachine, 7, 607, 157, 621, 174));
    EXPECT_EQ(motor[0]->Kind, kWireMachine);
    for (size_t k = 1; k < 4; ++k) EXPECT_EQ(motor[k]->Kind, kWireConductor);
    // A controller contact drawn as a small square of four contact strokes.
    int square = 0;
    for (const TSchemeWire& w : layout_.Wires) {
        if (w.NodeId != 3402110) continue;
        EXPECT_EQ(w.Page, 5);
        EXPECT_EQ(w.Kind, kWireClosedContact);
        for (int x : {w.X1, w.X2}) EXPECT_TRUE(x == 120 || x == 127);
        for (int y : {w.Y1, w.Y2}) EXPECT_TRUE(y == 182 || y == 199);
        ++square;
    }
    EXPECT_EQ(square, 4);
}

TEST_F(Chs8Sheets, SymbolsOfRelaysLampsAndMachines) {
    std::set<int32_t> lamps, machines;
    std::map<int32_t, int> relays;
    for (const TSchemeWire& w : layout_.Wires) {
        if (w.Kind == kWireLamp) lamps.insert(w.NodeId);
        if (w.Kind == kWireMachine) machines.insert(w.NodeId);
        if (w.Kind == kWireCoil) ++relays[w.NodeId];
    }
    // 166 relay boxes on 163 nodes, 157 of which carry a load.
    int loaded = 0;
    for (const TLayoutNode& node : nodes_) loaded += relays.count(node.Id) && node.R > 0;
    EXPECT_EQ(relays.size(), 163u);
    EXPECT_EQ(loaded, 157);
    EXPECT_EQ(lamps, (std::set<int32_t>{62501, 63301, 63401, 63501, 63601, 306, 307, 308, 309}));
    EXPECT_EQ(machines, (std::set<int32_t>{511,   521,   531,   541,   512,   522,   532,   542,
                                           22201, 22301, 22401, 22501, 26001, 26101, 22202, 22302,
                                           22402, 22502, 26002, 26102, 81201, 87101, 8800}));
}

TEST_F(Chs8Sheets, EverySegmentLiesInThePictures) {
    for (const TSchemeWire& w : layout_.Wires) {
        EXPECT_TRUE(w.Page >= 1 && w.Page <= 8) << w.NodeId;
        for (int x : {w.X1, w.X2}) EXPECT_TRUE(x >= 0 && x <= 1984) << w.NodeId;
        for (int y : {w.Y1, w.Y2}) EXPECT_TRUE(y >= 8 && y <= 970) << w.NodeId;
    }
}

// Sheets 7 and 8 share one picture: section 2's segments lie where section 1's do,
// node for node (the bus 2 and the feed of 100 are drawn on both).
TEST_F(Chs8Sheets, PowerSheetsShareTheirPlaces) {
    using Place = std::tuple<int, int, int, int, int>;
    std::map<int32_t, std::vector<Place>> onPage[9];
    std::multiset<Place> all[9];
    for (const TSchemeWire& w : layout_.Wires) {
        const Place place{w.Kind, w.X1, w.Y1, w.X2, w.Y2};
        onPage[w.Page][w.NodeId].push_back(place);
        all[w.Page].insert(place);
    }
    EXPECT_EQ(all[7], all[8]);
    const std::pair<int32_t, int32_t> twins[] = {{11, 12},         {60001, 60002}, {151, 152},
                                                 {511, 512},       {541, 542},     {22501, 22502},
                                                 {201112, 201212}, {1841, 1842},   {7001, 7002}};
    for (const auto& [one, two] : twins) {
        ASSERT_FALSE(onPage[7][one].empty()) << one;
        EXPECT_EQ(onPage[7][one], onPage[8][two]) << one << " and " << two;
    }
    EXPECT_EQ(onPage[7][2], onPage[8][2]);
}

} // namespace
