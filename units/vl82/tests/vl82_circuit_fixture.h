// The VL82 circuit table loaded through the production loader after the two nodes the
// init makes: what its tests share.
#pragma once

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "equipment/circuit_notation.h"
#include "equipment/tests/circuit_fixture.h"

namespace vl82_test {
inline std::string TablePath() {
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : VL82_SOURCE_DIR) + "/units/vl82/circuit.txt";
}

// The cab controls the unit registers; 8192 only on the variant with the EPT desk.
const std::set<int32_t> kControls = {
    22314, 22312, 22310, 1505,  22316, 22318, 22414, 22412, 22410,  22418,  22416,  2238,
    2248,  2244,  22517, 2282,  2284,  2286,  12158, 12159, 121511, 121510, 2234,   340,
    341,   22712, 22722, 22714, 22724, 22716, 22726, 22718, 22728,  227110, 227210, 17181,
    17182, 461,   462,   1101,  1102,  1512,  21,    22,    15011,  15012};

const std::vector<int32_t> kVariantIds = {8240, 819112, 81901, 896,   819212,
                                          8962, 819412, 8963,  819312};

// Where the blocks begin (node index) for a variant.
struct Blocks {
    int32_t Power = 3, FirstControl = 281, SecondControl, End;
};
inline Blocks BlocksOf(int variant) {
    Blocks b;
    b.SecondControl = b.FirstControl + (variant ? 604 : 595);
    b.End = b.SecondControl + 342; // one past the last
    return b;
}

// The table after the init's two nodes, with each node as the loader read it and the
// link count when it was added.
class Vl82CircuitTest : public CircuitTest {
protected:
    void Load(int variant) {
        variant_ = variant;
        blocks_ = BlocksOf(variant);
        TCircuitLoadOptions options;
        options.Variant = variant;
        options.IsControl = [variant](int32_t id) {
            return kControls.count(id) != 0 || (variant == 1 && id == 8192);
        };
        // What the description states of the whole builder.
        options.Counts = {variant ? 1224 : 1215, variant ? 328 : 326, 3, 0};
        read_.assign(3, {});
        linksAt_.assign(3, 0);
        const bool loaded = (LoadCircuitNotation(
            TablePath(),
            [&](const TCircuitNotationNode& node, int32_t) {
                read_.push_back(node);
                linksAt_.push_back(CircuitLinkCount);
            },
            options));
        for (int32_t i = 1; i <= ErrorLineCount; ++i)
            ADD_FAILURE() << ErrorLines[static_cast<size_t>(i)];
        ASSERT_TRUE(loaded);
    }
    void SetUp() override {
        CircuitTest::SetUp();
        Load(1);
    }

    static const TCircuitNode& At(int32_t index) {
        return CircuitNodes[static_cast<size_t>(index)];
    }
    template <typename Pred> static int Count(int32_t first, int32_t end, Pred pred) {
        int count = 0;
        for (int32_t i = first; i < end; ++i) count += pred(At(i)) ? 1 : 0;
        return count;
    }
    // Links added from node `first` up to node `end` (indices).
    int32_t LinksFrom(int32_t first, int32_t end) const {
        const int32_t after =
            end <= CircuitNodeCount ? linksAt_[static_cast<size_t>(end)] : CircuitLinkCount;
        return after - linksAt_[static_cast<size_t>(first)];
    }

    int variant_ = 1;
    Blocks blocks_;
    std::vector<TCircuitNotationNode> read_; // by node index
    std::vector<int32_t> linksAt_;           // links when the node was added
};

} // namespace vl82_test
