/*
 * Runs the cab safety devices each step. AlsnStep and AlsnStep2 pass the received code through
 * AcceptCode, update the vigilance and whistle timers and decide whether the EPK stays armed, then
 * call EpkStep. EpkStep drains the EPK chamber and vents the brake pipe once the chamber is at 1.5
 * or below. KonStep also drains the chamber. All state is in globals counted in calls, and
 * ResetSafety restores the starting values.
 */
#include "equipment/safety.h"

#include <algorithm>

#include <cmath>

#include "base/instructor_events.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/sound_slots.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/safety_internal.h"
#include "equipment/score.h"
#include "world/svetofor.h"

uint8_t EpkArmed = 0;
// The chamber at 1.5 or below both disarms the EPK and lets EpkStep vent the pipe.
double EpkChamber = 8.0;
int32_t AlsnCodeInUse = 0;
// A new code must keep arriving while this counts down in tenths; the first change waits from 6.0,
// later ones from 5.0.
double AlsnCodeDelay = 6.0;
int16_t AlsnWhiteLight = 0;
// Starting at 1 means the stand-still disarm in AlsnStep applies only after the stand button
// clears it.
uint8_t AlsnMoved = 1;
int16_t CabSignalLight = 0;
int32_t VigilanceTimer = 0;
int32_t WhistleTimer = 80;
int16_t VigilanceAlarm = 0;
int16_t VigilanceLate = 0;
int16_t KonTimer = 0;
std::string KlubMessage;
int16_t KlubPermittedSpeed = 0;
int16_t KlubTargetSpeed = 0;
float KlubTargetDistance = 0.0f;
int32_t KlubTargetPoint = 0;
int16_t KlubWhiteSpeed = 40;
float KlubWhiteMark = 0.0f;
uint8_t KlubShuntingMode = 0;
uint8_t KlubWarning = 0;
uint8_t KlubOverspeed = 0;
uint8_t KlubTrackData = 1;

namespace {

constexpr int32_t kEventEpk = 20;
constexpr int32_t kWhistleCalls = 80; // 8 s of alarm

} // namespace

namespace safety_detail {

void AcceptCode(int32_t code, TCodeVariant variant) {
    // Receiving the code in use restarts the delay, so a differing code is accepted only if no
    // call in between brings the old code back.
    if (code == AlsnCodeInUse) {
        AlsnCodeDelay = 5.0;
        return;
    }
    // Roughly the last five calls of a pending change either disarm the EPK or zero the vigilance
    // timer, depending on the variant.
    if (AlsnCodeDelay <= 0.5) {
        if (variant == TCodeVariant::Klub)
            VigilanceTimer = 0;
        else
            EpkArmed = 0;
    }
    // The delay steps down in tenths in double precision, so it ends on the call the
    // arithmetic gives (5.0 - 50 x 0.1 is still a little above 0), not on a round count.
    if (AlsnCodeDelay > 0.0) {
        AlsnCodeDelay -= 0.1;
        return;
    }
    AlsnCodeDelay = 5.0;
    if (variant == TCodeVariant::Klub) {
        if (code == 3 || code == 2) {
            VigilanceTimer = 900;
            VigilanceAlarm = 0;
            if (EpkArmed == 1) WhistleTimer = kWhistleCalls;
        }
    } else if (code == 3) {
        EpkArmed = 1;
    }
    // Code 0 after code 1 clears the white light; codes 1 to 3 set it.
    if (code == 0 && AlsnCodeInUse == 1) AlsnWhiteLight = 0;
    if (code >= 1 && code <= 3) AlsnWhiteLight = 1;
    AlsnCodeInUse = code;
    if (variant != TCodeVariant::Klub) CabSignalLight = 0;
}

int32_t VigilancePeriod(int32_t codeInUse) {
    switch (codeInUse) {
    case 2:
        return 400;
    case 1:
        return 200;
    default:
        return 900;
    }
}

} // namespace safety_detail

using namespace safety_detail;

int16_t LightOfCode(int32_t code) {
    switch (code) {
    case 3:
        return 5;
    case 2:
        return 4;
    case 1:
        return 3;
    case 0:
        // For code 0, the choice depends on AlsnWhiteLight; unknown codes give 1.
        return AlsnWhiteLight == 0 ? 2 : 1;
    default:
        return 1;
    }
}

