// The VL80T's four schematic sheets as the layout tool lays them out over its circuit
// table: the counts by sheet and kind, the nodes each sheet draws and those it does
// not, the segments with given places, and the section-2 sheets lying on the places
// of section 1's.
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

struct Vl80t {
    static constexpr const char* kFolder = "vl80t";
    static constexpr const char* kSourceDir = VL80T_SOURCE_DIR;
};

class Vl80tSheets : public UnitSheetsTest<Vl80t> {};

using Place = std::tuple<int, int, int, int, int>; // kind and the two ends

// Every sheet carries the unit's counts by kind, the section-2 sheets with the segments
// they draw beyond what they repeat.
TEST_F(Vl80tSheets, CountsBySheetAndKind) {
    std::map<int, std::array<int, kWireKindCount>> counts;
    for (const TSchemeWire& w : layout_.Wires) ++counts[w.Page][w.Kind];
    const std::map<int, std::array<int, kWireKindCount>> stated = {
        //  k0  k1   k2    k3  k4  k5 k6
        {1, {18, 65, 395, 7, 0, 1, 19}},
        {2, {18, 65, 398, 7, 0, 1, 19}},
        {3, {10, 246, 1126, 60, 17, 2, 1}},
        {4, {10, 157, 829, 47, 7, 1, 1}},
    };
    EXPECT_EQ(counts, stated);
    const std::map<int, size_t> totals = {{1, 505}, {2, 508}, {3, 1462}, {4, 1052}};
    for (const auto& [page, total] : totals) {
        size_t sum = 0;
        for (int k : counts[page]) sum += static_cast<size_t>(k);
        EXPECT_EQ(sum, total) << page;
    }
    EXPECT_EQ(layout_.Wires.size(), 3527u);
}

TEST_F(Vl80tSheets, NodesDrawnOnEachSheetInBuildOrder) {
    ASSERT_EQ(nodes_.size(), 1077u);
    std::map<int32_t, size_t> order;
    for (size_t i = 0; i < nodes_.size(); ++i) order.emplace(nodes_[i].Id, i + 1);
    order[100] = 0; // the feed, before the first node
    std::map<int, std::set<int32_t>> drawn;
    size_t last = 0;
    for (const TSchemeWire& w : layout_.Wires) {
        ASSERT_TRUE(order.count(w.NodeId)) << w.NodeId;
        // Each node's segments follow it, so they come in build order.
        EXPECT_GE(order[w.NodeId], last) << w.NodeId;
        last = order[w.NodeId];
        drawn[w.Page].insert(w.NodeId);
    }
    const std::map<int, size_t> stated = {{1, 121}, {2, 120}, {3, 507}, {4, 350}};
    for (const auto& [page, count] : stated) EXPECT_EQ(drawn[page].size(), count) << page;
    EXPECT_TRUE(drawn[1].count(100));

    // Rows 241 to 749 on page 3 but for six nodes on page 4; rows 1053 to 1062 on
    // page 3, 1063 to 1077 on page 4.
    for (int32_t id : {31272, 1112, 31282, 232212, 2352, 1262}) {
        EXPECT_TRUE(drawn[4].count(id)) << id;
        EXPECT_FALSE(drawn[3].count(id)) << id;
    }
    for (size_t row = 1053; row <= 1077; ++row) {
        const int32_t id = nodes_[row - 1].Id;
        const int page = row <= 1062 ? 3 : 4;
        EXPECT_TRUE(drawn[page].count(id)) << "row " << row;
        EXPECT_FALSE(drawn[7 - page].count(id)) << "row " << row;
    }

    // The nodes drawn on both control sheets, at the same places on each.
    const std::set<int32_t> both = {311,  312,  313,  314,  315,  316,  317,   318,  319,
                                    3110, 3111, 3112, 3113, 3114, 3115, 3117,  3118, 3120,
                                    3121, 3122, 3123, 3124, 3135, 3136, 3137,  3143, 3146,
                                    3147, 3148, 3149, 3151, 3157, 3158, 31100, 31107};
    std::set<int32_t> onBoth;
    for (int32_t id : drawn[3])
        if (drawn[4].count(id)) onBoth.insert(id);
    EXPECT_EQ(onBoth, both);
    for (int32_t id : both) EXPECT_EQ(On(3, id), On(4, id)) << id;

    // The nodes without a segment.
    std::set<int32_t> any;
    for (const auto& [page, ids] : drawn) any.insert(ids.begin(), ids.end());
    std::set<int32_t> undrawn;
    for (const TLayoutNode& node : nodes_)
        if (!any.count(node.Id)) undrawn.insert(node.Id);
    EXPECT_EQ(undrawn, (std::set<int32_t>{50101, 50201, 44269, 64101, 64201, 7401, 7601, 22201,
                                          49102, 49202, 63102, 63202, 7402, 7602, 22202}));
}

