// The ChS4 circuit table: derived from the ChS4KVR's by the stated changes, and
// checked against every count and row the ChS4's own description gives.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "base/files.h"
#include "equipment/circuit_notation.h"
#include "equipment/tests/circuit_fixture.h"
#include "units/chs4/tests/chs4_unit_fixture.h"

namespace {

// The root comes from MAGISTRAL_SOURCE_DIR when it is set, otherwise from UNIT_SOURCE_DIR fixed at
// build time. It is joined to the relative path with a forward slash.
std::string Source(const std::string& relative) {
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : UNIT_SOURCE_DIR) + "/" + relative;
}

// The entries of a table's "nodes:" and "links:" lists, in file order.
struct TTableLists {
    // Other keeps, in file order, each non-empty line met outside both lists, after its comment is
    // cut and it is trimmed.
    std::vector<std::string> Nodes, Links, Other;
};

// Strips spaces, tabs and carriage returns from both ends, so a tab, then 3<1;, then a carriage
// return becomes 3<1;. A line holding only those characters becomes empty.
std::string Trim(std::string s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Works as a small state machine: list points at the list being filled, or is null between lists.
// A line starting with nodes: or links: opens that list, and entries keep going into it across
// lines until a line ends with a dot. For example, the lines nodes: 1<1; 2<1 and 3<2. give Nodes
// 1<1, 2<1 and 3<2, and the next line goes to Other again. Entries are split on semicolons, and
// empty ones are dropped.
TTableLists ReadLists(const std::string& path) {
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadTextLines(path, lines)) << path;
    TTableLists out;
    std::vector<std::string>* list = nullptr;
    for (std::string line : lines) {
        // The comment is cut before trimming, so a dot just before a # still ends the list.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        if (list == nullptr) {
            if (line.rfind("nodes:", 0) == 0) {
                list = &out.Nodes;
                // The six characters of the prefix are dropped, and the rest of the line is read
                // as entries.
                line = line.substr(6);
            } else if (line.rfind("links:", 0) == 0) {
                list = &out.Links;
                line = line.substr(6);
            } else {
                out.Other.push_back(line);
                continue;
            }
        }
        // Only a dot as the very last character closes the list; a dot inside an entry stays.
        const bool last = !line.empty() && line.back() == '.';
        if (last) line.pop_back();
        std::stringstream entries(line);
        std::string entry;
        while (std::getline(entries, entry, ';'))
            if (!Trim(entry).empty()) list->push_back(Trim(entry));
        if (last) list = nullptr;
    }
    return out;
}

// The id is the digits before the first <, -, > or space, so 26256<2620 ctl5() gives 26256.
// std::stoi throws on an entry that does not start with a number.
int32_t EntryId(const std::string& entry) {
    return std::stoi(entry.substr(0, entry.find_first_of("<-> ")));
}

// The search for the separator starts at index 1, and the second id starts after every - and >
// that follow it. For example, 8212->8504 splits at the - (index 4) and reads 8504 from index 6,
// while 3212-3 gives 3212 and 3.
std::pair<int32_t, int32_t> LinkEnds(const std::string& link) {
    const size_t split = link.find_first_of("->", 1);
    const size_t second = link.find_first_not_of("->", split);
    return {std::stoi(link.substr(0, split)), std::stoi(link.substr(second))};
}

// These are nodes of the KVR table that the ChS4 table lacks. Any link touching one of them is
// dropped too.
const std::set<int32_t> kDropped = {153,    700,   7010, 853, 7011, 701112, 7012,
                                    701212, 61112, 373,  525, 523,  8740,   85046,
                                    84412,  8440,  442,  444, 6000, 664,    8460};

