// Small helpers of the world drawers: engine cells bound, catalogue and name tests
// (shared assets by load index are CommonModelAt/CommonTextureAt of the panel registries).
#pragma once

#include "base/angles.h"

#include <cstdint>
#include <string>
#include <string_view>

// True when every engine entry the world drawers call is bound (tests bind a few).
bool WorldDrawBound();

// Whether the catalogue has a model for this type name, asked without noting a load
// error as ObjectModelByName does.
bool TypeHasModel(const std::string& name);

inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// True when a point (dx, dy) from the camera lies beyond `reach` (>= 0) by a margin far
// above the rounding of the squares, so its exact distance is not needed to know it.
inline bool SurelyBeyond(double dx, double dy, double reach) {
    return dx * dx + dy * dy >= reach * reach * (1.0 + 1e-9);
}
