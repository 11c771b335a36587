// The ChS4 family's behaviour: input, logic with drive 157, the auxiliary step, the
// once-a-second update with the hints, and the cab and panel drawing. One set of
// procedures for the ChS4 and the ChS4KVR; what differs is in Chs4Unit.
#pragma once

#include "equipment/draw_list.h"

#include <cstdint>

// Once per process tick, engine thread: keys, the crank of drive 157, the desk matrix.
void Chs4_Input();
// First in every circuit step, before the solve.
void Chs4_Logic();
// Worker job C, once per process tick.
void Chs4_AuxStep();
// Worker job A, once a second.
void Chs4_Update();
// The driver's next preparation step into HintText (Update calls it).
void Chs4_BuildHint();
// Every frame: the 3-D cab (also switches the EPT on and off) and the 2-D overlays.
void Chs4_DrawCab();
void Chs4_DrawPanel();
// The 2-D overlay of the shown view as a draw list, without the coupling lever.
void Chs4PanelOps(TDrawList& ops, int32_t mouseX, int32_t mouseY);
