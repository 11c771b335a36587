/*
 * Keeps the driver's score and the hint line. UpdateDriverScore runs once per step: cooldown rules
 * deduct points for slipping, overspeed, hard acceleration or braking, a safety switch left off
 * while moving, a low EPK chamber and smoke, and whistling after enough odometer travel earns a
 * point. A change posted by PostScoreChange is applied at the end of the same call. ApplyAdvice
 * overwrites the hint rule by rule, so the last matching rule wins, and ResetDriverScore restores
 * every counter and text.
 */
#include "equipment/score.h"

#include "base/driver_input.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/cab_controls.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "world/track.h"

#include <cmath>

int32_t DriverScore = 0;
std::string ScoreText;
int16_t ScoreTextTimer = 0;
int32_t ScoreChange = 0;
std::string ScoreChangeText;
std::string HintText;

namespace {

constexpr int32_t kSafetySwitch = 1505;

struct TScoreCounters {
    int32_t SlipCooldown = 0;
    int32_t OverspeedCooldown = 0;
    int32_t AccelCooldown = 0;
    int32_t DecelCooldown = 0;
    int32_t WhistleMark = 0;
    int32_t SafetySwitchCooldown = 0;
    int32_t EpkCooldown = 0;
    int32_t PanelOffSteps = 0;
    int32_t SmokeCooldown = 0;
};
TScoreCounters counters;

void Award(int32_t amount, const std::string& reason) {
    DriverScore += amount;
    ScoreText = ScoreAmountText(amount) + reason;
    ScoreTextTimer = 255;
}

// A rule that fires only when its counter is 0 and then waits `period` steps; the
// counter runs down in every step it does not fire.
void CooldownRule(bool condition, int32_t& counter, int32_t period, int32_t amount, int32_t text) {
    // A true condition while the counter still runs only counts it down. With period 30 the rule
    // fires, stays silent for the next 30 steps, and can fire again on the 31st.
    if (condition && counter == 0) {
        Award(amount, LangText(text));
        counter = period;
    } else if (counter > 0) {
        --counter;
    }
}

// Speed limit of segment `index` of the active track, 0 (none) outside it.
int32_t SegmentLimit(int32_t index) {
    // Only tracks 1 and 2 carry limits; segment 0 and indices past the count give 0, which the
    // callers read as no limit.
    if (Route != 1 && Route != 2) return 0;
    const auto& track = Tracks[static_cast<size_t>(Route)];
    if (index < 1 || index > TrackSegmentCount || static_cast<size_t>(index) >= track.size())
        return 0;
    return track[static_cast<size_t>(index)].SpeedLimit;
}

bool AnyWheelsetSlips() {
    for (int32_t i = 1; i <= WheelsetCount && i <= kMaxWheelsets; ++i)
        if (Wheelsets[static_cast<size_t>(i)].SlipState == 2) return true;
    return false;
}

// The three advices of a restrictive cab signal, texts first, second, third, fourth.
void SignalAdvice(std::string& text, int32_t first, double pipe, float controllerValue,
                  const std::string& keyText) {
    // Each later match overwrites an earlier one. A positive controller value beats every other
    // text. With `first` 149 the texts are 149 to 152, and with 153 they are 153 to 156.
    if (DriverValvePosition < 5 && pipe + 0.5 > ChargingPressure)
        text = LangText(first);
    else if (DriverValvePosition > 3)
        text = LangText(first + 1);
    if (DriverValvePosition == 3 && pipe + 0.5 <= ChargingPressure) text = LangText(first + 2);
    // The key's name comes with its blank: ", D".
    if (controllerValue > 0) text = LangText(first + 3) + "," + keyText;
}

// The once-a-second step builds the hint before it reads the wire under the train, so
// its first step, and its first on a live wire after a dead one, still hold the 0 of no
// reading: no voltage measured yet, not the wrong one.
bool LineVoltageUnread() {
    if (LineVoltage != 0.0) return false;
    const auto& track = Tracks[1];
    if (CurrentSegment < 1 || CurrentSegment > TrackSegmentCounts[1] ||
        static_cast<size_t>(CurrentSegment) >= track.size())
        return false;
    const uint8_t kind = track[static_cast<size_t>(CurrentSegment)].Catenary;
    return kind == 1 || kind == 25 || kind == 3;
}

} // namespace

std::string ScoreAmountText(int32_t amount) {
    return (amount >= 0 ? "+" : "-") + std::to_string(amount >= 0 ? amount : -amount) + " ";
}

void PostScoreChange(int32_t amount, const std::string& reason) {
    // Only the first amount and text posted before the next update are kept.
    if (ScoreChange == 0) ScoreChange = amount;
    if (ScoreChangeText.empty()) ScoreChangeText = ScoreAmountText(amount) + reason;
}

