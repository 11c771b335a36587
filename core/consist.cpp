#include "core/consist.h"

#include "base/sim_state.h"
#include "base/smoothing.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "world/track.h"

#include <algorithm>
#include <cmath>

namespace {

int WagonCount() {
    return std::clamp(WagonsAmount, 0, kMaxWagons);
}

int32_t secondSectionSegment = 0; // where section 2 stood after its move this tick

bool TrackReady() {
    return TrackSegmentCount > 0 && (Route == 1 || Route == 2);
}

bool SegmentTagIsB(int32_t segment) {
    if (!TrackReady() || segment < 1 || segment > TrackSegmentCount) return false;
    const auto& track = Tracks[static_cast<size_t>(Route)];
    if (static_cast<size_t>(segment) >= track.size()) return false;
    return track[static_cast<size_t>(segment)].Tag == "b";
}

} // namespace

void SetWagonLooks() {
    const int compartment = std::max(0, (1 - Freight) * WagonsWithCondition);
    for (int i = 1; i <= WagonCount(); ++i) {
        TVehicle& w = Wagons[static_cast<size_t>(i)];
        const bool cup = i <= compartment;
        w.DayTexture = CommonTextureAt(cup ? 37 : 36);
        w.NightTexture = CommonTextureAt(cup ? 39 : 38);
        w.Model = CommonModelAt(cup ? 37 : 36);
    }
}

void MoveSecondSection() {
    if (LocoSectionCount != 2 || !TrackReady()) return;
    const TLocoSection& lead = LocoSections[0];
    TLocoSection& second = LocoSections[1];
    double x = lead.ViewX, y = lead.ViewY, z = lead.Z;
    double pitch = lead.Pitch, heading = lead.Heading;
    int32_t segment = CurrentSegment;
    const uint8_t track = static_cast<uint8_t>(Route);
    TrackMove(x, y, z, -SectionLength * RouteDirection, heading, pitch, segment, track);
    TrackMove(x, y, z, 0.0, heading, pitch, segment, track);
    second.X = second.ViewX = x;
    second.Y = second.ViewY = y;
    second.Z = z;
    if (SegmentTagIsB(segment)) {
        double curveHeading = heading;
        TrackJointCurvePoint(segment, second.ViewX, second.ViewY, x, y, curveHeading);
    }
    SmoothHeading(second.Heading, heading, TrainSpeed / 30.0 + 1.0);
    second.Pitch = pitch;
    secondSectionSegment = segment;
}

void MoveWagons() {
    WagonsGradeForce = 0.0;
    const int sections = std::clamp<int>(LocoSectionCount, 1, kMaxLocoSections);
    const TLocoSection& last = LocoSections[static_cast<size_t>(sections - 1)];
    int32_t segment = sections == 2 ? secondSectionSegment : CurrentSegment;
    if (WagonsCoupled == 1 && TrackReady()) {
        const uint8_t track = static_cast<uint8_t>(Route);
        double x = last.X, y = last.Y, z = last.Z;
        double heading = last.Heading, pitch = last.Pitch;
        for (int i = 1; i <= WagonCount(); ++i) {
            TVehicle& w = Wagons[static_cast<size_t>(i)];
            const double step =
                i == 1 ? 0.5 * SectionLength + 0.5 * WagonLength : static_cast<double>(WagonLength);
            TrackMove(x, y, z, -step * RouteDirection, heading, pitch, segment, track);
            if (i <= 9) TrackMove(x, y, z, 0.0, heading, pitch, segment, track);
            WagonsGradeForce += -std::sin(pitch) * WagonMass * 9.8;
            w.X = w.DrawX = x;
            w.Y = w.DrawY = y;
            w.Z = z;
            w.Pitch = pitch;
            if (SegmentTagIsB(segment)) {
                double curveHeading = heading;
                TrackJointCurvePoint(segment, w.DrawX, w.DrawY, x, y, curveHeading);
            }
            if (i <= 9)
                SmoothHeading(w.Heading, heading, TrainSpeed / 30.0 + 1.0);
            else
                w.Heading = heading;
        }
    }
    TailSegment = segment;
}

double SectionToWagonGap() {
    if (WagonCount() == 0) return 1e9;
    const int sections = std::clamp<int>(LocoSectionCount, 1, kMaxLocoSections);
    const TLocoSection& last = LocoSections[static_cast<size_t>(sections - 1)];
    return std::hypot(last.X - Wagons[1].X, last.Y - Wagons[1].Y);
}

void ResetConsist() {
    Wagons.fill(TVehicle{});
    secondSectionSegment = 0;
}
