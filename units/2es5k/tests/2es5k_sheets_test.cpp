// The 2ES5K's two schematic pages as the layout tool lays them out over its circuit
// table: the counts by page and kind, the segments with given places, the symbols of
// each kind of node, and page 2 drawing section 2 where page 1 draws section 1.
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

using Kinds = std::array<int, kWireKindCount>;

const std::set<int32_t> kTrainWires = {3101, 3103, 3110, 3119, 3120, 3126, 3127,
                                       3128, 312,  313,  314,  3141, 3142};

struct Es5k {
    static constexpr const char* kFolder = "2es5k";
    static constexpr const char* kSourceDir = ES5K_SOURCE_DIR;
};

class Es5kSheets : public UnitSheetsTest<Es5k> {
protected:
    static Kinds KindsOf(int32_t node) {
        Kinds kinds{};
        for (const TSchemeWire& w : Of(node)) ++kinds[w.Kind];
        return kinds;
    }
    static bool Is(const TSchemeWire& w, uint8_t kind, int x1, int y1, int x2, int y2) {
        return w.Kind == kind && w.Page == 1 && w.X1 == x1 && w.Y1 == y1 && w.X2 == x2 &&
               w.Y2 == y2;
    }
};

// Page 2 holds section 2's segments and the train wires' again.
TEST_F(Es5kSheets, CountsByPageAndKind) {
    EXPECT_EQ(layout_.Wires.size(), 1135u);
    std::map<int, Kinds> counts;
    for (const TSchemeWire& w : layout_.Wires) ++counts[w.Page][w.Kind];
    //                             k0  k1  k2   k3  k4 k5 k6
    EXPECT_EQ(counts, (std::map<int, Kinds>{{1, {61, 89, 472, 14, 0, 3, 2}},
                                            {2, {39, 59, 381, 10, 0, 3, 2}}}));
}

// Every node has segments, in build order: block 1 on page 1, block 2 on page 2, the
// train wires on both.
TEST_F(Es5kSheets, NodesInBuildOrder) {
    ASSERT_EQ(nodes_.size(), 322u);
    std::map<int32_t, size_t> order;
    for (size_t i = 0; i < nodes_.size(); ++i) order.emplace(nodes_[i].Id, i + 1);
    size_t last = 0;
    std::set<int32_t> drawn;
    for (const TSchemeWire& w : layout_.Wires) {
        ASSERT_TRUE(order.count(w.NodeId)) << w.NodeId;
        EXPECT_GE(order[w.NodeId], last) << w.NodeId;
        last = order[w.NodeId];
        if (kTrainWires.count(w.NodeId) == 0) {
            EXPECT_EQ(w.Page, order[w.NodeId] <= 196 ? 1 : 2) << w.NodeId;
        }
        drawn.insert(w.NodeId);
        for (int x : {w.X1, w.X2}) EXPECT_TRUE(x >= 131 && x <= 2157) << w.NodeId;
        for (int y : {w.Y1, w.Y2}) EXPECT_TRUE(y >= 43 && y <= 1991) << w.NodeId;
    }
    EXPECT_EQ(drawn.size(), 322u);
    EXPECT_EQ(Of(3103).size(), 88u);
    EXPECT_EQ(Of(3119).size(), 72u);
}

// A train wire's page-1 segments are followed by the same again on page 2: 100 each.
TEST_F(Es5kSheets, TrainWiresOnBothPages) {
    size_t total = 0;
    for (int32_t id : kTrainWires) {
        const std::vector<TSchemeWire> wires = Of(id);
        ASSERT_EQ(wires.size() % 2, 0u) << id;
        const size_t half = wires.size() / 2;
        total += half;
        for (size_t k = 0; k < half; ++k) {
            const TSchemeWire &one = wires[k], &two = wires[half + k];
            EXPECT_EQ(one.Page, 1) << id;
            EXPECT_EQ(two.Page, 2) << id;
            EXPECT_EQ(one.Kind, kWireConductor) << id;
            EXPECT_TRUE(one.Kind == two.Kind && one.X1 == two.X1 && one.Y1 == two.Y1 &&
                        one.X2 == two.X2 && one.Y2 == two.Y2)
                << id;
        }
    }
    EXPECT_EQ(total, 100u);
}

