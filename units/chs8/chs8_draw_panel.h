// The ChS8's panel overlay as a draw list, without the coupling lever (tests read it).
#pragma once

#include "equipment/draw_list.h"

#include <cstdint>

void Chs8PanelOps(TDrawList& ops, int32_t mouseX, int32_t mouseY);
