/*
 * Steps the driver's valve 395 and the locomotive valve 254 on air volumes the caller passes in,
 * one call per 0.1 s. The 395 step clears the relay flags, runs the branch of its mode code, sets
 * the valve sounds from Valve395Relay and LocoValveDemand, and last applies the overcharge events.
 * Its sounds therefore use whatever LocoValveDemand the last 254 step left. DriverValveModeOf
 * turns handle positions into those codes, and ResetBrakeValves restores the shared globals.
 */
#include "equipment/brake_valves.h"

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sound_slots.h"
#include "equipment/pneumatic_hooks.h"
#include "equipment/train_brake.h"

uint8_t EptCommand = 0;
float LocoValveDemand = 0.0f;
float EpkExhaustGain = 0.0f;
TRelayResult Valve395Relay;

namespace {

// Instructor events that overcharge the equalising reservoir.
constexpr int32_t kAirEventOverchargeReducer = 25;
constexpr int32_t kAirEventOverchargeSpool = 74;

// The equalising reservoir's own small leak in positions I and II.
void UrLeak(TAirVolume& ur) {
    // Takes 0.0002 per call and clamps at zero, so an empty reservoir stays at exactly 0.
    if (ur.Pressure > 0.0f) {
        ur.Pressure -= 0.0002f;
        if (ur.Pressure < 0.0f) ur.Pressure = 0.0f;
    }
}

// Target of the relay in position II, after the reservoir's charging flow.
double RunningTarget(const TAirVolume& mr, const TAirVolume& ur, uint8_t feed) {
    const double charging = ChargingPressure;
    // Example with a charging pressure of 5.0: a main reservoir at 8.0 and a reservoir at 4.6 give
    // 5.0, then 5.4 after the boost below. A main reservoir at 4.0 with feed gives 4.0, raised to
    // the reservoir's 4.6, then 5.0.
    double t = (mr.Pressure < charging && feed == 1) ? mr.Pressure : charging;
    if (ur.Pressure > t) t = ur.Pressure;
    // While the reservoir is short of the charging pressure the pipe is driven above it
    // by the same amount, which speeds up the release of a long train.
    if (ur.Pressure < charging) t += charging - ur.Pressure;
    return t;
}

void ValveSounds() {
    const TRelayResult& r = Valve395Relay;
    SoundSet(1, 15, r.FeedActive * (r.Rate - 1.0) / 30.0);
    SoundSet(1, 16, r.ExhaustActive * (r.Rate - 0.5) / 7.0 + EpkExhaustGain);

    const double x = LocoValveDemand;
    double g = 0.0;
    // A dead band of 0.1 either side keeps small demands silent. A release demand such as -2.4
    // counts in full; a filling one counts only by an eighth.
    if (x > 0.1) {
        g = x / 8.0;
    } else if (x < -0.1) {
        g = -x;
    }
    if (const TCarBrakeUnit* lead = LeadingBrakeUnit()) g += lead->ReleaseFigure;
    if (BrakeGroupCount > 0) g += BrakeGroups[1].ReleaseFigure / 10.0;
    SoundFade(14, g / 2.0, 0.1f);
}

} // namespace

// A table is used because VA maps to 50, between the codes 4 and 5 of its neighbours.
uint8_t DriverValveModeOf(int32_t position) {
    static constexpr uint8_t kModes[kDriverValvePositionCount] = {
        kValveModeRelease, kValveModeRunning, kValveModeLap,      kValveModeLapFeed,
        kValveModeSlow,    kValveModeService, kValveModeEmergency};
    if (position < 0 || position >= kDriverValvePositionCount) return 0;
    return kModes[position];
}

