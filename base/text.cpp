/*
 * Implements the text-field helpers. The number readings trim the padding and take one sign.
 * Integers are then parsed digit by digit in decimal or hexadecimal, and reals are handed to
 * std::from_chars. Each result comes back in a reading struct whose flags report a number,
 * trailing text, overflow or a non-finite value; ReadInt and ReadReal keep only the value. Field
 * splitting works on a 1-based byte position that the caller keeps between calls, and NextToken
 * and NextToken2 copy what NextTokenView2 finds. The rounding helpers saturate instead of
 * converting out-of-range doubles.
 */
#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

// Only spaces are stripped at the front, so "\t5" keeps its tab and the readings find no digit in
// it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

namespace {

// The sign before a number: true for '-', and `text` left after it.
bool TakeSign(std::string_view& text) {
    // Both "+" and no sign at all give false: the caller only needs to know whether the number is
    // negative.
    if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

// Gives -1 for any character that is not a digit, which ends the digit loop; 'a'-'f' count only in
// base 16, so the decimal "1f" reads as 1 with trailing text.
int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

TIntReading ReadIntChecked(std::string_view text) {
    text = Trimmed(text);
    const bool negative = TakeSign(text);
    int base = 10;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // Every digit counts towards the number written, so a range sees its true size.
    constexpr uint64_t kSaturated = UINT64_MAX;
    uint64_t magnitude = 0;
    size_t digits = 0;
    for (; digits < text.size(); ++digits) {
        const int d = DigitValue(text[digits], base);
        if (d < 0) break;
        // magnitude * base + d would pass UINT64_MAX exactly when magnitude > (UINT64_MAX - d) /
        // base. Once saturated, magnitude stays above that bound, so it stays saturated for any
        // further digits.
        if (magnitude > (kSaturated - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
            magnitude = kSaturated;
        else
            magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    TIntReading reading;
    // No digit at all: every field keeps its default, so Value is 0 and Number is false.
    if (digits == 0) return reading;
    reading.Number = true;
    reading.Trailing = digits < text.size();
    // A saturated magnitude becomes 1e300 so that Whole still lies beyond any 32-bit range; a
    // magnitude of exactly UINT64_MAX is treated the same way.
    const double size = magnitude == kSaturated ? 1e300 : static_cast<double>(magnitude);
    // Stopped early: the digits without their sign.
    reading.Whole = negative && !reading.Trailing ? -size : size;
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    // The range check runs on the signed Whole, so "-2147483648" fits but "2147483648" overflows
    // and clamps to INT32_MAX.
    reading.Overflow = reading.Whole < kLow || reading.Whole > kHigh;
    reading.Clean = !reading.Trailing && !reading.Overflow;
    reading.Value = static_cast<int32_t>(std::clamp(reading.Whole, kLow, kHigh));
    return reading;
}

int32_t ReadInt(std::string_view text) {
    return ReadIntChecked(text).Value;
}

TRealReading ReadRealChecked(std::string_view text) {
    text = Trimmed(text);
    const bool negative = TakeSign(text);
    TRealReading reading;
    // One sign only: from_chars would take a second '-' itself.
    if (text.starts_with('+') || text.starts_with('-')) return reading;
    double value = 0.0;
    const char* const first = text.data();
    const char* const last = text.data() + text.size();
    // std::from_chars ignores the locale and accepts fixed or exponent notation. A value out of
    // range still moves ptr past it, so Number can be true while Finite is false.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ptr == first) return reading; // no number at all
    reading.Number = true;
    reading.Trailing = result.ptr != last;
    // When Finite is false, Value keeps its default of 0.
    reading.Finite = result.ec == std::errc() && std::isfinite(value);
    // A number beyond a double, NaN or an infinity never reaches the model.
    if (reading.Finite) reading.Value = negative ? -value : value;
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
    // A position below 1 is read as the start of the line.
    if (position < 1) position = 1;
    // A position past the line gives an empty field and sets the end marker. For "a;", the call at
    // position 3 returns the empty field after the trailing separator and leaves position at 4.
    if (position > length) {
        position = length + 2;
        return {};
    }
    const char* const first = line.data() + (position - 1);
    const char* const last = line.data() + length;
    const char* p = first;
    while (p != last && *p != separator1 && *p != separator2) ++p;
    // end is the 1-based position of the separator found, or length + 1 when the line ran out.
    const int end = position + static_cast<int>(p - first);
    position = end + 1;
    if (end > length) position = length + 2;
    return std::string_view(first, static_cast<size_t>(p - first));
}

int CharPos(std::string_view text, char c, int start) {
    if (start < 1) start = 1;
    // i is 1-based, so the byte is at i - 1.
    for (int i = start; i <= static_cast<int>(text.size()); ++i)
        if (text[i - 1] == c) return i;
    return 0;
}

std::string TextUpTo(std::string_view text, char c, int start) {
    if (start < 1) start = 1;
    if (start > static_cast<int>(text.size())) return {};
    const int end = CharPos(text, c, start);
    // No c after start: the rest of the text. Otherwise end - start bytes, which leaves c itself
    // out.
    if (end == 0) return std::string(text.substr(start - 1));
    return std::string(text.substr(start - 1, end - start));
}

static bool IsContinuationByte(unsigned char b) {
    // UTF-8 continuation bytes have the form 10xxxxxx. Any other byte starts a character, and this
    // also counts each stray byte of a broken sequence once.
    return (b & 0xC0) == 0x80;
}

std::string CutChars(std::string_view text, size_t count) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(static_cast<unsigned char>(text[i]))) {
            // The cut happens at the first byte of the character after the last one kept, so a
            // multibyte character is never split; a count of 0 gives the empty text.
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
    // A value like 1e300 needs over 300 characters in fixed notation, which does not fit the
    // 64-byte buffer, so the result is "0".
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
    // Comparisons with NaN are false, so NaN passes both limits and is caught next. A cast of
    // anything at or beyond 2^63 would be undefined.
    if (rounded >= 9223372036854775807.0) return INT64_MAX; // 2^63
    if (rounded <= -9223372036854775808.0) return INT64_MIN;
    // NaN is the only value unequal to itself.
    if (rounded != rounded) return 0; // NaN
    return static_cast<int64_t>(rounded);
}

int32_t RoundToInt(double value) {
    const double rounded = std::nearbyint(value);
    // 2147483647.0 is exact in a double, so a value that rounds to exactly INT32_MAX takes this
    // branch and gives the same result.
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    if (rounded != rounded) return 0; // NaN
    return static_cast<int32_t>(rounded);
}
