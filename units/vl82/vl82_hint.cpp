// The VL82's hint line: the next thing the driver has to do, the last holding check
// winning, with the shared advice in its place among the checks.
#include "units/vl82/vl82_state.h"

#include "base/driver_input.h"
#include "base/language.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <string>

using namespace kit;

void Vl82_BuildHint() {
    const int c = Vl82.Controller;
    const bool running = c >= 1 && c <= 38;
    const bool redYellowMoving = CabSignalLight == 3 && TrainSpeed > 1.0;
    const float current = WheelsetCount >= 1 ? Wheelsets[1].MotorCurrent : 0.0f;
    std::string text = LangText(160);
    if (LocoValvePosition > 0) text = LangText(161);
    if (Control(22410) == 0) text = LangText(171) + " Shift+R";
    if (Control(22412) == 0) text = LangText(171) + " Shift+F";
    if (CabSignalLight == 3) text = LangText(163);
    if (Control(1505) == 0) text = LangText(164) + " Shift+N";
    if (DriverValvePosition > 1 && !redYellowMoving)
        text = LangText(165) + FormatInt(DriverValvePosition);
    if (DriverValvePosition < 1 && !redYellowMoving) text = LangText(166);
    if (AirCockState(31) == 0) text = LangText(167) + " Shift+L";
    if (Control(22414) == 0) text = LangText(168) + " Shift+C";
    if (Closed(82112) == 0) text = LangText(173) + " Shift+T, Y";
    if (Closed(811) == 0) text = LangText(172) + " Shift+P, K";
    if (Closed(811) == 0 && running) text = LangText(175) + " Shift+D, D";
    if (Control(2238) == 0) text = LangText(174) + " Shift+J";
    if (Control(kVl82Reverser) == 1) text = LangText(162) + " W";
    if (Closed(11) == 0 && Closed(12) == 0) text = LangText(170) + " Shift+U, Shift+O";
    if (Control(2244) == 0) text = LangText(177) + " Shift+5";
    if (current > 600.0f) text = LangText(176) + " D";
    // The advice may replace the text chosen so far; the signed handle is its controller
    // value, as the unit's own checks use it.
    ApplyAdvice(text, 50, " D", 0, static_cast<float>(c));
    if (Closed(271134) == 1 && Control(kVl82Reverser) != 1) text = LangText(178) + " S";
    if (Closed(271134) == 1 && running) text = LangText(179) + " Shift+D, D";
    // Handed over once, at the end: only the run's final text is the hint, so the
    // drawing never gets a choice the later checks replace.
    HintText = std::move(text);
}
