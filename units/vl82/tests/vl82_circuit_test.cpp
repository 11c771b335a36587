// The VL82 circuit table loaded through the production loader, after the two nodes the
// init makes, for both equipment variants: its counts block by block, and section 2's
// power and control circuits as the twins of section 1's by the section digit.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "equipment/vehicle_registries.h"
#include "units/vl82/tests/vl82_circuit_fixture.h"

namespace {

using namespace vl82_test;

// Links in the index range [first, end) by kind.
struct LinkKinds {
    // Counts links into ReturnNode, and sorts the other links by their Directed flag.
    int Return = 0, Directed = 0, Undirected = 0;
};
// Walks CircuitLinks over [first, end) and puts each link into exactly one of the three counts,
// checking on the way that every link into ReturnNode is directed.
LinkKinds KindsOf(int32_t first, int32_t end) {
    LinkKinds k;
    for (int32_t i = first; i < end; ++i) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
        if (link.ToId == ReturnNode) {
            EXPECT_EQ(link.Directed, 1) << link.FromId; // passed undirected, stored directed
            ++k.Return;
        } else {
            (link.Directed ? k.Directed : k.Undirected) += 1;
        }
    }
    return k;
}

// Sums the node's ClosedInPosition bytes over all kClosedInPositionCount positions. When the bytes
// are 0 or 1, the sum is the number of positions in which the contact closes.
int PositionsClosed(const TCircuitNode& n) {
    int count = 0;
    for (int e = 0; e < kClosedInPositionCount; ++e) count += n.ClosedInPosition[e];
    return count;
}

// What the description states of the table, with and without the EPT variant.
struct Stated {
    // Variant picks what Load builds. The other fields are the figures the tests compare with,
    // most of them taken over section 1's control block.
    int Variant;
    int32_t Nodes, FirstNodes, FirstLinks, FirstToReturn, FirstUndirected, FirstControls;
    int32_t FirstLoadOne, FirstOpen, FirstNoSegments, PositionsClosed, Group3First, Group3Last;
};
class Vl82CountsTest : public Vl82CircuitTest, public ::testing::WithParamInterface<Stated> {
protected:
    // Calls CircuitTest::SetUp rather than Vl82CircuitTest::SetUp. The latter's Load(1) would
    // build the table once before this Load builds it again for the parameter's variant.
    void SetUp() override {
        CircuitTest::SetUp();
        Load(GetParam().Variant);
    }
};

// 106 position stores (103 without the variant) write ones into 104 (101) position
// bytes: the two others store 0 into position 1 of 1718134 and of its twin 1718234.
INSTANTIATE_TEST_SUITE_P(
    Variants, Vl82CountsTest,
    ::testing::Values(Stated{1, 1226, 604, 160, 92, 40, 62, 120, 148, 19, 104, 1183, 1187},
                      Stated{0, 1217, 595, 158, 91, 39, 60, 119, 146, 10, 101, 1174, 1178}),
    [](const auto& param) {
        // Names the two instances Ept (variant 1) and Freight (variant 0).
        return param.param.Variant ? std::string("Ept") : std::string("Freight");
    });

