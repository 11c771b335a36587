// The frames of the companion receiver program: what the core's exchange takes from the
// clipboard and what the units want posted back. The core's exchange (core/receiver.h)
// fills them every 0.1 s on the engine thread; the units that read frames read them.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kReceiverWindowTitle = "OstrelReceiver";

extern uint8_t ReceiverPresent;   // the window was there at the last exchange
extern std::string ReceiverText;  // the last frame taken; never cleared
extern std::string ReceiverReply; // what the units want posted; nothing while empty

// A clipboard text the units read: 11 characters or more, beginning "d9" or "rc"
// (case and position exact).
bool IsReceiverFrame(const std::string& text);

// A frame's one-character field at `offset` (0 = first) as a decimal digit. False,
// leaving `value` alone, when the frame is too short, the character is no digit (a
// letter or a damaged byte must not read as 0, which would open a latch or reverse the
// bogies) or the digit lies outside low..high: a field is outside input and is never
// used beyond the range its reader allows.
bool ReceiverDigit(const std::string& frame, size_t offset, int32_t low, int32_t high,
                   int32_t& value);

// The same check over a field of `width` characters: blanks, a sign, at least one digit,
// then only blanks to the field's end ("07", " 7" and "7 " read 7; "x7" and "7x" nothing).
bool ReceiverNumber(const std::string& frame, size_t offset, size_t width, int32_t low,
                    int32_t high, int32_t& value);

void ResetReceiver();