// Rebuilds the expected ChS4 lists from the KVR file and compares them entry for entry, so the
// order of entries counts as well as their content.
TEST(Chs4CircuitTable, IsTheChs4kvrTableWithTheStatedChanges) {
    const TTableLists kvr = ReadLists(Source("units/chs4kvr/circuit.txt"));
    const TTableLists chs4 = ReadLists(Source("units/chs4/circuit.txt"));

    std::vector<std::string> nodes;
    for (std::string entry : kvr.Nodes) {
        const int32_t id = EntryId(entry);
        // Also skips every entry whose text is exactly 999<999 nodraw; other entries for 999 are
        // kept.
        if (kDropped.count(id) != 0 || entry == "999<999 nodraw") continue;
        // Seven is the length of ctl5() with its leading space, so only that control mark is
        // removed and the rest of the entry stays.
        if (id == 26256) entry.erase(entry.find(" ctl5()"), 7); // a plain contact of 2620
        if (id == 37112) entry += " g1";
        nodes.push_back(entry);
    }
    std::vector<std::string> links;
    for (const std::string& link : kvr.Links) {
        const auto [from, to] = LinkEnds(link);
        if (kDropped.count(from) == 0 && kDropped.count(to) == 0) links.push_back(link);
    }
    // Exactly seven links must disappear with the dropped nodes.
    EXPECT_EQ(kvr.Links.size() - links.size(), 7u);
    EXPECT_EQ(chs4.Nodes, nodes);
    EXPECT_EQ(chs4.Links, links);
    // Group marks and timings; the KVR's quirks (the dropped dead nodes' parents, the
    // control of 26256, the second 999) are gone with what they were about.
    std::vector<std::string> kvrOther;
    // Lines starting with quirk are left out of the KVR's other lines, and everything else must
    // match in order.
    for (const std::string& line : kvr.Other)
        if (line.rfind("quirk ", 0) != 0) kvrOther.push_back(line);
    EXPECT_EQ(chs4.Other, kvrOther);
}

// ids keeps the ids at indexes 1 and 2 before the ChS4 table is loaded through the notation
// loader. The callback keeps every parsed entry in table, and each logged load error becomes a
// test failure.
class Chs4CircuitTest : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        for (int32_t i = 1; i <= 2; ++i) ids.insert(CircuitNodes[static_cast<size_t>(i)].Id);
        ASSERT_TRUE(LoadCircuitNotation(
            Source("units/chs4/circuit.txt"),
            [&](const TCircuitNotationNode& node, int32_t) { table.push_back(node); }));
        for (const std::string& line : LoadErrorsSnapshot()) ADD_FAILURE() << line;
    }
    std::vector<TCircuitNotationNode> table;
    std::set<int32_t> ids;

    // FindCircuitNode gives 0 for an unknown id, and only a positive index is used, so an unknown
    // id maps to null here.
    const TCircuitNode* Find(int32_t id) const {
        const int32_t index = FindCircuitNode(id);
        return index > 0 ? &CircuitNodes[static_cast<size_t>(index)] : nullptr;
    }
};

