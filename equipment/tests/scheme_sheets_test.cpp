// A unit's sheet file checked against what the unit states of its sheets: each fault is
// named on the line that holds it, and a file damaged everywhere is counted, not listed.
#include "base/load_errors.h"
#include "equipment/scheme_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One page of 100x100 pixels with six kind-2 segments and no labels.
const TSchemeSheetTotals kSixSegments = {{{100, 100, {0, 0, 6, 0, 0, 0, 0}}}, 0};

std::string Seg(int node, int x) {
    return "seg " + std::to_string(node) + " 2 1 " + std::to_string(x) + " 10 " +
           std::to_string(x + 5) + " 10";
}

std::vector<std::string> Lines(std::initializer_list<std::pair<int, int>> rows) {
    std::vector<std::string> lines;
    for (const auto& [node, x] : rows) lines.push_back(Seg(node, x));
    return lines;
}

} // namespace

TEST(SheetChecks, AFaultIsNamedOnTheLineThatHoldsIt) {
    const struct {
        const char* What;
        std::vector<std::string> Lines;
        const char* First; // the first error's text; empty: none
    } cases[] = {
        {"in order", Lines({{5, 0}, {5, 10}, {5, 20}, {5, 30}, {6, 40}, {6, 50}}), ""},
        {"an unknown node inside a node's segments",
         Lines({{5, 0}, {5, 10}, {999, 90}, {5, 20}, {5, 30}, {6, 40}, {6, 50}}),
         "s.dat:3: node 999 stands inside node 5's segments from line 1 (a node the unit does "
         "not have, or a line moved)"},
        {"two lines of an unknown node inside",
         Lines({{5, 0}, {999, 80}, {999, 90}, {5, 10}, {5, 20}, {5, 30}, {6, 40}, {6, 50}}),
         "s.dat:2: node 999 (2 segments) stands inside node 5's segments from line 1"},
        {"a line of the next node moved inside",
         Lines({{5, 0}, {5, 10}, {6, 40}, {5, 20}, {5, 30}, {6, 50}}),
         "s.dat:3: node 6 stands inside node 5's segments from line 1"},
        {"the last line of a node moved behind the next",
         Lines({{5, 0}, {5, 10}, {5, 20}, {6, 40}, {6, 50}, {5, 30}}),
         "s.dat:6: node 5's segments stand apart from those of line 1"},
        {"as many segments inside as after them: the ones inside are named",
         Lines({{5, 0}, {5, 10}, {6, 40}, {6, 50}, {5, 20}, {5, 30}}),
         "s.dat:3: node 6 (2 segments) stands inside node 5's segments from line 1"},
    };
    for (const auto& c : cases) {
        ResetLoadErrors();
        TSchemeSheetData data;
        const int faults = ParseSchemeSheetLines(c.Lines, "s.dat", data, &kSixSegments);
        const std::vector<std::string> errors = LoadErrorsSnapshot();
        if (*c.First == '\0') {
            EXPECT_EQ(faults, 0) << c.What;
            EXPECT_TRUE(errors.empty()) << c.What << ": " << errors.front();
            continue;
        }
        ASSERT_FALSE(errors.empty()) << c.What;
        EXPECT_EQ(errors.front().substr(0, std::string(c.First).size()), c.First) << c.What;
        EXPECT_GT(faults, 0) << c.What;
    }
}

// Seven kinds of damage, 40 lines each: the first faults, then one line with the count.
TEST(SheetChecks, AFileDamagedEverywhereIsCountedNotListed) {
    const TSchemeSheetTotals totals = {{{100, 100, {0, 0, 40, 0, 0, 0, 0}}}, 0};
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back(Seg(i + 1, i));                                   // good
        lines.push_back("bogus " + std::to_string(i));                    // no seg or label
        lines.push_back("seg " + std::to_string(i + 1) + " 2 1 0 0");     // cut
        lines.push_back("seg " + std::to_string(i + 1) + " 2 7 0 0 5 5"); // no such page
        lines.push_back("seg " + std::to_string(i + 1) + " 2 1 " + std::to_string(200 + i) +
                        " 0 5 5");                                    // off the bitmap
        lines.push_back(Seg(i + 1, i));                               // repeated
        lines.push_back("label 1 0 0 5 " + std::to_string(i) + " x"); // no labels stated
    }
    ResetLoadErrors();
    TSchemeSheetData data;
    const int faults = ParseSchemeSheetLines(lines, "s.dat", data, &totals);
    EXPECT_EQ(faults, 6 * 40);
    // The file's own faults up to 20, every field off its row (page 7, x 200..239: the
    // load errors count such lines past 50 of a kind), and the count of the rest.
    const std::vector<std::string> errors = LoadErrorsSnapshot();
    ASSERT_EQ(errors.size(), 20u + 80u + 1u);
    EXPECT_EQ(errors.front(), "s.dat:2: neither seg nor label");
    EXPECT_EQ(errors[1], "s.dat:3: fields missing: a segment is node kind page x1 y1 x2 y2");
    EXPECT_EQ(errors[2], "s.dat:4: page=7 вне 1..1");
    EXPECT_EQ(errors[3], "s.dat:5: x=200 вне 0..99");
    EXPECT_EQ(errors.back(), "s.dat: 140 more faults not listed (240 in all)");
}
