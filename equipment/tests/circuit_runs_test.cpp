// The run notation and the twin section derived from a recorded block: a small sample
// in the shape of a two-section unit's control circuit, read with and without its
// variant stretch, and the faults of the form.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "equipment/circuit_notation.h"
#include "equipment/circuit_runs.h"
#include "equipment/tests/circuit_fixture.h"

namespace {

using CircuitRunsTest = CircuitTest;

// The sample records the first section's runs inside twin begin and twin end. It then lists which
// ids have no twin and which digit place turns, plus explicit id, control, trainline, group and
// page pairs. It also gives runs written straight for the second section, and twin build derives
// the rest. Ids turn their last digit by default, so 2111 becomes 2112. Place 3 counts from the
// right, so 1718112 becomes 1718212.
const std::vector<std::string> kSample = {
    "group 1 begin",
    "nodes: 7201<7201 L1; 7202<7202 L1.",
    "group 1 end",
    "runs: page 3",
    "twin begin",
    "- own: 15011 (control 15011: 1) > 2111 (load) > 150101 > 3177 (p4; => 7201)",
    "- 3177: 1718112 (control 17181: 1) > 151591 > 72134 (on 7201; click 10) > 24501 (load; "
    "ret)",
    "- 3177: 312 (p4) > 63101 (load; ret)",
    "- 312: 631112 (<> 151591)",
    "group 2 begin",
    "- 150101: 31291 > 1752234 (no segments; ret)",
    "group 2 end",
    "variant 1 begin",
    "- 150101: 8240 (load 10; no segments) > 819212 (control 8192: 1, 2; no segments; ret)",
    "variant end",
    "twin end",
    "twin none 3177 312 8240 819212",
    "twin place 3 1718112 72134 631112",
    "twin pair 31291 31292 1752234 1752134",
    "twin control 15011 15012 17181 17182",
    "twin swap 312 313",
    "twin group 2 3",
    "twin page 3 4",
    "runs:",
    "page 3",
    "- 3177: 313 (p4) > 63201 (load; ret)",
    "twin build",
};

// Holds the nodes in the order the loader reports them, plus the errors recorded while loading.
struct TLoaded {
    std::vector<TCircuitNotationNode> Nodes;
    std::vector<std::string> Errors;
};

// Loads lines under the name t.txt, so every error message is prefixed with it. The variant
// decides which variant stretch is kept. Each reported node is copied in order, and the loader's
// second callback argument is ignored. Errors are read only after the whole load ends.
TLoaded Load(const std::vector<std::string>& lines, int variant) {
    TLoaded out;
    TCircuitLoadOptions options;
    options.Variant = variant;
    LoadCircuitNotationLines(
        lines, "t.txt",
        [&](const TCircuitNotationNode& node, int32_t) { out.Nodes.push_back(node); }, options);
    out.Errors = LoadErrorsSnapshot();
    return out;
}

std::vector<int32_t> Ids(const TLoaded& loaded) {
    std::vector<int32_t> ids;
    for (const TCircuitNotationNode& n : loaded.Nodes) ids.push_back(n.Id);
    return ids;
}

// Gives a link as from>to when directed or from-to when not, for comparing against expected lists.
// The index is taken as is, and callers count from 1.
std::string LinkText(int32_t i) {
    const TCircuitLink& l = CircuitLinks[static_cast<size_t>(i)];
    return std::to_string(l.FromId) + (l.Directed ? ">" : "-") + std::to_string(l.ToId);
}

TEST_F(CircuitRunsTest, TheSecondSectionIsDerivedFromTheFirst) {
    const TLoaded loaded = Load(kSample, 1);
    ASSERT_EQ(loaded.Errors, std::vector<std::string>{});
    // Recorded nodes come first in line order, then the second section's own run, then the derived
    // twins. With variant 1, 8240 and 819212 are included.
    EXPECT_EQ(Ids(loaded),
              (std::vector<int32_t>{7201,   7202,  15011, 2111,   150101, 3177,   1718112, 151591,
                                    72134,  24501, 312,   63101,  631112, 31291,  1752234, 8240,
                                    819212, 313,   63201, 15012,  2112,   150102, 1718212, 151592,
                                    72234,  24502, 63102, 631212, 31292,  1752134}));
    // Marks of the first section.
    EXPECT_EQ(N(15011).Prev, 15011);
    EXPECT_EQ(N(15011).Sw, 15011);
    EXPECT_EQ(N(15011).Closed, 0);
    EXPECT_EQ(N(15011).ClosedInPosition[3], 1);
    EXPECT_EQ(N(2111).R, 1);
    EXPECT_EQ(N(2111).Closed, 1);
    EXPECT_EQ(N(72134).DependZ, 7201);
    EXPECT_EQ(N(72134).ClickGain, 10);
    EXPECT_EQ(N(72134).Closed, 0);
    EXPECT_EQ(N(8240).R, 10);
    EXPECT_EQ(N(819212).ClosedInPosition[3] + N(819212).ClosedInPosition[4], 2);
    // The twins: digits turned in their places, parents, coils and controls with them.
    EXPECT_EQ(N(15012).Prev, 15012);
    EXPECT_EQ(N(15012).Sw, 15012);
    EXPECT_EQ(N(2112).Prev, 15012);
    // 3177 is listed under twin none, so the derived node keeps it as parent while its control
    // turns from 17181 to 17182.
    EXPECT_EQ(N(1718212).Prev, 3177); // a trainline has no twin
    EXPECT_EQ(N(1718212).Sw, 17182);
    EXPECT_EQ(N(1718212).ClosedInPosition[3], 1);
    EXPECT_EQ(N(72234).DependZ, 7202);
    EXPECT_EQ(N(72234).ClickGain, 10);
    // The twin swap of 312 and 313 gives 63102 parent 313 instead of a derived 312.
    EXPECT_EQ(N(63102).Prev, 313); // the exchanged trainlines
    EXPECT_EQ(N(1752134).Prev, 31292);

    // A ret mark adds a directed link to 999, and => 7201 adds a directed link from 3177. A <>
    // mark adds an undirected link, and its twin copy turns both ends: 631212-151592.
    const std::vector<std::string> links = {
        "3177>7201", "24501>999", "63101>999", "631112-151591", "1752234>999", "819212>999",
        "63201>999", "24502>999", "63102>999", "631212-151592", "1752134>999"};
    ASSERT_EQ(CircuitLinkCount, static_cast<int32_t>(links.size()));
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) EXPECT_EQ(LinkText(i), links[i - 1]);