void UpdateDriverScore() {
    TScoreCounters& c = counters;
    const bool slip = AnyWheelsetSlips();
    CooldownRule(slip, c.SlipCooldown, 30, -1, 135);
    // The text timer starts at 255 and falls by 5 each step, so a message lasts 51 steps.
    if (ScoreTextTimer > 0) ScoreTextTimer = static_cast<int16_t>(ScoreTextTimer - 5);
    if (ScoreTextTimer < 0) ScoreTextTimer = 0;

    const double v = WheelsetCount >= 1 ? std::fabs(Wheelsets[1].WheelSpeedKmh) : 0.0;
    const int32_t head = SegmentLimit(CurrentSegment);
    const int32_t tail = SegmentLimit(TailSegment);
    // Overspeed is more than 1 above the head's or the tail's segment limit, for example 61.5
    // against a limit of 60. A slipping wheelset suspends the rule.
    const bool overspeed = (v > head + 1 && head > 0) || (v > tail + 1 && tail > 0);
    CooldownRule(overspeed && !slip, c.OverspeedCooldown, 50, -2, 136);
    CooldownRule(TrainAcceleration > 1.0 && WagonsAmount > 0, c.AccelCooldown, 50, -2, 137);
    CooldownRule(TrainAcceleration < -1.1 && WagonsAmount > 0, c.DecelCooldown, 50, -2, 138);

    // The mark stores odometer+501 rounded, so a point comes only once the odometer is more than
    // 500 from the last award. With the mark at 0, the first whistle at a non-negative odometer
    // scores at once.
    if (WhistleOn == 1 && std::fabs(c.WhistleMark - (Odometer + 501.0)) > 500.0 &&
        ScoreTextTimer == 0) {
        c.WhistleMark = static_cast<int32_t>(std::nearbyint(Odometer + 501.0));
        Award(1, LangText(139));
    }

    const bool moving = TrainSpeed > 1.0 && DriverValvePosition < 6;
    const bool switchOff =
        FindCabControlNumber(kSafetySwitch) != 0 && CabControlPosition(kSafetySwitch, 0) == 0;
    CooldownRule(switchOff && moving, c.SafetySwitchCooldown, 50, -2, 140);
    CooldownRule(EpkChamber <= 1.5 && moving, c.EpkCooldown, 100, -10, 141);

    if (InfoPanelShown == 0 && TrainSpeed > 5.0)
        ++c.PanelOffSteps;
    else
        c.PanelOffSteps = 0;
    // After 3001 consecutive steps with the panel flag 0 above speed 5, professionals gain 2 and
    // others lose 1, and the count restarts.
    if (c.PanelOffSteps > 3000) {
        c.PanelOffSteps = 0;
        if (Professional != 0)
            Award(2, LangText(143));
        else
            Award(-1, LangText(144));
    }
    CooldownRule(SmokeLevel > 90, c.SmokeCooldown, 100, -1, 145);

    // Posted changes are applied after the rules, and their text replaces any rule's text of this
    // step.
    if (ScoreChange != 0) {
        DriverScore += ScoreChange;
        ScoreChange = 0;
    }
    if (!ScoreChangeText.empty()) {
        ScoreText = ScoreChangeText;
        ScoreTextTimer = 255;
        ScoreChangeText.clear();
    }
}

void ApplyAdvice(std::string& text, int32_t yellowSpeed, const std::string& keyText,
                 int8_t voltageClass, float controllerValue) {
    const double pipe = LocoSectionCount >= 1 ? LocoSections[0].BrakeUnit.BrakePipe.Pressure : 0.0;
    // The checks run from lowest to highest priority. When none matches, the text passed in is
    // left as it was.
    if (CrashLevel == 1.0f) text = LangText(146);
    if (TailDerailed != 0) text = LangText(147);
    const int32_t limit = SegmentLimit(CurrentSegment);
    if (limit > 0 && TrainSpeed > limit) text = LangText(148);
    if (CabSignalLight == 3 && TrainSpeed > 1.0)
        SignalAdvice(text, 149, pipe, controllerValue, keyText);
    if (CabSignalLight == 4 && TrainSpeed > yellowSpeed)
        SignalAdvice(text, 153, pipe, controllerValue, keyText);
    // Class 20 and above expects a line voltage of at least 10, and a class below 10 expects under
    // 20. Classes 10 to 19 never raise this text, and an unread 0 on the listed catenary kinds is
    // skipped.
    if (voltageClass > 0 && !LineVoltageUnread() &&
        ((voltageClass >= 20 && LineVoltage < 10.0) || (voltageClass < 10 && LineVoltage >= 20.0)))
        text = LangText(157);
    // Without the safety switch the empty control 0 reads position 0: these never hold.
    const bool switchOn = CabControlPosition(kSafetySwitch, 0) == 1;
    if (switchOn && (VigilanceAlarm == 1 || EpkArmed == 0)) text = LangText(158);
    if (switchOn && EpkChamber < 1.5) text = LangText(159);
}

void SetAdviceText(int32_t yellowSpeed, const std::string& keyText, int8_t voltageClass,
                   float controllerValue) {
    // Starting from the current hint keeps it on a step where no rule matches.
    std::string text = HintText;
    ApplyAdvice(text, yellowSpeed, keyText, voltageClass, controllerValue);
    if (text != HintText) HintText = std::move(text);
}

void ResetDriverScore() {
    counters = TScoreCounters{};
    DriverScore = 0;
    ScoreText.clear();
    ScoreTextTimer = 0;
    ScoreChange = 0;
    ScoreChangeText.clear();
    HintText.clear();
}
