/*
 * Keeps CrashLevel and TailDerailed up to date from the speed limits and the obstacle's position,
 * and turns them into brake forces; with DebugMode set, the checks only clear an unfinished crash.
 */
#include "core/crash.h"

#include "base/settings.h"
#include "base/sim_state.h"

#include <algorithm>
#include <cmath>

void OverspeedStep(std::optional<double> limit, std::optional<double> tailLimit) {
    const double l = limit.value_or(0.0);
    const double tail = tailLimit.value_or(0.0);
    // Example: with a limit of 60 at 75 km/h, 60 is under 75 - 10 = 65, so the level climbs by 0.1
    // per call. Once clamped at 1, the reset branch below leaves it alone.
    if (DebugMode == 0 && l > 0.0 && l < TrainSpeed - 10.0) {
        CrashLevel = std::min(1.0f, CrashLevel + 0.1f);
    } else if (DebugMode == 0 && tail > 0.0 && tail < TrainSpeed - 10.0 && WagonsCoupled == 1) {
        TailDerailed = 1;
    } else if (CrashLevel < 1.0f) {
        CrashLevel = 0.0f;
    }
}

void ObstacleCheck(double x, double y) {
    if (DebugMode == 0 && ObstacleX > 0.0 && ObstacleY > 0.0 && std::fabs(x - ObstacleX) < 5.0 &&
        std::fabs(y - ObstacleY) < 5.0)
        CrashLevel = 1.0f;
}

void CrashBraking() {
    if (CrashLevel == 1.0f && TrainSpeedAbsMs > 0.1) TotalBrakeForce = (WagonsAmount + 1) * 400.0;
    if (TailDerailed != 0 && TrainSpeedAbsMs > 0.1) WagonsBrakeForce = (WagonsAmount + 1) * 50.0;
}