TEST_P(Vl82CountsTest, NodesAndLinksBlockByBlock) {
    const Stated& s = GetParam();
    ASSERT_EQ(CircuitNodeCount, s.Nodes);
    // BlocksOf puts End one past the last node. Variant 1 gives 281 + 604 + 342 = 1227 = 1226 + 1,
    // and variant 0 gives 281 + 595 + 342 = 1218 = 1217 + 1.
    ASSERT_EQ(blocks_.End, CircuitNodeCount + 1);
    // The builder adds 100 again as its third node, which the id then finds.
    EXPECT_EQ(At(1).Id, SupplyNode);
    EXPECT_EQ(At(3).Id, SupplyNode);
    EXPECT_EQ(At(3).Prev, SupplyNode);
    EXPECT_EQ(FindCircuitNode(SupplyNode), 3);
    EXPECT_EQ(FindCircuitNode(ReturnNode), 2);
    // Ids are checked for duplicates from index 3 on, leaving out index 1, which repeats
    // SupplyNode.
    std::set<int32_t> ids;
    for (int32_t i = 3; i <= CircuitNodeCount; ++i)
        EXPECT_TRUE(ids.insert(At(i).Id).second) << At(i).Id;

    // Power block: current collection (7), section 1 (136), section 2 (135).
    EXPECT_EQ(At(blocks_.Power).Id, 100);
    // The block boundaries by index: section 1's power rows run from 10 to 145 and section 2's
    // from 146 to 280, since 146 − 10 = 136 and 281 − 146 = 135.
    EXPECT_EQ(At(10).Id, 51);
    EXPECT_EQ(At(146).Id, 52);
    EXPECT_EQ(At(280).Id, 72212);
    EXPECT_EQ(At(blocks_.FirstControl).Id, 15011);
    EXPECT_EQ(At(blocks_.SecondControl).Id, 15012);
    EXPECT_EQ(blocks_.SecondControl - blocks_.FirstControl, s.FirstNodes);

    // Maps a node index to the first link added at or after that node. linksAt_ holds the link
    // count when the node was read, so one more is the next link's index; past the last node, the
    // result is one past the last link.
    const auto linkIndex = [&](int32_t node) {
        return node <= CircuitNodeCount ? linksAt_[static_cast<size_t>(node)] + 1
                                        : CircuitLinkCount + 1;
    };
    // No link exists before the first power node, so the power block's links start at 1.
    ASSERT_EQ(linkIndex(blocks_.Power), 1);
    const LinkKinds power = KindsOf(1, linkIndex(blocks_.FirstControl));
    EXPECT_EQ(power.Return + power.Directed + power.Undirected, 55);
    EXPECT_EQ(power.Return, 18);
    // The 55 power links split as 28 from section 1's rows and 27 from section 2's, so nodes 3 to
    // 9 add no link.
    EXPECT_EQ(LinksFrom(10, 146), 28);
    EXPECT_EQ(LinksFrom(146, blocks_.FirstControl), 27);

    const LinkKinds first =
        KindsOf(linkIndex(blocks_.FirstControl), linkIndex(blocks_.SecondControl));
    EXPECT_EQ(first.Return + first.Directed + first.Undirected, s.FirstLinks);
    EXPECT_EQ(first.Return, s.FirstToReturn);
    EXPECT_EQ(first.Directed, 28);
    EXPECT_EQ(first.Undirected, s.FirstUndirected);

    // Section 2's control block: 62 to 999, 28 undirected and 19 directed links inside
    // it, 3 undirected links to trainlines of section 1's block and 1 directed from one.
    const int32_t secondLinks = linkIndex(blocks_.SecondControl);
    const LinkKinds second = KindsOf(secondLinks, CircuitLinkCount + 1);
    EXPECT_EQ(second.Return, 62);
    EXPECT_EQ(second.Undirected, 31);
    EXPECT_EQ(second.Directed, 20);
    // FindCircuitNode gives 0 for an absent id, as the variant check below relies on, so an
    // unknown end counts as outside the block.
    const auto inSecond = [&](int32_t id) {
        const int32_t index = FindCircuitNode(id);
        return index >= blocks_.SecondControl;
    };
    // Records each link leaving section 2's block as from, then > for directed or - for
    // undirected, then to. Links into ReturnNode are left out.
    std::vector<std::string> across;
    for (int32_t i = secondLinks; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& l = CircuitLinks[static_cast<size_t>(i)];
        if (l.ToId != ReturnNode && !(inSecond(l.FromId) && inSecond(l.ToId)))
            across.push_back(std::to_string(l.FromId) + (l.Directed ? ">" : "-") +
                             std::to_string(l.ToId));
    }
    EXPECT_EQ(across, (std::vector<std::string>{"66212-3110", "3119>15512", "2171211-3113",
                                                "2172234-3112"}));

    // The nine variant ids are found exactly when the variant is 1, matching the 1226 − 1217 = 9
    // nodes between the two node counts.
    for (int32_t id : kVariantIds) EXPECT_EQ(FindCircuitNode(id) != 0, s.Variant == 1) << id;
    EXPECT_EQ(RelayTimings.size(), 0u); // no coil of the unit has a release delay
}

