// The once-a-second heating steps units share: heat and cool rates by node, and the
// motors an over-voltage heats.
#pragma once

#include <cstdint>

#include "include/panel_records.h"

namespace kit {

// The heated element registered on `node`, or none.
THeatedElement* HeatedElement(int32_t node);
void SetHeatRate(int32_t node, double rate);
void SetCoolRate(int32_t node, double rate);
// The motor current of a wheelset, 0 for one the unit lacks.
float MotorCurrent(int wheelset);
// A bogie at or above its limit heats one of its first two motors, drawn at random.
void HeatMotorsAtOverVoltage();

} // namespace kit
