// A unit's laid-out schematic data ("sheets.dat" in the unit's data folder): the
// segments of every node and the hover labels, which the unit's circuit builder adds
// node by node as it adds the nodes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "include/scheme_records.h"

struct TSchemeSheetData {
    std::map<int32_t, std::vector<TSchemeWire>> WiresOf; // by node, in file order
    std::vector<TSchemeLabel> Labels;
};

// Reads the file ("seg NODE KIND PAGE X1 Y1 X2 Y2", "label PAGE X1 Y1 X2 Y2 CAPTION",
// '#' comments). A missing file is reported with AddLoadError and gives false; a
// malformed line is reported and skipped.
bool LoadSchemeSheetData(std::string_view fileName, TSchemeSheetData& data);
bool ParseSchemeSheetLines(const std::vector<std::string>& lines, std::string_view source,
                           TSchemeSheetData& data);

// Adds the segments of one node (none when the data has none for it).
void AddSchemeWiresOfNode(const TSchemeSheetData& data, int32_t nodeId);
// Adds every label in file order.
void AddSchemeLabelsOf(const TSchemeSheetData& data);