// The parsed table has 668 entries while the circuit holds 670 nodes, two more than were parsed.
// The single group spans indexes 2 to 670.
TEST_F(Chs4CircuitTest, CountsGroupAndRoles) {
    EXPECT_EQ(table.size(), 668u);
    EXPECT_EQ(CircuitNodeCount, 670);
    EXPECT_EQ(CircuitLinkCount, 172);
    ASSERT_EQ(CircuitGroupCount, 1);
    EXPECT_EQ(CircuitGroups[1].First, 2);
    EXPECT_EQ(CircuitGroups[1].Last, 670);
    EXPECT_EQ(CircuitNodes[670].Id, 150);
    EXPECT_EQ(FindCircuitNode(999), 2); // the links to 999 lead to the start-up record

    // Each entry lands in the first class it fits, checked in this order: negative parent, a coil,
    // a controller, a load, its own parent, otherwise plain. The expected counts add up to the
    // whole table: 400 + 5 + 120 + 51 + 21 + 68 + 3 = 668.
    int plain = 0, roots = 0, loads = 0, loadsR1 = 0, relayNo = 0, relayNc = 0, control = 0,
        indicators = 0, openAtStart = 0;
    std::map<int, std::set<int32_t>> heavy;
    std::set<int32_t> coils;
    // When an entry names both coils, DependZ is the one counted.
    for (const TCircuitNotationNode& n : table)
        if (n.DependZ != 0 || n.DependO != 0) coils.insert(n.DependZ != 0 ? n.DependZ : n.DependO);
    for (const TCircuitNotationNode& n : table) {
        openAtStart += n.Closed == 0;
        if (n.Prev < 0) {
            ++indicators;
        } else if (n.DependZ != 0 || n.DependO != 0) {
            (n.DependZ != 0 ? relayNo : relayNc)++;
        } else if (n.Sw != 0) {
            ++control;
        } else if (n.R != 0) {
            ++loads;
            loadsR1 += n.R == 1;
            // Loads with an R other than 1 are grouped by R. Three have 10 and one has 20, which
            // together with the 116 of R 1 make the 120 loads.
            if (n.R != 1) heavy[n.R].insert(n.Id);
        } else if (n.Prev == n.Id) {
            ++roots;
        } else {
            ++plain;
        }
    }
    EXPECT_EQ(plain, 400);
    EXPECT_EQ(roots, 5);
    EXPECT_EQ(loads, 120);
    EXPECT_EQ(loadsR1, 116);
    EXPECT_EQ(heavy[10], (std::set<int32_t>{81901, 81902, 6130}));
    EXPECT_EQ(heavy[20], (std::set<int32_t>{8120}));
    EXPECT_EQ(relayNo, 51);
    EXPECT_EQ(relayNc, 21);
    EXPECT_EQ(control, 68);
    EXPECT_EQ(indicators, 3);
    EXPECT_EQ(coils.size(), 43u);
    // Every coil that any contact depends on must itself be a load of R 1.
    for (int32_t coil : coils) EXPECT_EQ(Find(coil)->R, 1) << coil;
    EXPECT_EQ(openAtStart, 139);
    // These are checked by parent alone, whatever their class. The list can therefore hold more
    // than the five counted as roots, which are only the self-parented nodes with no other role.
    for (int32_t root : {3102, 3109, 879, 809, 8504, 8511, 340312})
        EXPECT_EQ(Find(root)->Prev, root) << root;
    EXPECT_EQ(Find(8)->Prev, -15);
    EXPECT_EQ(Find(145)->Prev, -20);
    EXPECT_EQ(Find(146)->Prev, -22);

    // Of the nodes whose parent is another node of the table all but six come after it.
    std::set<int32_t> inTable, seen;
    for (const TCircuitNotationNode& n : table) inTable.insert(n.Id);
    int parentEarlier = 0, withParent = 0;
    // seen holds only the entries already passed in file order, so parentEarlier counts parents
    // defined above the child. 656 - 650 gives the six exceptions.
    for (const TCircuitNotationNode& n : table) {
        if (n.Prev > 0 && n.Prev != n.Id && inTable.count(n.Prev) != 0) {
            ++withParent;
            parentEarlier += seen.count(n.Prev) != 0;
        }
        seen.insert(n.Id);
    }
    EXPECT_EQ(withParent, 656);
    EXPECT_EQ(parentEarlier, 650);
}

// Three rules cover every entry. Coil contacts all start open, controller contacts start closed
// only when listed, and every other entry starts closed unless listed. With 68 controller contacts
// and 11 listed as closed, 57 start open.
TEST_F(Chs4CircuitTest, StartStatesOfTheOpenNodes) {
    // Of the controller contacts only these start closed; so do all plain nodes but
    // ten.
    const std::set<int32_t> closedControls = {3681112, 368910, 40234, 39634, 41812, 42012,
                                              41834,   42034,  41456, 41434, 41412};
    const std::set<int32_t> openOthers = {8010,  711910, 71156,  71112,  71212,
                                          71256, 712910, 860212, 861212, 27012};
    int controlsOpen = 0;
    for (const TCircuitNotationNode& n : table) {
        if (n.DependZ != 0 || n.DependO != 0)
            EXPECT_EQ(n.Closed, 0) << n.Id;
        else if (n.Sw != 0)
            EXPECT_EQ(n.Closed, closedControls.count(n.Id) ? 1 : 0) << n.Id;
        else
            EXPECT_EQ(n.Closed, openOthers.count(n.Id) ? 0 : 1) << n.Id;
        controlsOpen += n.Sw != 0 && n.Closed == 0;
    }
    EXPECT_EQ(controlsOpen, 57);
}

// Open lists the contacts that name the coil through DependZ and Closed those that name it through
// DependO, each with its click gain.
struct TCoilRow {
    int32_t Coil;
    std::vector<std::pair<int32_t, int>> Open, Closed; // contact, click gain
};

