// The ChS4 family's behaviour: input, logic with drive 157, the auxiliary step, the
// once-a-second update with the hints, and the cab and panel drawing. One set of
// procedures for the ChS4 and the ChS4KVR; what differs is in Chs4Unit.
#pragma once

#include "equipment/draw_list.h"

#include <cstddef>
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

// Pieces the ChS4T shares with the family.
// One step of the servo from its two valves' pressures (1580, 1590): at most one eighth
// of a turn and a quarter of a controller position.
void Chs4ServoStep(int32_t& servo, float& controllerPosition);
// The servo's contacts at its angle; an angle between the eighths leaves them.
void Chs4ServoContacts(int32_t servo);
// The desk matrix and the keys on the controller (34021), the main switch handle (368),
// the reverser (3401) and the desk switches.
void Chs4MatrixController();
void Chs4KeyboardController();
void Chs4KeyboardMainSwitch();
void Chs4KeyboardReverser();
void Chs4MatrixDesk();
// One step of the hand crank: a quarter of a position and an eighth of a servo turn.
void Chs4Crank(int32_t& servo, int32_t direction);
// The servo's picture (CabTextures from `firstPicture` on, by angle), the controller
// position, the crank's hints and the transformer thermometer of the servo's view.
void Chs4ServoDriveOps(TDrawList& ops, int32_t mouseX, int32_t mouseY, int32_t servo,
                       size_t firstPicture);
