/*
 * Checks a circuit table the notation loader has just built, against the global node table and the
 * record the loader kept, and reports each problem through the fail callback with the line it came
 * from. An id counts as known when it names a loaded node or one the table declares absent. After
 * the repeat and reference checks, it walks parent chains for circles. It then compares the loaded
 * counts with those the unit states.
 */
#include "equipment/circuit_table_check.h"

#include "base/text.h"
#include "equipment/circuit.h"

namespace {

std::string Id(int32_t id) {
    return FormatInt(id);
}

// Parents that lead back to where they started: every node on such a circle, reported
// once at the line of the circle's first node in build order.
void CheckParentCircles(const TCircuitTableRecord& record,
                        const std::function<void(size_t, const std::string&)>& fail) {
    // 0 not visited, 1 on the walk in progress, 2 done.
    std::vector<uint8_t> state(static_cast<size_t>(CircuitNodeCount) + 1, 0);
    std::map<int32_t, size_t> lineOf;
    for (const auto& n : record.Nodes) lineOf.emplace(n.Id, n.Line);
    for (int32_t start = 1; start <= CircuitNodeCount; ++start) {
        std::vector<int32_t> walk;
        int32_t at = start;
        // Each start walks up its parents, marking nodes 1. The walk stops at no parent, a parent
        // without a node, a node that names itself, or a node already marked.
        while (at != 0 && state[static_cast<size_t>(at)] == 0) {
            state[static_cast<size_t>(at)] = 1;
            walk.push_back(at);
            const TCircuitNode& node = CircuitNodes[static_cast<size_t>(at)];
            at = node.Prev > 0 && node.Prev != node.Id ? FindCircuitNode(node.Prev) : 0;
        }
        // Reaching a node marked 1 means the walk closed on itself. With ids 5 → 7 → 9 → 7, the
        // walk is 5, 7, 9, the circle starts at 7, and the message reads 7<9<7.
        if (at != 0 && state[static_cast<size_t>(at)] == 1) {
            std::string circle;
            bool on = false;
            int32_t firstId = 0;
            for (int32_t index : walk) {
                on = on || index == at;
                if (!on) continue;
                const int32_t id = CircuitNodes[static_cast<size_t>(index)].Id;
                if (firstId == 0) firstId = id;
                circle += Id(id) + "<";
            }
            const auto line = lineOf.find(firstId);
            fail(line != lineOf.end() ? line->second : 0,
                 "parents run in a circle: " + circle + Id(firstId));
        }
        // Marking the whole walk done keeps each circle from being reported again from a later
        // start.
        for (int32_t index : walk) state[static_cast<size_t>(index)] = 2;
    }
}

} // namespace

void CheckCircuitTable(const TCircuitTableRecord& record, const TCircuitLoadOptions& options,
                       const std::function<void(size_t, const std::string&)>& fail) {
    // Ids declared absent pass as known, as do loaded nodes.
    const auto known = [&](int32_t id) {
        return FindCircuitNode(id) != 0 || record.Absent.count(id) != 0;
    };
    if (record.Nodes.empty()) fail(0, "no circuit nodes (empty or cut file)");
    for (const auto& r : record.Repeats) {
        // Ids declared repeatable may be added more than once. Other repeats name the first line
        // when it is known; a First of 0 leaves it out.
        if (record.Repeatable.count(r.Id) != 0) continue;
        fail(r.Line, "node " + Id(r.Id) + " added twice" +
                         (r.First != 0 ? " (first at line " + FormatInt(r.First) + ")" : ""));
    }
    for (const auto& n : record.Nodes) {
        const std::string node = "node " + Id(n.Id) + ": ";
        // A parent of 0 or of the node itself is no reference, and a negative parent is checked by
        // its magnitude.
        if (n.Prev != 0 && n.Prev != n.Id && !known(n.Prev < 0 ? -n.Prev : n.Prev))
            fail(n.Line, node + "parent " + Id(n.Prev) + " is no node");
        for (int32_t coil : {n.DependZ, n.DependO})
            if (coil != 0 && !known(coil)) fail(n.Line, node + "coil " + Id(coil) + " is no node");
        // Controls are checked only when the options give an IsControl test, and absent ids pass.
        if (n.Sw != 0 && options.IsControl && !options.IsControl(n.Sw) &&
            record.Absent.count(n.Sw) == 0)
            fail(n.Line, node + "control " + Id(n.Sw) + " is no cab control");
    }
    for (const auto& l : record.Links)
        for (int32_t end : {l.From, l.To})
            if (!known(end))
                fail(l.Line,
                     "link " + Id(l.From) + "-" + Id(l.To) + ": " + Id(end) + " is no node");
    for (const auto& t : record.Timings) {
        if (!known(t.Coil)) fail(t.Line, "timing: coil " + Id(t.Coil) + " is no node");
        if (t.Hold != 0 && !known(t.Hold))
            fail(t.Line, "timing: hold node " + Id(t.Hold) + " is no node");
    }
    CheckParentCircles(record, fail);

    const TCircuitCounts& c = options.Counts;
    // A negative stated count skips the check. A stated 12 with 11 nodes loaded reports "11 nodes
    // where the unit has 12".
    const auto count = [&](int32_t stated, size_t loaded, const char* what) {
        if (stated >= 0 && static_cast<size_t>(stated) != loaded)
            fail(0, FormatInt(static_cast<int64_t>(loaded)) + " " + what + " where the unit has " +
                        FormatInt(stated));
    };
    count(c.Nodes, record.Nodes.size(), "nodes");
    count(c.Links, record.Links.size(), "links");
    // Groups are compared with the global CircuitGroupCount, not with a count from the record.
    count(c.Groups, CircuitGroupCount, "circuit groups");
    count(c.Timings, record.Timings.size(), "relay timings");
}
