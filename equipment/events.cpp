/*
 * Runs the random events of difficulty levels 1 to 3 once a second. Each call sets the traffic
 * train's speed, with occasional bursts, and the catenary voltage. It then makes one random draw,
 * whose code may start an event and arm one of eight timers, and counts every timer down so that
 * expired events end. Levels above 3 hand over to the scenario step. The instructor's toggling by
 * number and by hot-key pair shares the event states.
 */
#include "equipment/events.h"

#include "base/instructor_events.h"
#include "base/random.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/circuit.h"
#include "equipment/scenario_run.h"
#include "world/track.h"
#include "world/traffic.h"
#include "world/windscreen.h"

// Index 0 counts the traffic burst; 1..8 belong to the events armed in RandomEventDraw.
std::array<int16_t, 9> RandomEventTimers{};

namespace {

struct LevelSpeeds {
    double burst, normal; // km/h
};

void SetTimer(int32_t k, int32_t seconds) {
    // k is not range-checked here; callers pass 1..8.
    RandomEventTimers[static_cast<size_t>(k)] = static_cast<int16_t>(seconds);
}

// The catenary under the train sets the line voltage while tags were seen lately.
void CatenaryVoltage() {
    // Works only while TrackTagFlag is 1. Catenary kinds other than 1, 25 and 3 leave LineVoltage
    // as it is.
    if (TrackTagFlag != 1) return;
    const auto& track = Tracks[1];
    if (CurrentSegment < 1 || static_cast<size_t>(CurrentSegment) >= track.size()) return;
    const uint8_t kind = track[static_cast<size_t>(CurrentSegment)].Catenary;
    if (kind == 1 || kind == 25) LineVoltage = 27.5;
    if (kind == 3) LineVoltage = 3.3;
}

} // namespace

void AddRandomElementFault() {
    if (FaultCandidateCount == 0) return;
    const TFaultCandidate& c =
        FaultCandidates[static_cast<size_t>(1 + Random(FaultCandidateCount))];
    AddElementFault(c.NodeId, c.Mode, static_cast<int16_t>(Random(2000)));
}

void RandomEventDraw(int32_t c) {
    switch (c) {
    case 13:
        AddRandomElementFault();
        break;
    case 14:
        if (TrainSpeed > 20) SetEventState(5, 1);
        break;
    case 15:
        if (LineVoltage < 30) SetEventState(6, 1);
        break;
    case 16:
        if (TrainSpeed > 20) SetEventState(9, 1);
        break;
    case 17:
        // The timer is armed only together with its event.
        if (TrainSpeed > 20 && Random(2) > 0) {
            SetEventState(21, 1);
            SetTimer(1, Random(60));
        }
        break;
    case 18:
        if (TrainSpeed > 40 && Random(4) == 0) {
            SetEventState(29, 1);
            SetTimer(2, Random(1800));
        }
        break;
    case 19:
        // Rain and fog are always set; event 35 only half the time. Timer 3 undoes all three.
        RainIntensity = 180;
        FogTarget = 1000;
        if (Random(2) > 0) SetEventState(35, 1);
        SetTimer(3, Random(360));
        break;
    case 20:
        SetEventState(32, 1);
        SetTimer(4, Random(60));
        break;
    case 21:
        // Reseeds before the draw that picks the entry or the exit signal.
        RandomReseed();
        if (Random(2) == 0) {
            SetEventState(kEventEnterSignal, 1);
            SetTimer(5, Random(120));
        } else {
            SetEventState(kEventExitSignal, 1);
            SetTimer(6, Random(120));
        }
        break;
    case 22:
        if (TrainSpeed > 1 && TrainSpeed < 15) {
            SetEventState(27, 1);
            SetTimer(7, Random(30));
        }
        break;
    case 24:
        FogTarget = 100;
        SetTimer(8, Random(300));
        break;
    case 25:
        if (Random(2) > 0 && TrainSpeed < 0.2) SetEventState(31, 1);
        break;
    case 26:
        if (Random(3) == 1 && TrainSpeed > 25) SetEventState(54, 1);
        break;
    case 27:
        if (Random(10) == 1 && TrainSpeed > 25) SetEventState(64, 1);
        break;
    case 28:
        if (TrainSpeed > 25) {
            // Two separate draws, so event 4 is tried only when the first draw is not 1.
            if (Random(20) == 1)
                SetEventState(3, 1);
            else if (Random(20) == 2)
                SetEventState(4, 1);
        }
        break;
    default:
        break;
    }
}

