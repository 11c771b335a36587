// The circuit of the ChS4 family: the unit's table in the compact notation, the relay
// timing of the fan-operation final relay 3710 that the table cannot hold, and the
// schematic segments and labels laid out for the unit's two sheets.
#include "units/chs4/chs4_data.h"

#include "base/random.h"
#include "base/settings.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_load_tables.h"

namespace {

// What each unit's description states of the table it loads: a file that gives other
// counts is cut or damaged and ends the start.
TCircuitCounts StatedCounts() {
    if (Chs4Unit->Type == kChs4kvr) return {.Nodes = 690, .Links = 179, .Groups = 1, .Timings = 2};
    return {.Nodes = 668, .Links = 172, .Groups = 1, .Timings = 2};
}

// The same for the sheets: bitmap sizes, segments by page and kind, labels.
const TSchemeSheetTotals& StatedSheets() {
    //                                         k0  k1   k2    k3  k4  k5  k6
    static const TSchemeSheetTotals chs4 = {
        {{1320, 1136, {14, 91, 452, 0, 0, 32, 24}}, {2112, 960, {32, 232, 1043, 71, 25, 22, 2}}},
        318};
    static const TSchemeSheetTotals chs4kvr = {
        {{1320, 1136, {14, 91, 458, 0, 0, 32, 24}}, {2112, 960, {32, 236, 1050, 73, 25, 22, 2}}},
        318};
    return Chs4Unit->Type == kChs4kvr ? chs4kvr : chs4;
}

bool IsUnitControl(int32_t id) {
    const TChs4LoadTables& t = *Chs4Unit->Tables;
    for (const auto* list : {&t.Controls, &t.LateControls})
        for (const TControlDef& control : *list)
            if (control.Id == id) return true;
    return false;
}

} // namespace

TRelayTiming Chs4_DrawFanRelayTiming(bool drawHold) {
    TRelayTiming timing;
    timing.ReleaseDelay = Random(20) > 0 ? 50 : 5;
    // The ChS4's relay has no hold node: only its delay is drawn.
    if (!drawHold) return timing;
    timing.HoldNode = 822;
    if (Random(15) == 3) {
        timing.HoldNode = 660;
        if (Random(3) == 1) timing.HoldNode = 664;
    }
    return timing;
}

void Chs4_BuildCircuit() {
    TSchemeSheetData sheets;
    const bool haveSheets =
        LoadUnitSchemeSheets(Chs4DataFile("sheets.dat"), StatedSheets(), sheets);
    if (haveSheets) AddSchemeWiresOfNode(sheets, SupplyNode);
    const bool drawHold = Chs4Unit->Tables->FanRelayHoldDrawn;
    LoadUnitCircuit(Chs4DataFile("circuit.txt"),
                    [&](const TCircuitNotationNode& node, int32_t) {
                        if (haveSheets) AddSchemeWiresOfNode(sheets, node.Id);
                        if (node.Id != 3710) return;
                        RandomReseed(); // right at this node, as the unit has always done
                        RelayTimingOf(3710) = Chs4_DrawFanRelayTiming(drawHold);
                    },
                    {.IsControl = IsUnitControl, .Counts = StatedCounts()});
    if (haveSheets) FinishUnitSchemeSheets(sheets);
}
