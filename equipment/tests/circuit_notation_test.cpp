// The compact circuit notation: entries, malformed input, and the ChS4KVR table.
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "base/files.h"
#include "equipment/circuit_notation.h"
#include "equipment/tests/circuit_fixture.h"

namespace {

using CircuitNotationTest = CircuitTest;

// When the open mark is absent, Closed is 1. The ctl mark sets Sw and its bracketed list gives the
// positions.
TEST(CircuitNotationEntry, ParsesEveryAttribute) {
    TCircuitNotationNode n;
    std::string error;
    ASSERT_TRUE(ParseCircuitNodeEntry("3402112<415 open ctl34021(-2,0,2,5,6,7,8,9)", n, error))
        << error;
    EXPECT_EQ(n.Id, 3402112);
    EXPECT_EQ(n.Prev, 415);
    EXPECT_EQ(n.Closed, 0);
    EXPECT_EQ(n.Sw, 34021);
    EXPECT_EQ(n.Positions, (std::vector<int>{-2, 0, 2, 5, 6, 7, 8, 9}));

    // off sets DependO, g the click gain and L the load; nodraw and both are drawing marks only.
    ASSERT_TRUE(ParseCircuitNodeEntry("26312<835 open off2630 g1 L20 nodraw both", n, error));
    EXPECT_EQ(n.DependO, 2630);
    EXPECT_EQ(n.ClickGain, 1);
    EXPECT_EQ(n.R, 20);
    EXPECT_TRUE(n.NoDraw);
    EXPECT_TRUE(n.BothSheets);

    // Leading blanks are skipped and a negative parent is kept. on sets DependZ, an empty ctl list
    // gives no positions, and drawn lists sheets.
    ASSERT_TRUE(ParseCircuitNodeEntry("  7010<-700  on8 ctl5() drawn(4,7)", n, error));
    EXPECT_EQ(n.Prev, -700);
    EXPECT_EQ(n.DependZ, 8);
    EXPECT_EQ(n.Sw, 5);
    EXPECT_TRUE(n.Positions.empty());
    EXPECT_EQ(n.Sheets, (std::vector<int>{4, 7}));
    EXPECT_EQ(n.Closed, 1);
}

// The cases cover a missing parent, id 0, ids over 9000001, text after a number, attributes with
// no value, load 256, a negative gain, coil 0, positions outside -2..13, an unclosed or empty list
// item and a parent too large for 32 bits.
TEST(CircuitNotationEntry, RefusesMalformedEntries) {
    const char* bad[] = {"3112",          "<100",           "3112<",          "0<100",
                         "9000002<1",     "12<1x",          "12<1 L",         "12<1 L256",
                         "12<1 g-1",      "12<1 on",        "12<1 on0",       "12<1 offx",
                         "12<1 ctl31",    "12<1 ctl31(14)", "12<1 ctl31(-3)", "12<1 ctl(1)",
                         "12<1 ctl31(1,", "12<1 shut",      "12<1 drawn(4",   "12<1 ctl31(1,,2)",
                         "12<99999999999"};
    // A fresh node and error for each entry, so text left over from an earlier case cannot satisfy
    // the check.
    for (const char* entry : bad) {
        TCircuitNotationNode n;
        std::string error;
        EXPECT_FALSE(ParseCircuitNodeEntry(entry, n, error)) << entry;
        EXPECT_FALSE(error.empty()) << entry;
    }
}

// The row form: id, parent, then words. click gives the gain, load gives R, and ctl K at takes a
// list whose commas may or may not be followed by blanks.
TEST(CircuitNotationEntry, RowsAndChains) {
    TCircuitNotationNode n;
    std::string error;
    ASSERT_TRUE(ParseCircuitNodeRow("125134 1811 open on 12501 click 10", n, error)) << error;
    EXPECT_EQ(n.Id, 125134);
    EXPECT_EQ(n.Prev, 1811);
    EXPECT_EQ(n.Closed, 0);
    EXPECT_EQ(n.DependZ, 12501);
    EXPECT_EQ(n.ClickGain, 10);
    ASSERT_TRUE(ParseCircuitNodeRow("121412 1211 ctl 1214 at 1, 2,3 load 1", n, error)) << error;
    EXPECT_EQ(n.Closed, 1); // a row starts closed unless marked open
    EXPECT_EQ(n.Positions, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(n.R, 1);

    struct Expected {
        int32_t id, prev;
        uint8_t closed;
        int32_t z, o, sw;
        uint8_t r, gain;
    };
    struct Case {
        const char* chain;
        std::vector<Expected> nodes;
    };
    // In chains, "P:" or "- P:" gives the first node parent P and each later node the one before,
    // while "=a" makes a its own parent. A node marked ctl, on or off comes out open unless closed
    // is added (3112, 26212 and 2711, against 20112); a bare node, or one marked load or breaker,
    // comes out closed.
    const Case cases[] = {
        {"- 100: 1 > 3112(ctl 31 at 1)",
         {{1, 100, 1, 0, 0, 0, 0, 0}, {3112, 1, 0, 0, 0, 31, 0, 0}}},
        {"=200 > 20112(ctl 201 at 1; closed)",
         {{200, 200, 1, 0, 0, 0, 0, 0}, {20112, 200, 1, 0, 0, 201, 0, 0}}},
        {"- -15: 1517 > 81(load 1)", {{1517, -15, 1, 0, 0, 0, 0, 0}, {81, 1517, 1, 0, 0, 0, 1, 0}}},
        {"214: 26212(on 2620; click 2) > 237(open) > 2711(off 2710) > 1962101(breaker)",
         {{26212, 214, 0, 2620, 0, 0, 0, 2},
          {237, 26212, 0, 0, 0, 0, 0, 0},
          {2711, 237, 0, 0, 2710, 0, 0, 0},
          {1962101, 2711, 1, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<TCircuitNotationNode> nodes;
        ASSERT_TRUE(ParseCircuitNodeChain(c.chain, nodes, error)) << c.chain << ": " << error;
        ASSERT_EQ(nodes.size(), c.nodes.size()) << c.chain;
        for (size_t k = 0; k < nodes.size(); ++k) {
            const Expected& e = c.nodes[k];
            const TCircuitNotationNode& got = nodes[k];
            EXPECT_EQ(got.Id, e.id) << c.chain;
            EXPECT_EQ(got.Prev, e.prev) << c.chain << " node " << e.id;
            EXPECT_EQ(got.Closed, e.closed) << c.chain << " node " << e.id;
            EXPECT_EQ(got.DependZ, e.z) << c.chain << " node " << e.id;
            EXPECT_EQ(got.DependO, e.o) << c.chain << " node " << e.id;
            EXPECT_EQ(got.Sw, e.sw) << c.chain << " node " << e.id;
            EXPECT_EQ(got.R, e.r) << c.chain << " node " << e.id;
            EXPECT_EQ(got.ClickGain, e.gain) << c.chain << " node " << e.id;
        }
    }
    // Chains take the drawing marks too.
    std::vector<TCircuitNotationNode> drawn;
    // Chain marks take drawn without brackets, as in the row form.
    ASSERT_TRUE(ParseCircuitNodeChain("823: 15010(load 1; nodraw) > 822(drawn 2,3) > 3126(both)",
                                      drawn, error))
        << error;
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(drawn[0].NoDraw);
    EXPECT_EQ(drawn[0].R, 1);
    EXPECT_EQ(drawn[1].Sheets, (std::vector<int>{2, 3}));
    EXPECT_TRUE(drawn[2].BothSheets);
    // Bad cases: no "P:" head, a parent that is not a number, a trailing ">", on with no coil, an
    // unclosed bracket, ctl with an empty list, load 300, a lone "=", an unknown mark, ">>", and
    // drawn with no pages or with page 0.
    const char* badChains[] = {"1 > 2",      "x: 1",           "5: 1 > ",        "5: 1(on)",
                               "5: 1(on 2",  "5: 1(ctl 3 at)", "5: 1(load 300)", "=",
                               "5: 1(shut)", "5: 1 >> 2",      "5: 1(drawn)",    "5: 1(drawn 0)"};
    for (const char* chain : badChains) {
        std::vector<TCircuitNotationNode> nodes;
        EXPECT_FALSE(ParseCircuitNodeChain(chain, nodes, error)) << chain;
    }
    // A row needs a numeric parent. click 999 and position 20 are out of range, ctl needs "at",
    // drawn takes a list without brackets and with no trailing comma, and nodraw takes no number.
    const char* badRows[] = {"12",
                             "12 x",
                             "12 1 on",
                             "12 1 click 999",
                             "12 1 ctl 5 at 20",
                             "12 1 ctl 5 1",
                             "12 1 loud",
                             "12 1 drawn",
                             "12 1 drawn 0",
                             "12 1 drawn 3,",
                             "12 1 drawn(3,4)",
                             "12 1 nodraw 5"};
    for (const char* row : badRows) EXPECT_FALSE(ParseCircuitNodeRow(row, n, error)) << row;
}

// Header lines switch the list type. Row 11 may name coil 25 before 25 exists. In the links list,
// "-" gives an undirected link (21-22) and ">" a directed one (24>25); 23->999 ends on the return
// node.
TEST_F(CircuitNotationTest, RowChainAndLinkListsLoadInOrder) {
    ASSERT_TRUE(LoadCircuitNotationLines({"rows:", "11 100 open on 25", "21 11",
                                          "chains:", "- 21: 22 > 23(on 11)", "=24 > 25",
                                          "links:", "23->999 21-22, 24>25."},
                                         "t.txt"));
    // The two fixed nodes from SetUp come first, then the nodes in the order their lines appear.
    const std::vector<int32_t> order = {100, 999, 11, 21, 22, 23, 24, 25};
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(CircuitNodes[k + 1].Id, order[k]);
    EXPECT_EQ(N(23).Prev, 22);
    EXPECT_EQ(N(23).Closed, 0);
    EXPECT_EQ(N(24).Prev, 24);
    ASSERT_EQ(CircuitLinkCount, 3);
    EXPECT_EQ(CircuitLinks[1].ToId, 999);
    EXPECT_EQ(CircuitLinks[2].Directed, 0);
    EXPECT_EQ(CircuitLinks[3].Directed, 1);
    EXPECT_EQ(CircuitLinks[3].FromId, 24);
}

// Rows say which sheets draw them: their own marks, else the page line in force (until
// the next rows: list), else nothing (the sheet of their order).
TEST_F(CircuitNotationTest, RowsCarryDrawingMarksAndPages) {
    std::map<int32_t, TCircuitNotationNode> seen;
    // Node 5 takes page 3 from the page line and node 6 keeps its own drawn 4. Node 7 is nodraw,
    // node 8 takes page 4 from its list header, and the bare "rows:" before node 9 clears the
    // page.
    ASSERT_TRUE(LoadCircuitNotationLines(
        {"rows:", "1 100 open on 2 nodraw", "2 1 load 1 drawn 3, 4", "3 2 both", "4 3", "page 3",
         "5 4 click 5", "6 5 drawn 4", "7 6 nodraw", "rows: page 4", "8 7", "rows:", "9 8"},
        "t.txt", [&](const TCircuitNotationNode& node, int32_t) { seen[node.Id] = node; }))
        << (ErrorLineCount > 0 ? ErrorLines[1] : "");
    struct Expected {
        int32_t id;
        bool noDraw, both;
        std::vector<int> sheets;
    };
    const Expected expected[] = {
        {1, true, false, {}},  {2, false, false, {3, 4}}, {3, false, true, {}},
        {4, false, false, {}}, {5, false, false, {3}},    {6, false, false, {4}},
        {7, true, false, {}},  {8, false, false, {4}},    {9, false, false, {}}};
    for (const Expected& e : expected) {
        const TCircuitNotationNode& n = seen[e.id];
        EXPECT_EQ(n.NoDraw, e.noDraw) << e.id;
        EXPECT_EQ(n.BothSheets, e.both) << e.id;
        EXPECT_EQ(n.Sheets, e.sheets) << e.id;
    }
    // The drawing marks leave the node's data as it is.
    EXPECT_EQ(N(1).DependZ, 2);
    EXPECT_EQ(N(1).Closed, 0);
    EXPECT_EQ(N(2).R, 1);
    EXPECT_EQ(N(5).ClickGain, 5);
}

// A nodes list runs over several lines with ";" between entries and ends at ".". Each callback's
// index must point at the record just added. The timing line takes coil, delay and an optional
// hold node.
TEST_F(CircuitNotationTest, FeedsBuildersInListOrder) {
    const std::vector<std::string> lines = {
        "# a small circuit", "group begin", "nodes: 1<100; 2<1 L1; 3<1 open on2 g5;",
        "  4<1 ctl9(0,13).", "group end",   "links: 2-999; 3>4; 4-1.",
        "timing 2 7 hold 1", "timing 3 4",
    };
    std::vector<int32_t> seen;
    ASSERT_TRUE(LoadCircuitNotationLines(lines, "t.txt", [&](const auto& node, int32_t index) {
        seen.push_back(node.Id);
        EXPECT_EQ(CircuitNodes[static_cast<size_t>(index)].Id, node.Id);
    }));
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4}));
    // Two fixed nodes plus four loaded ones. In ctl9(0,13), position 0 is entry 2 and 13 is entry
    // 15. The group begins after index 2 and ends at index 6. Timings are keyed by coil id.
    EXPECT_EQ(CircuitNodeCount, 6);
    EXPECT_EQ(N(3).DependZ, 2);
    EXPECT_EQ(N(4).ClosedInPosition[2], 1);
    EXPECT_EQ(N(4).ClosedInPosition[15], 1);
    EXPECT_EQ(CircuitLinkCount, 3);
    EXPECT_EQ(CircuitLinks[1].Directed, 1); // to the return node
    EXPECT_EQ(CircuitLinks[2].Directed, 1);
    EXPECT_EQ(CircuitLinks[3].Directed, 0);
    EXPECT_EQ(CircuitGroupCount, 1);
    EXPECT_EQ(CircuitGroups[1].First, 2);
    EXPECT_EQ(CircuitGroups[1].Last, 6);
    EXPECT_EQ(RelayTimings[2].ReleaseDelay, 7);
    EXPECT_EQ(RelayTimings[2].HoldNode, 1);
    EXPECT_EQ(RelayTimings[3].ReleaseDelay, 4);
    EXPECT_EQ(ErrorLineCount, 0);
}

TEST_F(CircuitNotationTest, ReportsMalformedLinesWithSourceAndLine) {
    struct Case {
        std::vector<std::string> lines;
        const char* message;
    };
    const Case cases[] = {
        {{"1<100"}, "t.txt:1: entry outside a nodes:, rows:, chains:, runs: or links: list"},
        {{"nodes: 1<100;", "2<1 L1; 3<<1"}, "t.txt:2: parent=<1 не целое число"},
        {{"nodes: 1<100;", "2<1 L1; 3"}, "t.txt:2: bad node \"3\", expected Id<Parent"},
        {{"links: 1-2; 3=4"}, "t.txt:1: bad link \"3=4\""},
        {{"links: 1--2"}, "t.txt:1: link=-2 вне 1..9000001"},
        {{"rows:", "12 1 loud"}, "t.txt:2: bad mark \"loud\": unknown mark"},
        {{"chains:", "", "5: 1(on)"}, "t.txt:3: bad mark \"on\": expected on and a coil id"},
        {{"rows:", "11 100", "12 11 drawn 0"}, "t.txt:3: page=0 вне 1..255"},
        {{"rows:", "12 100 drawn"}, "t.txt:2: bad mark \"drawn\": expected drawn p,q"},
        // A number off its column is named with the column, its value and what is allowed.
        {{"rows:", "12 1 load 5612"}, "t.txt:2: load=5612 вне 0..255"},
        {{"rows:", "12 1 load 2147483648"}, "t.txt:2: load=2147483648 вне 0..255"},
        {{"rows:", "12 1 load 12x"}, "t.txt:2: load=12x лишнее после числа"},
        {{"rows:", "12 1 click x"}, "t.txt:2: click=x не целое число"},
        {{"rows:", "12 1 ctl 0 at 1"}, "t.txt:2: control=0 вне 1..9000001"},
        {{"chains:", "5: 1(ctl 7 at 1, 99; open)"}, "t.txt:2: position=99 вне -2..13"},
        {{"chains:", "5: 1(on 9000002)"}, "t.txt:2: coil=9000002 вне 1..9000001"},
        {{"rows:", "12 1 ctl 7 1"}, "t.txt:2: bad mark \"ctl 7 1\": expected ctl K at p,q"},
        {{"rows:", "page x"}, "t.txt:2: page=x не целое число"},
        {{"rows: page 0"}, "t.txt:1: page=0 вне 1..255"},
        {{"chains:", "5: 1(drawn 0)"}, "t.txt:2: page=0 вне 1..255"},
        // Sheet 0 is no sheet in any notation.
        {{"nodes: 12<100 drawn(0,8)."}, "t.txt:1: page=0 вне 1..255"},
        {{"rows:", "12 100 drawn 0,8"}, "t.txt:2: page=0 вне 1..255"},
        {{"chains:", "5: 1(drawn 0,8)"}, "t.txt:2: page=0 вне 1..255"},
        {{"chains:", "1 > 2"}, "t.txt:2: bad chain \"1 > 2\", expected P: a > b or =a > b"},
        {{"timing 5"}, "t.txt:1: bad timing, expected: timing coil delay [hold node]"},
        {{"timing 5 300"}, "t.txt:1: delay=300 вне 0..255"},
        {{"", "timing 5 3 keep 4"}, "t.txt:2: bad timing, expected: timing coil delay [hold node]"},
        {{"group end"}, "t.txt:1: group end without group begin"},
        {{"group 1 begin next next"},
         "t.txt:1: bad group mark, expected: group [N...] begin "
         "[next] | group [N...] end"},
        {{"group 14 begin"}, "t.txt:1: group=14 вне 1..13"},
        {{"quirk absent x"}, "t.txt:1: node=x не целое число"},
        {{"quirk missing 5"}, "t.txt:1: bad quirk, expected: quirk absent|repeat ID..."},
        {{"nodes: 5<1 ctl3(20)"}, "t.txt:1: position=20 вне -2..13"},
        {{"nodes: 5<1 L300"}, "t.txt:1: load=300 вне 0..255"},
        {{"nodes: 5<1 loud"}, "t.txt:1: bad attribute \"loud\""},
    };
    for (const Case& c : cases) {
        // Errors are cleared per case, so ErrorLines[1], counted from 1, is this case's first
        // error.
        ResetLoadErrors();
        EXPECT_FALSE(LoadCircuitNotationLines(c.lines, "t.txt"));
        ASSERT_GE(ErrorLineCount, 1) << c.message;
        EXPECT_EQ(ErrorLines[1], c.message);
    }
}

// Tabs separate words and may indent a line, but a tab before a number is no blank, as
// in every other file: the number is refused, named with its column.
TEST_F(CircuitNotationTest, ATabBeforeANumberIsNoBlank) {
    // Tabs may indent a line or separate the words of a row ("\t6\t5\tload\t4" loads cleanly).
    EXPECT_TRUE(LoadCircuitNotationLines({"\tnodes: 5<100 L3.", "\t", "rows:", "\t6\t5\tload\t4"},
                                         "t.txt"));
    EXPECT_EQ(ErrorLineCount, 0) << ErrorLines[std::min(ErrorLineCount, 1)];
    // In chains and runs, a tab right before a node number makes that number fail to parse, and
    // the error names the node column.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"chains:", "100: 5 >\t6"}, "t.txt:2: node="},
        {{"chains:", "100:\t5 > 6"}, "t.txt:2: node="},
        {{"runs:", "100: 5 >\t6"}, "t.txt:2: node="},
    };
    for (const auto& [lines, opening] : cases) {
        SCOPED_TRACE(lines.back());
        // TearDown and SetUp give each case a fresh circuit, fresh hooks and an empty error list.
        TearDown();
        SetUp();
        EXPECT_FALSE(LoadCircuitNotationLines(lines, "t.txt"));
        EXPECT_GE(ErrorLineCount, 1);
        // Skipped when no error exists, so ErrorLines[1] is never read empty.
        if (ErrorLineCount < 1) continue;
        EXPECT_TRUE(ErrorLines[1].starts_with(opening)) << ErrorLines[1];
        EXPECT_NE(ErrorLines[1].find("не целое число"), std::string::npos) << ErrorLines[1];
    }
}

// What only the whole table shows: each fault is reported with its file and line, and
// the data's own quirks load once they are declared.
TEST_F(CircuitNotationTest, ReportsFaultsOfTheWholeTable) {
    // These errors come from checks over the loaded table, not from any single entry.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> errors;
    };
    // Worth noting: a list cut at the end of the file is reported at its opening line, naming the
    // line one past the last. A circle of parents is traced node by node. The second 999 has no
    // first line because SetUp added it. A missing group number is reported without a line.
    // Declared quirks let 7 and 8 be named without being added and 999 be added again, and 3<3
    // needs no quirk.
    const Case cases[] = {
        {"empty", {}, {"t.txt: no circuit nodes (empty or cut file)"}},
        {"comments only", {"# nothing", ""}, {"t.txt: no circuit nodes (empty or cut file)"}},
        {"cut inside a list",
         {"nodes: 1<100;", "2<1;"},
         {"t.txt:1: list not ended with a full stop before line 3"}},
        {"a list left open",
         {"nodes: 1<100", "timing 1 2"},
         {"t.txt:1: list not ended with a full stop before line 2"}},
        {"unknown parent", {"nodes: 1<100; 2<7."}, {"t.txt:1: node 2: parent 7 is no node"}},
        {"unknown sensed node",
         {"nodes: 1<100;", "2<-7."},
         {"t.txt:2: node 2: parent -7 is no node"}},
        {"unknown coils",
         {"nodes: 1<100 open on5; 2<1 open off6."},
         {"t.txt:1: node 1: coil 5 is no node", "t.txt:1: node 2: coil 6 is no node"}},
        {"unknown link end",
         {"nodes: 1<100.", "links: 1-8; 9>1."},
         {"t.txt:2: link 1-8: 8 is no node", "t.txt:2: link 9-1: 9 is no node"}},
        {"unknown timing nodes",
         {"nodes: 1<100.", "timing 4 5 hold 9"},
         {"t.txt:2: timing: coil 4 is no node", "t.txt:2: timing: hold node 9 is no node"}},
        {"parent circle",
         {"nodes: 1<3; 2<1;", "3<2; 4<1."},
         {"t.txt:1: parents run in a circle: 1<3<2<1"}},
        {"repeated id",
         {"nodes: 1<100;", "1<100; 999<999."},
         {"t.txt:2: node 1 added twice (first at line 1)", "t.txt:2: node 999 added twice"}},
        {"group never ended",
         {"group begin", "nodes: 1<100."},
         {"t.txt:1: group begin without group end"}},
        {"group ended twice",
         {"group begin", "nodes: 1<100.", "group end", "group end"},
         {"t.txt:4: group end without group begin"}},
        {"groups nested",
         {"group begin", "nodes: 1<100.", "group begin", "group end"},
         {"t.txt:3: group begin inside the group begun at line 1"}},
        {"numbered group never ended",
         {"nodes: 1<100.", "group 1 begin"},
         {"t.txt:2: group 1 begin without its end"}},
        {"numbered group ended unbegun",
         {"nodes: 1<100.", "group 1 end"},
         {"t.txt:2: group 1 end without group 1 begin"}},
        {"numbered group twice",
         {"group 1 begin", "nodes: 1<100.", "group 1 end", "group 1 begin", "group 1 end"},
         {"t.txt:4: group 1 begun twice", "t.txt:5: group 1 end without group 1 begin"}},
        {"a group number left out",
         {"group 2 begin", "nodes: 1<100.", "group 2 end"},
         {"t.txt: group 1 is never written (groups run 1..2)"}},
        {"group forms mixed",
         {"group 1 begin", "nodes: 1<100.", "group 1 end", "group begin", "group end"},
         {"t.txt:4: numbered and unnumbered group marks mixed",
          "t.txt:5: numbered and unnumbered group marks mixed"}},
        {"declared quirks",
         {"quirk absent 7 8", "quirk repeat 999", "nodes: 999<999; 2<7 open on8; 3<3.",
          "links: 2-7."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed nodes are added again by hand instead of calling SetUp, so the hooks and mode
        // stay as they are between cases.
        ResetCircuit();
        ResetLoadErrors();
        AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
        // The load succeeds exactly when no error is expected, and the snapshot must list every
        // error in order.
        EXPECT_EQ(LoadCircuitNotationLines(c.lines, "t.txt"), c.errors.empty());
        EXPECT_EQ(LoadErrorsSnapshot(), c.errors);
    }
}

// Numbered groups may share a range and be written out of build order; "next" starts
// a range at the node after the mark.
TEST_F(CircuitNotationTest, NumberedGroupsShareARange) {
    // Nodes 1 and 2 take indices 3 and 4. Group 3 begins after index 4 (First 4) and ends after
    // 4<3 at index 6, with the end mark inside the list. "next" makes groups 1 and 2 start at
    // index 8, the node after the mark, instead of at the count. The empty group 4 begins and ends
    // at 9.
    ASSERT_TRUE(LoadCircuitNotationLines(
        {"nodes: 1<100; 2<1;", "group 3 begin", "3<2; 4<3; group 3 end; 5<4;",
         "group 1 2 begin next", "6<5; 7<6.", "group 1 2 end", "group 4 begin", "group 4 end"},
        "t.txt"));
    EXPECT_EQ(LoadErrorsSnapshot(), std::vector<std::string>{});
    ASSERT_EQ(CircuitGroupCount, 4);
    EXPECT_EQ(CircuitGroups[1].First, 8);
    EXPECT_EQ(CircuitGroups[1].Last, 9);
    EXPECT_EQ(CircuitGroups[2].First, 8);
    EXPECT_EQ(CircuitGroups[2].Last, 9);
    EXPECT_EQ(CircuitGroups[3].First, 4);
    EXPECT_EQ(CircuitGroups[3].Last, 6);
    EXPECT_EQ(CircuitGroups[4].First, 9);
    EXPECT_EQ(CircuitGroups[4].Last, 9);
}

// IsControl says which ids are cab controls. The absent quirk exempts control 5, so only 32 is
// reported. The stated counts are checked against what loaded: 3 nodes besides the fixed two, no
// group and one timing differ, while the one link matches. Per-node errors, with their line, come
// before the count errors, which have none.
TEST_F(CircuitNotationTest, ControlsAndStatedCountsWhenTheCallerGivesThem) {
    const std::vector<std::string> lines = {"quirk absent 5", "nodes: 1<100 open ctl31(1);",
                                            "2<1 open ctl5(0); 3<1 open ctl32(1).", "links: 1-999.",
                                            "timing 1 3"};
    TCircuitLoadOptions options;
    options.IsControl = [](int32_t id) { return id == 31; };
    options.Counts = {.Nodes = 4, .Links = 1, .Groups = 1, .Timings = 2};
    EXPECT_FALSE(LoadCircuitNotationLines(lines, "t.txt", {}, options));
    EXPECT_EQ(LoadErrorsSnapshot(), (std::vector<std::string>{
                                        "t.txt:3: node 3: control 32 is no cab control",
                                        "t.txt: 3 nodes where the unit has 4",
                                        "t.txt: 0 circuit groups where the unit has 1",
                                        "t.txt: 1 relay timings where the unit has 2",
                                    }));
}

TEST_F(CircuitNotationTest, AUnitTableWithAFaultEndsTheStart) {
    // LoadUnitCircuit throws with the first error and a note of how many more there are. Here two
    // errors exist, so the note says 1 more; a missing file throws as well.
    const std::string path = ::testing::TempDir() + "/cut_circuit.txt";
    ASSERT_TRUE(WriteTextLines(path, {"nodes: 1<100; 2<1;"}));
    try {
        LoadUnitCircuit(path, {}, {.Counts = {.Nodes = 5}});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + ":1: list not ended with a full stop before line 2 (and 1 more in "
                         "errors.log)");
    }
    EXPECT_EQ(ErrorLineCount, 2);
    EXPECT_THROW(LoadUnitCircuit(path + ".none", {}, {}), std::runtime_error);

    // A flood of one fault: the note says how many errors.log really lists.
    std::vector<std::string> flood = {"rows:"};
    // 200 rows with an unknown mark plus the no-nodes error make 201 errors: the first in the
    // message and 200 more. Errors of one kind are capped at kLoadErrorsPerKind (50, as the
    // message says), plus the one other error.
    for (int i = 0; i < 200; ++i) flood.push_back(std::to_string(10 + i) + " 100 loud");
    ASSERT_TRUE(WriteTextLines(path, flood));
    ResetLoadErrors();
    try {
        LoadUnitCircuit(path, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // 200 bad rows, 50 of them listed, and the table that is left without nodes.
        EXPECT_EQ(std::string(e.what()), path + ":2: bad mark \"loud\": unknown mark (and 200 "
                                                "more; errors.log lists 50 of them)");
    }
    EXPECT_EQ(ErrorLineCount, kLoadErrorsPerKind + 1);
}

TEST_F(CircuitNotationTest, GoodEntriesAroundABadOneStillLoad) {
    // The bad entry 2<1 Lx is skipped and takes no index, so 1 and 3 load at indices 3 and 4,
    // while the load still reports failure.
    EXPECT_FALSE(LoadCircuitNotationLines({"nodes: 1<100; 2<1 Lx; 3<1"}, "t.txt"));
    EXPECT_EQ(FindCircuitNode(1), 3);
    EXPECT_EQ(FindCircuitNode(2), 0);
    EXPECT_EQ(FindCircuitNode(3), 4);
}

TEST_F(CircuitNotationTest, MissingFileIsALoadError) {
    // A missing file leaves one error and only the two fixed nodes.
    EXPECT_FALSE(LoadCircuitNotation("no\\such\\circuit.txt"));
    EXPECT_EQ(ErrorLineCount, 1);
    EXPECT_EQ(CircuitNodeCount, 2);
}

std::string SourceDir() {
    // The environment variable, when set, takes the place of the build's source directory.
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return dir != nullptr ? dir : CIRCUIT_SOURCE_DIR;
}

// The ChS4KVR table against what its description states, and against the ChS4 counts
// that the same list gives after the ChS4's differences are taken out.
TEST_F(CircuitNotationTest, Chs4kvrTableHasTheStatedShape) {
    ASSERT_TRUE(LoadCircuitNotation(SourceDir() + "/units/chs4kvr/circuit.txt"));
    EXPECT_EQ(ErrorLineCount, 0);
    EXPECT_EQ(CircuitNodeCount, 692);
    EXPECT_EQ(CircuitLinkCount, 179);
    EXPECT_EQ(CircuitGroupCount, 1);
    EXPECT_EQ(CircuitGroups[1].First, 2);
    EXPECT_EQ(CircuitGroups[1].Last, 692);
    EXPECT_EQ(FindCircuitNode(100), 1);
    // The table adds 999 a second time at index 205, and that record takes over the map, while the
    // SetUp record at index 2 stays.
    EXPECT_EQ(FindCircuitNode(999), 205);
    EXPECT_EQ(CircuitNodes[2].Id, 999);
    EXPECT_EQ(RelayTimings.size(), 2u); // 3561 and 2630; 3710 is drawn by the unit
    EXPECT_EQ(RelayTimings[3561].ReleaseDelay, 5);
    EXPECT_EQ(RelayTimings[2630].ReleaseDelay, 30);

    std::set<int32_t> ids, coils, selfParents, missingParents;
    int repeats = 0, contacts = 0, controls = 0, loads = 0, loadsOfOne = 0, directed = 0;
    // Starting at index 3 skips SetUp's fixed nodes. Entry 12 is position 10, and entries 13 to 15
    // are positions 11 to 13.
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = CircuitNodes[static_cast<size_t>(i)];
        // insert reports false for an id already seen.
        repeats += !ids.insert(n.Id).second;
        if (n.Prev == n.Id) selfParents.insert(n.Id);
        // Only positive parents are looked up; negative ones are not checked here.
        if (n.Prev > 0 && FindCircuitNode(n.Prev) == 0) missingParents.insert(n.Id);
        if (n.DependZ > 0) coils.insert(n.DependZ);
        if (n.DependO > 0) coils.insert(n.DependO);
        contacts += n.DependZ > 0 || n.DependO > 0;
        controls += n.Sw > 0;
        loads += n.R > 0;
        loadsOfOne += n.R == 1;
        EXPECT_EQ(n.ClosedInPosition[12], 0) << n.Id; // position 10 is never set
        EXPECT_EQ(n.ClosedInPosition[13] + n.ClosedInPosition[14] + n.ClosedInPosition[15], 0);
    }
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(selfParents, (std::set<int32_t>{3102, 3109, 879, 809, 999, 8504, 8511, 340312}));
    EXPECT_EQ(missingParents, (std::set<int32_t>{442, 444}));
    for (int32_t coil : coils) EXPECT_NE(FindCircuitNode(coil), 0) << coil;
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        EXPECT_NE(FindCircuitNode(CircuitLinks[static_cast<size_t>(i)].FromId), 0);
        EXPECT_NE(FindCircuitNode(CircuitLinks[static_cast<size_t>(i)].ToId), 0);
        directed += CircuitLinks[static_cast<size_t>(i)].Directed;
    }
    EXPECT_EQ(coils.size(), 46u);
    EXPECT_EQ(contacts, 75);
    EXPECT_EQ(controls, 70);
    EXPECT_EQ(loads, 126);
    EXPECT_EQ(loadsOfOne, 122);
    EXPECT_EQ(directed, 110); // 93 to the return node and 17 passed as directed