TEST_P(Vl82CountsTest, NodesByKindBlockByBlock) {
    const Stated& s = GetParam();
    const int32_t b1 = blocks_.FirstControl, b2 = blocks_.SecondControl, end = blocks_.End;
    // Node kinds by field: a nonzero Sw binds a contact to a control, a nonzero DependZ counts as
    // coil-on, and a nonzero DependO counts as coil-off.
    const auto control = [](const TCircuitNode& n) { return n.Sw != 0; };
    const auto coilOn = [](const TCircuitNode& n) { return n.DependZ != 0; };
    const auto coilOff = [](const TCircuitNode& n) { return n.DependO != 0; };

    // Power block: loads, clicks and controls by id.
    std::set<int32_t> loads, clicks, controls;
    // Starts at 3 to skip the init's two nodes. In the power block, no node has a DependO, loads
    // are at most 1, and click gains are 0 or 10.
    for (int32_t i = 3; i < b1; ++i) {
        if (At(i).R != 0) loads.insert(At(i).Id);
        if (At(i).ClickGain != 0) clicks.insert(At(i).Id);
        if (At(i).Sw != 0) controls.insert(At(i).Id);
        EXPECT_EQ(At(i).DependO, 0) << At(i).Id;
        EXPECT_LE(At(i).R, 1) << At(i).Id;
        EXPECT_TRUE(At(i).ClickGain == 0 || At(i).ClickGain == 10) << At(i).Id;
    }
    EXPECT_EQ(loads, (std::set<int32_t>{18311, 18321, 10401, 18331, 18341, 301,   841,   11901,
                                        12001, 5501,  5601,  18312, 18322, 10402, 18332, 18342,
                                        302,   842,   11902, 12002, 5502,  5602}));
    EXPECT_EQ(clicks, (std::set<int32_t>{82112, 1312113, 1312312, 1312612, 82212, 1312123, 1312322,
                                         1312622}));
    EXPECT_EQ(controls, (std::set<int32_t>{21, 22, 1512, 461, 46113, 462, 46213}));
    EXPECT_EQ(Count(3, b1, coilOn), 84); // 42 coil-driven contacts a section

    // Section 1's control block.
    EXPECT_EQ(Count(b1, b2, control), s.FirstControls);
    EXPECT_EQ(Count(b1, b2, coilOn), 42);
    EXPECT_EQ(Count(b1, b2, coilOff), 30);
    EXPECT_EQ(Count(b1, b2, [](const TCircuitNode& n) { return n.R == 1; }), s.FirstLoadOne);
    // Section 1's control block has one load above 1 for variant 1 and none for variant 0.
    EXPECT_EQ(Count(b1, b2, [](const TCircuitNode& n) { return n.R > 1; }), s.Variant);
    EXPECT_EQ(Count(b1, b2, [](const TCircuitNode& n) { return n.Closed == 0; }), s.FirstOpen);
    // Click gains are gathered over both control blocks, from b1 to End. Ids 83212 and 205212 are
    // in section 2's lists.
    std::map<int32_t, int> gains;
    for (int32_t i = b1; i < end; ++i)
        if (At(i).ClickGain != 0) gains[At(i).Id] = At(i).ClickGain;
    EXPECT_EQ(gains,
              (std::map<int32_t, int>{
                  {83112, 10}, {205112, 1}, {267112, 1}, {272112, 1}, {83212, 10}, {205212, 1}}));

    // Section 2's control block.
    EXPECT_EQ(end - b2, 342);
    EXPECT_EQ(Count(b2, end, control), 17);
    EXPECT_EQ(Count(b2, end, [](const TCircuitNode& n) { return n.R == 1; }), 86);
    EXPECT_EQ(Count(b2, end, [](const TCircuitNode& n) { return n.R > 1; }), 0);

    // Control-bound contacts: 86 (84) nodes, each closed in at least one position.
    int bound = 0, positions = 0;
    // A node with Sw 0 must close in no position. A bound node must close in at least one
    // position, start open and hang on no coil.
    for (int32_t i = 3; i < end; ++i) {
        positions += PositionsClosed(At(i));
        if (At(i).Sw == 0) {
            EXPECT_EQ(PositionsClosed(At(i)), 0) << At(i).Id;
            continue;
        }
        ++bound;
        EXPECT_GT(PositionsClosed(At(i)), 0) << At(i).Id;
        EXPECT_EQ(At(i).Closed, 0) << At(i).Id;
        EXPECT_EQ(At(i).DependZ + At(i).DependO, 0) << At(i).Id;
    }
    EXPECT_EQ(bound, s.Variant ? 86 : 84);
    EXPECT_EQ(positions, s.PositionsClosed);
}

TEST_P(Vl82CountsTest, CircuitGroups) {
    const Stated& s = GetParam();
    // Group 1 runs from the return node at index 2 to the last power node at 280. Groups 2 and 3
    // hold five nodes each, and for variant 1 group 3 sits 1183 − 1174 = 9 indices later, as many
    // as the variant's extra nodes.
    ASSERT_EQ(CircuitGroupCount, 3);
    struct Group {
        int32_t First, Last, FirstId, LastId;
    };
    const Group groups[] = {{2, 280, ReturnNode, 72212},
                            {730, 734, 1312311, 1312101},
                            {s.Group3First, s.Group3Last, 1312321, 1312102}};
    for (int g = 0; g < 3; ++g) {
        const TCircuitGroup& group = CircuitGroups[static_cast<size_t>(g + 1)];
        EXPECT_EQ(group.First, groups[g].First) << "group " << g + 1;
        EXPECT_EQ(group.Last, groups[g].Last) << "group " << g + 1;
        EXPECT_EQ(At(group.First).Id, groups[g].FirstId) << "group " << g + 1;
        EXPECT_EQ(At(group.Last).Id, groups[g].LastId) << "group " << g + 1;
    }
    // The second node of groups 2 and 3 is 15171 and 15172 respectively.
    EXPECT_EQ(At(731).Id, 15171);
    EXPECT_EQ(At(s.Group3First + 1).Id, 15172);
}

