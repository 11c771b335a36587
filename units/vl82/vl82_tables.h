// The VL82's registration rows, in the order its load registers them: that order fixes
// every registry index the other roles address.
#pragma once

#include "units/kit/air_registration.h"
#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"

#include <cstdint>
#include <span>

inline constexpr const char* kVl82Folder = "vl82";

extern const std::span<const TSoundDef> kVl82Sounds;
extern const std::span<const char* const> kVl82CabModels;   // in the unit's LocNum folder
extern const std::span<const char* const> kVl82CabTextures; // likewise
extern const std::span<const TBogieDef> kVl82Bogies;
extern const std::span<const TWheelsetDef> kVl82Wheelsets;
extern const std::span<const THandbrakeDef> kVl82Handbrakes;
extern const std::span<const TViewDef> kVl82Views;
extern const std::span<const TDeviceDef> kVl82Devices;
// The cab's keyed controls (8192 only with the EPT desk), then the panel views' controls.
extern const std::span<const TControlDef> kVl82CabControls;
extern const std::span<const TControlDef> kVl82PanelControls;
extern const std::span<const TSwitchDef> kVl82Switches;
extern const std::span<const TRelayDef> kVl82Breakers;

extern const std::span<const TVolumeDef> kVl82Volumes;
extern const std::span<const TCockDef> kVl82Cocks;
extern const std::span<const TValveDef> kVl82Valves;
extern const std::span<const TFaultDef> kVl82Faults;

// The working positions the reset puts the panel views' controls in.
struct TVl82ControlPosition {
    int32_t Id;
    int8_t Position;
};
extern const std::span<const TVl82ControlPosition> kVl82WorkingPositions;