    EXPECT_EQ(N(7010).Prev, -700);
    EXPECT_EQ(N(8).Prev, -15);
    EXPECT_EQ(N(145).Prev, -20);
    EXPECT_EQ(N(146).Prev, -22);
    EXPECT_EQ(N(26256).Sw, 5);
    EXPECT_EQ(N(26256).DependO, 2620);
    EXPECT_EQ(N(26256).Closed, 0);
    // Node 85000 is closed only at entry 2, position 0.
    for (int entry = 0; entry < kClosedInPositionCount; ++entry)
        EXPECT_EQ(N(85000).ClosedInPosition[entry], entry == 2 ? 1 : 0);

    // The ChS4 drops the second 999, the train heating, one chain, two dead nodes and
    // the links touching them; then 43 coils drive 72 contacts over 172 links, and
    // 26256 loses its control.
    const std::set<int32_t> dropped = {153, 700, 7010, 853,  7011,  701112, 7012, 701212, 61112,
                                       373, 525, 523,  8740, 85046, 84412,  8440, 442,    444};
    // Counts without the dropped nodes and without the table's second 999; the first 999 is at
    // index 2 and is never reached.
    std::set<int32_t> chs4Coils;
    int chs4Nodes = 0, chs4Contacts = 0, chs4Controls = 0, chs4Loads = 0, chs4Links = 0;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = CircuitNodes[static_cast<size_t>(i)];
        if (dropped.count(n.Id) || n.Id == 999) continue;
        ++chs4Nodes;
        if (n.DependZ > 0) chs4Coils.insert(n.DependZ);
        if (n.DependO > 0) chs4Coils.insert(n.DependO);
        chs4Contacts += n.DependZ > 0 || n.DependO > 0;
        // 26256 is not counted as a control.
        chs4Controls += n.Sw > 0 && n.Id != 26256;
        chs4Loads += n.R > 0;
    }
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& l = CircuitLinks[static_cast<size_t>(i)];
        // A link counts only when neither of its ends is dropped.
        chs4Links += !dropped.count(l.FromId) && !dropped.count(l.ToId);
    }
    EXPECT_EQ(chs4Nodes, 671);
    EXPECT_EQ(chs4Links, 172);
    EXPECT_EQ(chs4Coils.size(), 43u);
    EXPECT_EQ(chs4Contacts, 72);
    EXPECT_EQ(chs4Controls, 68);
    EXPECT_EQ(chs4Loads - 1, 120); // one R 1 socket load goes as well
}

} // namespace
