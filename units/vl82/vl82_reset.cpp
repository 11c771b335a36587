// Reset of the VL82 to its ready-to-drive state: main reservoir charged, breakers on but
// the two of the auxiliary compressors, hand brakes off, cocks open but the emergency
// valve and the drain cocks, the panel views' controls in their working positions.
#include "units/vl82/vl82_state.h"
#include "units/vl82/vl82_tables.h"

#include "equipment/cab_controls.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

void Vl82_Reset() {
    if (TAirVolume* reservoir = FindAirVolume(8)) reservoir->Pressure = 9.0f;
    for (int32_t i = 1; i <= PanelRelayCount; ++i) {
        PanelRelays[static_cast<size_t>(i)].ContactClosed = 1;
        PanelRelays[static_cast<size_t>(i)].Latch = 1;
    }
    for (int32_t id : {21321, 21322})
        if (const int32_t k = FindPanelRelay(id); k != 0)
            PanelRelays[static_cast<size_t>(k)].ContactClosed = 0;
    for (int i = 1; i <= HandbrakeCount; ++i) Handbrakes[static_cast<size_t>(i)].Applied = 0;
    for (int32_t i = 1; i <= AirCockCount; ++i) {
        TAirCock& cock = AirCocks[static_cast<size_t>(i)];
        if (cock.Id != 31 && cock.Id != 22) cock.State = 1;
    }
    for (int32_t id : {21, 9993, 9994})
        if (TAirCock* cock = FindAirCock(id)) cock->State = 0;
    for (const TVl82ControlPosition& p : kVl82WorkingPositions) kit::SetControl(p.Id, p.Position);
}

// Nothing of the VL82 is released at exit.
void Vl82_Free() {}
