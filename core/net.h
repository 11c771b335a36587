// The multiplayer client: the hello exchange, the position and goodbye messages, and
// one receiver thread that takes in the state messages (the aspect of every signal and
// the other player's train) and reconnects by itself after a receive error.
#pragma once

#include <cstdint>

#include "include/world_records.h"

// Waits for the server's reply bytes and for the rest of a state message; the gap
// between two tries of the receiver thread to reconnect after a receive error.
extern int32_t NetReplyTimeoutMs;
extern int32_t NetReconnectDelayMs;

// Connects to the settings' IP (port 7691, or the NetPort setting), sends the hello and
// handles the reply: 200 sets the clock, 2 and 3 turn multiplayer off, silence closes
// the connection. Starts the receiver thread the first time; a new connection replaces
// the old one, which the receiver thread then drops. Engine thread.
void NetConnect();
// Type 0x03 with the train's segment, tail segment and speed; nothing while closed.
void NetSendPosition();
// Type 0x02 with the train number, then NetClose.
void NetSendBye();
void NetClose();

// Engine thread, every tick in multiplayer: puts the aspects of the last state message
// into the signals (a value outside the block's aspects leaves that signal as it was),
// applies what a reconnect of the receiver thread brought (the clock, a refusal), and
// returns the last valid record of the other train.
TNetRemoteTrain NetTakeState();

// Aspect bytes of a state message into signals 1..count (at most SvetoforCount): a
// value outside the block's aspects leaves its signal as it was.
void ApplyNetAspects(const uint8_t* bytes, int32_t count);

// True while a connection is open (tests).
bool NetConnected();
// Ends the receiver thread and closes the connection; every value back to its start.
void ResetNet();