// Which pages draw a node: the power sheets 1 and 2 (10401 and 10402 on the control
// pages too), section 1's control circuit on page 3 with its 48 trainlines on page 4
// as well, section 2's on page 4.
TEST_P(Vl82CountsTest, PagesOfTheNodes) {
    const Stated& s = GetParam();
    // Reads the sheet numbers of the node at that index from read_, the notation as the loader saw
    // it, rather than from CircuitNodes.
    const auto pages = [&](int32_t index) {
        const TCircuitNotationNode& node = read_[static_cast<size_t>(index)];
        return std::set<int>(node.Sheets.begin(), node.Sheets.end());
    };
    for (int32_t i = 3; i < blocks_.FirstControl; ++i) {
        const int32_t id = At(i).Id;
        // Ids 12, 22 and 32 lie before index 146 but are expected on page 2 along with section 2's
        // rows.
        const bool second = i >= 146 || id == 12 || id == 22 || id == 32;
        std::set<int> expected{second ? 2 : 1};
        if (id == 10401) expected.insert(3);
        if (id == 10402) expected.insert(4);
        EXPECT_EQ(pages(i), expected) << id;
    }
    std::set<int32_t> trainlines;
    int noSegments = 0;
    // In section 1's control block, a node is on no page, on pages 3 and 4 (a trainline), or on
    // page 3 alone; any other set of pages fails.
    for (int32_t i = blocks_.FirstControl; i < blocks_.SecondControl; ++i) {
        const std::set<int> p = pages(i);
        if (p.empty())
            ++noSegments;
        else if (p == std::set<int>{3, 4})
            trainlines.insert(At(i).Id);
        else
            EXPECT_EQ(p, std::set<int>{3}) << At(i).Id;
    }
    EXPECT_EQ(noSegments, s.FirstNoSegments);
    // The ten single ids, the sixteen more added below and the 22 ids from 3139 to 3160 make up
    // the 48 trainlines.
    std::set<int32_t> expected{311, 312, 313, 319, 3163, 3175, 3176, 3177, 3190, 3191};
    for (int32_t t : {3110, 3111, 3112, 3113, 3114, 3119, 3120, 3121, 3122, 3123, 3182, 3183, 3184,
                      3185, 3186, 3187})
        expected.insert(t);
    for (int32_t t = 3139; t <= 3160; ++t) expected.insert(t);
    EXPECT_EQ(trainlines, expected);
    EXPECT_EQ(trainlines.size(), 48u);
    for (int32_t i = blocks_.SecondControl; i < blocks_.End; ++i)
        EXPECT_EQ(pages(i), std::set<int>{4}) << At(i).Id;
}

// Section 2's ids by the place of their section digit, counted from the right, where it
// is not the last; the crossed ids carry 1 where their twins carry 2.
const std::map<int, std::vector<int32_t>> kSecondByPlace = {
    {2,
     {125020, 126020, 128020, 1312121, 1312122, 1312221, 1312321, 1312421, 1741721, 1741722,
      1741723, 1741921, 1741922, 1741923, 1741924, 1741925, 1741926, 1817121, 1817221}},
    {3, {4212,    4234,    4256,    5234,    5256,    5278,    20212,   29212,   29234,   30212,
         30234,   43212,   43256,   43278,   44212,   44234,   44256,   44278,   46212,   46234,
         46256,   46278,   65212,   66212,   67212,   69212,   70212,   73212,   82234,   83212,
         83234,   84212,   84234,   88212,   113212,  119212,  120212,  122212,  129212,  133212,
         153212,  205212,  207212,  207234,  207256,  207278,  208212,  208234,  224278,  227212,
         227234,  227256,  227278,  227291,  264212,  265212,  268212,  268234,  269212,  481212,
         482212,  482234,  482256,  631211,  631212,  632211,  632212,  1210212, 1219212, 1220212,
         1221212, 1222212, 1714212, 1714234, 1714256, 1718212, 1718234, 1718256, 1718278, 1718291,
         1720212, 1751212, 1752212, 1831212, 1831234, 1831256, 1832212, 1832234, 1832256, 1833212,
         1833234, 1833256, 1834212, 1834234, 1834256, 2171211, 2171212, 2171213, 2171215, 2171217,
         2171256, 2171278, 2171291, 2172234, 2172256, 2172278, 2172291}},
    {4, {462910, 1202119}},
    {5, {4621112}}};
const std::map<int32_t, int32_t> kCrossed = {
    {31302, 31301}, {15822, 15821}, {1752234, 1752134}, {1751234, 1751134}};

// Returns 10 to the power of place − 1: place 1 gives 1, and place 3 gives 100.
int32_t Power10(int place) {
    int32_t p = 1;
    for (int k = 1; k < place; ++k) p *= 10;
    return p;
}

// Section 1's id -> its twin's in the control blocks, by the lists above; any other id
// carries the digit in its last place.
int32_t ControlTwinId(int32_t id) {
    // Built once, on the first call. Each listed section-2 id minus 10^(place − 1) gives its
    // section-1 id; for example, 4212 at place 3 comes from 4112. The four crossed pairs are added
    // as well. Any unlisted id gets + 1, so 6501 maps to 6502.
    static const std::map<int32_t, int32_t> listed = [] {
        std::map<int32_t, int32_t> m(kCrossed.begin(), kCrossed.end());
        for (const auto& [place, ids] : kSecondByPlace)
            for (int32_t twin : ids) m[twin - Power10(place)] = twin;
        return m;
    }();
    const auto found = listed.find(id);
    return found != listed.end() ? found->second : id + 1;
}

