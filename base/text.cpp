#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

TIntReading ReadIntField(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    TIntReading reading;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Accumulate as negative-capable 64-bit and stop on the first digit that would overflow.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    bool clean = true;
    bool overflow = false;
    size_t digits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else {
            clean = false;
            break;
        }
        if (value * base + d > limit) {
            clean = false;
            overflow = true;
            break;
        }
        value = value * base + d;
        ++digits;
    }
    if (digits == 0) clean = false;
    reading.Hex = base == 16;
    reading.Overflow = overflow;
    reading.Clean = clean;
    // A text that stops early gives the digits read so far, without their sign.
    reading.Value =
        clean ? static_cast<int32_t>(negative ? -value : value)
              : static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
    return reading;
}

} // namespace

int32_t ReadInt(std::string_view text) {
    return ReadIntField(text).Value;
}

bool IntFieldOverflows(std::string_view text) {
    return ReadIntField(text).Overflow;
}

TIntReading ReadIntChecked(std::string_view text) {
    return ReadIntField(text);
}

TRealReading ReadRealChecked(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '+') ++i;
    TRealReading reading;
    double value = 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ptr == first) return reading; // no number at all
    reading.Number = true;
    reading.Trailing = result.ptr != last;
    reading.Finite = result.ec == std::errc() && std::isfinite(value);
    // A number beyond a double, NaN or an infinity never reaches the model.
    if (reading.Finite) reading.Value = value;
    return reading;
}

double ReadReal(std::string_view text) {
    return ReadRealChecked(text).Value;
}

std::string NextToken(std::string_view line, char separator, int& position) {
    return NextToken2(line, separator, separator, position);
}

std::string NextToken2(std::string_view line, char separator1, char separator2, int& position) {
    return std::string(NextTokenView2(line, separator1, separator2, position));
}

std::string_view NextTokenView2(std::string_view line, char separator1, char separator2,
                                int& position) {
    const int length = static_cast<int>(line.size());
    if (position < 1) position = 1;
    if (position > length) {
        position = length + 2;
        return {};
    }
    const char* const first = line.data() + (position - 1);
    const char* const last = line.data() + length;
    const char* p = first;
    while (p != last && *p != separator1 && *p != separator2) ++p;
    const int end = position + static_cast<int>(p - first);
    position = end + 1;
    if (end > length) position = length + 2;
    return std::string_view(first, static_cast<size_t>(p - first));
}

int CharPos(std::string_view text, char c, int start) {
    if (start < 1) start = 1;
    for (int i = start; i <= static_cast<int>(text.size()); ++i)
        if (text[i - 1] == c) return i;
    return 0;
}

std::string TextUpTo(std::string_view text, char c, int start) {
    if (start < 1) start = 1;
    if (start > static_cast<int>(text.size())) return {};
    const int end = CharPos(text, c, start);
    if (end == 0) return std::string(text.substr(start - 1));
    return std::string(text.substr(start - 1, end - start));
}

static bool IsContinuationByte(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

std::string CutChars(std::string_view text, size_t count) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(static_cast<unsigned char>(text[i]))) {
            if (chars == count) return std::string(text.substr(0, i));
            ++chars;
        }
    }
    return std::string(text);
}

size_t CharCount(std::string_view text) {
    size_t chars = 0;
    for (char c : text)
        if (!IsContinuationByte(static_cast<unsigned char>(c))) ++chars;
    return chars;
}

std::string FormatReal(double value, int decimals) {
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0";
    // A value that rounds to zero at these decimals is zero to the reader: "-0.0" is not.
    if (buffer[0] == '-' &&
        std::all_of(buffer + 1, result.ptr, [](char c) { return c == '0' || c == '.'; }))
        return std::string(buffer + 1, result.ptr);
    return std::string(buffer, result.ptr);
}

std::string FormatInt(int64_t value) {
    return std::to_string(value);
}

// Saturated: a value from a file or a runaway model must not be undefined behaviour.
int64_t RoundHalfEven(double value) {
    const double rounded = std::nearbyint(value);
    if (rounded >= 9223372036854775807.0) return INT64_MAX; // 2^63
    if (rounded <= -9223372036854775808.0) return INT64_MIN;
    if (rounded != rounded) return 0; // NaN
    return static_cast<int64_t>(rounded);
}

int32_t RoundToInt(double value) {
    const double rounded = std::nearbyint(value);
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    if (rounded != rounded) return 0; // NaN
    return static_cast<int32_t>(rounded);
}
