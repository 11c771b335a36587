/*
 * Places the second section and the wagons along the track behind the lead section each tick and
 * sums their grade forces. MoveSecondSection leaves its segment in secondSectionSegment, where
 * MoveWagons starts a two-section train. MoveSecondSection must therefore run first in a tick.
 * WalkWagons is shared: MoveWagons writes each wagon through it, while StandingGradeForce only
 * adds up forces. BrakeTrainStandingOnGrade uses that sum at the start to decide whether the train
 * is braked and the driver's valve set.
 */
#include "core/consist.h"

#include "base/driver_input.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
#include "base/unit_facts.h"
#include "core/motion.h"
#include "equipment/brake_valves.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "world/lead_section.h"
#include "world/track.h"

#include <algorithm>
#include <cmath>

namespace {

int WagonCount() {
    return std::clamp(WagonsAmount, 0, kMaxWagons);
}

int32_t secondSectionSegment = 0; // where section 2 stood after its move this tick

constexpr int32_t kValveLapWithFeed = 3; // DriverValvePosition IV

bool TrackReady() {
    // Only routes 1 and 2 have tracks to walk. Each function here that places vehicles or measures
    // grade returns early otherwise.
    return TrackSegmentCount > 0 && (Route == 1 || Route == 2);
}

bool SegmentTagIsB(int32_t segment) {
    if (!TrackReady() || segment < 1 || segment > TrackSegmentCount) return false;
    const auto& track = Tracks[static_cast<size_t>(Route)];
    if (static_cast<size_t>(segment) >= track.size()) return false;
    // On a segment tagged "b", the drawn position comes from TrackJointCurvePoint; elsewhere the
    // drawn position is the track point.
    return track[static_cast<size_t>(segment)].Tag == "b";
}

} // namespace

void SetWagonLooks() {
    // With Freight 1 the factor is 0 and no wagon is a compartment car. In a passenger train the
    // first WagonsWithCondition wagons are. Counted from 1, slots 36 and 37 hold the open and
    // compartment cars, and 38 and 39 their night textures.
    const int compartment = std::max(0, (1 - Freight) * WagonsWithCondition);
    for (int i = 1; i <= WagonCount(); ++i) {
        TVehicle& w = Wagons[static_cast<size_t>(i)];
        const bool cup = i <= compartment;
        w.DayTexture = CommonTextureAt(cup ? 37 : 36);
        w.NightTexture = CommonTextureAt(cup ? 39 : 38);
        w.Model = CommonModelAt(cup ? 37 : 36);
    }
}

namespace {

// A point on the track with the direction and slope there.
struct TTrackPoint {
    double X = 0.0, Y = 0.0, Z = 0.0;
    double Heading = 0.0, Pitch = 0.0;
    int32_t Segment = 0;
};

// A section's point at (x, y) on `segment`, with its height, heading and pitch.
TTrackPoint SectionPoint(const TLocoSection& s, double x, double y, int32_t segment) {
    return {.X = x, .Y = y, .Z = s.Z, .Heading = s.Heading, .Pitch = s.Pitch, .Segment = segment};
}

// Section 2's place, SectionLength behind section 1's drawn position.
TTrackPoint SecondSectionPoint() {
    const TLocoSection& lead = LocoSections[0];
    TTrackPoint p = SectionPoint(lead, lead.ViewX, lead.ViewY, CurrentSegment);
    const uint8_t track = static_cast<uint8_t>(Route);
    // Multiplying by RouteDirection always moves the point toward the rear of the train.
    TrackMove(p.X, p.Y, p.Z, -SectionLength * RouteDirection, p.Heading, p.Pitch, p.Segment, track);
    TrackMove(p.X, p.Y, p.Z, 0.0, p.Heading, p.Pitch, p.Segment, track);
    return p;
}

// Walks the wagons back along the track from the last section's point, giving
// visit(i, point) the place of wagon i; returns the segment of the last one.
template <typename Visit> int32_t WalkWagons(TTrackPoint p, Visit visit) {
    const uint8_t track = static_cast<uint8_t>(Route);
    for (int i = 1; i <= WagonCount(); ++i) {
        const double step =
            i == 1 ? 0.5 * SectionLength + 0.5 * WagonLength : static_cast<double>(WagonLength);
        TrackMove(p.X, p.Y, p.Z, -step * RouteDirection, p.Heading, p.Pitch, p.Segment, track);
        // Only the first nine wagons get the extra zero-length move, and only they have their
        // headings eased in MoveWagons.
        if (i <= 9) TrackMove(p.X, p.Y, p.Z, 0.0, p.Heading, p.Pitch, p.Segment, track);
        visit(i, p);
    }
    return p.Segment;
}

double WagonGradeForce(double pitch) {
    // Pitch up gives a negative force: the weight's part along the track, with g taken as 9.8.
    return -std::sin(pitch) * WagonMass * 9.8;
}

} // namespace

