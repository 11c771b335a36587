/*
 * Moves the two other trains on each call. The traffic train runs on track 3, and the remote train
 * runs on the track that Route does not use. UpdateTrafficTrain first handles the one-shot
 * instructor events. It then advances the traffic train only while that train is clear of the
 * driven one, and starts or runs the oncoming unit according to the state of kEventOncomingUnit (1
 * starts it, 2 runs it, 0 is off). UpdateRemoteTrain drives RemoteTrain from network records
 * instead. In both cases vehicle 1 is walked along the track with TrackMove, and each later
 * vehicle is set its predecessor's Spacing away.
 */
#include "world/traffic.h"

#include <algorithm>
#include <cmath>

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_facts.h"
#include "engine/Morvane.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/track.h"
#include "world/world_engine.h"

TOtherTrain TrafficTrain;
TOtherTrain RemoteTrain;
TNetRemoteTrain RemoteTrainRecord;
int32_t& TrafficTrainSegment = TrafficTrain.Segment;
uint8_t& TrafficTrainCount = TrafficTrain.VehicleCount;
double& TrafficTrainSpeed = TrafficTrain.Speed;
int16_t& RemoteTrainId = RemoteTrain.Id;
uint8_t& RemoteTrainCount = RemoteTrain.VehicleCount;
int32_t& RemoteTrainSegment = RemoteTrain.Segment;
double& RemoteTrainSpeed = RemoteTrain.Speed;