TEST_F(Vl80tSheets, GivenSegmentsKeepTheirPlaces) {
    ASSERT_FALSE(layout_.Wires.empty());
    const TSchemeWire& first = layout_.Wires.front();
    EXPECT_EQ(std::make_tuple(first.NodeId, first.Kind, first.Page), std::make_tuple(100, 2, 1));
    EXPECT_EQ(std::make_tuple(first.X1, first.Y1, first.X2, first.Y2),
              std::make_tuple(10, 26, 29, 26));
    // The pantograph contact: both blades, then its wires, in that order.
    const std::vector<Place> pantograph = {
        {1, 19, 28, 11, 35}, {1, 11, 35, 19, 44}, {0, 19, 44, 8, 39},
        {0, 8, 39, 20, 34},  {2, 10, 45, 28, 45}, {2, 19, 45, 19, 103},
        {2, 19, 56, 40, 56}, {2, 64, 56, 76, 56}, {2, 40, 52, 65, 52}};
    EXPECT_EQ(On(1, 11), pantograph);
    EXPECT_EQ(On(3, 20401), (std::vector<Place>{{3, 669, 260, 682, 285}}));
    EXPECT_EQ(On(3, 30101), (std::vector<Place>{{4, 1910, 871, 1930, 890}}));
    EXPECT_EQ(On(1, 143101),
              (std::vector<Place>{{6, 906, 345, 949, 387}, {6, 913, 351, 943, 381}}));
    EXPECT_EQ(On(1, 12101),
              (std::vector<Place>{{5, 1036, 746, 1060, 755}, {1, 1036, 751, 1059, 751}}));
}

TEST_F(Vl80tSheets, MachinesLampsAndBoxes) {
    std::map<int, std::set<int32_t>> byKind;
    for (const TSchemeWire& w : layout_.Wires) byKind[w.Kind].insert(w.NodeId);
    EXPECT_EQ(
        byKind[kWireMachine],
        (std::set<int32_t>{14101,  14201,  14301,  14401,  14102,  14202,  14302,  14402,  9701,
                           9702,   191411, 191412, 143101, 143201, 143301, 143401, 143102, 143202,
                           143302, 143402, 141201, 141202, 141501, 141502, 231801, 231802}));
    EXPECT_EQ(byKind[kWireBox], (std::set<int32_t>{12101, 12102, 151511, 317}));
    for (int32_t lamp : {30101, 30201, 31901, 37401}) EXPECT_TRUE(byKind[kWireLamp].count(lamp));
    for (int32_t box : {51178, 52178, 53178, 54178}) EXPECT_TRUE(byKind[kWireCoil].count(box));
}

TEST_F(Vl80tSheets, EverySegmentLiesInItsPicture) {
    for (const TSchemeWire& w : layout_.Wires) {
        const bool power = w.Page <= 2;
        const int left = power ? 8 : 121, right = power ? 1271 : 1933;
        const int top = power ? 26 : 111, bottom = power ? 910 : 1518;
        for (int x : {w.X1, w.X2}) EXPECT_TRUE(x >= left && x <= right) << w.NodeId;
        for (int y : {w.Y1, w.Y2}) EXPECT_TRUE(y >= top && y <= bottom) << w.NodeId;
        EXPECT_FALSE(w.X1 == w.X2 && w.Y1 == w.Y2) << w.NodeId;
    }
}

