// A unit's schematic data (sheets.dat): every line is taken or reported with its reason,
// and what is taken is added to the schematic registries without writing past them.
#include "fuzz/fuzz_common.h"

#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"

#include <cstdlib>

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
    return 0;
}
