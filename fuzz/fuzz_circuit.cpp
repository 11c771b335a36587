// A unit's circuit table in any of the notation's forms (lists, rows, chains, runs,
// twin sections, variant stretches, numbered groups, quirks), loaded into a fresh
// circuit with a control list and stated counts and solved a few times, and a unit's
// schematic sheet data.
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/circuit_solver.h"
#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = FuzzLines(data, size);
    ResetLoadErrors();
    ResetCircuit();
    AddCircuitNode(100, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(999, 999, 0, 1, 0, 0, 0, 0);
    TCircuitLoadOptions options;
    options.IsControl = [](int32_t id) { return id % 2 == 1; };
    options.Counts = {.Nodes = 20, .Links = 10, .Groups = 3, .Timings = 1};
    options.Variant = static_cast<int>(size % 2);
    LoadCircuitNotationLines(lines, "fuzz.txt", {}, options);
    for (int step = 0; step < 3; ++step) CircuitStep();

    TSchemeSheetData sheets;
    ParseSchemeSheetLines(lines, "sheets.dat", sheets);
    ResetSchemes();
    for (const auto& [node, wires] : sheets.WiresOf) AddSchemeWiresOfNode(sheets, node);
    AddSchemeLabelsOf(sheets);
    return 0;
}
