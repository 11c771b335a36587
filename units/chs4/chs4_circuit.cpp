// The circuit of the ChS4 family: the unit's table in the compact notation, the relay
// timing of the fan-operation final relay 3710 that the table cannot hold, and the
// schematic segments and labels laid out for the unit's two sheets.
#include "units/chs4/chs4_data.h"

#include "base/load_errors.h"
#include "base/random.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_load_tables.h"
#include "units/chs4kvr/circuit_table.h"

bool Chs4_BuildCircuit() {
    TSchemeSheetData sheets;
    const bool haveSheets = LoadSchemeSheetData(Chs4DataFile("sheets.dat"), sheets);
    if (haveSheets) AddSchemeWiresOfNode(sheets, SupplyNode);
    const bool drawHold = Chs4Unit->Tables->FanRelayHoldDrawn;
    const bool built = LoadCircuitNotation(
        Chs4DataFile("circuit.txt"), [&](const TCircuitNotationNode& node, int32_t) {
            if (haveSheets) AddSchemeWiresOfNode(sheets, node.Id);
            if (node.Id != 3710) return;
            RandomReseed(); // right at this node, as the unit has always done
            if (drawHold) {
                RelayTimingOf(3710) = Chs4kvr_DrawFanRelayTiming();
            } else {
                // The ChS4's relay has no hold node: only its delay is drawn.
                RelayTimingOf(3710) = {.ReleaseDelay =
                                           static_cast<uint8_t>(Random(20) > 0 ? 50 : 5)};
            }
        });
    if (haveSheets) AddSchemeLabelsOf(sheets);
    return built;
}