// Section 2's control block is section 1's, node for node in the same order, without
// the nodes the unit has once, with every id turned by the section digit: parents,
// coils, controls, positions, loads and links follow, what hung from 312 hangs from 313
// and back, and 224278 is a plain closed contact.
TEST_P(Vl82CountsTest, SecondControlBlockIsTheFirstsTwinRowByRow) {
    const Stated& s = GetParam();
    const int32_t b1 = blocks_.FirstControl, b2 = blocks_.SecondControl, end = blocks_.End;
    std::map<int32_t, int32_t> twin; // section 1's id -> twin, for the nodes that have one
    // Only computed ids found at index b2 or later count as twins. An id found nowhere, or found
    // inside section 1's block, leaves its node without a twin.
    for (int32_t i = b1; i < b2; ++i) {
        const int32_t t = ControlTwinId(At(i).Id);
        const int32_t index = FindCircuitNode(t);
        if (index >= b2) twin[At(i).Id] = t;
    }
    // There are 342 twins, one for each node of section 2's block; 604 − 342 = 262 and 595 − 342 =
    // 253.
    EXPECT_EQ(static_cast<int32_t>(twin.size()), 342);
    EXPECT_EQ(s.FirstNodes - 342, s.Variant ? 262 : 253); // the nodes without a twin
    // Second-section elements that only section 1's block builds.
    for (int32_t id : {24502, 235212, 235234, 4278, 81256, 70234, 82256, 119234, 120234, 1751102,
                       1751202, 1752102, 1752202}) {
        const int32_t index = FindCircuitNode(id);
        EXPECT_TRUE(index >= b1 && index < b2) << id;
    }
    std::set<int32_t> listed;
    for (const auto& [place, ids] : kSecondByPlace) listed.insert(ids.begin(), ids.end());
    for (const auto& [first, second] : kCrossed) listed.insert(second);
    int lastPlace = 0;
    // Counts section-2 nodes whose ids are in neither list and so follow the + 1 rule. The lists
    // hold 19 + 107 + 2 + 1 + 4 = 133 ids, so the 209 asserted below leaves 342 − 209 = 133,
    // meaning every listed id is among section 2's nodes.
    for (int32_t i = b2; i < end; ++i) lastPlace += listed.count(At(i).Id) == 0;
    // Turns an id into its section-2 counterpart. A twinned id becomes its twin, 312 and 313 swap,
    // and anything else, such as a trainline, is left as it is.
    const auto reference = [&](int32_t id) {
        if (const auto t = twin.find(id); t != twin.end()) return t->second;
        return id == 312 ? 313 : id == 313 ? 312 : id;
    };
    const std::map<int32_t, int32_t> controls = {{15011, 15012}, {17181, 17182},  {461, 462},
                                                 {22712, 22722}, {22714, 22724},  {22716, 22726},
                                                 {22718, 22728}, {227110, 227210}};
    // next advances only on twinned nodes, so section 2's block must hold exactly the twins, in
    // section 1's order.
    int32_t next = b2;
    for (int32_t i = b1; i < b2; ++i) {
        const TCircuitNode& a = At(i);
        if (twin.count(a.Id) == 0) continue;
        ASSERT_LT(next, end);
        const TCircuitNode& b = At(next++);
        ASSERT_EQ(b.Id, twin[a.Id]) << "twin of " << a.Id;
        // A head stays a head; otherwise, the parent is turned by reference.
        EXPECT_EQ(b.Prev, a.Prev == a.Id ? b.Id : reference(a.Prev)) << b.Id;
        EXPECT_EQ(b.R, a.R) << b.Id;
        EXPECT_EQ(b.ClickGain, a.ClickGain) << b.Id;
        // A zero coil stays zero. A coil id that reference leaves unchanged is expected to gain +
        // 1 in the twin; otherwise, the referenced id is expected.
        for (int32_t TCircuitNode::*coil : {&TCircuitNode::DependZ, &TCircuitNode::DependO})
            EXPECT_EQ(b.*coil, a.*coil == 0                    ? 0
                               : reference(a.*coil) == a.*coil ? a.*coil + 1
                                                               : reference(a.*coil))
                << b.Id;
        // The twin of 224178, 224278, drops control 2248 and becomes a plain closed contact with
        // no positions, so the control and position checks skip it.
        if (a.Id == 224178) {
            EXPECT_EQ(a.Sw, 2248);
            EXPECT_EQ(b.Sw, 0);
            EXPECT_EQ(b.Closed, 1);
            EXPECT_EQ(PositionsClosed(b), 0);
            continue;
        }
        // Only these eight control ids change in the twin; every other Sw value is expected
        // unchanged.
        const auto control = controls.find(a.Sw);
        EXPECT_EQ(b.Sw, control != controls.end() ? control->second : a.Sw) << b.Id;
        EXPECT_EQ(b.Closed, a.Closed) << b.Id;
        for (int e = 0; e < kClosedInPositionCount; ++e)
            EXPECT_EQ(b.ClosedInPosition[e], a.ClosedInPosition[e]) << b.Id;
    }
    EXPECT_EQ(next, end);
    EXPECT_EQ(lastPlace, 209);

    // Links: those with a twinned end, in order, the ends turned.
    std::vector<std::string> expected, built;
    const auto text = [](int32_t from, int32_t to, int directed) {
        return std::to_string(from) + (directed ? ">" : "-") + std::to_string(to);
    };
    // The first link added at or after node b1, and likewise for b2, using the same + 1 rule as
    // linkIndex.
    const int32_t firstLink = linksAt_[static_cast<size_t>(b1)] + 1;
    const int32_t secondLink = linksAt_[static_cast<size_t>(b2)] + 1;
    for (int32_t k = firstLink; k < secondLink; ++k) {
        const TCircuitLink& l = CircuitLinks[static_cast<size_t>(k)];
        // A link with at least one twinned end is expected again in section 2, with its ends
        // turned and in the same order. Links whose ends are all untwinned are not rebuilt.
        if (twin.count(l.FromId) || twin.count(l.ToId))
            expected.push_back(text(reference(l.FromId), reference(l.ToId), l.Directed));
    }
    for (int32_t k = secondLink; k <= CircuitLinkCount; ++k) {
        const TCircuitLink& l = CircuitLinks[static_cast<size_t>(k)];
        built.push_back(text(l.FromId, l.ToId, l.Directed));
    }
    EXPECT_EQ(built, expected);
    // Those untwinned-only links number 47 for variant 1 and 45 for variant 0.
    EXPECT_EQ(secondLink - firstLink - static_cast<int32_t>(expected.size()), s.Variant ? 47 : 45);
}

