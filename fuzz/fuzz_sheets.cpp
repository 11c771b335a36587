// A unit's schematic data (sheets.dat): every line is taken or reported with its reason,
// and what is taken is added to the schematic registries without writing past them.
// Checked against a unit's statement of its sheets as well, a file that passes holds
// exactly what the unit states, on its bitmaps, each node's segments together.
#include "fuzz/fuzz_common.h"

#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"

#include <cstdlib>
#include <map>

namespace {

// A small unit that the seed meets: two pages of 300x200 pixels, ten segments, two labels.
const TSchemeSheetTotals kTotals = {
    {{300, 200, {1, 1, 2, 0, 1, 1, 0}}, {300, 200, {0, 0, 2, 1, 0, 0, 1}}}, 2};

bool OnItsPage(int page, int x1, int y1, int x2, int y2) {
    if (page < 1 || page > static_cast<int>(kTotals.Pages.size())) return false;
    const TSchemeSheetTotals::TPage& sheet = kTotals.Pages[static_cast<size_t>(page - 1)];
    for (int x : {x1, x2})
        if (x < 0 || x >= sheet.Width) return false;
    for (int y : {y1, y2})
        if (y < 0 || y >= sheet.Height) return false;
    return true;
}

// What a file that passed the checks must hold.
void CheckAgainstTheTotals(const std::vector<std::string>& lines, const TSchemeSheetData& data) {
    std::map<std::pair<int, int>, int> counts; // page, kind
    for (const auto& [node, wires] : data.WiresOf)
        for (const TSchemeWire& w : wires) {
            if (w.NodeId != node || !OnItsPage(w.Page, w.X1, w.Y1, w.X2, w.Y2)) std::abort();
            ++counts[{w.Page, w.Kind}];
        }
    for (size_t p = 0; p < kTotals.Pages.size(); ++p)
        for (int k = 0; k < kWireKindCount; ++k)
            if (counts[{static_cast<int>(p + 1), k}] != kTotals.Pages[p].Kinds[k]) std::abort();
    if (static_cast<int32_t>(data.Labels.size()) != kTotals.Labels) std::abort();
    for (const TSchemeLabel& l : data.Labels)
        if (!OnItsPage(l.Page, l.X1, l.Y1, l.X2, l.Y2)) std::abort();
    // Each node's segments stand on consecutive segment lines: one run a node.
    std::map<int32_t, int> runs;
    bool any = false;
    int32_t previous = 0;
    for (const std::string& line : lines) {
        const size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, 4, "seg ") != 0) continue;
        const auto node = static_cast<int32_t>(std::strtol(line.c_str() + at + 4, nullptr, 10));
        if (!any || node != previous) ++runs[node];
        any = true;
        previous = node;
    }
    for (const auto& [node, count] : runs)
        if (count != 1) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetLoadErrors();
    ResetSchemes();
    const std::vector<std::string> lines = FuzzLines(data, size);
    TSchemeSheetData sheets;
    const bool clean = ParseSchemeSheetLines(lines, "sheets.dat", sheets) == 0;
    if (clean != (ErrorLineCount == 0)) std::abort();
    for (const auto& [node, wires] : sheets.WiresOf) {
        for (const TSchemeWire& w : wires)
            if (w.NodeId != node || w.Page < 1) std::abort();
        AddSchemeWiresOfNode(sheets, node);
    }
    AddSchemeLabelsOf(sheets);
    ResetSchemes();

    ResetLoadErrors();
    TSchemeSheetData checked;
    const int faults = ParseSchemeSheetLines(lines, "sheets.dat", checked, &kTotals);
    if ((faults == 0) != (ErrorLineCount == 0)) std::abort();
    if (faults == 0) CheckAgainstTheTotals(lines, checked);
    ResetLoadErrors();
    return 0;
}