    ASSERT_EQ(CircuitGroupCount, 3);
    EXPECT_EQ(CircuitGroups[2].First, 15); // at the mark: the node before the range too
    EXPECT_EQ(CircuitGroups[2].Last, 17);
    EXPECT_EQ(CircuitGroups[3].First, 30);
    EXPECT_EQ(CircuitGroups[3].Last, 32);

    // What the sheets are told: pages, pages too, no segments, and whose twin.
    std::map<int32_t, TCircuitNotationNode> byId;
    for (const TCircuitNotationNode& n : loaded.Nodes) byId[n.Id] = n;
    EXPECT_EQ(byId[2111].Sheets, std::vector<int>{3});
    // 3177 is written under page 3 and carries a p4 mark, so it appears on both sheets.
    EXPECT_EQ(byId[3177].Sheets, (std::vector<int>{3, 4}));
    EXPECT_TRUE(byId[1752234].NoDraw);
    EXPECT_TRUE(byId[1752234].Sheets.empty());
    // The twin page 3 4 statement moves derived nodes from sheet 3 to sheet 4.
    EXPECT_EQ(byId[2112].Sheets, std::vector<int>{4});
    EXPECT_EQ(byId[2112].TwinOf, 2111);
    EXPECT_TRUE(byId[1752134].NoDraw);
    EXPECT_EQ(byId[2111].TwinOf, 0);
}

TEST_F(CircuitRunsTest, TheVariantStretchIsLeftOutForOtherVariants) {
    const TLoaded loaded = Load(kSample, 0);
    ASSERT_EQ(loaded.Errors, std::vector<std::string>{});
    // Leaving out variant 1 removes 8240 and 819212, so 30 nodes drop to 28. The link 819212>999
    // goes too, leaving 10 links. Group 3 shifts down by the same two nodes.
    EXPECT_EQ(loaded.Nodes.size(), 28u);
    EXPECT_EQ(FindCircuitNode(8240), 0);
    EXPECT_EQ(FindCircuitNode(819212), 0);
    EXPECT_EQ(CircuitLinkCount, 10);
    EXPECT_EQ(CircuitGroups[3].First, 28);
    EXPECT_EQ(CircuitGroups[3].Last, 30);
}

