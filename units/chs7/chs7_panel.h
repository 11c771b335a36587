// The ChS7's 2-D overlay as a list of operations, for its drawer and its tests.
#pragma once

#include "equipment/draw_list.h"

#include <string>

// "Pos= 20.00   I= 612.40   R= 0.00": position, motor current of the first axle and the
// starting resistance at the rounded position.
std::string Chs7StatusLine();
void Chs7PanelOps(TDrawList& ops);
