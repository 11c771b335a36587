// Reset of the ChS8: the ready-to-drive state the init, the restart key and a restored
// state put the unit in. What the load drew and this does not name stays as drawn.
#include "units/chs8/chs8_air.h"

#include "equipment/cab_controls.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "units/kit/unit_reset.h"

#include <algorithm>

namespace {

// The brake valve's and the train pipe's cocks and the cocks of valves 36101 and 36102
// keep what the driver set.
constexpr int32_t kKeptCocks[] = {9841, 9854, 10103, 10104};

// Cocks a driver leaves shut, the emergency valve 9851 among them.
constexpr int32_t kClosedCocks[] = {10038,  9993,   10036,  100317, 100321, 10021,
                                    10022,  100310, 100313, 10033,  100314, 10032,
                                    100320, 10039,  100319, 9851,   9994};

constexpr struct {
    int32_t Id;
    int8_t Position;
} kRestControls[] = {{1503, 1}, {8071, 1}, {8072, 1}, {3471, 1}, {22011, 1}, {22012, 1}, {2211, 2},
                     {2212, 2}, {2011, 1}, {2012, 1}, {3301, 0}, {3302, 0},  {5601, 0},  {5602, 0}};

// The heater terminal switches of both sections' cases.
constexpr int32_t kRemovedSwitches[] = {71011, 171011, 71012, 171012, 71071, 171071, 71072, 171072};

} // namespace

void Chs8_Reset() {
    if (TAirVolume* reservoir = FindAirVolume(902)) reservoir->Pressure = 9.0f;
    ReadyPanelApparatus();
    for (int32_t i = 1; i <= AirCockCount; ++i) {
        TAirCock& cock = AirCocks[static_cast<size_t>(i)];
        if (std::find(std::begin(kKeptCocks), std::end(kKeptCocks), cock.Id) ==
            std::end(kKeptCocks))
            cock.State = 1;
    }
    for (int32_t id : kClosedCocks)
        if (TAirCock* cock = FindAirCock(id)) cock->State = 0;
    for (const auto& c : kRestControls)
        if (TCabControl* control = FindCabControl(c.Id)) control->Position = c.Position;
    for (int32_t node : kRemovedSwitches)
        for (int32_t i = 1; i <= PanelSwitchCount; ++i) {
            TPanelSwitch& s = PanelSwitches[static_cast<size_t>(i)];
            if (s.NodeId == node) s.State = kSwitchRemoved;
        }
}
