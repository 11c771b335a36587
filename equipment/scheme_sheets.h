// A unit's laid-out schematic data ("sheets.dat" in the unit's data folder): the
// segments of every node and the hover labels, which the unit's circuit builder adds
// node by node as it adds the nodes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "include/scheme_records.h"

// What a unit states of its sheets: a file that holds other counts, or a segment or
// label off its sheet's bitmap, is damaged.
struct TSchemeSheetTotals {
    struct TPage {
        int32_t Width = 0, Height = 0;               // the bitmap's size in pixels
        std::array<int32_t, kWireKindCount> Kinds{}; // segments by kind
    };
    std::vector<TPage> Pages; // page 1 first
    int32_t Labels = 0;
};

struct TSchemeSheetData {
    std::map<int32_t, std::vector<TSchemeWire>> WiresOf; // by node, in file order
    std::vector<TSchemeLabel> Labels;
    std::string Source;
    std::map<int32_t, size_t> LineOf; // the line of a node's first segment
    std::set<int32_t> Added;          // nodes whose segments are registered
};

// Reads the file ("seg NODE KIND PAGE X1 Y1 X2 Y2", "label PAGE X1 Y1 X2 Y2 CAPTION",
// '#' comments). A missing file is reported with AddLoadError and gives false; a
// malformed line is reported and skipped, and so is a last line cut inside. Every number
// is read through its row of the field table ("sheets.dat": node, kind, page, x, y), so a
// field off its range reads "FILE:LINE: kind=9 вне 0..6".
bool LoadSchemeSheetData(std::string_view fileName, TSchemeSheetData& data);
// With `totals`, a line is also checked against the unit's pages, their bitmaps (the
// rows' ranges narrowed to them) and counts, and a node's segments must stand together (a short run
// of another node inside them is that node's fault). The first 20 faults are load errors
// "FILE:LINE: reason", one more line counts the rest. Gives the number of faults.
int ParseSchemeSheetLines(const std::vector<std::string>& lines, std::string_view source,
                          TSchemeSheetData& data, const TSchemeSheetTotals* totals = nullptr);

// A unit's sheets at start, read and checked against what it states: false when the
// file is missing (reported; the unit has no segments), and any fault ends the start
// (std::runtime_error naming the first fault, file, line and reason, and how many more).
bool LoadUnitSchemeSheets(std::string_view fileName, const TSchemeSheetTotals& totals,
                          TSchemeSheetData& data);
// After the circuit: segments of a node the circuit never added end the start as well;
// then the labels are added.
void FinishUnitSchemeSheets(TSchemeSheetData& data);

// Adds the segments of one node (none when the data has none for it); a node added
// again (the builder's second supply node) draws them once.
void AddSchemeWiresOfNode(TSchemeSheetData& data, int32_t nodeId);
// Adds every label in file order.
void AddSchemeLabelsOf(const TSchemeSheetData& data);
