// The window sizes SetEngineInitParametrs takes; with any other the engine opens its
// default size. The settings reader uses the same, so the program draws for the window
// that is really open.
#pragma once

#include <cstdint>

inline constexpr int32_t kMorvaneWindowMin = 64;
inline constexpr int32_t kMorvaneWindowMax = 16384;
inline constexpr int32_t kMorvaneDefaultWidth = 1024;
inline constexpr int32_t kMorvaneDefaultHeight = 768;
