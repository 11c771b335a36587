// Field splitters and number readings shared by every text-file reader.
// Texts are UTF-8 inside the program; positions are 1-based byte positions, which
// is exact for the ASCII separators the file formats use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Integer reading of a text field: leading blanks skipped, optional sign, decimal
// digits or hexadecimal after "$", "x" or "0x". A clean integer gives its signed
// value; a text that stops early (or overflows) gives the digits read so far
// without their sign; an empty text gives 0.
int32_t ReadInt(std::string_view text);
// True when ReadInt stopped at a digit because the number would not fit in 32 bits.
bool IntFieldOverflows(std::string_view text);

// What ReadInt made of a text, for readers that report what they could not use.
struct TIntReading {
    int32_t Value = 0;
    bool Clean = false;    // digits only (after blanks and a sign), every one read
    bool Overflow = false; // a digit was left unread because the number would not fit
    bool Hex = false;      // written after "$", "x" or "0x"
};
TIntReading ReadIntChecked(std::string_view text);

// Real reading with '.' as the decimal separator, independent of the C locale.
// The longest valid number at the start (after blanks) is taken; no number gives 0.
double ReadReal(std::string_view text);

// What ReadReal made of a text: its value, and whether the text was one number.
struct TRealReading {
    double Value = 0.0;
    bool Number = false;   // a number stands at the start (after blanks)
    bool Finite = true;    // false for NaN, infinities and values beyond a double
    bool Trailing = false; // text follows the number
};
TRealReading ReadRealChecked(std::string_view text);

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
