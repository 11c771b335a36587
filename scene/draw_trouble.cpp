/*
 * Acts on instructor trouble events during the scenery pass. TroubleSceneryStep runs for each near
 * scenery object. First SwayWire offsets wire objects while the wire-rock or burnt-wire events are
 * on. Then PlaceTroubles places the objects of each switched-on event a fixed distance ahead of
 * the train. Placing events are cleared as they are taken, so each places once, while sway events
 * are only read and last. Some placements record the obstacle or defect point, and a curve object
 * landing on a tagged segment is taken away again.
 */
#include "scene/draw_trouble.h"

#include <cmath>
#include <string>

#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/vehicle_registries.h"
#include "scene/draw_util.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/svetofor.h"
#include "world/track.h"

namespace {

// Instructor events acted on here, by number.
enum : int32_t {
    kWireRock = 2,
    kRailBreak1500 = 3,
    kRailBreak750 = 4,
    kTrackWorker = 8,
    kTrackWorkers = 9,
    kWagon1500 = 10,
    kWagon750 = 11,
    kYellowBoard = 12,
    kStartBoard = 13,
    kEndBoard = 14,
    kPantographDownUp = 44,
    kPantographDown = 45,
    kPantographUp = 46,
    kSignalmanYellow = 48,
    kSignalmanRed = 49,
    kSignalmanStop = 50,
    kContamination = 51,
    kCurveLimit = 54,
    kCurve = 55,
    kCurveOther = 56,
    kWire1Burnt = 63,
    kWire2Burnt = 64,
    kMastsLeaning = 65,
    kWhistleBoard = 67,
};

// An on event is cleared as it is taken, so the next near object or frame does not place its
// objects a second time.
bool Take(int32_t event) {
    if (!EventOn(event)) return false;
    SetEventState(event, 0);
    return true;
}

// Distance ahead of the leading section past the train's length.
double Ahead(int32_t n) {
    // The train counts as 25 per wagon, signed by the route direction. With 4 wagons, Ahead(1500)
    // is 100 + 1500 = 1600.
    return static_cast<double>(RouteDirection * (WagonsAmount * 25 + n));
}

void Place(const std::string& name, double distance, double lateral) {
    PlaceObjectAhead(name, distance, lateral, 0.0f);
}

// A curve defect or a track object placed on a joint would stand on the switch: the
// object just placed goes again when the segment carries a tag.
void RemoveOnTaggedSegment() {
    if (Route != 1 && Route != 2) return;
    if (LastPlacedSegment < 1 || LastPlacedSegment >= static_cast<int32_t>(Tracks[Route].size()))
        return;
    const std::string& tag = Tracks[Route][LastPlacedSegment].Tag;
    if (tag.empty() || tag == "0") return;
    // The back entry is the object just placed only when the table holds exactly
    // SceneryObjectCount objects after the unused slot 0, so only then is it popped.
    if (SceneryObjectCount < 1 || SceneryObjects.size() != size_t(SceneryObjectCount) + 1) return;
    SceneryObjects.pop_back();
    --SceneryObjectCount;
}

void MarkObstacle() {
    ObstacleX = LastPlacedX;
    ObstacleY = LastPlacedY;
    ObstacleSegment = LastPlacedSegment;
}

void MarkDefect() {
    DefectX = LastPlacedX;
    DefectY = LastPlacedY;
}

double SecondPantographLift() {
    // With one section, the second pantograph is the lead's second one; otherwise it is the first
    // pantograph of the last section.
    if (LocoSectionCount <= 1) return LeadSection().PantographLift[1];
    const int last = std::min<int>(LocoSectionCount, kMaxLocoSections);
    return LocoSections[static_cast<size_t>(last - 1)].PantographLift[0];
}

void SwayWire(const std::string& name) {
    if (name.size() < 2 || name.compare(0, 2, "wi") != 0) return;
    const double h = CabHeading * kRadPerDeg;
    if (EventOn(kWireRock)) {
        // Sway has amplitude 1/2 and a period of 30 in odometer units, along (-sin h, cos h), the
        // heading turned a quarter turn. At odometer 7.5 and heading 90 this gives (-0.5, 0).
        const double s = std::sin(M_PI * Odometer / 15.0);
        Position3D(static_cast<float>(-std::sin(h) * s / 2),
                   static_cast<float>(std::cos(h) * s / 2), 0);
    }
    const bool burnt = (EventOn(kWire1Burnt) && LeadSection().PantographLift[0] > 0.9) ||
                       (EventOn(kWire2Burnt) && SecondPantographLift() > 0.9);
    // Burnt wire sways only the route's own side: names ending in 'r' on route 1, 'l' on route 2.
    const char side = Route == 1 ? 'r' : Route == 2 ? 'l' : '\0';
    if (burnt && name.back() == side) {
        const double s2 = std::sin(M_PI * Odometer / 5.0);
        Position3D(static_cast<float>(-std::sin(h) * s2 / 4),
                   static_cast<float>(std::cos(h) * s2 / 4), 0);
    }
}

// Every event that PlaceTroubles takes (a new one there belongs here too).
constexpr int32_t kPlacedEvents[] = {
    kRailBreak1500,  kRailBreak750, kCurveLimit,    kCurve,           kMastsLeaning,
    kCurveOther,     kYellowBoard,  kStartBoard,    kEndBoard,        kWhistleBoard,
    kTrackWorker,    kTrackWorkers, kWagon1500,     kWagon750,        kPantographDownUp,
    kPantographDown, kPantographUp, kContamination, kSignalmanYellow, kSignalmanRed,
    kSignalmanStop,
};

void PlaceTroubles() {
    // Run for every near object of every frame, and nearly always with nothing to place.
    if (!TroublesPending()) return;
    // In each else-if chain only the first on event is taken. The others stay on and are taken by
    // later calls, one per call.
    if (Take(kRailBreak1500)) {
        Place("bad_track", Ahead(1500), 0);
        MarkObstacle();
    } else if (Take(kRailBreak750)) {
        Place("bad_track", Ahead(750), 0);
        MarkObstacle();
    }
    if (Take(kCurveLimit)) {
        Place("bad_track2", Ahead(1000), 0);
        Place("opk_curvedR", Ahead(1000), 0);
        // Removes opk_curvedR, the last placed object, when its segment is tagged. MarkDefect
        // still reads the last placement, so the defect point stays.
        RemoveOnTaggedSegment();
        MarkDefect();
        Place("nachalo_board", Ahead(900), 3);
        Place("konec_board", Ahead(1100), 3);
    }
    if (Take(kCurve)) {
        Place("bad_track2", Ahead(1000), 0);
        Place("opk_curvedR", Ahead(1000), 0);
        MarkDefect();
    }
    if (Take(kMastsLeaning)) Place("opk_curvedR", Ahead(1000), 0);
    if (Take(kCurveOther)) {
        Place("bad_track2", Ahead(1000), -5);
        RemoveOnTaggedSegment();
    }
    if (Take(kYellowBoard)) Place("yellow_board", Ahead(1000), 3);
    if (Take(kStartBoard)) Place("nachalo_board", Ahead(1000), 3);
    if (Take(kEndBoard)) Place("konec_board", Ahead(1000), 3);
    if (Take(kWhistleBoard)) Place("s_board" + std::to_string(Route), Ahead(1000), 3);
    if (Take(kTrackWorker)) {
        Place("puteec", Ahead(1000), 0);
    } else if (Take(kTrackWorkers)) {
        // Track workers go 1000 and 1005 ahead, without the train length that Ahead adds.
        Place("puteec", RouteDirection * 1000.0, 3);
        Place("puteec", RouteDirection * 1005.0, 3);
    } else if (Take(kWagon1500)) {
        Place("prep_wagon", Ahead(1500), 0);
        MarkObstacle();
    } else if (Take(kWagon750)) {
        Place("prep_wagon", Ahead(750), 0);
        MarkObstacle();
    }
    if (Take(kPantographDownUp)) {
        Place("prepTPdown", Ahead(1000), -2.5);
        Place("TPdown", Ahead(1300), -2.5);
        Place("TPup", Ahead(1500), -2.5);
    } else if (Take(kPantographDown)) {
        Place("TPdown", Ahead(1000), -2.5);
    } else if (Take(kPantographUp)) {
        Place("TPup", Ahead(1000), -2.5);
    }
    if (Take(kContamination)) Place("zaraza", Ahead(1000), 3);
    if (Take(kSignalmanYellow))
        Place("signalistY", Ahead(1000), 2);
    else if (Take(kSignalmanRed))
        Place("signalistR", Ahead(1000), 2);
    else if (Take(kSignalmanStop))
        Place("signalistStop", Ahead(1000), -3);
}

} // namespace

// Checks only events the table holds, bounded by both InstructorEventCount and the vector's size.
// Any nonzero state counts as pending.
bool TroublesPending() {
    for (const int32_t event : kPlacedEvents)
        if (event <= InstructorEventCount && static_cast<size_t>(event) < InstructorEvents.size() &&
            InstructorEvents[static_cast<size_t>(event)].State != 0)
            return true;
    return false;
}

void TroubleSceneryStep(int32_t object) {
    if (object < 1 || object > SceneryObjectCount) return;
    // The name is read before the placements, which may grow the table.
    SwayWire(SceneryObjects[static_cast<size_t>(object)].TypeName);
    PlaceTroubles();
}
