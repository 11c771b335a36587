// The operations of the 2ES5K's screen page and of its panel overlay, for the drawers
// and the tests.
#pragma once

#include "equipment/draw_list.h"

#include <cstdint>
#include <string>

void Es5kScreenOps(TDrawList& ops);
void Es5kPanelOps(TDrawList& ops);
// The cab's digit texts: permitted speed by cab-signal light, actual speed zero-padded.
std::string Es5kPermittedDigits(int32_t light);
std::string Es5kSpeedDigits(double wheelSpeedKmh);
