// The collision and overspeed checks of the process callback and the braking of a
// crashed train.
#pragma once

#include <optional>

// Once a second: above its limit by more than 10 km/h the train crashes by 0.1 a
// second; the tail derails when only its segment's limit is exceeded; otherwise a
// crash that has not completed is forgotten. Limits of 0 or less mean none.
void OverspeedStep(std::optional<double> limit, std::optional<double> tailLimit);
// Every tick: section 1 at (x, y) within 5 m of the obstacle crashes the train.
void ObstacleCheck(double x, double y);
// Every tick: a crashed train or a derailed tail brakes hard while it still moves.
void CrashBraking();
