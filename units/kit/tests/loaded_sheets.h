// What a unit's load registered of its schematic sheets, read from the registries (not
// from the layout tool): segments by page and kind, by node and page, and given rows.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "equipment/scheme.h"

using TKindCounts = std::array<int, kWireKindCount>;

struct TLoadedSheets {
    std::map<int, TKindCounts> ByPage;              // page -> by kind
    std::map<int32_t, std::map<int, int>> ByNode;   // node -> page -> count
    std::map<int32_t, std::vector<TSchemeWire>> Of; // node -> segments in order

    static TLoadedSheets Read() {
        TLoadedSheets s;
        for (int32_t i = 1; i <= SchemeWireCount; ++i) {
            const TSchemeWire& w = SchemeWires[static_cast<size_t>(i)];
            ++s.ByPage[w.Page][w.Kind];
            ++s.ByNode[w.NodeId][w.Page];
            s.Of[w.NodeId].push_back(w);
        }
        return s;
    }
    int OfNode(int32_t node) const {
        int sum = 0;
        if (auto it = ByNode.find(node); it != ByNode.end())
            for (const auto& [page, count] : it->second) sum += count;
        return sum;
    }
};

// A segment row as the data states it: node, kind, page and the two points.
struct TSegmentRow {
    int32_t Node;
    int Kind, Page, X1, Y1, X2, Y2;
};

// Where the row stands among its node's registered segments, or -1.
inline int FindRow(const TLoadedSheets& s, const TSegmentRow& r) {
    const auto it = s.Of.find(r.Node);
    if (it == s.Of.end()) return -1;
    for (size_t k = 0; k < it->second.size(); ++k) {
        const TSchemeWire& w = it->second[k];
        if (w.Kind == r.Kind && w.Page == r.Page && w.X1 == r.X1 && w.Y1 == r.Y1 && w.X2 == r.X2 &&
            w.Y2 == r.Y2)
            return static_cast<int>(k);
    }
    return -1;
}

inline void ExpectRows(const TLoadedSheets& s, std::initializer_list<TSegmentRow> rows) {
    for (const TSegmentRow& r : rows)
        EXPECT_GE(FindRow(s, r), 0)
            << "node " << r.Node << " kind " << r.Kind << " page " << r.Page << " (" << r.X1 << ","
            << r.Y1 << ")-(" << r.X2 << "," << r.Y2 << ")";
}
