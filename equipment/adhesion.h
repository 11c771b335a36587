// Adhesion between wheel and rail: the coefficient (weather and sand) and the judgement
// of the locomotive's wheel slip once a second.
#pragma once

#include <cstdint>

double AdhesionCoefficient(double adhesion);
// Instructor event of a wet or oily rail.
inline constexpr int32_t kEventSlipperyRail = 35;

// Sets each wheelset slipping when its net force passes its share of the adhesion
// limit and gripping again once it falls well below; leaves them alone while the
// physics step runs.
void JudgeWheelSlip();