namespace {

void LevelEvents(int32_t level) {
    if (Random(400) == 10 && !EventOn(kEventOncomingUnit)) SetEventState(kEventOncomingUnit, 1);
    static constexpr LevelSpeeds kSpeeds[] = {{40, 70}, {70, 100}, {95, 125}};
    // level must be 1..3, which GenerateRandomEvents ensures.
    const LevelSpeeds& speeds = kSpeeds[level - 1];
    int16_t& burst = RandomEventTimers[0];
    if (Random(500) == 10 && burst == 0) {
        // Level 2 bursts at 70 / 3.6 ≈ 19.4 m/s. A new burst starts only when the counter is 0.
        TrafficTrainSpeed = speeds.burst / 3.6;
        burst = static_cast<int16_t>(Random(300));
    }
    if (burst > 0)
        --burst;
    else
        TrafficTrainSpeed = (TrainSpeed > 10 ? speeds.normal : 20.0) / 3.6;
    CatenaryVoltage();
    // The draw range widens with the level, from 1500 to 4500, while the acting codes stay 13 to
    // 28.
    RandomEventDraw(Random(level * 1500));
    for (int32_t k = 1; k <= 8; ++k) StepEventTimer(k);
}

} // namespace

void StepEventTimer(int32_t k) {
    if (k < 1 || k > 8) return;
    int16_t& t = RandomEventTimers[static_cast<size_t>(k)];
    if (t > 0) --t;
    // The ending runs on every call while the timer is 0, not just on the tick it reaches 0. Ended
    // states and RainIntensity 0 are therefore reapplied each second.
    if (t != 0) return;
    switch (k) {
    case 1:
        SetEventState(21, 0);
        break;
    case 2:
        if (TrainSpeed > 40) SetEventState(29, 0);
        break;
    case 3:
        // Fog goes back only if it still has the value case 19 set, so a fog changed since then is
        // kept.
        if (FogTarget == 1000) FogTarget = 2000;
        SetEventState(35, 0);
        RainIntensity = 0;
        break;
    case 4:
        SetEventState(32, 0);
        break;
    case 5:
        SetEventState(kEventEnterSignal, 0);
        break;
    case 6:
        SetEventState(kEventExitSignal, 0);
        break;
    case 7:
        SetEventState(27, 0);
        break;
    case 8:
        if (FogTarget == 100) FogTarget = 2000;
        break;
    default:
        break;
    }
}

void GenerateRandomEvents() {
    if (scenery >= 1 && scenery <= 3)
        LevelEvents(scenery);
    else if (scenery > 3)
        RunScenarioStep();
}

void ToggleInstructorEvent(int32_t number) {
    if (!IsInstructorEvent(number)) return;
    const uint8_t next = static_cast<uint8_t>(EventState(number) + 1);
    // State 0 becomes 1; 1 and any higher state become 0.
    SetEventState(number, next > 1 ? 0 : next);
}

int32_t EventForHeldKeys(bool (*held)(int32_t key)) {
    if (held == nullptr) return 0;
    for (int32_t n = 1; n <= InstructorEventCount; ++n) {
        const TInstructorEvent& e = InstructorEvents[static_cast<size_t>(n)];
        // Events missing either key are skipped.
        if (e.Key1 == 0 || e.Key2 == 0) continue;
        if (held(e.Key1) && held(e.Key2)) return n;
    }
    return 0;
}

void ResetRandomEvents() {
    RandomEventTimers.fill(0);
}