namespace {

// This is the speed the oncoming unit snaps back to on every call made away from a meeting point
// of tracks 1 and 2.
constexpr double kOncomingSpeed = 22.0; // m/s

// Returns 1 when Route is 2 and 2 for any other Route value, so Route 1 and unexpected values both
// give track 2.
int OtherTrack() {
    return Route == 2 ? 1 : 2;
}

// Every Tracks index in this file passes this check first. Entry 0 is rejected, so a track with
// 100 entries accepts segments 1 to 99.
bool OnTrack(int track, int32_t segment) {
    return track >= 1 && track <= 3 && segment >= 1 &&
           segment < static_cast<int32_t>(Tracks[track].size());
}

// Puts vehicle 1 on the start point of `segment` of `track` and moves it `distance`.
void PlaceLeadVehicle(TOtherTrain& train, int track, int32_t segment, double distance) {
    // With a bad track or segment, the train keeps both its old segment and its old position.
    if (!OnTrack(track, segment)) return;
    train.Segment = segment;
    TVehicle& v = train.Vehicles[1];
    const TTrackSegment& s = Tracks[track][segment];
    v.X = s.X1;
    v.Y = s.Y1;
    v.Z = s.Z1;
    TrackMove(v.X, v.Y, v.Z, distance, v.Heading, v.Pitch, train.Segment,
              static_cast<uint8_t>(track));
}

// Vehicles 2..count each `Spacing` of the one before it along `track`, moving by
// sign * spacing from the vehicle before.
void FollowVehicles(TOtherTrain& train, int track, double sign) {
    // The followers walk from a copy of the lead's segment, so train.Segment is never passed to
    // TrackMove here and stays the lead's.
    int32_t segment = train.Segment;
    // Each vehicle starts on its predecessor and moves by that predecessor's Spacing. With a sign
    // of +1 or -1 and a Spacing of 21, the vehicles stand 21 track metres apart. A count of 0 or 1
    // moves nothing.
    for (int k = 2; k <= train.VehicleCount; ++k) {
        const TVehicle& before = train.Vehicles[k - 1];
        TVehicle& v = train.Vehicles[k];
        v.X = before.X;
        v.Y = before.Y;
        v.Z = before.Z;
        TrackMove(v.X, v.Y, v.Z, sign * before.Spacing, v.Heading, v.Pitch, segment,
                  static_cast<uint8_t>(track));
    }
}

void MoveLead(TOtherTrain& train, int track, double distance) {
    TVehicle& v = train.Vehicles[1];
    TrackMove(v.X, v.Y, v.Z, distance, v.Heading, v.Pitch, train.Segment,
              static_cast<uint8_t>(track));
}

double ActiveBranchShift(int32_t segment) {
    if (!OnTrack(Route, segment)) return 0.0;
    return Tracks[Route][segment].BranchShift;
}

// The traffic train moves only while this holds. For Route 1 with CurrentSegment 200 and
// TailSegment 190, it waits while its segment is 160 to 200, unless the driven train's tail is on
// a branch shifted more than 4.
bool TrafficOutOfTheWay() {
    const int32_t s = TrafficTrain.Segment;
    const bool onBranch = std::fabs(ActiveBranchShift(TailSegment)) > 4.0;
    if (Route == 1) return s > CurrentSegment || s < TailSegment - 30 || onBranch;
    return s < CurrentSegment || s > TailSegment + 30 || onBranch;
}

bool IsCrossoverTag(const std::string& tag) {
    return tag == "2-1" || tag == "1-2" || tag == "2+1" || tag == "1+2";
}

void RunOncomingUnit() {
    const int track = OtherTrack();
    RemoteTrain.Step = RemoteTrain.Speed / 40.0;
    const int32_t s = RemoteTrain.Segment;
    // A meeting point is where both tracks have segment s and either their ends touch or track 1
    // carries a crossover tag. There the unit brakes by 0.5 per call, so from 22 it stops after 44
    // calls.
    if (OnTrack(1, s) && OnTrack(2, s) &&
        (TracksTouch(Tracks[1][s], Tracks[2][s]) || IsCrossoverTag(Tracks[1][s].Tag))) {
        // Slows where the tracks meet; never below standstill.
        if (RemoteTrain.Speed > 0) RemoteTrain.Speed = std::max(0.0, RemoteTrain.Speed - 0.5);
    } else {
        RemoteTrain.Speed = kOncomingSpeed;
    }
    // The lead moves against RouteDirection, toward the driven train. The followers are then laid
    // with +RouteDirection, so they trail on the side away from it.
    MoveLead(RemoteTrain, track, -RouteDirection * RemoteTrain.Step);
    FollowVehicles(RemoteTrain, track, RouteDirection);
    // The run ends once the driven train is more than 30 segments past the unit, or once the unit
    // reaches the first or last segment, whichever applies for the route's direction.
    if ((Route == 1 && (CurrentSegment > s + 30 || s == 1)) ||
        (Route == 2 && (CurrentSegment < s - 30 || s == TrackSegmentCount)))
        SetEventState(kEventOncomingUnit, 0);
    const TLocoSection& lead = LeadSection();
    const TVehicle& front = RemoteTrain.Vehicles[1];
    // The whistle starts only once per run, when the fronts are within 50 in both x and y.
    // PassSoundPlayed is reset only by StartOncomingUnit.
    if (std::fabs(lead.X - front.X) < 50 && std::fabs(lead.Y - front.Y) < 50 &&
        RemoteTrain.PassSoundPlayed == 0) {
        SoundSet(1, kSlotPassingWhistle, 0.5);
        RemoteTrain.PassSoundPlayed = 1;
    }
    if (RemoteTrain.PassSoundPlayed == 1) SoundFade(kSlotPassingWhistle, 0, 0.02f);
}

void StartOncomingUnit() {
    const int track = OtherTrack();
    // State 2 is set before the checks. Because UpdateTrafficTrain tests for state 2 right after
    // this call, the unit also takes its first run step in the same call unless the state is reset
    // to 0 here.
    SetEventState(kEventOncomingUnit, 2);
    RemoteTrain.PassSoundPlayed = 0;
    if (!OnTrack(track, CurrentSegment)) {
        SetEventState(kEventOncomingUnit, 0);
        return;
    }
    // Every vehicle starts on the current segment's start point. Only the lead is then moved 900
    // ahead, and the followers are first spread by RunOncomingUnit.
    RemoteTrain.Segment = CurrentSegment;
    const TTrackSegment& s = Tracks[track][CurrentSegment];
    for (int k = 1; k <= RemoteTrain.VehicleCount; ++k) {
        RemoteTrain.Vehicles[k].X = s.X1;
        RemoteTrain.Vehicles[k].Y = s.Y1;
        RemoteTrain.Vehicles[k].Z = s.Z1;
    }
    MoveLead(RemoteTrain, track, RouteDirection * 900.0);
    const int32_t at = RemoteTrain.Segment;
    // When tracks 1 and 2 have identical ends at the unit's segment, there is only one line, and
    // the run is cancelled.
    if (OnTrack(1, at) && OnTrack(2, at)) {
        const TTrackSegment& a = Tracks[1][at];
        const TTrackSegment& b = Tracks[2][at];
        if (a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2)
            SetEventState(kEventOncomingUnit, 0); // single track: no oncoming train here
    }
}

} // namespace

bool TracksTouch(const TTrackSegment& a, const TTrackSegment& b) {
    // The tolerance is 3 per axis, applied separately to the start points and to the end points.
    // Start points 2 apart in x and 2.9 apart in y count as touching.
    return (std::fabs(a.X1 - b.X1) < 3 && std::fabs(a.Y1 - b.Y1) < 3) ||
           (std::fabs(a.X2 - b.X2) < 3 && std::fabs(a.Y2 - b.Y2) < 3);
}

void SetVehicleLooks(TVehicle& vehicle, const std::string& name) {
    vehicle.DayTexture = ObjectTextureByName(name, 0);
    vehicle.NightTexture = ObjectTextureByName(name, 1);
    vehicle.Model = ObjectModelByName(name);
}

