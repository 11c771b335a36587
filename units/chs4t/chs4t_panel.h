// The ChS4T's 2-D overlays as draw lists, for the drawers and their tests.
#pragma once

#include "equipment/draw_list.h"

#include <cstdint>

// The shown view's additions, without the coupling lever.
void Chs4tPanelOps(TDrawList& ops, int32_t mouseX, int32_t mouseY);
// The controller marks and servo contacts on the power sheet (nothing on other sheets).
void Chs4tSchematicOps(TDrawList& ops);
