/*
 * Loads a unit's circuit table into layout nodes and, together with the unit's sheet description
 * file, runs the whole sheet layout. ReadLayoutNodes resets the shared circuit and load-error
 * state before it loads, so each call starts from an empty table. LayOutUnitSheets calls it first,
 * then reads and parses the description, then lays the sheets out. It stops at the first failure
 * and leaves that failure's message in error.
 */
#include "tools/scheme_layout/scheme_layout_io.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"

#include <set>

bool ReadLayoutNodes(const std::string& circuitFile, std::vector<TLayoutNode>& nodes,
                     std::string& error) {
    // Clearing the output matters because each node is appended, so a reused vector would
    // otherwise keep the previous unit's nodes.
    nodes.clear();
    ResetCircuit();
    ResetLoadErrors();
    // The fixed nodes the program makes before a unit's table.
    AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
    std::set<int32_t> coils;
    // The loader reports one entry at a time, in table order, which is the builder order the
    // layout relies on; the callback ignores its second argument.
    const bool read = LoadCircuitNotation(circuitFile, [&](const TCircuitNotationNode& n, int32_t) {
        TLayoutNode node;
        node.Id = n.Id;
        node.Prev = n.Prev;
        node.R = n.R;
        // A node counts as switched when it has either dependency or a nonzero switch value; any
        // one of the three is enough.
        node.Switched = n.DependZ != 0 || n.DependO != 0 || n.Sw != 0;
        node.NoDraw = n.NoDraw;
        node.Both = n.BothSheets;
        node.Sheets = n.Sheets;
        node.TwinOf = n.TwinOf;
        // A dependency names the node that switches this one, so its id is gathered as a coil; the
        // set drops duplicates when several contacts share one coil.
        if (n.DependZ != 0) coils.insert(n.DependZ);
        if (n.DependO != 0) coils.insert(n.DependO);
        nodes.push_back(node);
    });
    if (!read) {
        error = "cannot read the circuit " + circuitFile;
        // Only the first recorded error line is added to the message. The error table counts from
        // 1, as the sheet-data test shows with ErrorLines[1] holding its first bad line.
        if (ErrorLineCount > 0) error += ": " + ErrorLines[1];
        return false;
    }
    // Coils are marked only after the whole table is read, because a dependency may name a node
    // that appears later in the table.
    for (TLayoutNode& node : nodes) node.Coil = coils.count(node.Id) > 0;
    return true;
}

bool LayOutUnitSheets(const std::string& circuitFile, const std::string& sheetFile,
                      TSheetDescription& description, TSheetLayout& layout, std::string& error) {
    std::vector<TLayoutNode> nodes;
    if (!ReadLayoutNodes(circuitFile, nodes, error)) return false;
    std::vector<std::string> lines;
    if (!ReadTextLines(sheetFile, lines)) {
        error = "cannot read the sheet description " + sheetFile;
        return false;
    }
    if (!ParseSheetDescription(lines, description, error)) {
        // Only parse errors get the description file's name in front; errors from reading the
        // table or from the layout itself come back as they are.
        error = sheetFile + ": " + error;
        return false;
    }
    return LayOutSheets(nodes, description, layout, error);
}
