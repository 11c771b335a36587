// The KLUB's supervision step: vigilance by code, permitted speed by light, the
// look-ahead to the next lower speed on the electronic map, the beep, overspeed and
// the direction check.
#include <cmath>
#include <cstdlib>

#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "equipment/safety.h"
#include "equipment/safety_internal.h"
#include "equipment/vehicle_registries.h"
#include "world/svetofor.h"
#include "world/track.h"

using namespace safety_detail;

namespace {

constexpr int32_t kLookAheadSegments = 50;

// Segment `index` of the track in use, or nullptr outside it.
const TTrackSegment* RouteSegment(int32_t index) {
    // Only tracks 1 and 2 exist; index 0 of each is a placeholder, so segments start at 1.
    if (Route != 1 && Route != 2) return nullptr;
    const std::vector<TTrackSegment>& track = Tracks[static_cast<size_t>(Route)];
    if (index < 1 || static_cast<size_t>(index) >= track.size()) return nullptr;
    return &track[static_cast<size_t>(index)];
}

// Without track data the receiver hears only the carrier it is tuned to.
void CheckCarrier() {
    // Skipped while track data is on. Otherwise a catenary kind below 10 needs the 50 carrier and
    // one above 10 the 25 carrier, and a mismatch drops the code to 0; kind 10 accepts either.
    if (KlubTrackData != 0) return;
    const TTrackSegment* s = RouteSegment(CurrentSegment);
    if (s == nullptr) return;
    const int32_t kind = s->Catenary;
    if ((kind < 10 && AlsnFrequency != 50) || (kind > 10 && AlsnFrequency != 25)) AlsnCode = 0;
}

void PermittedByLight() {
    // Lights 4 and 5 allow 160, 3 allows 60, 2 allows 20 and any light not listed allows 0; light
    // 1 lowers the speed toward KlubWhiteSpeed one unit at a time.
    switch (CabSignalLight) {
    case 5:
    case 4:
        KlubPermittedSpeed = 160;
        break;
    case 3:
        KlubPermittedSpeed = 60;
        break;
    case 2:
        KlubPermittedSpeed = 20;
        break;
    case 1:
        // Example: at 60 with KlubWhiteSpeed 40, each time Odometer is more than 40 past the last
        // mark the speed drops by 1 and the mark moves, reaching 40 after 20 such steps; at or
        // below the white speed it jumps straight to it.
        if (KlubPermittedSpeed > KlubWhiteSpeed) {
            if (std::fabs(Odometer - KlubWhiteMark) > 40.0) {
                --KlubPermittedSpeed;
                KlubWhiteMark = static_cast<float>(Odometer);
            }
        } else {
            KlubPermittedSpeed = KlubWhiteSpeed;
        }
        // Shunting overrides the white decay with a flat 60.
        if (KlubShuntingMode == 1) KlubPermittedSpeed = 60;
        break;
    default:
        KlubPermittedSpeed = 0;
        break;
    }
}

// The next lower speed ahead within 50 segments, then the signal ahead; the permitted
// speed follows a braking curve of 1 km/h per 10 m toward it.
void LookAhead() {
    const TTrackSegment* current = RouteSegment(CurrentSegment);
    const int32_t limit = current != nullptr ? current->SpeedLimit : 0;
    // The current segment's limit caps the permitted speed, except on light 1.
    if (current != nullptr && TrackSegmentCount > 0 && limit > 0 && limit < KlubPermittedSpeed &&
        CabSignalLight != 1)
        KlubPermittedSpeed = static_cast<int16_t>(limit);

    int32_t target = limit;
    KlubTargetPoint = 0;
    KlubTargetDistance = 0.0f;
    // The walk never leaves the track: near its start on track 2 it stops at segment 1.
    const int32_t step = RouteDirection < 0 ? -1 : 1;
    const TLocoSection& lead = LocoSections[0];
    // The walk runs only while target equals the permitted speed, so it does not start when the
    // current limit differs from it, and it stops at the first segment whose limit differs; it
    // covers the current segment and up to 49 more in the direction of travel.
    for (int32_t v = CurrentSegment; std::abs(v - CurrentSegment) < kLookAheadSegments &&
                                     v < TrackSegmentCount && target == KlubPermittedSpeed;
         v += step) {
        const TTrackSegment* s = RouteSegment(v);
        if (s == nullptr) break;
        if (s->SpeedLimit > 0 && s->SpeedLimit != target) {
            target = s->SpeedLimit;
            KlubTargetPoint = s->Chainage;
            const double x = Route == 1 ? s->X1 : s->X2;
            const double y = Route == 1 ? s->Y1 : s->Y2;
            // Straight-line distance from the lead section to the segment's end point for the
            // route in use.
            KlubTargetDistance = static_cast<float>(std::hypot(x - lead.X, y - lead.Y));
        }
    }

    // When the signal comes before the speed change, or within 25 past it, or no change was found,
    // the signal decides: light 4 aims at 60 at the signal, light 3 at 1 just 20 past it.
    if (SignalAheadDistance - 25 <= KlubTargetDistance || KlubTargetDistance == 0.0f) {
        if (CabSignalLight == 4) {
            target = 60;
            KlubTargetDistance = static_cast<float>(SignalAheadDistance);
        } else if (CabSignalLight == 3) {
            target = 1;
            KlubTargetDistance = static_cast<float>(SignalAheadDistance + 20);
        }
    }
    KlubTargetSpeed = static_cast<int16_t>(target);

    // Example: limit 80, target 60, 150 away: 20 × 10 = 200 exceeds 150, so the curve is 60 + 15 =
    // 75 and a higher permitted speed is cut to 75.
    if (limit > target && (limit - target) * 10.0 > KlubTargetDistance) {
        const int32_t curve =
            target + static_cast<int32_t>(RoundHalfEven(KlubTargetDistance / 10.0));
        // Warns only when the curve is what sets the permitted speed, above 20 and without a
        // vigilance alarm.
        KlubWarning = KlubPermittedSpeed == curve && TrainSpeed > 20.0 && VigilanceAlarm == 0;
        if (curve < KlubPermittedSpeed) KlubPermittedSpeed = static_cast<int16_t>(curve);
        if (KlubPermittedSpeed < 20 && CabSignalLight == 3 && AlsnWhiteLight == 0)
            KlubPermittedSpeed = 20;
    }
}

void Beep(float speed) {
    // Sounds once the speed comes within 2 of the permitted speed: permitted 60 at 58.5 gives 60 <
    // 60.5, so on. An alarm or warning forces it on above 70 on the whistle timer, an alarm
    // silences it below 70, and at exactly 70 the speed rule alone decides.
    bool on = KlubPermittedSpeed < std::fabs(speed) + 2.0f;
    if ((VigilanceAlarm == 1 || KlubWarning == 1) && WhistleTimer > 70) on = true;
    if (VigilanceAlarm == 1 && WhistleTimer < 70) on = false;
    SoundSet(on ? 1 : 0, kSlotKlubBeep, 1.0);
}

} // namespace