// The segments of `page` that lie nowhere on `other`.
std::vector<std::pair<int32_t, Place>> NotOn(int page, int other, const TSheetLayout& layout) {
    std::set<Place> there;
    for (const TSchemeWire& w : layout.Wires)
        if (w.Page == other) there.insert({w.Kind, w.X1, w.Y1, w.X2, w.Y2});
    std::vector<std::pair<int32_t, Place>> found;
    for (const TSchemeWire& w : layout.Wires)
        if (w.Page == page && !there.count({w.Kind, w.X1, w.Y1, w.X2, w.Y2}))
            found.push_back({w.NodeId, {w.Kind, w.X1, w.Y1, w.X2, w.Y2}});
    return found;
}

// Whether a segment's box meets that of a segment of another node on `page`.
bool Crosses(int32_t node, const Place& p, int page, const TSheetLayout& layout) {
    const auto [kind, x1, y1, x2, y2] = p;
    for (const TSchemeWire& w : layout.Wires)
        if (w.Page == page && w.NodeId != node && std::min(w.X1, w.X2) <= std::max(x1, x2) &&
            std::min(x1, x2) <= std::max(w.X1, w.X2) && std::min(w.Y1, w.Y2) <= std::max(y1, y2) &&
            std::min(y1, y2) <= std::max(w.Y1, w.Y2))
            return true;
    return false;
}

// Page 2 lies on page 1's picture row for row: each section-2 node where its section-1
// twin lies, all but the feed of node 100, drawn once on page 1; node 3552 draws four
// wires more than its twin, off the picture's drawing.
TEST_F(Vl80tSheets, PowerSheetsShareTheirPlaces) {
    ASSERT_GE(nodes_.size(), 240u);
    for (size_t row = 0; row < 120; ++row) {
        const int32_t one = nodes_[row].Id, two = nodes_[row + 120].Id;
        const std::vector<Place>& first = On(1, one);
        std::vector<Place> second = On(2, two);
        if (two == 3552) {
            ASSERT_EQ(second.size(), 13u);
            second.resize(first.size());
        }
        EXPECT_EQ(first, second) << one << " and " << two;
    }
    EXPECT_FALSE(On(2, 12).empty());
    EXPECT_EQ(On(1, 3551).size(), 9u);
    EXPECT_TRUE(On(2, 100).empty());
    const auto more = NotOn(2, 1, layout_);
    ASSERT_EQ(more.size(), 4u);
    for (const auto& [id, place] : more) {
        EXPECT_EQ(id, 3552);
        EXPECT_EQ(std::get<0>(place), kWireConductor);
        EXPECT_FALSE(Crosses(id, place, 1, layout_)) << "over the picture's drawing";
    }
}

// Page 4 lies on page 3's picture: section 2's apparatus where its section-1 twin lies,
// and what section 2 draws beyond that off the picture's drawing and clear of the rest.
TEST_F(Vl80tSheets, ControlSheetsShareTheirPlaces) {
    const std::pair<int32_t, int32_t> twins[] = {{20401, 20402}, {191411, 191412}, {31281, 31282}};
    for (const auto& [one, two] : twins) {
        ASSERT_FALSE(On(3, one).empty()) << one;
        EXPECT_EQ(On(3, one), On(4, two)) << one << " and " << two;
    }
    // A lamp of section 1 that section 2 draws as a box: the lamp dropped, its wires kept.
    ASSERT_EQ(On(3, 30601).size(), 3u);
    EXPECT_EQ(On(4, 30602)[0], On(3, 30601)[0]);
    EXPECT_EQ(On(4, 30602)[1], On(3, 30601)[2]);

    const auto more = NotOn(4, 3, layout_);
    EXPECT_EQ(more.size(), 39u);
    std::map<int, int> kinds;
    for (const auto& [id, place] : more) {
        ++kinds[std::get<0>(place)];
        EXPECT_FALSE(Crosses(id, place, 3, layout_)) << id << " over the picture's drawing";
        EXPECT_FALSE(Crosses(id, place, 4, layout_)) << id << " over another segment";
    }
    EXPECT_EQ(kinds,
              (std::map<int, int>{{kWireOpenContact, 2}, {kWireConductor, 34}, {kWireCoil, 3}}));
}

} // namespace
