// The diagnostic overlay of F9 (DebugInfoShown): the clock and the traffic train,
// the brake distributors at the head and the tail, the circuit's id checks and the
// motor model's voltages, the train's place, the troubles in effect, the oncoming
// traffic and the scenario's scripted troubles.
#pragma once

#include "equipment/draw_list.h"

// The overlay for this frame (empty while DebugInfoShown is 0).
TDrawList BuildDebugOverlay();