TEST_F(Es5kSheets, GivenSegmentsKeepTheirPlaces) {
    const std::vector<TSchemeWire> battery = Of(150601);
    ASSERT_EQ(battery.size(), 6u);
    EXPECT_TRUE(Is(battery[0], kWireConductor, 2076, 290, 2029, 290));
    EXPECT_TRUE(Is(battery[5], kWireConductor, 2090, 316, 2094, 316));
    EXPECT_EQ(layout_.Wires.front().NodeId, 150601);
    ASSERT_EQ(Of(64401).size(), 1u);
    EXPECT_TRUE(Is(Of(64401)[0], kWireBox, 2009, 287, 2029, 294));
    const std::vector<TSchemeWire> breaker = Of(1962101), p = Of(19201), coil = Of(251201);
    ASSERT_EQ(breaker.size(), 2u);
    EXPECT_TRUE(Is(breaker[0], kWireClosedContact, 1681, 561, 1699, 561));
    EXPECT_TRUE(Is(breaker[1], kWireOpenContact, 1699, 561, 1681, 549));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(Is(p[0], kWireClosedContact, 158, 91, 158, 109));
    EXPECT_TRUE(Is(p[1], kWireOpenContact, 158, 109, 151, 93));
    ASSERT_EQ(coil.size(), 1u);
    EXPECT_TRUE(Is(coil[0], kWireCoil, 813, 106, 825, 127));
}

// What each kind of node is drawn with.
TEST_F(Es5kSheets, SymbolsByKindOfNode) {
    int bothBlades = 0, closedOnly = 0, boxes = 0;
    for (const TLayoutNode& node : nodes_) {
        const Kinds k = KindsOf(node.Id);
        bothBlades += k[kWireOpenContact] > 0;
        closedOnly += k[kWireOpenContact] == 0 && k[kWireClosedContact] > 0;
        if (node.R > 0) {
            EXPECT_EQ(k[kWireCoil], 1) << node.Id;
            ++boxes;
        } else {
            EXPECT_EQ(k[kWireCoil], 0) << node.Id;
        }
        if (node.Id >= 1962101 && node.Id <= 1964602) {
            EXPECT_EQ(k[kWireOpenContact], 1) << node.Id;
            EXPECT_EQ(k[kWireClosedContact], 1) << node.Id;
        }
    }
    EXPECT_EQ(bothBlades, 100);
    EXPECT_EQ(closedOnly, 44);
    EXPECT_EQ(boxes, 24);
    for (int32_t id : {1913112, 1913212})
        EXPECT_EQ(KindsOf(id), (Kinds{0, 1, 11, 0, 0, 0, 2})) << id;
    for (int32_t id : {251101, 251102}) EXPECT_EQ(KindsOf(id), (Kinds{0, 0, 2, 1, 0, 0, 0})) << id;
    for (int32_t id : {64401, 6101, 64501, 64402, 6102, 64502})
        EXPECT_EQ(KindsOf(id), (Kinds{0, 0, 0, 0, 0, 1, 0})) << id;
    // Contacts with two closed blades (and wire lines, as some contacts have).
    for (int32_t id : {131112, 132112, 131212, 132212}) {
        EXPECT_EQ(KindsOf(id)[kWireClosedContact], 2) << id;
        EXPECT_EQ(KindsOf(id)[kWireOpenContact], 0) << id;
    }
}

// Page 2 repeats page 1: a section-2 node has its twin's segments on page 2.
TEST_F(Es5kSheets, SectionTwoWhereSectionOneIs) {
    using Place = std::tuple<int, int, int, int, int>;
    const auto places = [](int32_t id) {
        std::vector<Place> out;
        for (const TSchemeWire& w : Of(id)) out.emplace_back(w.Kind, w.X1, w.Y1, w.X2, w.Y2);
        return out;
    };
    const std::pair<int32_t, int32_t> twins[] = {
        {150601, 150602},   {1962101, 1962102}, {150211, 150212}, {1913112, 1913212},
        {1244112, 1244212}, {131101, 131102},   {191112, 191212}, {15311, 15312}};
    for (const auto& [one, two] : twins) {
        ASSERT_FALSE(Of(one).empty()) << one;
        EXPECT_EQ(places(one), places(two)) << one << " and " << two;
    }
    EXPECT_EQ(description_.Repeats.at(2), 1);
    EXPECT_EQ(description_.Twins.size(), 126u);
}

} // namespace