void KlubStep(uint8_t power, uint8_t epkPower, int8_t direction, float speed, uint8_t button1,
              uint8_t button2, TAirVolume& pipe, const TAirVolume& reservoir, uint8_t ventCock,
              uint8_t chamberCock) {
    // Checked before AcceptCode so that a code dropped for the wrong carrier is the one accepted.
    CheckCarrier();
    AcceptCode(AlsnCode, TCodeVariant::Klub);
    const float absSpeed = std::fabs(speed);
    if (power == 1) {
        CabSignalLight = LightOfCode(AlsnCodeInUse);
        // Button 1 rearms only while the whistle timer is still running, button 2 at any time;
        // either press restarts the vigilance period for the code in use.
        if (button1 == 1 && WhistleTimer > 0) {
            EpkArmed = 1;
            WhistleTimer = 80;
        }
        if (button2 == 1) {
            EpkArmed = 1;
            WhistleTimer = 80;
        }
        if (button1 == 1 || button2 == 1) {
            VigilanceTimer = VigilancePeriod(AlsnCodeInUse);
            VigilanceAlarm = 0;
        }
        // Once the timer runs out the alarm stays until a button press and the whistle timer
        // counts down, disarming the EPK below when it reaches 0; the timer counts only when
        // moving faster than 1 on any code but 3.
        if (VigilanceTimer <= 0) {
            VigilanceAlarm = 1;
            if (WhistleTimer > 0) --WhistleTimer;
        } else if (AlsnCodeInUse != 3 && absSpeed > 1.0f) {
            --VigilanceTimer;
        }
        PermittedByLight();
        if (KlubTrackData == 1)
            LookAhead();
        else
            KlubTargetSpeed = 0;
        Beep(speed);
        if (WhistleTimer <= 0) EpkArmed = 0;
        // Overspeed disarms; coming back under the permitted speed re-arms, and the flag limits
        // that to the transition. Speed exactly at the limit keeps the current state.
        if (absSpeed > KlubPermittedSpeed) {
            KlubOverspeed = 1;
            EpkArmed = 0;
        } else if (absSpeed < KlubPermittedSpeed && KlubOverspeed == 1) {
            KlubOverspeed = 0;
            EpkArmed = 1;
        }
        // Standing in neutral below 2 resets vigilance and takes the EPK state from epkPower;
        // rolling against the selected direction, or in neutral above 2, disarms.
        if (direction == 0 && absSpeed < 2.0f) {
            EpkArmed = epkPower;
            VigilanceTimer = 600;
            VigilanceAlarm = 0;
            VigilanceLate = 0;
        } else if ((direction == 1 && speed < -2.0f) || (direction == -1 && speed > 2.0f) ||
                   (direction == 0 && absSpeed > 2.0f)) {
            EpkArmed = 0;
        }
    } else {
        // Without power everything returns to its idle state and the beep is silenced.
        EpkArmed = 0;
        VigilanceAlarm = 0;
        WhistleTimer = 80;
        CabSignalLight = 0;
        SoundSet(0, kSlotKlubBeep, 1.0);
        KlubPermittedSpeed = 0;
    }
    // With epkPower 0 the EPK is disarmed before EpkStep runs, and the cab light is blanked after
    // it.
    EpkArmed = static_cast<uint8_t>(EpkArmed * epkPower);
    EpkStep(power, EpkArmed, pipe, reservoir, chamberCock, ventCock);
    CabSignalLight = static_cast<int16_t>(CabSignalLight * epkPower);
}
