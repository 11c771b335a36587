// Reset of the VL80T to its ready-to-drive state: breakers on, main reservoir charged,
// the randomly started panel controls on and the hand brakes off. Nothing else moves.
#include "units/vl80t/vl80t_state.h"
#include "units/vl80t/vl80t_tables.h"

#include "equipment/cab_controls.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"

void Vl80t_Reset() {
    for (int32_t i = 1; i <= PanelRelayCount; ++i)
        PanelRelays[static_cast<size_t>(i)].ContactClosed = 1;
    if (TAirVolume* reservoir = FindAirVolume(8)) reservoir->Pressure = 9.0f;
    for (const TControlDef& def : kVl80tPanelControls)
        if (def.Rule == TStartRule::Random20)
            if (TCabControl* control = FindCabControl(def.Id)) control->Position = 1;
    for (int i = 1; i <= HandbrakeCount; ++i) Handbrakes[static_cast<size_t>(i)].Applied = 0;
}

// Nothing of the VL80T is released at exit.
void Vl80t_Free() {}
