// Degrees and radians: the files and the engine turn in degrees, the maths in radians.
#pragma once

inline constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;
inline constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