TEST_F(Chs4CircuitTest, RelayCoilsAndTheirContacts) {
    const std::vector<TCoilRow> rows = {
        {81, {{8112, 0}}, {}},
        {82, {{8212, 0}}, {}},
        {1451, {{145112, 0}}, {}},
        {1452, {{145212, 0}}, {}},
        {1461, {{146112, 0}}, {}},
        {1462, {{146212, 0}}, {}},
        {2210, {{22112, 10}, {22134, 0}}, {{22156, 0}}},
        {2220, {{22212, 10}, {22234, 0}}, {{22256, 0}}},
        {2230, {{22312, 10}}, {{22356, 0}}},
        {2240, {{22412, 10}, {22434, 0}}, {{22456, 0}}},
        {2250, {{22512, 10}, {22534, 0}}, {{22556, 0}}},
        {2260, {{22612, 10}}, {{22656, 0}}},
        {2510, {{25112, 10}}, {{25134, 0}}},
        {2520, {{25212, 10}}, {{25234, 0}}},
        {2521, {{252112, 0}}, {}},
        {2522, {{252212, 0}}, {}},
        {2616, {{261612, 0}}, {}},
        {2620, {{26234, 5}, {26212, 0}}, {{26256, 0}, {26278, 0}}},
        {2621, {{262112, 0}}, {}},
        {2622, {{262212, 0}}, {}},
        {2630, {}, {{26312, 1}}},
        {2721, {{272112, 0}}, {}},
        {2722, {{272212, 0}}, {}},
        {3403, {{340312, 10}}, {}},
        {3510, {{35167, 1}, {35169, 0}}, {{35126, 0}}},
        {3520, {{35245, 1}, {352410, 0}}, {{35234, 0}}},
        {3530, {{35378, 1}}, {}},
        {3561, {{356134, 0}}, {{356112, 0}}},
        {3562, {}, {{356212, 0}}},
        {3710, {{37112, 1}}, {}},
        {3750, {{37556, 1}, {37578, 0}}, {}},
        {3800, {{38034, 0}}, {{38012, 1}}},
        {4060, {{40612, 5}, {40656, 5}}, {}},
        {4630, {}, {{46312, 0}}},
        {8030, {{80312, 5}}, {}},
        {8100, {{81034, 0}, {81012, 5}}, {{81056, 0}}},
        {8511, {{851112, 0}}, {}},
        {8512, {{851212, 0}}, {}},
        {8513, {{851312, 0}, {851334, 0}}, {{851356, 0}}},
        {8520, {{85234, 0}}, {{85212, 0}}},
        {8533, {{853334, 0}}, {{853312, 0}}},
        {8601, {{860112, 0}}, {}},
        {8611, {{861112, 0}}, {}},
    };
    // actual groups the table's contacts by coil. Since actual[] inserts an empty row for each
    // expected coil it is asked about, the size check at the end fails only when the table has
    // coils the rows lack.
    std::map<int32_t, TCoilRow> actual;
    int clicking = 0;
    for (const TCircuitNotationNode& n : table) {
        clicking += n.ClickGain != 0;
        if (n.DependZ != 0) actual[n.DependZ].Open.emplace_back(n.Id, n.ClickGain);
        if (n.DependO != 0) actual[n.DependO].Closed.emplace_back(n.Id, n.ClickGain);
    }
    int contacts = 0;
    for (const TCoilRow& row : rows) {
        // Copies and sorts by id, then by gain, so the order of contacts in the file does not
        // matter.
        auto sorted = [](auto v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(sorted(actual[row.Coil].Open), sorted(row.Open)) << row.Coil;
        EXPECT_EQ(sorted(actual[row.Coil].Closed), sorted(row.Closed)) << row.Coil;
        contacts += static_cast<int>(row.Open.size() + row.Closed.size());
    }
    EXPECT_EQ(actual.size(), rows.size());
    // 72 is the sum of the two relay classes counted earlier, 51 + 21.
    EXPECT_EQ(contacts, 72);
    // The contacts with a click are the only nodes with a click gain.
    int rowsClicking = 0;
    // Counts the nonzero gains in the expected rows. Matching the count over the whole table means
    // no entry outside the rows carries a click gain.
    for (const TCoilRow& row : rows)
        for (const auto& list : {row.Open, row.Closed})
            for (const auto& [id, gain] : list) rowsClicking += gain != 0;
    EXPECT_EQ(clicking, rowsClicking);
}

TEST_F(Chs4CircuitTest, ControllerContactsAndTheirPositions) {
    // Maps each controller contact to its control id and the positions in which it is closed.
    // There are 68 entries, one for each controller contact counted in the first test.
    const std::map<int32_t, std::pair<int32_t, std::vector<int>>> contacts = {
        {3112, {31, {1}}},
        {3113, {31, {0}}},
        {3134, {31, {1}}},
        {3212, {32, {1}}},
        {3213, {32, {0}}},
        {3234, {32, {1}}},
        {35, {35, {1}}},
        {36, {36, {1}}},
        {20112, {201, {1}}},
        {33012, {330, {0}}},
        {33078, {330, {0}}},
        {33056, {330, {1}}},
        {3301112, {330, {1}}},
        {33112, {331, {1, 2}}},
        {33156, {331, {2, 3}}},
        {34456, {344, {0}}},
        {34434, {344, {1}}},
        {34412, {344, {0}}},
        {34612, {346, {0}}},
        {34634, {346, {1}}},
        {3681112, {368, {2}}},
        {368910, {368, {1, 2}}},
        {36856, {368, {1, 2}}},
        {36812, {368, {1, 2}}},
        {36834, {368, {1, 2}}},
        {36878, {368, {1, 2}}},
        {39634, {396, {1}}},
        {40234, {402, {1}}},
        {41456, {414, {1, 2, 3, 4, 5, 6, 7}}},
        {41434, {414, {6}}},
        {41412, {414, {2}}},
        {41812, {418, {2}}},
        {41834, {418, {1}}},
        {42012, {420, {2}}},
        {42034, {420, {1}}},
        {45656, {456, {0}}},
        {45612, {456, {3}}},
        {45634, {456, {2}}},
        {45812, {458, {1}}},
        {53612, {536, {1}}},
        {53812, {538, {1}}},
        {60612, {606, {0}}},
        {60634, {606, {1, 2}}},
        {60812, {608, {2}}},
        {60813, {608, {1}}},
        {61156, {611, {0, 4}}},
        {61121, {611, {3}}},
        {611910, {611, {0, 1}}},
        {63512, {635, {0}}},
        {63534, {635, {1, 2}}},
        {85000, {850, {0}}},
        {15034, {1503, {1}}},
        {15012, {1505, {1}}},
        {15056, {1505, {1}}},
        {340116, {3401, {1}}},
        {340112, {3401, {0}}},
        {340145, {3401, {0, 2}}},
        {340119, {3401, {0, 2}}},
        {340123, {3401, {2}}},
        {819112, {8191, {1}}},
        {819134, {8191, {2}}},
        {819212, {8192, {1}}},
        {819312, {8193, {1}}},
        {3402134, {34021, {0, 1, 2, 5, 6, 7, 8, 9}}},
        {3402112, {34021, {-2, 0, 2, 5, 6, 7, 8, 9}}},
        {3402178, {34021, {-2, -1, 0}}},
        {3402156, {34021, {1, 2}}},
        {3402191, {34021, {-2, -1}}},
    };
    ASSERT_EQ(contacts.size(), 68u);
    int found = 0;
    for (const TCircuitNotationNode& n : table) {
        if (n.Sw == 0) continue;
        ++found;
        const auto it = contacts.find(n.Id);
        ASSERT_NE(it, contacts.end()) << n.Id;
        EXPECT_EQ(n.Sw, it->second.first) << n.Id;
        const TCircuitNode& node = *Find(n.Id);
        // Positions run from -2 to 13 in sixteen slots stored at position + 2, so -2 reads index 0
        // and 13 reads index 15. A position missing from the list must read open.
        for (int position = -2; position <= 13; ++position) {
            const bool closed =
                std::count(it->second.second.begin(), it->second.second.end(), position) != 0;
            EXPECT_EQ(node.ClosedInPosition[static_cast<size_t>(position + 2)], closed ? 1 : 0)
                << n.Id << " in " << position;
        }
    }
    EXPECT_EQ(found, 68);
}

// Each link is counted once. A link into ReturnNode counts there whatever its direction, and the
// rest are counted by Directed, giving 89 + 16 + 67 = 172, the link count checked earlier. Plain
// links are stored with the smaller id first, so their rows can be written either way round, while
// directed ones keep their order.
TEST_F(Chs4CircuitTest, LinksByKindAndTheStatedRows) {
    int toReturn = 0, directed = 0, undirected = 0;
    std::set<std::pair<int32_t, int32_t>> directedLinks, plainLinks;
    std::set<int32_t> toReturnFrom;
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& l = CircuitLinks[static_cast<size_t>(i)];
        if (l.ToId == ReturnNode) {
            ++toReturn;
            toReturnFrom.insert(l.FromId);
        } else if (l.Directed) {
            ++directed;
            directedLinks.insert({l.FromId, l.ToId});
        } else {
            ++undirected;
            plainLinks.insert({std::min(l.FromId, l.ToId), std::max(l.FromId, l.ToId)});
        }
        // Both ends of every link must name a node of the circuit.
        EXPECT_NE(FindCircuitNode(l.FromId), 0) << l.FromId;
        EXPECT_NE(FindCircuitNode(l.ToId), 0) << l.ToId;
    }
    EXPECT_EQ(toReturn, 89);
    EXPECT_EQ(directed, 16);
    EXPECT_EQ(undirected, 67);
    for (int32_t from :
         {3113, 6210,  8120,    3990, 3980, 2260, 4311,  3710,  2616, 8520, 8890, 81,
          8511, 53612, 1571718, 3403, 1580, 1590, 81901, 81902, 6130, 2620, 2630, 8030})
        EXPECT_EQ(toReturnFrom.count(from), 1u) << from;
    for (auto [from, to] : std::vector<std::pair<int32_t, int32_t>>{{8212, 8504},
                                                                    {145212, 8504},
                                                                    {146212, 8504},
                                                                    {214, 8511},
                                                                    {851212, 8504},
                                                                    {867, 8504},
                                                                    {868, 8504},
                                                                    {869, 8504},
                                                                    {876, 8504},
                                                                    {875, 8504},
                                                                    {874, 8504},
                                                                    {396, 3390},
                                                                    {436, 435},
                                                                    {436, 437},
                                                                    {652, 6130},
                                                                    {80312, 823}})
        EXPECT_EQ(directedLinks.count({from, to}), 1u) << from << ">" << to;
    for (auto [a, b] : std::vector<std::pair<int32_t, int32_t>>{{3212, 3},
                                                                {25212, 212},
                                                                {612, 476},
                                                                {478, 63},
                                                                {151113, 481},
                                                                {81056, 8100},
                                                                {22656, 2260},
                                                                {41412, 559},
                                                                {340119, 394},
                                                                {3402134, 419},
                                                                {3402178, 419},
                                                                {81902, 896},
                                                                {819312, 8963},
                                                                {63534, 667},
                                                                {26256, 2620},
                                                                {25412, 331}})
        EXPECT_EQ(plainLinks.count({std::min(a, b), std::max(a, b)}), 1u) << a << "-" << b;
}

