// What the ChS8 registers at load, in registration order: the order fixes every registry
// index the unit's other procedures address.
#pragma once

#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"

#include <span>

inline constexpr const char* kChs8Folder = "chs8";

// Cab models and pictures, by registry index - 1; nullptr keeps an empty model slot.
extern const std::span<const char* const> kChs8CabModels;
extern const std::span<const char* const> kChs8CabPictures;
inline constexpr int kChs8FirstDrivePicture = 11; // the cam drive's positions 10..45
inline constexpr int kChs8DrivePictureCount = 8;

extern const std::span<const TSoundDef> kChs8Sounds;
// Slot 31 holds one of these, by a draw of Random(3).
extern const std::span<const char* const> kChs8PulseSounds;
inline constexpr int32_t kChs8PulseSlot = 31;

extern const std::span<const TSectionDef> kChs8Sections;
extern const std::span<const TBogieDef> kChs8Bogies;
extern const std::span<const TWheelsetDef> kChs8Wheelsets;
extern const std::span<const THandbrakeDef> kChs8Handbrakes;
extern const std::span<const TViewDef> kChs8Views;
extern const std::span<const TDeviceDef> kChs8Devices;
extern const std::span<const TDoorDef> kChs8Doors;
extern const std::span<const TControlDef> kChs8Controls;
// Switches before and after the draw of the heater-terminal switches' re-seed.
extern const std::span<const TSwitchDef> kChs8Switches;
extern const std::span<const TSwitchDef> kChs8HeaterSwitches;
extern const std::span<const THeatDef> kChs8Heated;

// The schematic sheets: picture and caption; nullptr shows the previous sheet's picture.
struct TChs8Sheet {
    const char* Picture;
    const char* Caption;
};
extern const std::span<const TChs8Sheet> kChs8Sheets;
