// What the ChS4T's load registers, as data rows for the kit's loaders.
#pragma once

#include "units/kit/panel_registration.h"

#include <span>

inline constexpr const char* kChs4tFolder = "chs4t";

extern const std::span<const TSoundDef> kChs4tSounds;
extern const std::span<const TControlDef> kChs4tControls;     // before the plan zones
extern const std::span<const TControlDef> kChs4tLateControls; // after the panel switches
extern const std::span<const TViewDef> kChs4tViews;
extern const std::span<const TDoorDef> kChs4tDoors;
extern const std::span<const TDeviceDef> kChs4tDevices;
extern const std::span<const TSwitchDef> kChs4tSwitches;
extern const std::span<const TRelayDef> kChs4tRelays;
extern const std::span<const THeatDef> kChs4tHeated;

// The lamp panel of view 3: node and place of each lamp, in drawing order.
struct TChs4tPanelLamp {
    int32_t Node;
    int16_t X, Y;
};
extern const std::span<const TChs4tPanelLamp> kChs4tPanelLamps;
