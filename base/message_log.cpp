/*
 * Keeps the ten-line log behind one mutex, so several threads can append while a drawer takes a
 * copy. It also holds the centre message's text, timer and scale, which that mutex does not guard.
 * ResetMessageLog clears the log under the lock and then resets the centre message.
 */
#include "base/message_log.h"

#include "base/clock.h"
#include "base/load_errors.h"

#include <mutex>

std::string MessageText;
int16_t MessageTimer = 0;
double MessageScale = 0.75;

namespace {
std::mutex logMutex;
TLogLines logLines;
} // namespace

void AddLogLine(const std::string& rawText) {
    // A server's name or reason comes from outside: a control byte in it would cut the line.
    const std::string text = VisibleControls(rawText);
    // The hour is the stamp's upper 32 bits and the minute its lower 32, read before the lock is
    // taken; the prefix is not zero-padded, so hour 9, minute 5 gives "9.5 ".
    const uint64_t stamp = ClockStamp.load(std::memory_order_relaxed);
    const int32_t hour = static_cast<int32_t>(static_cast<uint32_t>(stamp >> 32));
    const int32_t minute = static_cast<int32_t>(static_cast<uint32_t>(stamp));
    std::lock_guard lock(logMutex);
    for (int i = 1; i <= kLogLineCount; ++i) {
        if (logLines[i].empty()) {
            logLines[i] = std::to_string(hour) + "." + std::to_string(minute) + " " + text;
            return;
        }
    }
    for (int i = 1; i < kLogLineCount; ++i) logLines[i] = std::move(logLines[i + 1]);
    logLines[kLogLineCount] = text;
}

TLogLines LogLinesSnapshot() {
    std::lock_guard lock(logMutex);
    return logLines;
}

void MessageTimerStep() {
    // At 0 the timer still steps to -2 and comes back to 0 on the next step: from 3 it runs 1, -1,
    // 0, -2, 0.
    if (MessageTimer >= 0)
        MessageTimer = static_cast<int16_t>(MessageTimer - 2);
    else
        MessageTimer = 0;
}

void ResetMessageLog() {
    {
        std::lock_guard lock(logMutex);
        for (std::string& line : logLines) line.clear();
    }
    MessageText.clear();
    MessageTimer = 0;
    MessageScale = 0.75;
}
