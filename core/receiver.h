// The receiver exchange: while the companion receiver's window exists, a frame it left
// on the clipboard is taken in and the units' reply put in its place, every 0.1 s. The
// frames themselves are in base/receiver_frames.h, where the units read them.
#pragma once

#include "base/receiver_frames.h"

// One exchange (the process callback's 0.1 s block, engine thread). Without the window
// the clipboard is neither read nor written.
void ReceiverExchange();