// Every id here must resolve to a node of the loaded table.
TEST_F(Chs4CircuitTest, IdsTheUnitAddressesExist) {
    for (int32_t id :
         {1,       2,       6,       15,      20,      22,      50,      61,      62,      150,
          205,     210,     428,     612,     634,     651,     652,     656,     667,     678,
          698,     822,     823,     896,     2390,    2400,    2410,    2420,    2430,    2440,
          2450,    2460,    2470,    2480,    2600,    2610,    3220,    3380,    3403,    3490,
          3550,    3781,    3782,    3810,    4240,    4600,    4850,    4860,    4870,    5400,
          5411,    6130,    6200,    6210,    6240,    6910,    8040,    8120,    8511,    8531,
          8602,    8612,    8880,    8890,    8963,    15712,   15734,   15756,   15778,   20112,
          25112,   25212,   25312,   25412,   27012,   31156,   31256,   31312,   31334,   42612,
          42613,   42712,   42713,   42812,   42813,   42912,   42913,   43012,   43712,   43713,
          43812,   43813,   43912,   43913,   44012,   44013,   80812,   85234,   131312,  131334,
          151111,  151112,  151113,  151115,  151117,  151121,  151123,  151134,  151178,  151612,
          157910,  171313,  171319,  310112,  310232,  310332,  310412,  310512,  310632,  310732,
          310812,  310912,  311032,  311132,  311212,  340134,  710112,  710212,  710312,  710412,
          710512,  710612,  819412,  853112,  860212,  861212,  1310112, 1310232, 1310332, 1310412,
          1310512, 1310632, 1310732, 1310812, 1310912, 1311032, 1311132, 1311212, 1511910, 1571112,
          1571314, 1571516, 1571718, 1571920, 1710112, 1710212, 1710312, 1710412, 1710512, 1710612,
          7131314, 7131920})
        EXPECT_NE(FindCircuitNode(id), 0) << id;
    // 153 (the heating winding) is not in the table and reads as unsupplied.
    EXPECT_EQ(FindCircuitNode(153), 0);
    EXPECT_EQ(CircuitNodeById(153).Plus, 0);
}

