// The VL82's four schematic sheets as the layout tool lays them out over its circuit
// table: the counts by sheet and kind, the nodes drawn on each sheet, the symbols of the
// control sheet, and the pages of section 2 repeating those of section 1 on the same
// pictures, with the trainlines 312 and 313 exchanged.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tools/scheme_layout/node_numbers.h"
#include "units/kit/tests/unit_sheets_fixture.h"

namespace {

struct Vl82 {
    static constexpr const char* kFolder = "vl82";
    static constexpr const char* kSourceDir = VL82_SOURCE_DIR;
};

class Vl82Sheets : public UnitSheetsTest<Vl82> {
protected:
    static int Kinds(int page, int32_t node, int kind) {
        int count = 0;
        for (const Place& p : On(page, node)) count += std::get<0>(p) == kind;
        return count;
    }
};

TEST_F(Vl82Sheets, CountsBySheetAndKind) {
    EXPECT_EQ(layout_.Wires.size(), 4448u);
    std::map<int, std::array<int, kWireKindCount>> counts;
    for (const TSchemeWire& w : layout_.Wires) ++counts[w.Page][w.Kind];
    //                                              k0  k1   k2    k3 k4  k5  k6
    const std::map<int, std::array<int, kWireKindCount>> stated = {
        {1, {10, 88, 470, 0, 0, 18, 7}},
        {2, {9, 87, 469, 0, 0, 18, 7}},
        {3, {18, 249, 1580, 0, 17, 6, 1}},
        {4, {15, 144, 1231, 0, 0, 3, 1}}};
    EXPECT_EQ(counts, stated);
    for (const TSchemeWire& w : layout_.Wires) {
        for (int x : {w.X1, w.X2}) EXPECT_TRUE(x >= 0 && x <= 1984) << w.NodeId;
        for (int y : {w.Y1, w.Y2}) EXPECT_TRUE(y >= 0 && y <= 980) << w.NodeId;
    }
}

TEST_F(Vl82Sheets, NodesDrawnOnEachSheetInBuildOrder) {
    ASSERT_EQ(nodes_.size(), 1215u); // the table without the EPT stretch, which is not drawn
    std::map<int32_t, size_t> order;
    for (size_t i = 0; i < nodes_.size(); ++i) order.emplace(nodes_[i].Id, i);
    size_t last = 0;
    for (const TSchemeWire& w : layout_.Wires) {
        ASSERT_TRUE(order.count(w.NodeId)) << w.NodeId;
        EXPECT_GE(order[w.NodeId], last) << w.NodeId; // a node's segments follow it
        last = order[w.NodeId];
    }
    // The current collection and 136 / 135 nodes of each power circuit; section 1's
    // control circuit but its 10 undrawn nodes, and 10401; the 48 trainlines, 10402 and
    // section 2's 342 nodes.
    const std::map<int, size_t> stated = {{1, 140}, {2, 138}, {3, 586}, {4, 391}};
    for (const auto& [page, count] : stated) EXPECT_EQ(places_[page].size(), count) << page;
    size_t drawn = 0;
    std::set<int32_t> any;
    for (const auto& [page, nodes] : places_)
        for (const auto& [id, wires] : nodes) any.insert(id);
    drawn = any.size();
    EXPECT_EQ(nodes_.size() - drawn, 10u);
    for (int32_t id :
         {4278, 81256, 70234, 82256, 119234, 120234, 1751102, 1751202, 1752102, 1752202})
        EXPECT_EQ(any.count(id), 0u) << id;
}

// The segment counts the unit states of single nodes.
TEST_F(Vl82Sheets, StatedNodeCounts) {
    const std::vector<std::tuple<int, int32_t, size_t>> counts = {
        {1, 100, 1},  {1, 11, 13},     {1, 21, 2},      {1, 31, 7},    {2, 12, 13},  {2, 22, 2},
        {2, 32, 7},   {3, 10401, 3},   {4, 10402, 3},   {3, 312, 16},  {3, 313, 16}, {4, 312, 16},
        {4, 313, 16}, {3, 150221, 19}, {4, 150222, 14}, {3, 3160, 10}, {3, 3191, 5}};
    for (const auto& [page, node, count] : counts)
        EXPECT_EQ(On(page, node).size(), count) << node << " on page " << page;
    EXPECT_TRUE(On(2, 100).empty());
    EXPECT_TRUE(On(2, 1512).empty());
    EXPECT_EQ(Kinds(1, 1512, 0) + Kinds(1, 1512, 1), 2);
    EXPECT_EQ(Kinds(1, 100, kWireConductor), 1);
}

// The control sheet's symbols: the breakers' bars and contacts, two contacts on 224178,
// the lamps, the boxes of the seal-in contacts, 151851 and 152201, the machine 1412201.
TEST_F(Vl82Sheets, ControlSheetSymbols) {
    std::map<int, std::map<int32_t, int>> symbols; // kind -> node -> count
    for (const auto& [id, wires] : places_[3])
        for (const Place& p : wires)
            if (std::get<0>(p) != kWireConductor) ++symbols[std::get<0>(p)][id];
    std::map<int32_t, int> bars;
    for (int32_t breaker : {2111, 2121, 2131, 2141, 2151, 2171, 2191, 21111, 21121, 21131, 21141,
                            21181, 21271, 21281, 21291, 21301, 21311, 21321}) {
        bars[breaker] = 1;
        EXPECT_EQ(symbols[1][breaker], 1) << breaker;
    }
    EXPECT_EQ(symbols[0], bars);
    EXPECT_EQ(symbols[1][224178], 2);
    for (int32_t id : {15011, 31111, 82134, 84134, 83134})
        EXPECT_EQ(symbols[1].count(id), 0u) << id;
    EXPECT_EQ(symbols[4], (std::map<int32_t, int>{{131910, 1},
                                                  {131914, 1},
                                                  {131920, 1},
                                                  {131930, 1},
                                                  {131940, 1},
                                                  {131950, 1},
                                                  {131960, 1},
                                                  {131970, 1},
                                                  {131980, 1},
                                                  {131990, 1},
                                                  {1319100, 1},
                                                  {1319120, 1},
                                                  {151871, 1},
                                                  {13701, 1},
                                                  {13801, 1},
                                                  {138101, 2}}));
    EXPECT_EQ(symbols[5], (std::map<int32_t, int>{
                              {82134, 1}, {84134, 1}, {83134, 1}, {151851, 1}, {152201, 2}}));
    EXPECT_EQ(symbols[6], (std::map<int32_t, int>{{1412201, 1}}));
    // Every node with a control or a coil carries a contact but the five above.
    for (const TLayoutNode& node : nodes_) {
        if (!node.Switched || On(3, node.Id).empty()) continue;
        if (node.Id == 15011 || node.Id == 31111 || node.Id == 82134 || node.Id == 84134 ||
            node.Id == 83134)
            continue;
        EXPECT_GE(symbols[1][node.Id], 1) << node.Id;
    }
}

// Pages 2 and 4 repeat pages 1 and 3 on their pictures: every node of section 2 where
// the section-1 node it was derived from lies, the trainlines where they lie on page 3
// but 312 and 313 where the other lies, 150222 with the first 14 of 150221's.
TEST_F(Vl82Sheets, Section2RepeatsSection1) {
    int compared = 0;
    for (const TLayoutNode& node : nodes_) {
        if (node.TwinOf == 0) continue;
        const int page = On(2, node.Id).empty() ? 4 : 2;
        std::vector<Place> expected = On(page - 1, node.TwinOf);
        if (node.Id == 150222) expected.resize(14);
        ASSERT_FALSE(expected.empty()) << node.Id;
        EXPECT_EQ(On(page, node.Id), expected) << node.Id;
        ++compared;
    }
    EXPECT_EQ(compared, 135 + 342);
    for (const auto& [two, one] :
         std::vector<std::pair<int32_t, int32_t>>{{12, 11}, {22, 21}, {32, 31}})
        EXPECT_EQ(On(2, two), On(1, one)) << two;

    std::set<int32_t> trainlines;
    int wires = 0;
    for (const auto& [id, segments] : places_[3])
        if (!On(4, id).empty()) trainlines.insert(id);
    trainlines.erase(10401);
    EXPECT_EQ(trainlines.size(), 48u);
    for (int32_t id : trainlines) {
        const int32_t shown = id == 312 ? 313 : id == 313 ? 312 : id;
        EXPECT_EQ(On(4, id), On(3, shown)) << id;
        EXPECT_EQ(Kinds(4, id, kWireConductor), static_cast<int>(On(4, id).size())) << id;
        wires += static_cast<int>(On(4, id).size());
    }
    EXPECT_EQ(wires, 389);
    EXPECT_NE(On(3, 312), On(3, 313));
    // Section 2's symbols: its 15 breakers' bars, three boxes and the auxiliary compressor.
    std::map<int, std::set<int32_t>> symbols;
    for (const auto& [id, segments] : places_[4])
        for (const Place& p : segments)
            if (std::get<0>(p) != kWireConductor && std::get<0>(p) != kWireClosedContact)
                symbols[std::get<0>(p)].insert(id);
    EXPECT_EQ(symbols[0], (std::set<int32_t>{2112, 2122, 2132, 2142, 2152, 2172, 21112, 21122,
                                             21132, 21272, 21282, 21292, 21302, 21312, 21322}));
    EXPECT_EQ(symbols[5], (std::set<int32_t>{82234, 83234, 84234}));
    EXPECT_EQ(symbols[6], (std::set<int32_t>{1412202}));
    // A trainline's page-4 segments follow its page-3 ones.
    size_t last3 = 0, first4 = 0;
    for (size_t i = 0; i < layout_.Wires.size(); ++i) {
        if (layout_.Wires[i].NodeId != 3177) continue;
        if (layout_.Wires[i].Page == 3) last3 = i;
        if (layout_.Wires[i].Page == 4 && first4 == 0) first4 = i;
    }
    EXPECT_LT(last3, first4);
}

// The power sheets are laid out by us: every number the program writes there, on either
// section's page, stands clear of the others, the caption and the version line where it
// falls, with no need to move along its row.
TEST_F(Vl82Sheets, PowerSheetNumbersStandClear) {
    for (int page : {1, 2}) {
        scheme_layout::TNodeNumbers numbers;
        int32_t last = 0;
        for (const TSchemeWire& w : layout_.Wires) {
            if (w.Page != page || w.NodeId == last) continue;
            last = w.NodeId;
            const scheme_layout::TRect box = numbers.Box(w.NodeId, w);
            EXPECT_TRUE(numbers.Free(box))
                << "page " << page << ": " << w.NodeId << " at " << box.X1 << "," << box.Y1;
            numbers.Take(box);
        }
    }
}

} // namespace
