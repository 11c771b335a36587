// The driver's score (points for and against the handling, ten times a second) and the
// common advice that replaces a unit's hint with something more urgent.
#pragma once

#include <cstdint>
#include <string>

extern int32_t DriverScore;
extern std::string ScoreText;  // the signed amount, a blank and the reason
extern int16_t ScoreTextTimer; // 255 when set, fading by 5 a step
// A change posted by another module, taken over at the end of the next score step.
extern int32_t ScoreChange;
extern std::string ScoreChangeText;
// The hint line of the info panel: the unit's hint, or the advice that replaced it.
extern std::string HintText;

// Posts a change the way every other module does: the amount only while none is
// pending, the text ("-10 " and the reason) only while none is pending.
void PostScoreChange(int32_t amount, const std::string& reason);
// "-1 ", "+2 ", "-10 ": the sign, the number and a blank.
std::string ScoreAmountText(int32_t amount);

// One score step (job B, after the circuit step, before the unit's air step).
void UpdateDriverScore();
// The common tail of the units' hint builders. yellowSpeed: km/h above which a yellow
// cab signal calls for braking; keyText: " E", " D"; voltageClass: the unit's line
// voltage in kV (0 no check); controllerValue: the unit's controller position.
void SetAdviceText(int32_t yellowSpeed, const std::string& keyText, int8_t voltageClass,
                   float controllerValue);
// The same rules over a hint being built: `text` is the unit's choice so far, and the
// published HintText is left alone, so a builder can hand its line over once.
void ApplyAdvice(std::string& text, int32_t yellowSpeed, const std::string& keyText,
                 int8_t voltageClass, float controllerValue);

void ResetDriverScore();