// According to the contact table, in position -2 exactly 3402112, 3402178 and 3402191 are closed.
// None of the five contacts lists 3 or 4, so all of them read open there.
TEST_F(Chs4CircuitTest, ControllerPositionsMinusTwoAndThreeOrFour) {
    World.Controls[34021] = -2;
    CircuitStep();
    for (int32_t id : {3402112, 3402178, 3402191}) EXPECT_EQ(N(id).Closed, 1) << id;
    for (int32_t id : {3402134, 3402156}) EXPECT_EQ(N(id).Closed, 0) << id;
    for (int position : {3, 4}) {
        World.Controls[34021] = position;
        CircuitStep();
        for (int32_t id : {3402134, 3402112, 3402178, 3402156, 3402191})
            EXPECT_EQ(N(id).Closed, 0) << id << " in " << position;
    }
}

// The tables as the units load them, through the unit's own load.
class Chs4CircuitLoadTest : public Chs4UnitTest, public ::testing::WithParamInterface<uint16_t> {};

// Names the two instances Chs4 and Chs4kvr instead of by index.
INSTANTIATE_TEST_SUITE_P(BothUnits, Chs4CircuitLoadTest, ::testing::Values(kChs4, kChs4kvr),
                         [](const auto& test) { return test.param == kChs4 ? "Chs4" : "Chs4kvr"; });