// The coils of section 2's control block and the contacts that follow them.
TEST_F(Vl82CircuitTest, SecondControlBlockContactsByCoil) {
    struct Coil {
        int32_t Id;
        std::vector<int32_t> On, Off;
    };
    const Coil coils[] = {
        {6502, {65212}, {}},
        {6602, {66212}, {}},
        {6702, {67212}, {}},
        {6902, {69212}, {}},
        {7002, {70212}, {7922}},
        {7202, {}, {70102}},
        {7302, {73212}, {}},
        {8202, {82234}, {}},
        {8302, {83212, 83234}, {}},
        {8402, {84212, 84234}, {}},
        {11902, {119212}, {}},
        {12002, {120212}, {}},
        {12902, {}, {129212}},
        {18312, {1831234, 1831256}, {1831212}},
        {18322, {1832234, 1832256}, {1832212}},
        {18332, {1833234}, {1833212, 1833256}},
        {18342, {1834234, 1834256}, {1834212}},
        {20502, {}, {205212}},
        {20702, {207212, 207234, 207278}, {207256}},
        {20802, {208212, 208234}, {}},
        {26402, {264212}, {}},
        {26502, {265212}, {}},
        {26802, {268234}, {268212}},
        {48022, {482212, 482234, 482256}, {}},
        {121002, {}, {1210212}},
        {121902, {}, {1219212}},
        {122002, {}, {1220212}},
        {122102, {}, {1221212}},
        {122202, {}, {1222212}},
        {1312102, {1312121, 1312122, 1312221}, {}},
        {1312302, {1312321}, {}},
    };
    // Maps each contact to its coil and to whether it hangs on DependZ (true) or DependO (false).
    // One map comes from the table above and one from the loaded block, and the two must agree
    // entry for entry.
    std::map<int32_t, std::pair<int32_t, bool>> expected, built; // contact -> coil, on
    for (const Coil& c : coils) {
        for (int32_t id : c.On) expected[id] = {c.Id, true};
        for (int32_t id : c.Off) expected[id] = {c.Id, false};
    }
    for (int32_t i = blocks_.SecondControl; i < blocks_.End; ++i) {
        const TCircuitNode& n = At(i);
        // In section 2's block, no contact depends on both coils, and every coil-driven contact
        // starts open.
        EXPECT_FALSE(n.DependZ != 0 && n.DependO != 0) << n.Id;
        if (n.DependZ != 0) built[n.Id] = {n.DependZ, true};
        if (n.DependO != 0) built[n.Id] = {n.DependO, false};
        if (n.DependZ != 0 || n.DependO != 0) {
            EXPECT_EQ(n.Closed, 0) << n.Id;
        }
    }
    EXPECT_EQ(built, expected);
    // Across the blocks: 23502 drives section 1's 235212 and 235234, 8202 its 82256.
    EXPECT_EQ(N(235212).DependZ, 23502);
    EXPECT_EQ(N(235234).DependZ, 23502);
    EXPECT_EQ(N(82256).DependO, 8202);
    // 23502 itself lies in section 2's block, while the contacts it drives are section 1's.
    EXPECT_GE(FindCircuitNode(23502), blocks_.SecondControl);
}