void BrakeValve395Step(uint8_t mode, uint8_t cutIn, uint8_t feed, uint8_t& eptOut, TAirVolume& pipe,
                       TAirVolume& mr, TAirVolume& ur) {
    TRelayResult& relay = Valve395Relay;
    // Only relay calls set these flags, so release mode and a cut-out valve report no feed or
    // exhaust. Rate is not cleared and keeps its last value.
    relay.FeedActive = 0;
    relay.ExhaustActive = 0;
    const bool cut = cutIn == 1;

    switch (mode) {
    case kValveModeRelease:
        if (feed == 1) PneumaticFlow(mr, ur, 2.13);
        UrLeak(ur);
        if (cut && feed == 1) {
            PneumaticFlow(mr, pipe, 11.0);
            AirBrakeValveSound(0, mr.Pressure / 9.0);
        }
        eptOut = 0;
        break;
    case kValveModeRunning:
        if (feed == 1 && ur.Pressure < ChargingPressure) {
            // Within 0.1 of the charging pressure the flow drops to 1.0, for example with a
            // reservoir at 4.95 against 5.0.
            const double d = ChargingPressure - ur.Pressure <= 0.1 ? 1.0 : 2.13;
            PneumaticFlow(mr, ur, d);
        }
        if (cut) RelayValve(RunningTarget(mr, ur, feed), pipe, mr, feed, relay);
        UrLeak(ur);
        eptOut = 0;
        AirBrakeValveSound(1, 1.0);
        break;
    case kValveModeLap:
        if (cut) {
            // The reservoir discharges into the pipe, so a leaking pipe is not refilled.
            if (ur.Pressure - 0.2 > pipe.Pressure) {
                PneumaticFlow(ur, pipe, 4.0);
            } else if (pipe.Pressure < ur.Pressure) {
                PneumaticFlow(ur, pipe, 1.5);
            }
            RelayValve(ur.Pressure, pipe, mr, feed, relay);
        }
        eptOut = 1;
        AirBrakeValveSound(2, 1.0);
        break;
    case kValveModeLapFeed:
        if (cut) RelayValve(ur.Pressure, pipe, mr, feed, relay);
        eptOut = 1;
        AirBrakeValveSound(3, 1.0);
        break;
    case kValveModeSlow:
        PneumaticVent(ur, 0.75);
        if (cut) RelayValve(ur.Pressure, pipe, mr, feed, relay);
        eptOut = 2;
        AirBrakeValveSound(4, ur.Pressure / 9.0);
        break;
    case kValveModeService:
        PneumaticVent(ur, 2.3);
        if (cut) RelayValve(ur.Pressure, pipe, mr, feed, relay);
        eptOut = 2;
        AirBrakeValveSound(5, ur.Pressure / 7.0);
        break;
    case kValveModeEmergency:
        PneumaticVent(ur, 4.0);
        if (cut) {
            PneumaticVent(pipe, 10.0);
            RelayValve(0.0, pipe, mr, feed, relay);
            // The relay's rate is replaced by one taken from the pipe. A pipe at 5.0 gives 21,
            // which drives the exhaust sound.
            relay.Rate = static_cast<float>(pipe.Pressure * 4.0 + 1.0);
        }
        eptOut = 2;
        AirBrakeValveSound(6, ur.Pressure / 9.0);
        // Clearing this event before the check at the end keeps the spool overcharge from feeding
        // the reservoir on an emergency step.
        SetEventState(kAirEventOverchargeSpool, 0);
        break;
    default:
        break;
    }

    ValveSounds();

    // The reducer overcharges only in codes below 3 (release and running); the spool overcharges
    // in every other mode.
    if (EventState(kAirEventOverchargeReducer) == 1 && mode < 3) PneumaticFlow(mr, ur, 0.5);
    if (EventState(kAirEventOverchargeSpool) != 0) PneumaticFlow(mr, ur, 0.5);
}

void BrakeValve254Step(int16_t valveType, int32_t cutIn, int32_t feed, float target,
                       TAirVolume& source, TAirVolume& cylinder) {
    LocoValveDemand = 0.0f;
    if (cutIn != 1) return;
    const double t = target;
    const double p = cylinder.Pressure;
    if (t >= p) {
        // Filling stops within 0.2 below the target and runs at target plus 1.0. A target of 3.0
        // fills at 4.0 until the cylinder passes 2.8.
        if (feed == 1 && p < t - 0.2) PneumaticFlow(source, cylinder, t + 1.0);
    } else {
        // The release slows as the handle's target rises.
        const double d = (valveType == 254 && t < 0.0) ? 6.0 : 6.0 - t;
        // The rate is 6.0 for a 254 with a negative target; otherwise it is 6 - t, for example 7.0
        // for -1 and 4.0 for 2.
        PneumaticVent(cylinder, d);
    }
    const double after = cylinder.Pressure;
    LocoValveDemand = static_cast<float>(t >= 0.0 ? t - after : -1.2 * after);
}

void ResetBrakeValves() {
    EptCommand = 0;
    LocoValveDemand = 0.0f;
    EpkExhaustGain = 0.0f;
    Valve395Relay = TRelayResult{};
}
