// What the cab device drawers share: the common assets by number, and the frame every
// drawer opens.
#pragma once

#include <cstdint>

#include "equipment/panel_registries.h"

namespace cab_detail {

// Engine ids of CommonModels and CommonTextures entries; 0 (draws nothing) when absent.
int32_t Model(int32_t index);
int32_t Texture(int32_t index);
// True when every engine entry the drawers call is bound.
bool EngineBound();
// BeginObj3D, Position3D and RotateZ: the frame of one device.
void OpenFrame(float x, float y, float z, float angle);

} // namespace cab_detail