void ResetTrafficTrain() {
    TrafficTrain.VehicleCount = 1;
    SetVehicleLooks(TrafficTrain.Vehicles[1], "plac_wagon");
    // The speeds are in m/s: 22.2222, 11.1111, 19.4444 and 27.7778 are 80, 40, 70 and 100 km/h.
    // Any other scenery value keeps the previous speed.
    switch (scenery) {
    case 0:
        TrafficTrain.Speed = 22.2222;
        break;
    case 1:
        TrafficTrain.Speed = 11.1111;
        break;
    case 2:
        TrafficTrain.Speed = 19.4444;
        break;
    case 3:
        TrafficTrain.Speed = 27.7778;
        break;
    default:
        break;
    }
    // If track 3 lacks the current segment, the traffic train keeps its old place.
    if (OnTrack(3, CurrentSegment)) {
        TrafficTrain.Segment = CurrentSegment;
        PlaceLeadVehicle(TrafficTrain, 3, CurrentSegment, RouteDirection * 1000.0);
    }

    RemoteTrain.VehicleCount = 5;
    for (int k = 1; k <= 5; ++k) {
        SetVehicleLooks(RemoteTrain.Vehicles[k], "er9_pric");
        RemoteTrain.Vehicles[k].Spacing = 21.0;
    }
    RemoteTrain.Vehicles[1].Model = ObjectModelByName("er9_gol");
    RemoteTrain.Vehicles[5].Model = ObjectModelByName("er9_hv");
    const float lifts[] = {0.2f, 1.5f, 0.2f};
    // Vehicles 2 to 4 take lifts[k - 2], so vehicle 3 gets 1.5 and vehicles 2 and 4 get 0.2.
    for (int k = 2; k <= 4; ++k) {
        RemoteTrain.Vehicles[k].Pantograph1Height = 4.4f;
        RemoteTrain.Vehicles[k].Pantograph1Lift = lifts[k - 2];
    }
    RemoteTrain.Speed = kOncomingSpeed;
}

void UpdateTrafficTrain() {
    // Each event is cleared before it is acted on, so one request acts once. The speed steps are
    // 20 km/h (20 / 3.6 ≈ 5.556 m/s), and slowing is clamped at 0.
    if (EventOn(kEventResetTraffic)) {
        SetEventState(kEventResetTraffic, 0);
        ResetTrafficTrain();
    }
    if (EventOn(kEventTrafficFaster)) {
        SetEventState(kEventTrafficFaster, 0);
        TrafficTrain.Speed += 20.0 / 3.6;
    }
    if (EventOn(kEventTrafficSlower)) {
        SetEventState(kEventTrafficSlower, 0);
        TrafficTrain.Speed = std::max(0.0, TrafficTrain.Speed - 20.0 / 3.6);
    }
    TrafficTrain.Step = TrafficTrain.Speed / 40.0;
    // Runaway state 0 is normal running. Any other state, while CrashLevel is 0, rolls the train
    // back 0.5 per call.
    if (EventState(kEventRunawayWagons) == 0) {
        if (TrafficOutOfTheWay()) {
            const double distance = RouteDirection * TrafficTrain.Step;
            MoveLead(TrafficTrain, 3, distance);
            // Holding Ctrl and Up adds 400 more steps. At 22.2222 m/s the step is about 0.556, so
            // the train jumps about 222 further per call.
            if (EngineKeyHeld(VK_CONTROL) && EngineKeyHeld(VK_UP))
                MoveLead(TrafficTrain, 3, 400.0 * distance);
        }
    } else if (CrashLevel == 0) {
        MoveLead(TrafficTrain, 3, RouteDirection * -0.5);
    }

    // Beyond 30 segments the followers are not walked. Only the last vehicle's x and y are copied
    // from the lead, and its z is not.
    if (std::abs(TrafficTrain.Segment - CurrentSegment) < 30) {
        FollowVehicles(TrafficTrain, 3, -RouteDirection);
    } else if (TrafficTrain.VehicleCount >= 1) {
        TVehicle& last = TrafficTrain.Vehicles[TrafficTrain.VehicleCount];
        last.X = TrafficTrain.Vehicles[1].X;
        last.Y = TrafficTrain.Vehicles[1].Y;
    }

    // The order matters. StartOncomingUnit sets state 2, so the next line runs the first step in
    // the same call.
    if (EventState(kEventOncomingUnit) == 1) StartOncomingUnit();
    if (EventState(kEventOncomingUnit) == 2) RunOncomingUnit();

    // Moving state 1 to state 2 makes this placement happen once, 10000 ahead. After that, state 2
    // rolls the wagons back through the branch above.
    if (EventState(kEventRunawayWagons) == 1) {
        SetEventState(kEventRunawayWagons, 2);
        PlaceLeadVehicle(TrafficTrain, 3, CurrentSegment, RouteDirection * 10000.0);
    }
    // This event is not cleared here. While it is on, each call puts the train 15000 ahead and
    // holds the runaway state at 0.
    if (EventOn(kEventRemoval)) {
        SetEventState(kEventRunawayWagons, 0);
        PlaceLeadVehicle(TrafficTrain, 3, CurrentSegment, RouteDirection * 15000.0);
    }
}

