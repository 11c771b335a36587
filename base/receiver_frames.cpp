/*
 * Holds the receiver exchange's three values and the checked readers that take a numeric field out
 * of a frame; ReceiverDigit is ReceiverNumber with a width of 1.
 */
#include "base/receiver_frames.h"

#include "base/text.h"

uint8_t ReceiverPresent = 0;
std::string ReceiverText;
std::string ReceiverReply;

bool IsReceiverFrame(const std::string& text) {
    return CharCount(text) > 10 && (text.starts_with("d9") || text.starts_with("rc"));
}

bool ReceiverNumber(const std::string& frame, size_t offset, size_t width, int32_t low,
                    int32_t high, int32_t& value) {
    // The subtraction runs only once offset < size, so it cannot wrap; at most nine digits keep
    // the number below 1,000,000,000, inside int32_t.
    if (offset >= frame.size() || width > frame.size() - offset || width > 9) return false;
    const size_t end = offset + width;
    size_t i = offset;
    while (i < end && frame[i] == ' ') ++i;
    int32_t sign = 1;
    if (i < end && (frame[i] == '-' || frame[i] == '+')) sign = frame[i++] == '-' ? -1 : 1;
    const size_t digits = i;
    int32_t number = 0;
    for (; i < end && frame[i] >= '0' && frame[i] <= '9'; ++i)
        number = number * 10 + (frame[i] - '0');
    // No digit at all, as in "   " or " -", reads nothing.
    if (i == digits) return false;
    while (i < end && frame[i] == ' ') ++i;
    if (i != end) return false;
    number *= sign;
    // The range is checked after the sign is applied: "-3" with low 0 fails, and `value` is
    // written only on success.
    if (number < low || number > high) return false;
    value = number;
    return true;
}

bool ReceiverDigit(const std::string& frame, size_t offset, int32_t low, int32_t high,
                   int32_t& value) {
    return ReceiverNumber(frame, offset, 1, low, high, value);
}

void ResetReceiver() {
    ReceiverPresent = 0;
    ReceiverText.clear();
    ReceiverReply.clear();
}
