// The 2ES5K's registrations as rows, in the order its load registers them.
#pragma once

#include "units/kit/air_registration.h"
#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"

#include <span>

// The unit's folder name, kept apart from the table paths, which spell their folders out.
inline constexpr const char* kEs5kFolder = "2es5k";

extern const std::span<const TSoundDef> kEs5kSounds;
extern const std::span<const TControlDef> kEs5kControls;
extern const std::span<const TViewDef> kEs5kViews;
extern const std::span<const TRelayDef> kEs5kBreakers;
extern const std::span<const TBogieDef> kEs5kBogies;
extern const std::span<const TWheelsetDef> kEs5kWheelsets;
extern const std::span<const THandbrakeDef> kEs5kHandbrakes;
extern const std::span<const TCockDef> kEs5kCocks;
extern const std::span<const TVolumeDef> kEs5kVolumes;

// Cab models and textures by load index (CabModels / CabTextures).
enum : int {
    // Numbered from 1 in load order: kEs5kBody is 2 and kEs5kBeam is 15. Inserting a name shifts
    // every later index.
    kEs5kDesk = 1,
    kEs5kBody,
    kEs5kCab,
    kEs5kHandle,
    kEs5kReverserPart,
    kEs5kNeedle,
    kEs5kBlackNeedle,
    kEs5kRedNeedle,
    kEs5kSignalUnit,
    kEs5kScreen,
    kEs5kToggle,
    kEs5kNightLight,
    kEs5kSwitch,
    kEs5kSpeedKnob,
    kEs5kBeam,
};
enum : int {
    // The screen's backgrounds are load indices 5 and 6, fetched through Es5k_CabTexture.
    // Reordering these names changes which texture each page draws.
    kEs5kDeskPicture = 1,
    kEs5kBodyPicture,
    kEs5kCabPicture,
    kEs5kSignalPicture,
    kEs5kPage1Picture,
    kEs5kPage2Picture,
};