// The unit's constants are chosen before the build reads its table. 3561 and 2630 have fixed
// delays, but 3710's timing is drawn, so either delay may appear, and only the KVR gets a hold
// node.
TEST_P(Chs4CircuitLoadTest, TheLoadWritesEveryRelayTiming) {
    Chs4Unit = GetParam() == kChs4 ? &kChs4Constants : &kChs4kvrConstants;
    Chs4_BuildCircuit();
    EXPECT_EQ(LoadErrorsSnapshot(), std::vector<std::string>{});
    ASSERT_EQ(RelayTimings.size(), 3u);
    EXPECT_EQ(RelayTimings[3561].ReleaseDelay, 5);
    EXPECT_EQ(RelayTimings[3561].HoldNode, 0);
    EXPECT_EQ(RelayTimings[2630].ReleaseDelay, 30);
    EXPECT_EQ(RelayTimings[2630].HoldNode, 0);
    const TRelayTiming& fan = RelayTimings[3710];
    EXPECT_TRUE(fan.ReleaseDelay == 50 || fan.ReleaseDelay == 5) << int(fan.ReleaseDelay);
    if (GetParam() == kChs4)
        EXPECT_EQ(fan.HoldNode, 0);
    else
        EXPECT_TRUE(fan.HoldNode == 822 || fan.HoldNode == 660 || fan.HoldNode == 664);
}

// Each iteration reseeds with a distinct value, load × 7919 + 1, so the draws repeat from run to
// run. For 1/20, one standard deviation over 45000 draws is sqrt(0.05 × 0.95 / 45000) ≈ 0.00103,
// and for 14/15 it is about 0.00118.
TEST(Chs4FanRelay, DrawsFollowTheStatedOdds) {
    constexpr int kLoads = 45000;
    int shortDelay = 0, hold822 = 0, hold660 = 0, hold664 = 0;
    for (int load = 0; load < kLoads; ++load) {
        RandomSeed(static_cast<uint64_t>(load) * 7919u + 1u);
        const TRelayTiming t = Chs4_DrawFanRelayTiming(true);
        shortDelay += t.ReleaseDelay == 5;
        hold822 += t.HoldNode == 822;
        hold660 += t.HoldNode == 660;
        hold664 += t.HoldNode == 664;
        ASSERT_TRUE(t.ReleaseDelay == 5 || t.ReleaseDelay == 50);
    }
    // Within about four standard deviations of 1/20, 14/15, 2/45 and 1/45.
    EXPECT_NEAR(shortDelay / double(kLoads), 1.0 / 20.0, 0.005);
    EXPECT_NEAR(hold822 / double(kLoads), 14.0 / 15.0, 0.005);
    EXPECT_NEAR(hold660 / double(kLoads), 2.0 / 45.0, 0.004);
    EXPECT_NEAR(hold664 / double(kLoads), 1.0 / 45.0, 0.003);
    // When asked for the KVR, every draw holds on exactly one of 822, 660 and 664, so the three
    // counts add up to all loads, just as 14/15 + 2/45 + 1/45 = 1.
    EXPECT_EQ(hold822 + hold660 + hold664, kLoads);
    RandomSeed(3);
    // With false, the draw gives no hold node.
    const TRelayTiming chs4 = Chs4_DrawFanRelayTiming(false);
    EXPECT_EQ(chs4.HoldNode, 0);
}