void EpkStep(uint8_t power, uint8_t& armed, TAirVolume& pipe, const TAirVolume& reservoir,
             uint8_t chamberCock, uint8_t ventCock) {
    // The exhaust gain is cleared every call and set only while the pipe is venting.
    EpkExhaustGain = 0.0f;
    // The chamber test comes before this call's refill or drain, so it sees last call's value.
    if (EventOn(kEventEpk) || EpkChamber < 1.5) armed = 0;
    // With the cock open, the chamber moves 0.07 per call toward the reservoir and then swings
    // ±0.07 around it.
    if (chamberCock == 1) EpkChamber += EpkChamber < reservoir.Pressure ? 0.07 : -0.07;
    bool whistle = false;
    double gain = 0.0;
    if (power == 1 && armed == 0) {
        // An emptied chamber stands at 0, not below it.
        if (EpkChamber > 0.0) EpkChamber = std::max(0.0, EpkChamber - 0.18);
        whistle = true;
        gain = reservoir.Pressure / 8.0;
    }
    // Venting stops once the pipe is at 2 or below.
    if (EpkChamber <= 1.5 && ventCock == 1 && pipe.Pressure > 2.0) {
        PneumaticVent(pipe, 12.0);
        EpkExhaustGain = pipe.Pressure / 5.0f;
    }
    // The sound is set every call, so the whistle stops on the first call after its condition
    // ends.
    SoundSet(whistle ? 1 : 0, kSlotEpkWhistle, gain);
}

void KonStep(uint8_t acknowledge, uint8_t enabled, float pressure, float speed) {
    if (enabled != 1) return;
    if (pressure < 0.7f && acknowledge == 0 && speed > 2.0f) {
        if (KonTimer > 0) --KonTimer;
    } else {
        // Any call without the stall conditions reloads 120 calls.
        KonTimer = 120;
    }
    // After a reset KonTimer is 0, so the first enabled call that meets the stall conditions
    // drains at once; from 8.0, eight such calls empty the chamber.
    if (KonTimer == 0 && EpkChamber > 0.0) {
        EpkChamber = std::max(0.0, EpkChamber - 1.0);
        KlubMessage = "Срыв КОН";
    }
}

void AlsnStep(uint8_t power, uint8_t epkPower, int8_t code, float speed, uint8_t standButton,
              uint8_t button1, uint8_t button2, int16_t& vigilanceAlarm, int16_t& vigilanceLate,
              int16_t& cabSignalLight, TAirVolume& pipe, const TAirVolume& reservoir,
              uint8_t ventCock, uint8_t chamberCock) {
    // The code is accepted first, so this call's light uses the updated code in use.
    AcceptCode(code, TCodeVariant::Alsn);
    if (button1 == 1 && button2 == 1 && cabSignalLight == 2) AlsnWhiteLight = 1;
    if (power == 1) {
        if (standButton == 1) {
            // At speed 3 or more, the stand button disarms instead of arming.
            if (speed < 3.0f) {
                EpkArmed = epkPower;
                VigilanceTimer = 600;
                vigilanceAlarm = 0;
                vigilanceLate = 0;
                AlsnMoved = 0;
            } else {
                EpkArmed = 0;
            }
        }
        if (speed > 2.0f || button2 == 1) AlsnMoved = 1;
        // The light is blank while a pending code change has less than 1.0 of delay left.
        cabSignalLight = AlsnCodeDelay < 1.0 ? 0 : LightOfCode(AlsnCodeInUse);
        if (button1 == 1 || button2 == 1) {
            EpkArmed = 1;
            // While the whistle still runs, an acknowledgement only reloads it. Once it has run
            // out, the first press sets vigilanceLate and restores it, and a second expiry or code
            // 1 disarms.
            if (WhistleTimer > 0) {
                if (VigilanceTimer == 0) vigilanceLate = 0;
                WhistleTimer = kWhistleCalls;
            } else if (vigilanceLate == 1 || AlsnCodeInUse == 1) {
                EpkArmed = 0;
            } else {
                vigilanceLate = 1;
                WhistleTimer = kWhistleCalls;
            }
            VigilanceTimer = VigilancePeriod(AlsnCodeInUse);
            vigilanceAlarm = 0;
        }
        if (VigilanceTimer <= 0) {
            vigilanceAlarm = 1;
            if (WhistleTimer > 0) --WhistleTimer;
        } else if (!(AlsnCodeInUse == 3 && std::fabs(speed) > 20.0f)) {
            --VigilanceTimer;
        }
        if (AlsnMoved == 0 && standButton != 1 && cabSignalLight == 3) EpkArmed = 0;
        if ((cabSignalLight == 3 && speed > 60.0f) || (cabSignalLight == 2 && speed > 20.0f))
            EpkArmed = 0;
        if (WhistleTimer <= 0) EpkArmed = 0;
    } else {
        EpkArmed = 0;
        vigilanceLate = 0;
        vigilanceAlarm = 0;
        WhistleTimer = kWhistleCalls;
        cabSignalLight = 0;
    }
    // An epkPower of 0 forces the EPK disarmed before EpkStep runs.
    EpkArmed = static_cast<uint8_t>(EpkArmed * epkPower);
    EpkStep(power, EpkArmed, pipe, reservoir, chamberCock, ventCock);
    cabSignalLight = static_cast<int16_t>(cabSignalLight * epkPower);
}

