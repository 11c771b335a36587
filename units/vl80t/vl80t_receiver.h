// The VL80T input's part of the receiver exchange: takes an "rc" or "d9" frame of
// ReceiverText and builds the reply. The logic's part is Vl80t_ApplyReceiverFrame.
#pragma once

void Vl80t_InputFrames();