// Solves the loaded table once with no input, where the three sensing nodes read open and 26256
// reads closed. Then control 850 is swept through all sixteen positions, and 85000 closes only at
// 0, its single listed position.
TEST_P(Chs4CircuitLoadTest, StatedBehavioursOfTheSolvedTable) {
    Load(GetParam());
    TCabControl* control850 = FindCabControl(850);
    ASSERT_NE(control850, nullptr);
    CircuitStep();
    for (int32_t sensing : {8, 145, 146}) EXPECT_EQ(CircuitNodeById(sensing).Closed, 0) << sensing;
    // 26256 of the KVR names control 5, which that unit never registers: it follows
    // only its coil 2620 and closes as a released contact, as the ChS4's plain one does.
    EXPECT_EQ(CircuitNodeById(26256).Closed, 1);
    for (int32_t position = -2; position <= 13; ++position) {
        control850->Position = static_cast<int8_t>(position);
        CircuitStep();
        EXPECT_EQ(CircuitNodeById(85000).Closed, position == 0 ? 1 : 0) << position;
    }
}

// A damaged table in the unit's folder ends the start with file, line and reason.
TEST_F(Chs4UnitTest, ADamagedTableEndsTheStart) {
    std::vector<std::string> table;
    ASSERT_TRUE(ReadTextLines(Source("units/chs4kvr/circuit.txt"), table));
    // Returns a copy of the table with the first occurrence of from replaced in the first line
    // that holds it. When no line holds it, the copy comes back unchanged and the case is marked
    // failed.
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::vector<std::string> out = table;
        for (std::string& line : out)
            if (const size_t at = line.find(from); at != std::string::npos)
                return line.replace(at, from.size(), to), out;
        ADD_FAILURE() << from;
        return out;
    };
    // This is the index of the first line starting with # Sheet 2, or the table size when there is
    // none. The cut case keeps only the lines before it.
    size_t firstList = 0;
    while (firstList < table.size() && table[firstList].rfind("# Sheet 2", 0) != 0) ++firstList;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string first; // the reason in the first error
        std::string also;  // and in one of the others
    };
    // Each case gives the reason expected in the thrown error and, when also is set, one more
    // reason that must appear among the logged errors.
    const Case cases[] = {
        {"empty", {}, "no circuit nodes (empty or cut file)", ""},
        {"cut after a whole list",
         {table.begin(), table.begin() + static_cast<std::ptrdiff_t>(firstList)},
         "group begin without group end",
         "158 nodes where the unit has 690"},
        {"a timing lost", edited("timing 2630 30", ""), "1 relay timings where the unit has 2", ""},
        {"a control the unit lacks", edited("ctl31(1)", "ctl77(1)"),
         "node 3112: control 77 is no cab control", ""},
        {"a parent that is not there", edited("6<3;", "6<33;"), "node 6: parent 33 is no node", ""},
        {"a quirk not declared", edited("quirk repeat 999", ""), "node 999 added twice", ""},
    };
    // The loader runs with the working directory set to a scratch folder, so it reads the damaged
    // table from data/chs4kvr/circuit.txt there.
    const std::filesystem::path scratch =
        std::filesystem::path(::testing::TempDir()) / "chs4kvr_damaged";
    std::filesystem::create_directories(scratch / "data" / "chs4kvr");
    std::filesystem::current_path(scratch);
    Chs4Unit = &kChs4kvrConstants;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty circuit and error log holding only the supply and return
        // nodes, so nothing from an earlier case carries over.
        ResetCircuit();
        ResetLoadErrors();
        AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
        ASSERT_TRUE(WriteTextLines("data/chs4kvr/circuit.txt", c.lines));
        // A case passes only if the build throws std::runtime_error; a normal return counts as a
        // failure.
        try {
            Chs4_BuildCircuit();
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The message must begin with the table's path written with backslashes.
            EXPECT_EQ(what.rfind("data\\chs4kvr\\circuit.txt", 0), 0u) << what;
            EXPECT_NE(what.find(c.first), std::string::npos) << what;
        }
        if (c.also.empty()) continue;
        bool found = false;
        // Searches every logged error, not only the one thrown.
        for (const std::string& line : LoadErrorsSnapshot())
            found = found || line.find(c.also) != std::string::npos;
        EXPECT_TRUE(found) << c.also;
    }
}

} // namespace