// The fuzz target starts from this sample; it must load as it stands.
TEST_F(CircuitRunsTest, TheFuzzSeedLoads) {
    // The environment variable, when set, overrides the built-in source directory used to find the
    // seed file.
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(dir != nullptr ? dir : CIRCUIT_SOURCE_DIR) +
                                  "/fuzz/seeds/circuit_runs.txt",
                              lines));
    const TLoaded loaded = Load(lines, 1);
    EXPECT_EQ(loaded.Errors, std::vector<std::string>{});
    // 30 is the same node count that the sample above gives under variant 1.
    EXPECT_EQ(loaded.Nodes.size(), 30u);
}

TEST_F(CircuitRunsTest, ReportsMalformedRunsAndTwinsWithTheirLines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string first;
    };
    const Case cases[] = {
        {"no head",
         {"runs:", "- 1 > 2"},
         "t.txt:2: bad run \"1 > 2\", expected P: a > b or own: a > b"},
        {"bad mark", {"runs:", "- 100: 1 (loud)"}, "t.txt:2: bad mark \"loud\": unknown mark"},
        {"control without positions",
         {"runs:", "- 100: 1 (control 5:)"},
         "t.txt:2: bad mark \"control 5:\": expected control C: p,q"},
        {"position out of range",
         {"runs:", "- 100: 1 (control 5: 14)"},
         "t.txt:2: position=14 вне -2..13"},
        {"control out of range",
         {"runs:", "- 100: 1 (control 0: 1)"},
         "t.txt:2: control=0 вне 1..9000001"},
        {"load out of range", {"runs:", "- 100: 1 (load 5612)"}, "t.txt:2: load=5612 вне 0..255"},
        {"load past 32 bits",
         {"runs:", "- 100: 1 (load 2147483648)"},
         "t.txt:2: load=2147483648 вне 0..255"},
        {"link to nothing written",
         {"runs:", "- 100: 1 (=> )"},
         "t.txt:2: bad mark \"=>\": expected => N"},
        {"bad page", {"runs:", "page x"}, "t.txt:2: page=x не целое число"},
        {"page mark past the sheets", {"runs:", "- 100: 1 (p256)"}, "t.txt:2: page=256 вне 1..255"},
        {"twin never ended",
         {"twin begin", "runs:", "- 100: 1"},
         "t.txt:1: twin begin without twin end"},
        {"twin built while recording",
         {"twin begin", "twin build"},
         "t.txt:2: bad twin statement \"build\""},
        {"no section digit",
         {"twin begin", "runs:", "- 100: 2090", "twin end", "twin build"},
         "t.txt:3: node 2090: no section digit 1 in place 1"},
        {"group without twin",
         {"runs:", "- 100: 11", "twin begin", "group 1 begin", "- 11: 21", "group 1 end",
          "twin end", "twin build"},
         "t.txt:4: twin: group 1 has no twin group"},
        {"variant never ended",
         {"variant 1 begin", "runs:", "- 100: 1"},
         "t.txt:1: variant stretch without its end"},
        {"twin place past the id's digits", {"twin place 9 11"}, "t.txt:1: place=9 вне 1..7"},
        {"twin digit to itself", {"twin digit 1 1"}, "t.txt:1: bad twin statement \"digit 1 1\""},
        {"twin pair off the ids", {"twin pair 11 0"}, "t.txt:1: node=0 вне 1..9000001"},
    };
    // Each case starts from a reset circuit and a cleared error list, with only the supply and
    // return nodes added back. Only the first reported error is compared, because later errors may
    // follow from it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCircuit();
        ResetLoadErrors();
        AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
        const TLoaded loaded = Load(c.lines, 1);
        ASSERT_FALSE(loaded.Errors.empty());
        EXPECT_EQ(loaded.Errors[0], c.first);
    }
}

} // namespace
