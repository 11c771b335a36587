// The on-screen message log (ten lines, filled by the network code) and the centre
// message with its fading timer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kLogLineCount = 10;
using TLogLines = std::array<std::string, kLogLineCount + 1>; // 1-based, element 0 unused

// Appends one line: the first free line gets the "hour.minute " prefix; when all ten
// are used, the lines move up and line 10 gets the bare text. Safe to call from the
// network receiver thread and the engine thread at once.
void AddLogLine(const std::string& text);
// A consistent copy of the log for drawing.
TLogLines LogLinesSnapshot();

// Centre message: shown while MessageTimer > 0; simulation state, written by the
// engine thread and by worker jobs under SimMutex.
extern std::string MessageText;
extern int16_t MessageTimer;
extern double MessageScale;

// The 0.1 s fade of the centre message: down by 2 while 0 or more, else back to 0.
void MessageTimerStep();

void ResetMessageLog();
