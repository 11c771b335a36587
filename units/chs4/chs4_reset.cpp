// Reset of the ChS4 family: the ready-to-drive state the init callback, the restart
// key and the restored state put the unit in.
#include "units/chs4/chs4_data.h"

#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/unit_reset.h"

namespace {

// Cocks a driver leaves closed: drains, the emergency valve, the boost feeds and the
// relay feeds from the brake pipe.
constexpr int32_t kClosedCocks[] = {9713, 9991, 9993, 99913, 99911, 1002, 1021, 9932, 9931, 99912};

constexpr struct {
    int32_t Id, Position;
} kRestControls[] = {{1503, 1}, {330, 0}, {31, 1}, {32, 1}, {35, 1}, {36, 1}, {201, 1}};

// The isolating switches of the six traction motors.
constexpr int32_t kMotorSwitches[] = {710212, 710112, 710312, 1710212, 1710112, 1710312};

} // namespace

void Chs4_Reset() {
    if (TAirVolume* reservoir = FindAirVolume(902)) reservoir->Pressure = 9.0f;
    ReadyPanelApparatus();
    for (int32_t i = 1; i <= AirCockCount; ++i) {
        TAirCock& cock = AirCocks[static_cast<size_t>(i)];
        if (cock.Id != BrakeValveCockId && cock.Id != TrainPipeCockId) cock.State = 1;
    }
    for (int32_t id : kClosedCocks)
        if (TAirCock* cock = FindAirCock(id)) cock->State = 0;
    for (const auto& c : kRestControls)
        if (TCabControl* control = FindCabControl(c.Id))
            control->Position = static_cast<int8_t>(c.Position);
    for (int32_t i = 1; i <= PanelSwitchCount; ++i) {
        TPanelSwitch& s = PanelSwitches[static_cast<size_t>(i)];
        for (int32_t node : kMotorSwitches)
            if (s.NodeId == node) s.State = kSwitchRemoved;
    }
}
