/*
 * Puts a unit's panel apparatus into its ready state by walking the panel relay, panel door and
 * hand brake registries, each indexed from 1 to its count.
 */
#include "units/kit/unit_reset.h"

#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"

void ReadyPanelApparatus(int32_t keep) {
    for (int32_t i = 1; i <= PanelRelayCount; ++i) {
        TPanelRelay& relay = PanelRelays[static_cast<size_t>(i)];
        // With keep 0 no relay is skipped, even one whose NodeId is 0.
        if (keep != 0 && relay.NodeId == keep) continue;
        relay.ContactClosed = 1;
        relay.Latch = 1;
    }
    for (int32_t i = 1; i <= PanelDoorCount; ++i) {
        TPanelDoor& door = PanelDoors[static_cast<size_t>(i)];
        door.State = 1;
        // Only a door naming a registered circuit node closes that node.
        if (door.NodeId > 0 && FindCircuitNode(door.NodeId) != 0)
            CircuitNodeById(door.NodeId).Closed = 1;
    }
    for (int i = 1; i <= HandbrakeCount; ++i) Handbrakes[static_cast<size_t>(i)].Applied = 0;
}
