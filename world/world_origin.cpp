/*
 * Shifts the whole world toward the origin. The start of the driven route's current segment is
 * read, and for each axis where it lies beyond the limit, exactly the signed limit is subtracted
 * from every world position: the segments of all three tracks, scenery objects, signals, the lead
 * section and its view point, both other trains' vehicles, and the obstacle and defect points. X
 * is handled first, then Y.
 */
#include "world/world_origin.h"

#include <cmath>

#include "base/settings.h"
#include "base/sim_state.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"

namespace {

bool CurrentStart(double& x, double& y) {
    if (Route != 1 && Route != 2) return false;
    if (CurrentSegment < 1 || CurrentSegment >= static_cast<int32_t>(Tracks[Route].size()))
        return false;
    x = Tracks[Route][CurrentSegment].X1;
    y = Tracks[Route][CurrentSegment].Y1;
    return true;
}

void ShiftTrain(TOtherTrain& train, double d, bool alongX) {
    // Vehicles past kMaxTrainVehicles are skipped, even if VehicleCount is larger.
    for (int k = 1; k <= train.VehicleCount && k <= kMaxTrainVehicles; ++k)
        (alongX ? train.Vehicles[k].X : train.Vehicles[k].Y) -= d;
}

void ShiftAxis(double d, bool alongX) {
    const float df = static_cast<float>(d);
    for (int t = 1; t <= 3; ++t) {
        for (TTrackSegment& s : Tracks[t]) {
            if (&s == &Tracks[t][0]) continue; // entry 0 stays zero
            if (alongX)
                s.X1 -= df, s.X2 -= df;
            else
                s.Y1 -= df, s.Y2 -= df;
        }
    }
    for (int32_t i = 1; i <= SceneryObjectCount; ++i)
        (alongX ? SceneryObjects[i].X : SceneryObjects[i].Y) -= df;
    // Signals are shifted by the double d, while track segments and scenery objects use the float
    // copy.
    for (int32_t i = 1; i <= SvetoforCount; ++i) (alongX ? Svetofors[i].X : Svetofors[i].Y) -= d;
    TLocoSection& lead = LeadSection();
    if (alongX) {
        lead.X -= d;
        lead.ViewX = lead.X;
    } else {
        lead.Y -= d;
        lead.ViewY = lead.Y;
    }
    ShiftTrain(RemoteTrain, d, alongX);
    ShiftTrain(TrafficTrain, d, alongX);
    // Points at 0 or below are absent and stay so.
    double& obstacle = alongX ? ObstacleX : ObstacleY;
    double& defect = alongX ? DefectX : DefectY;
    if (obstacle > 0) obstacle -= d;
    if (defect > 0) defect -= d;
}

} // namespace

void ShiftWorldOrigin(float limit) {
    double x = 0, y = 0;
    if (!CurrentStart(x, y)) return;
    // Each call moves by at most one limit per axis. With a limit of 1000 and x = 2500, x becomes
    // 1500, so a far position needs several calls to come back.
    if (std::fabs(x) > limit) ShiftAxis(x >= 0 ? limit : -limit, true);
    if (!CurrentStart(x, y)) return;
    if (std::fabs(y) > limit) ShiftAxis(y >= 0 ? limit : -limit, false);
}
