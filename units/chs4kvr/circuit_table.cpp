/*
 * Loads the circuit notation, handing each node to the caller's callback; when node 3710 arrives
 * it reseeds the generator and stores a freshly drawn relay timing for that coil.
 */
#include "units/chs4kvr/circuit_table.h"

#include "base/random.h"
#include "equipment/circuit.h"

TRelayTiming Chs4kvr_DrawFanRelayTiming() {
    TRelayTiming timing;
    timing.ReleaseDelay = Random(20) > 0 ? 50 : 5;
    timing.HoldNode = 822;
    if (Random(15) == 3) {
        timing.HoldNode = 660;
        // Nested in the 660 branch, so 664 only ever replaces 660.
        if (Random(3) == 1) timing.HoldNode = 664;
    }
    return timing;
}

bool Chs4kvr_LoadCircuitTable(std::string_view fileName, const TCircuitNodeAdded& onNode) {
    return LoadCircuitNotation(fileName, [&](const TCircuitNotationNode& node, int32_t index) {
        if (onNode) onNode(node, index);
        if (node.Id != 3710) return;
        RandomReseed(); // reseeded right at this node, as the unit has always done
        RelayTimingOf(3710) = Chs4kvr_DrawFanRelayTiming();
    });
}
