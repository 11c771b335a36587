// The receiver exchange: while the companion receiver's window exists, a frame it left
// on the clipboard is taken in and the units' reply put in its place, every 0.1 s.
#pragma once

#include "base/receiver_io.h"

inline constexpr const char* kReceiverWindowTitle = "OstrelReceiver";

// One exchange (the process callback's 0.1 s block, engine thread). Without the window
// the clipboard is neither read nor written.
void ReceiverExchange();

void ResetReceiver();