void UpdateRemoteTrain(const TNetRemoteTrain& record) {
    RemoteTrainRecord = record;
    const int track = OtherTrack();
    // Only a positive Id that differs from the current one rebuilds the train. The same Id just
    // moves it on below.
    if (record.Id > 0 && static_cast<int16_t>(record.Id) != RemoteTrain.Id) {
        // A record placing the train off the other track is not taken.
        if (!OnTrack(track, record.Segment) || !std::isfinite(record.Speed)) return;
        RemoteTrain.Id = static_cast<int16_t>(record.Id);
        RemoteTrain.Segment = record.Segment;
        RemoteTrain.Speed = record.Speed;
        // A code without a row looks like a two-section unit with no looks of its own.
        const TUnitFacts* unit = FindUnitFacts(static_cast<uint16_t>(record.LocomotiveType));
        const TRemoteLooks looks = unit != nullptr ? unit->Remote : TRemoteLooks{};
        // For example, 8 wagons plus a unit of 2 vehicles gives 10, capped at kMaxTrainVehicles.
        const int count = record.WagonCount + looks.Vehicles;
        RemoteTrain.VehicleCount = static_cast<uint8_t>(std::min(count, kMaxTrainVehicles));
        const TTrackSegment& s = Tracks[track][RemoteTrain.Segment];
        for (int k = 1; k <= RemoteTrain.VehicleCount; ++k) {
            TVehicle& v = RemoteTrain.Vehicles[k];
            v.X = s.X1;
            v.Y = s.Y1;
            v.Z = s.Z1;
            if (record.Freight == 0) {
                SetVehicleLooks(v, "plac_wagon");
                v.Spacing = 25.0;
            } else {
                // Gondolas get only a day texture and a model, so NightTexture keeps whatever the
                // vehicle had.
                v.DayTexture = ObjectTextureByName("gondola", 0);
                v.Model = ObjectModelByName("gondola");
                v.Spacing = 14.0;
            }
        }
        const int n = RemoteTrain.VehicleCount;
        std::array<TVehicle, kMaxTrainVehicles + 1>& v = RemoteTrain.Vehicles;
        // When the unit has car looks, every vehicle, the wagons included, is restyled with them.
        // Otherwise only the first two vehicles change, and the wagons keep their freight or
        // passenger looks.
        if (looks.Cars != nullptr) {
            for (int k = 1; k <= n; ++k) {
                SetVehicleLooks(v[k], looks.Cars);
                v[k].Spacing = looks.CarSpacing;
            }
            if (n >= 1 && looks.Head != nullptr) SetVehicleLooks(v[1], looks.Head);
            if (n >= 1 && looks.Tail != nullptr) v[n].Model = ObjectModelByName(looks.Tail);
        } else {
            if (looks.First != nullptr && n >= 1) {
                SetVehicleLooks(v[1], looks.First);
                v[1].Spacing = looks.FirstSpacing;
            }
            if (looks.Second != nullptr && n >= 2) {
                SetVehicleLooks(v[2], looks.Second);
                v[2].Spacing = looks.SecondSpacing;
            }
        }
    }
    // Id 0 forgets the train, so the next positive Id rebuilds it, even if it is the same one as
    // before.
    if (record.Id == 0) RemoteTrain.Id = 0;
    // After a rebuild the Ids match, so a new train also takes its first step in this same call. A
    // negative Id falls to the else branch and turns the unit off without clearing RemoteTrain.Id.
    if (record.Id > 0 && static_cast<int16_t>(record.Id) == RemoteTrain.Id) {
        SetEventState(kEventOncomingUnit, 2);
        if (std::isfinite(record.Speed)) RemoteTrain.Speed = record.Speed;
        RemoteTrain.Step = RemoteTrain.Speed / 40.0;
        MoveLead(RemoteTrain, track, -RouteDirection * RemoteTrain.Step);
        FollowVehicles(RemoteTrain, track, RouteDirection);
    } else {
        SetEventState(kEventOncomingUnit, 0);
    }
}

void ResetTraffic() {
    // Value-initialises both trains and the last record.
    TrafficTrain = TOtherTrain{};
    RemoteTrain = TOtherTrain{};
    RemoteTrainRecord = {};
}
