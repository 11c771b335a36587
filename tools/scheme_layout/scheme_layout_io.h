// Reading a unit's circuit table and sheet description from files and laying them
// out: what the tool and its tests share.
#pragma once

#include <string>
#include <vector>

#include "tools/scheme_layout/scheme_layout.h"

// The circuit's nodes in builder order, with their drawing marks; false with `error`
// when the table cannot be read or has malformed entries.
bool ReadLayoutNodes(const std::string& circuitFile, std::vector<TLayoutNode>& nodes,
                     std::string& error);

// Reads both files (the description in code page 1251) and lays the sheets out.
bool LayOutUnitSheets(const std::string& circuitFile, const std::string& sheetFile,
                      TSheetDescription& description, TSheetLayout& layout, std::string& error);
