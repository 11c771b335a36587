#include "base/receiver_frames.h"

#include "base/text.h"

uint8_t ReceiverPresent = 0;
std::string ReceiverText;
std::string ReceiverReply;

bool IsReceiverFrame(const std::string& text) {
    return CharCount(text) > 10 && (text.starts_with("d9") || text.starts_with("rc"));
}

bool ReceiverDigit(const std::string& frame, size_t offset, int32_t low, int32_t high,
                   int32_t& value) {
    if (offset >= frame.size()) return false;
    const char c = frame[offset];
    if (c < '0' || c > '9') return false;
    const int32_t digit = c - '0';
    if (digit < low || digit > high) return false;
    value = digit;
    return true;
}

void ResetReceiver() {
    ReceiverPresent = 0;
    ReceiverText.clear();
    ReceiverReply.clear();
}
