/*
 * Runs one step of a scenario by calling, in a fixed order, the timetable judge, the dispatchers
 * of the train ahead and of the oncoming trains, the exit-signal release, and the random and
 * scripted troubles. Each part moves its own cursor through a 1-based scenario table
 * (TimetableIndex, RemovalTrafficIndex, OncomingTrafficIndex), or sets a flag on an entry, once
 * that part's condition is met. Counters here step once per call, that is once per second of the
 * run. ResetScenarioRun puts the timetable cursor and the door flags back for a new run.
 */
#include "equipment/scenario_run.h"

#include "base/clock.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/message_log.h"
#include "base/random.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "engine/Morvane.h"
#include "equipment/events.h"
#include "equipment/score.h"
#include "world/scenario.h"
#include "world/traffic.h"
#include "world/windscreen.h"
#include "world/world_engine.h"

#include <cmath>
#include <cstdlib>

int32_t TimetableIndex = 1;
uint8_t DoorsLeftClosed = 0;
uint8_t DoorsRightClosed = 0;

namespace {

// Clock times and timetable times are compared as fractions of a day.
constexpr double kMinute = 1.0 / 1440.0; // of a day
constexpr double kTimeMargin = 1e-9;

// Seconds are dropped: 14:30 gives 870 minutes, and 870/1440 ≈ 0.604.
double ClockDayFraction() {
    return (ClockHour * 60.0 + ClockMinute) * kMinute;
}

// Judges the current entry only while the train is within two segments of its stop. Standing, at a
// speed of 2 or less, records the arrival once, unless both door flags are set. Moving records the
// departure and then moves on to the next entry.
void JudgeTimetable() {
    const int32_t t = TimetableIndex;
    if (t < 1 || t > TimetableCount || static_cast<size_t>(t) >= Timetable.size()) return;
    TTimetableEntry& e = Timetable[static_cast<size_t>(t)];
    if (std::abs(int64_t{e.StopSegment} - int64_t{CurrentSegment}) >= 3) return;
    if (TrainSpeed <= 2.0) {
        if (e.ActualArrival != 0.0 || (DoorsLeftClosed != 0 && DoorsRightClosed != 0)) return;
        e.ActualArrival = ClockDayFraction();
        // The first entry, and any entry without a scheduled arrival, gets its arrival noted but
        // never scored.
        if (t <= 1 || e.Arrival <= 0.0) return;
        const double d = e.ActualArrival - e.Arrival;
        // Times are whole seconds; the margin keeps day fractions from rounding a minute up.
        if (d < kMinute - kTimeMargin) {
            // Any arrival less than a minute after the scheduled one, early arrivals included,
            // earns 10.
            PostScoreChange(10, LangText(133));
        } else if (d > kMinute + kTimeMargin) {
            // A later arrival costs one point per minute, rounded, so 4 minutes late gives -4.
            // Exactly one minute late scores nothing.
            const auto late = static_cast<int32_t>(std::nearbyint(d / kMinute));
            PostScoreChange(-late, LangText(134));
        }
        return;
    }
    // An entry whose arrival is scheduled but not yet recorded is not judged on departure and
    // keeps the index. An entry with no scheduled arrival is passed through without a stop.
    if (e.ActualArrival <= 0.0 && e.Arrival != 0.0) return;
    e.ActualDeparture = ClockDayFraction();
    // Leaving before the scheduled departure costs 10, leaving within three minutes after it earns
    // 10, and leaving later scores nothing.
    if (e.Arrival > 0.0 || t == 1) {
        if (e.ActualDeparture < e.Departure)
            PostScoreChange(-10, LangText(132));
        else if (std::fabs(e.ActualDeparture - e.Departure) < 3 * kMinute)
            PostScoreChange(10, LangText(133));
    }
    // The index only grows, so each entry's departure is judged at most once.
    ++TimetableIndex;
}

// Clears the train's vehicles but keeps where its lead vehicle stands, then gives each
// vehicle the looks of its catalogue name.
void Compose(TOtherTrain& train, const TSceneryTraffic& entry) {
    // Copied before the fill, which would otherwise wipe out the lead vehicle's position.
    const TVehicle lead = train.Vehicles[1];
    train.Vehicles.fill(TVehicle{});
    TVehicle& first = train.Vehicles[1];
    first.X = lead.X;
    first.Y = lead.Y;
    first.Z = lead.Z;
    first.Heading = lead.Heading;
    first.Pitch = lead.Pitch;
    // Vehicles beyond kMaxTrainVehicles in the entry are ignored.
    train.VehicleCount =
        entry.VehicleCount > kMaxTrainVehicles ? kMaxTrainVehicles : entry.VehicleCount;
    for (int k = 1; k <= train.VehicleCount; ++k) {
        SetVehicleLooks(train.Vehicles[static_cast<size_t>(k)],
                        entry.VehicleNames[static_cast<size_t>(k)]);
        train.Vehicles[static_cast<size_t>(k)].Spacing =
            entry.VehicleSpacings[static_cast<size_t>(k)];
    }
}

void DispatchTrainsAhead() {
    int16_t& r = RemovalTrafficIndex;
    if (r < 1 || r > RemovalTrafficCount || static_cast<size_t>(r) >= RemovalTrafficSpeeds.size())
        return;
    // The entry's speed field: a negative value counts up once per call, zero adds 0.1 per call up
    // to 11, and a positive value is divided by 3.6, so 72 gives 20.
    int16_t& s = RemovalTrafficSpeeds[static_cast<size_t>(r)];
    if (s < 0)
        ++s; // waits |s| seconds
    else if (s == 0 && TrafficTrainSpeed < 11.0)
        TrafficTrainSpeed += 0.1;
    else if (s > 0)
        TrafficTrainSpeed = s / 3.6;
    // A count of 0 marks the train as not yet composed. The advance below sets it back to 0 so the
    // next entry with vehicles gets composed.
    if (TrafficTrainCount == 0) Compose(TrafficTrain, RemovalTraffic[static_cast<size_t>(r)]);
    if (r >= RemovalTrafficCount) return;
    const int32_t n = RemovalTrafficSegments[static_cast<size_t>(r) + 1];
    // On route 1 the entry ends once the train's segment reaches |n|. A positive n below the
    // current entry's segment moves the train back to n, while a negative n places it 10 segments
    // behind TailSegment, but never below 1.
    if (Route == 1 && std::abs(n) <= TrafficTrainSegment) {
        if (n > 0 && n < RemovalTrafficSegments[static_cast<size_t>(r)])
            TrafficTrainSegment = n;
        else if (n < 0)
            TrafficTrainSegment = TailSegment - 10 < 1 ? 1 : TailSegment - 10;
        ++r;
        if (RemovalTraffic[static_cast<size_t>(r)].VehicleCount > 0) TrafficTrainCount = 0;
    } else if (Route == 2 && std::abs(n) >= TrafficTrainSegment) {
        // On route 2 the entry simply ends, and the train's segment stays as it is.
        ++r;
    }
}

void DispatchOncoming() {
    uint8_t& i = OncomingTrafficIndex;
    if (i < 1 || i > OncomingTrafficCount || static_cast<size_t>(i) >= OncomingTraffic.size())
        return;
    TSceneryTraffic& o = OncomingTraffic[i];
    o.Elapsed = ClockSeconds - o.StartTime;
    // Fires once the distance covered since the start time, added to the odometer, passes the
    // trigger: a speed of 20 with 30 elapsed gives 600 plus the odometer. While the event is on,
    // the next train waits.
    if (o.Elapsed > 0 && o.Elapsed * o.Speed + Odometer > o.TriggerDistance &&
        !EventOn(kEventOncomingUnit)) {
        Compose(RemoteTrain, o);
        RemoteTrainSpeed = o.Speed;
        SetEventState(kEventOncomingUnit, 1);
        // After the last entry the index drops to 0, and the range check above then stops any
        // further dispatch.
        i = i >= OncomingTrafficCount ? 0 : static_cast<uint8_t>(i + 1);
    }
}

void ReleaseExitSignal() {
    // Clears the exit-signal event once its time has passed, provided the train is still within
    // three segments of the start.
    if (ClockSeconds > ExitSignalTime &&
        std::abs(int64_t{StartMeter} - int64_t{CurrentSegment}) <= 3)
        SetEventState(kEventExitSignal, 0);
}

// Most troubles need a speed or line-voltage condition and do nothing without it. Troubles 4 to 8
// put a random length into a RandomEventTimers slot.
void Trouble(int32_t k) {
    switch (k) {
    case 1:
        AddRandomElementFault();
        break;
    case 2:
        if (Random(2) == 1) {
            if (TrainSpeed > 20 && LineVoltage > 20) SetEventState(5, 1);
        } else if (LineVoltage < 30) {
            SetEventState(6, 1);
        }
        break;
    case 3:
        if (TrainSpeed > 20) SetEventState(9, 1);
        break;
    case 4:
        if (TrainSpeed > 20) {
            SetEventState(21, 1);
            RandomEventTimers[1] = static_cast<int16_t>(Random(60));
        }
        break;
    case 5:
        if (TrainSpeed > 40) {
            SetEventState(29, 1);
            RandomEventTimers[2] = static_cast<int16_t>(Random(1800));
        }
        break;
    case 6:
        RainIntensity = 180;
        FogTarget = 1000;
        if (Random(2) > 0) SetEventState(35, 1);
        RandomEventTimers[3] = static_cast<int16_t>(Random(360));
        break;
    case 7:
        if (TrainSpeed > 1 && TrainSpeed < 15 && TrainAcceleration > 0) {
            SetEventState(27, 1);
            RandomEventTimers[7] = static_cast<int16_t>(Random(30));
        }
        break;
    case 8:
        FogTarget = 100;
        RandomEventTimers[8] = static_cast<int16_t>(Random(300));
        break;
    case 9:
        if (TrainSpeed < 0.2) SetEventState(31, 1);
        break;
    case 10:
        if (TrainSpeed > 25) SetEventState(64, 1);
        break;
    default:
        break;
    }
}

// Trouble k fires in a second with the chance of its rate out of 10000; the timers of
// troubles 4 to 8 run only while their rate is above 0.
void ScenarioTroubles() {
    RandomReseed();
    // Gives the RandomEventTimers slot for each trouble k, with 0 meaning none. Troubles 4 to 8
    // use slots 1, 2, 3, 7 and 8, the same slots Trouble sets.
    static constexpr int32_t kTimerOfTrouble[] = {0, 0, 0, 0, 1, 2, 3, 7, 8, 0, 0};
    for (int32_t k = 1; k <= 10; ++k) {
        const int32_t rate = TroubleRates[static_cast<size_t>(k)];
        if (Random(10000) < rate) Trouble(k);
        if (kTimerOfTrouble[k] != 0 && rate > 0) StepEventTimer(kTimerOfTrouble[k]);
    }
}

bool Reached(const TSceneryTrouble& trouble) {
    // Route 1 reaches a trouble when the current segment has counted up to its trigger segment;
    // route 2 reaches it when the segment has counted down to it.
    return Route == 1 ? trouble.TriggerSegment <= CurrentSegment
                      : trouble.TriggerSegment >= CurrentSegment;
}

void ScriptedTroubles() {
    for (int32_t k = 1; k <= SceneryTroubleCount && static_cast<size_t>(k) < SceneryTroubles.size();
         ++k) {
        TSceneryTrouble& trouble = SceneryTroubles[static_cast<size_t>(k)];
        // Fired limits each scripted trouble to a single firing.
        if (trouble.Fired != 0 || !Reached(trouble)) continue;
        // The delay counts down once per call after the trigger is reached, so a delay of 4 fires
        // on the fifth call. Holding Ctrl and Up makes it fire on the third.
        if (trouble.Delay <= 0) {
            SetEventState(trouble.EventNumber, trouble.NewState);
            if (!trouble.Text.empty()) {
                MessageText = trouble.Text;
                MessageTimer = 255;
            }
            trouble.Fired = 1;
        } else {
            --trouble.Delay;
        }
        // The instructor hurries a trouble with Ctrl and Up.
        if (trouble.Delay > 0 && EngineKeyHeld(VK_CONTROL) && EngineKeyHeld(VK_UP)) --trouble.Delay;
    }
}

} // namespace

void RunScenarioStep() {
    JudgeTimetable();
    DispatchTrainsAhead();
    DispatchOncoming();
    ReleaseExitSignal();
    ScenarioTroubles();
    ScriptedTroubles();
}

void ResetScenarioRun() {
    // Only the timetable cursor and the door flags are reset; the traffic indexes and the trouble
    // flags are left as they are.
    TimetableIndex = 1;
    DoorsLeftClosed = 0;
    DoorsRightClosed = 0;
}