// Section 2's power circuit is section 1's row by row: every id one section digit from
// 1 to 2, parents, coils, controls and link ends with it, 7212 and 7213 on the roof bus
// 32, the crossed rows hanging from section 1's nodes, 1512 without a twin.
TEST_F(Vl82CircuitTest, SecondPowerCircuitIsTheFirstsTwinRowByRow) {
    // Section 1's power rows are indices 10 to 145, and section 2's start at 146.
    constexpr int32_t kFirst = 10, kSecond = 146, kRows = 136;
    // True when b exceeds a by a power of ten p and a's digit at p is 1, so the difference turns
    // exactly a 1 into a 2. For example, 51 and 52 pass with p = 1, while 7212 and 7213 fail
    // because the last digit of 7212 is 2.
    const auto turned = [](int32_t a, int32_t b) {
        for (int32_t p = 1; p <= a; p *= 10)
            if (b - a == p && a / p % 10 == 1) return true;
        return false;
    };
    std::map<int32_t, int32_t> twin, back;
    int32_t k = kSecond;
    for (int32_t i = kFirst; i < kFirst + kRows; ++i) {
        // 1512 is skipped without advancing k, so 136 rows give 135 twins and k ends at 281.
        if (At(i).Id == 1512) continue;
        EXPECT_TRUE(turned(At(i).Id, At(k).Id)) << At(i).Id << " / " << At(k).Id;
        twin[At(i).Id] = At(k).Id;
        back[At(k).Id] = At(i).Id;
        ++k;
    }
    ASSERT_EQ(k, blocks_.FirstControl);
    // 31 is paired with 32 only for reference; the row checks below skip it.
    twin[31] = 32;
    // Looks up both ways, so a section-1 row hanging from a section-2 node expects its twin to
    // hang from the section-1 counterpart: 46113 hangs from 30182, and its twin 46213 hangs from
    // 30181.
    const auto reference = [&](int32_t id) {
        if (twin.count(id)) return twin[id];
        if (back.count(id)) return back[id];
        return id;
    };
    for (const auto& [a, b] : twin) {
        if (a == 31) continue;
        const TCircuitNode& x = N(a);
        const TCircuitNode& y = N(b);
        EXPECT_EQ(y.Prev, x.Prev == a ? b : reference(x.Prev)) << b;
        EXPECT_EQ(y.R, x.R) << b;
        EXPECT_EQ(y.Closed, x.Closed) << b;
        EXPECT_EQ(y.ClickGain, x.ClickGain) << b;
        // Coils are checked by the digit rule rather than by exact id.
        EXPECT_TRUE(x.DependZ == 0 ? y.DependZ == 0 : turned(x.DependZ, y.DependZ)) << b;
        EXPECT_EQ(y.Sw, x.Sw == 461 ? 462 : x.Sw) << b;
        for (int e = 0; e < kClosedInPositionCount; ++e)
            EXPECT_EQ(y.ClosedInPosition[e], x.ClosedInPosition[e]) << b;
    }
    EXPECT_EQ(N(7212).Prev, 32);
    EXPECT_EQ(N(7213).Prev, 32);
    EXPECT_EQ(N(46113).Prev, 30182);
    EXPECT_EQ(N(46213).Prev, 30181);
    EXPECT_EQ(N(3561).Prev, 3582);
    EXPECT_EQ(N(3562).Prev, 3581);
    // Links: 28 of section 1 (1512-32 among them), their 27 twins in the same order.
    std::vector<std::string> expected, built;
    const auto text = [](int32_t from, int32_t to, int directed) {
        return std::to_string(from) + (directed ? ">" : "-") + std::to_string(to);
    };
    // Section 1's 28 power links, minus the one from 1512, turned into the expected 27.
    for (int32_t l = linksAt_[kFirst] + 1; l <= linksAt_[kSecond]; ++l) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(l)];
        if (link.FromId != 1512)
            expected.push_back(text(reference(link.FromId), reference(link.ToId), link.Directed));
    }
    for (int32_t l = linksAt_[kSecond] + 1;
         l <= linksAt_[static_cast<size_t>(blocks_.FirstControl)]; ++l) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(l)];
        built.push_back(text(link.FromId, link.ToId, link.Directed));
    }
    EXPECT_EQ(built, expected);
    EXPECT_EQ(built.size(), 27u);
    // 51521's link to 10401 follows 18321's link to 999.
    EXPECT_EQ(built[1], "18312>999");
    EXPECT_EQ(built[2], "18322>999");
    EXPECT_EQ(built[3], "51522>10402");
}

// Contacts that nothing closes, heads fed only through links, and the one contact of
// section 2 that is a plain closed one.
TEST_F(Vl82CircuitTest, OpenContactsAndHeads) {
    // Eight contacts that stay open: Closed is 0, and the sum of DependZ, DependO and Sw shows
    // they have no coil and no control.
    for (int32_t id : {43178, 44178, 1720112, 2172112, 2172134, 2172156, 2172178, 2172191}) {
        EXPECT_EQ(N(id).Closed, 0) << id;
        EXPECT_EQ(N(id).DependZ + N(id).DependO + N(id).Sw, 0) << id;
    }
    std::vector<int32_t> heads;
    // A head is a node whose Prev is its own id; 21 are expected, in index order.
    for (int32_t i = 3; i <= CircuitNodeCount; ++i)
        if (At(i).Prev == At(i).Id) heads.push_back(At(i).Id);
    EXPECT_EQ(heads, (std::vector<int32_t>{100,   10401, 10402,  15011,  15711,  151271, 151281,
                                           15511, 15531, 15541,  152381, 152391, 152411, 152401,
                                           15012, 15712, 151272, 151282, 15512,  15532,  15542}));
    EXPECT_EQ(N(224278).Closed, 1);
    EXPECT_EQ(N(224278).Sw, 0);
}

