// A unit's schematic sheets as the layout tool lays them out over its circuit table, laid
// out once for a whole test suite, with each node's segments by page. `Unit` names the
// folder (kFolder) and the source tree to fall back on outside ctest (kSourceDir).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tools/scheme_layout/scheme_layout.h"
#include "tools/scheme_layout/scheme_layout_io.h"

template <class Unit> class UnitSheetsTest : public ::testing::Test {
protected:
    using Place = std::tuple<int, int, int, int, int>; // kind and the two ends

    static std::string UnitDir() {
        const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
        return std::string(dir != nullptr ? dir : Unit::kSourceDir) + "/units/" + Unit::kFolder +
               "/";
    }
    static void SetUpTestSuite() {
        ok_ = LayOutUnitSheets(UnitDir() + "circuit.txt", UnitDir() + "sheets.txt", description_,
                               layout_, error_);
        std::string nodeError;
        ReadLayoutNodes(UnitDir() + "circuit.txt", nodes_, nodeError);
        for (const TSchemeWire& w : layout_.Wires)
            places_[w.Page][w.NodeId].push_back({w.Kind, w.X1, w.Y1, w.X2, w.Y2});
    }
    void SetUp() override { ASSERT_TRUE(ok_) << error_; }

    // A node's segments on every page, in layout order.
    static std::vector<TSchemeWire> Of(int32_t node) {
        std::vector<TSchemeWire> wires;
        for (const TSchemeWire& w : layout_.Wires)
            if (w.NodeId == node) wires.push_back(w);
        return wires;
    }
    // A node's segments on one page, in order.
    static const std::vector<Place>& On(int page, int32_t node) {
        static const std::vector<Place> none;
        const auto sheet = places_.find(page);
        if (sheet == places_.end()) return none;
        const auto found = sheet->second.find(node);
        return found != sheet->second.end() ? found->second : none;
    }

    static inline bool ok_ = false;
    static inline std::string error_;
    static inline TSheetDescription description_;
    static inline TSheetLayout layout_;
    static inline std::vector<TLayoutNode> nodes_;
    static inline std::map<int, std::map<int32_t, std::vector<Place>>> places_;
};
