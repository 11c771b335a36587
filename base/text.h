// Field splitters and number readings shared by every text-file reader.
// Texts are UTF-8 inside the program; positions are 1-based byte positions, which
// is exact for the ASCII separators the file formats use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A field without its padding: the blanks before it, which the readings skip, and the
// blanks and tabs after it, up to its separator. A tab before a field is not a blank.
std::string_view Trimmed(std::string_view text);

// The files' integer reading of a text field: leading blanks skipped, an optional sign,
// decimal digits or hexadecimal after "$", "x" or "0x", up to the first character that
// does not fit. A clean integer gives its value with its sign; a text that stops early
// gives the digits read so far without their sign; no digit (empty, "-", "+-3") gives 0.
// Blanks and tabs after the number are padding, not text after it (Trimmed). A number
// beyond 32 bits gives the nearest 32-bit value.
struct TIntReading {
    int32_t Value = 0;
    double Whole = 0.0;    // the value before it is brought into 32 bits (1e300 past 2^64)
    bool Number = false;   // a digit begins the text (after blanks and a sign)
    bool Trailing = false; // text follows the digits: the reading stopped early
    bool Overflow = false; // the value read does not fit in 32 bits
    bool Clean = false;    // one integer within 32 bits
};
TIntReading ReadIntChecked(std::string_view text);
int32_t ReadInt(std::string_view text);

// The real reading, '.' as the decimal separator whatever the C locale: leading blanks
// skipped, an optional sign, the longest number that follows; padding as above. No
// number, NaN, an infinity or a value beyond a double gives 0.
struct TRealReading {
    double Value = 0.0;
    bool Number = false;   // a number stands at the start (after blanks and a sign)
    bool Finite = true;    // false for NaN, infinities and values beyond a double
    bool Trailing = false; // text follows the number
};
TRealReading ReadRealChecked(std::string_view text);
double ReadReal(std::string_view text);

// The field from `position` up to (not including) the next separator or the end of
// the line; `position` is left just past the separator (line length + 2 at the end).
std::string NextToken(std::string_view line, char separator, int& position);
// As NextToken, stopping at whichever of the two separators comes first.
std::string NextToken2(std::string_view line, char separator1, char separator2, int& position);

// As NextToken2, a view into `line` instead of a copy.
std::string_view NextTokenView2(std::string_view line, char separator1, char separator2,
                                int& position);

// 1-based position of the first `c` at or after `start`, 0 when there is none.
int CharPos(std::string_view text, char c, int start);
// The characters from `start` up to (not including) the first `c`, or to the end.
std::string TextUpTo(std::string_view text, char c, int start);

// Cuts a UTF-8 text to at most `count` characters (not bytes).
std::string CutChars(std::string_view text, size_t count);
// Number of characters of a UTF-8 text.
size_t CharCount(std::string_view text);

// Locale-independent formatting with '.' decimals.
std::string FormatReal(double value, int decimals);
std::string FormatInt(int64_t value);

// Round to the nearest integer, halves to even; beyond 64 bits it saturates to INT64_MIN
// or INT64_MAX, and NaN gives 0.
int64_t RoundHalfEven(double value);
// As RoundHalfEven, for pixel places and other values well within 32 bits; beyond them
// it saturates to INT32_MIN or INT32_MAX.
int32_t RoundToInt(double value);
