// The diesel family's role procedures: one set for the M62 and the 2TE10U; what differs
// is in DieselUnit.
#pragma once

#include "equipment/draw_list.h"

#include <cstdint>
#include <string>

void M62_Load();
void Te10u_Load();
void Diesel_Reset();
// Once per process tick, engine thread: keys, the cab desk (M62), the receiver (2TE10U).
void Diesel_Input();
// First in every circuit step: pumps, stops, running sounds, compressor, whistle, horn.
void Diesel_Logic();
// Worker job A, once a second: starts, the traction enable and the hint.
void Diesel_Update();
void Diesel_BuildHint();
void Diesel_AirStep();
// Worker job C, every tick: the start-up shake and the cab light.
void Diesel_AuxStep();
void Diesel_DrawCab();
void Diesel_DrawPanel();
void Diesel_CabViewTexts(TDrawList& ops);
void Diesel_DrawVehicle(uint8_t section);
void Diesel_Free();
// The running level of section `section` (1-based) for the trace, -1 for none.
float Diesel_RunningLevel(uint8_t section);

// The 2TE10U's receiver frame: applied when `frame` is one (Input calls it while the
// receiver window exists), then the reply built into ReceiverReply.
void Te10u_ApplyFrame(const std::string& frame);
// The "zs=" reply from the present state.
std::string Te10u_Reply();
// The status line of the 3-D cab view.
std::string Diesel_StatusLine();
