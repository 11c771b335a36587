// The KLUB keypad panels at the right edge of the cab view: they slide out under the
// cursor, and a held click on a key marks it pressed for the KLUB step.
#pragma once

#include "equipment/draw_list.h"

#include <cstdint>

// One frame of the shown panels: slides moved, HoveredKlubPanel set, the panels and the
// hovered panel's key frames added to `ops`, and a key under a held left button pressed.
void BuildKlubPanels(TDrawList& ops, int32_t mouseX, int32_t mouseY, bool leftHeld);
// A tick's left button held at the pointer: the key under it on a shown panel is pressed,
// so a click as short as one tick counts though no frame saw the button held.
void PressKlubKeys(int32_t mouseX, int32_t mouseY);