// Section 2's control block hangs 38 nodes on its battery node, 288 on 45 trainlines of
// section 1's block (73 of them directly) and 16 in six trees fed through links.
TEST_F(Vl82CircuitTest, SecondControlBlockHangsOnTheTrainlines) {
    const int32_t b2 = blocks_.SecondControl;
    std::map<int32_t, int> roots; // where a node's parents leave the block, or its head
    std::map<int32_t, std::vector<int32_t>> direct;
    // For each node, climbs the Prev chain while the parent stays inside section 2's block. The
    // count goes to the first parent outside the block, or to the node where the climb ends if
    // that node is a head.
    for (int32_t i = b2; i < blocks_.End; ++i) {
        int32_t id = At(i).Id;
        // direct keeps, for each outside parent and in index order, the nodes hanging straight
        // from it.
        if (FindCircuitNode(At(i).Prev) < b2) direct[At(i).Prev].push_back(At(i).Id);
        while (N(id).Prev != id && FindCircuitNode(N(id).Prev) >= b2) id = N(id).Prev;
        ++roots[N(id).Prev == id ? id : N(id).Prev];
    }
    EXPECT_EQ(roots[15012], 38);
    // Six heads fed through links hold 4 + 3 + 3 + 2 + 2 + 2 = 16 nodes; with 38 and 288, that
    // accounts for all 342 nodes of the block.
    const std::map<int32_t, int> heads = {{15712, 4}, {151272, 3}, {151282, 3},
                                          {15512, 2}, {15532, 2},  {15542, 2}};
    int underTrainlines = 0, trainlines = 0;
    for (const auto& [root, count] : roots) {
        if (root == 15012) continue;
        if (heads.count(root)) {
            EXPECT_EQ(count, heads.at(root)) << root;
        } else {
            EXPECT_LT(FindCircuitNode(root), b2) << root;
            underTrainlines += count;
            ++trainlines;
        }
    }
    EXPECT_EQ(underTrainlines, 288);
    EXPECT_EQ(trainlines, 45);

    std::map<int32_t, std::vector<int32_t>> stated = {
        {311, {2171213}},
        {312, {63202, 2172291, 2171217, 632212}},
        {313, {63102, 2172278, 2171215, 631212}},
        {319, {217102, 2171212, 1714234}},
        {3110, {6502, 2171291}},
        {3111, {66212}},
        {3112, {6702}},
        {3113, {6902}},
        {3114, {71002}},
        {3120, {2171278, 2172234}},
        {3121, {1741921, 1741922, 1312421, 29212, 1741721, 1741924}},
        {3122, {1741722, 1741923, 1220212}},
        {3123, {1741723}},
        {3147, {26602, 12902}},
        {3175, {1718256}},
        {3176, {1718278}},
        {3177, {268212, 1831212, 1718212, 1718234, 46234, 70212}},
        {3182, {208212, 82234, 208234, 84234}},
        {3183, {20802}},
        {3184, {227212}},
        {3185, {227234}},
        {3186, {227256, 227291}},
        {3190, {631211, 632211}},
        {3191, {24302}}};
    const int32_t oneEach[] = {12102,  12202,  12302,  12402,  125020, 126020, 12702,
                               128020, 121002, 121102, 121202, 121302, 121402, 121502,
                               121602, 121702, 121802, 121902, 122002, 122102, 122202};
    int32_t line = 3139;
    for (int32_t coil : oneEach) {
        if (line == 3147) ++line;
        stated[line++] = {coil};
    }
    // Counts nodes hanging straight from a parent outside the block, excluding the battery node
    // and the heads.
    size_t count = 0;
    for (const auto& [parent, ids] : direct)
        if (parent != 15012 && !heads.count(parent)) count += ids.size();
    EXPECT_EQ(count, 73u);
    // direct[parent] is in index order, so each stated list must also follow the order of section
    // 2's block.
    for (const auto& [parent, ids] : stated) EXPECT_EQ(direct[parent], ids) << parent;
}

// What section 2's block loads, and its breakers.
TEST_F(Vl82CircuitTest, SecondControlBlockLoads) {
    // Collects every node of section 2's block that has a nonzero R.
    std::set<int32_t> loads;
    for (int32_t i = blocks_.SecondControl; i < blocks_.End; ++i)
        if (At(i).R != 0) loads.insert(At(i).Id);
    EXPECT_EQ(
        loads,
        (std::set<int32_t>{
            2112,    2122,    2132,    2142,    2152,    2172,   4102,   4202,   6502,   6602,
            6702,    6902,    7002,    7102,    7202,    7302,   7402,   8102,   8112,   8202,
            8302,    8402,    12102,   12202,   12302,   12402,  12502,  12602,  12702,  12802,
            12902,   13302,   13402,   20502,   20702,   20802,  21112,  21122,  21132,  21272,
            21282,   21292,   21302,   21312,   21322,   23502,  24102,  24202,  24302,  26002,
            26202,   26302,   26402,   26502,   26602,   26802,  29302,  48012,  48022,  63102,
            63202,   71002,   121002,  121102,  121202,  121302, 121402, 121502, 121602, 121702,
            121802,  121902,  122002,  122102,  122202,  125020, 126020, 128020, 171402, 217102,
            1312102, 1312302, 1312602, 1412202, 1741702, 1741902}));
}

} // namespace
