// The VL80T's registration rows, in the order its load registers them: that order fixes
// every registry index the other roles address.
#pragma once

#include "units/kit/air_registration.h"
#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"

#include <cstdint>
#include <span>

inline constexpr const char* kVl80tFolder = "vl80t";

extern const std::span<const TSoundDef> kVl80tSounds;
extern const std::span<const char* const> kVl80tCabModels;   // in the unit's LocNum folder
extern const std::span<const char* const> kVl80tCabTextures; // likewise
extern const std::span<const TBogieDef> kVl80tBogies;
extern const std::span<const THandbrakeDef> kVl80tHandbrakes;
extern const std::span<const TViewDef> kVl80tViews;
extern const std::span<const TDeviceDef> kVl80tDevices;
// Up to and including 1214, after which the generator is re-seeded; then the panel
// controls, the last of them the EPT switch of the passenger variant alone.
extern const std::span<const TControlDef> kVl80tCabControls;
extern const std::span<const TControlDef> kVl80tPanelControls;
extern const TSwitchDef kVl80tGovernorSwitch;

// A wheelset before its overload current is drawn (1400 + Random(100) at load).
struct TVl80tAxle {
    int16_t X;
    uint8_t Bogie;
    int32_t MotorNode, OverloadNode;
};
extern const std::span<const TVl80tAxle> kVl80tAxles;

extern const std::span<const TRelayDef> kVl80tBreakers;
extern const std::span<const TVolumeDef> kVl80tVolumes;
extern const std::span<const TCockDef> kVl80tCocks;
extern const std::span<const TValveDef> kVl80tValves;
extern const std::span<const TGaugeDef> kVl80tGauges;

// Terminals: a block of runs registered on a section-1 view, then again at the same
// places on the section-2 view, where a twin run takes its node's section-2 id.
struct TVl80tTerminalRun {
    int32_t Node;
    uint8_t Count = 2;
    bool Twin = false;
};
struct TVl80tTerminalBlock {
    uint8_t View; // section 1's; section 2's is the next
    int16_t X, Y; // the first terminal; the others follow on a grid
    std::span<const TVl80tTerminalRun> Runs;
};
extern const std::span<const TVl80tTerminalBlock> kVl80tTerminalBlocks;