void AlsnStep2(uint8_t power, uint8_t epkPower, int8_t code, float speed, int8_t notch,
               uint8_t button1, uint8_t button2, int16_t& vigilanceAlarm, int16_t& rollAway,
               int16_t& cabSignalLight, TAirVolume& pipe, const TAirVolume& reservoir,
               const TAirCock& chamberCock, const TAirCock& ventCock) {
    AcceptCode(code, TCodeVariant::Alsn);
    if (button1 == 1 && button2 == 1 && cabSignalLight == 2) AlsnWhiteLight = 1;
    if (power == 1) {
        // rollAway goes to 1 when coasting above 5, back to 0 when coasting below 5, and to 2
        // after button2 or any notch.
        if (notch == 0 && speed > 5.0f && rollAway == 0) rollAway = 1;
        if (notch == 0 && speed < 5.0f) rollAway = 0;
        // Taking a notch from state 1 arms the EPK in the same call, before rollAway becomes 2.
        if (notch > 0 && rollAway == 1) EpkArmed = 1;
        if (button2 == 1 || notch > 0) rollAway = 2;
        cabSignalLight = AlsnCodeDelay < 1.0 ? 0 : LightOfCode(AlsnCodeInUse);
        if (button1 == 1 || button2 == 1) {
            EpkArmed = 1;
            WhistleTimer = kWhistleCalls;
            VigilanceTimer = 200;
            vigilanceAlarm = 0;
        }
        if (VigilanceTimer <= 0) {
            vigilanceAlarm = 1;
            if (WhistleTimer > 0) --WhistleTimer;
        } else if ((code == 0 || code == 1) && speed > 5.0f) {
            --VigilanceTimer;
        }
        // This extra decrement can take the timer below 0, which the <= 0 test still treats as
        // expired.
        if (cabSignalLight == 4 && speed > 50.0f) --VigilanceTimer;
        if ((cabSignalLight == 3 && speed > 50.0f) || (cabSignalLight == 2 && speed > 20.0f))
            EpkArmed = 0;
        // Whistle expiry disarms only above 5.
        if (WhistleTimer <= 0 && speed > 5.0f) EpkArmed = 0;
    } else {
        EpkArmed = 0;
        rollAway = 0;
        vigilanceAlarm = 0;
        WhistleTimer = kWhistleCalls;
        cabSignalLight = 0;
    }
    // State 1 forces the EPK disarmed whatever the buttons did.
    EpkArmed = rollAway == 1 ? 0 : static_cast<uint8_t>(EpkArmed * epkPower);
    EpkStep(power, EpkArmed, pipe, reservoir, static_cast<uint8_t>(chamberCock.State),
            static_cast<uint8_t>(ventCock.State));
    cabSignalLight = static_cast<int16_t>(cabSignalLight * epkPower);
}

bool AlsnAwaitsMotion(uint8_t standButton) {
    // Same condition as AlsnStep's stand-still disarm, but read from the global CabSignalLight.
    return AlsnMoved == 0 && standButton != 1 && CabSignalLight == 3;
}

void AlsnStandStillAdvice(uint8_t standButton) {
    // The common advice asks for the vigilance handle whenever the EPK is released, but
    // here the first handle is cleared again at once: name the button that holds it.
    if (AlsnAwaitsMotion(standButton) && EpkArmed == 0 && EpkChamber >= 1.5)
        HintText = LangText(158) + " M";
}

void ResetSafety() {
    EpkArmed = 0;
    EpkChamber = 8.0;
    AlsnCodeInUse = 0;
    AlsnCodeDelay = 6.0;
    AlsnWhiteLight = 0;
    AlsnMoved = 1;
    CabSignalLight = 0;
    VigilanceTimer = 0;
    WhistleTimer = kWhistleCalls;
    VigilanceAlarm = 0;
    VigilanceLate = 0;
    KonTimer = 0;
    KlubMessage.clear();
    KlubPermittedSpeed = 0;
    KlubTargetSpeed = 0;
    KlubTargetDistance = 0.0f;
    KlubTargetPoint = 0;
    KlubWhiteSpeed = 40;
    KlubWhiteMark = 0.0f;
    KlubShuntingMode = 0;
    KlubWarning = 0;
    KlubOverspeed = 0;
    // The starting track-data flag depends on the Professional setting.
    KlubTrackData = Professional ? 0 : 1;
}