void MoveSecondSection() {
    if (LocoSectionCount != 2 || !TrackReady()) return;
    TLocoSection& second = LocoSections[1];
    const TTrackPoint p = SecondSectionPoint();
    second.X = second.ViewX = p.X;
    second.Y = second.ViewY = p.Y;
    second.Z = p.Z;
    if (SegmentTagIsB(p.Segment)) {
        double curveHeading = p.Heading;
        TrackJointCurvePoint(p.Segment, second.ViewX, second.ViewY, p.X, p.Y, curveHeading);
    }
    // The heading eases toward the track's at a rate that grows with speed: 1 when standing and 2
    // at TrainSpeed 30.
    SmoothHeading(second.Heading, p.Heading, TrainSpeed / 30.0 + 1.0);
    second.Pitch = p.Pitch;
    secondSectionSegment = p.Segment;
}

void MoveWagons() {
    WagonsGradeForce = 0.0;
    const int sections = std::clamp<int>(LocoSectionCount, 1, kMaxLocoSections);
    const TLocoSection& last = LocoSections[static_cast<size_t>(sections - 1)];
    // With one section the walk starts from CurrentSegment. It uses the section's X and Y, not its
    // drawn position.
    int32_t segment = sections == 2 ? secondSectionSegment : CurrentSegment;
    // Uncoupled wagons stay where they are, and TailSegment then takes the last section's segment.
    if (WagonsCoupled == 1 && TrackReady()) {
        const auto place = [](int i, const TTrackPoint& p) {
            TVehicle& w = Wagons[static_cast<size_t>(i)];
            WagonsGradeForce += WagonGradeForce(p.Pitch);
            w.X = w.DrawX = p.X;
            w.Y = w.DrawY = p.Y;
            w.Z = p.Z;
            w.Pitch = p.Pitch;
            if (SegmentTagIsB(p.Segment)) {
                double curveHeading = p.Heading;
                TrackJointCurvePoint(p.Segment, w.DrawX, w.DrawY, p.X, p.Y, curveHeading);
            }
            if (i <= 9)
                SmoothHeading(w.Heading, p.Heading, TrainSpeed / 30.0 + 1.0);
            else
                w.Heading = p.Heading;
        };
        segment = WalkWagons(SectionPoint(last, last.X, last.Y, segment), place);
    }
    TailSegment = segment;
}

double StandingGradeForce() {
    if (LocoSectionCount < 1 || !TrackReady()) return 0.0;
    // At most two sections count toward the force; the second is placed where MoveSecondSection
    // would put it.
    const int sections = std::min<int>(LocoSectionCount, 2);
    const TLocoSection& lead = LocoSections[0];
    const TTrackPoint last =
        sections == 2 ? SecondSectionPoint() : SectionPoint(lead, lead.X, lead.Y, CurrentSegment);
    double force =
        LocoGradeForceOf({.SectionCount = sections, .Pitch1 = lead.Pitch, .Pitch2 = last.Pitch});
    if (WagonsCoupled == 1)
        WalkWagons(last,
                   [&force](int, const TTrackPoint& p) { force += WagonGradeForce(p.Pitch); });
    return force;
}

void BrakeTrainStandingOnGrade() {
    if (BrakeGroupCount == 0 || WagonsCoupled != 1 || LocoSectionCount < 1) return;
    const TResistances rest = ResistancesAt(0.0, LocoSectionCount);
    // Nothing is braked while the rolling resistance at speed 0 is at least the grade force.
    if (std::fabs(StandingGradeForce()) < rest.Loco + rest.Wagons) return;
    const float held = ApplyStandingTrainBrake(CurrentUnitFacts().MultipleUnit);
    // A driver's valve that is cut in stands in lap with feed, holding the pipe at the
    // equalising reservoir's pressure until the driver releases; one cut out keeps its
    // handle, and cutting it in releases the train.
    if (BrakeValveCockId > 0 && AirCockState(BrakeValveCockId) != 1) return;
    if (DriverValvePosition < kValveLapWithFeed) {
        DriverValvePosition = kValveLapWithFeed;
        DriverValveMode = DriverValveModeOf(kValveLapWithFeed);
    }
    // The held value is the pressure ApplyStandingTrainBrake returns. An equalising reservoir that
    // cannot be found is left as it is.
    if (TAirVolume* ur = FindAirVolume(CurrentUnitFacts().Air.EqualisingReservoir))
        ur->Pressure = held;
}

double SectionToWagonGap() {
    // With no wagons the gap is 1e9, too large to read as a wagon nearby.
    if (WagonCount() == 0) return 1e9;
    const int sections = std::clamp<int>(LocoSectionCount, 1, kMaxLocoSections);
    const TLocoSection& last = LocoSections[static_cast<size_t>(sections - 1)];
    return std::hypot(last.X - Wagons[1].X, last.Y - Wagons[1].Y);
}

void ResetConsist() {
    // Slot 0 is cleared too, though only slots 1 to WagonsAmount are ever placed.
    Wagons.fill(TVehicle{});
    secondSectionSegment = 0;
}
