/*
 * Pins the behaviour of the text helpers: 1-based field splitting and the end position it leaves,
 * character search and cut-outs, UTF-8 character counts, half-to-even rounding, formatting that
 * drops the minus from a zero, and how rounding saturates at the integer limits.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(NextToken, ReturnsEmptyFieldsBetweenAdjacentSeparators) {
    const std::string line = "a;;b";
    int position = 1;
    EXPECT_EQ(NextToken(line, ';', position), "a");
    EXPECT_EQ(NextToken(line, ';', position), "");
    EXPECT_EQ(NextToken(line, ';', position), "b");
    // After "b" no separator is found, so the field ends at 5 and position becomes 4 + 2; the next
    // call starts past the line and keeps returning empty.
    EXPECT_EQ(position, 6); // line length + 2 once the line ended
    EXPECT_EQ(NextToken(line, ';', position), "");
}

TEST(NextToken2, StopsAtEitherSeparator) {
    const std::string line = "12,34 56";
    int position = 1;
    EXPECT_EQ(NextToken2(line, ',', ' ', position), "12");
    EXPECT_EQ(NextToken2(line, ',', ' ', position), "34");
    EXPECT_EQ(NextToken2(line, ',', ' ', position), "56");
}

TEST(TextHelpers, CharPosAndTextUpTo) {
    // The positions are 1-based: the first '.' is byte index 1, so 2, and the search from 3 finds
    // the next '.' at 5.
    EXPECT_EQ(CharPos("3.14.15;", '.', 1), 2);
    EXPECT_EQ(CharPos("3.14.15;", '.', 3), 5);
    EXPECT_EQ(CharPos("abc", '.', 1), 0);
    // The search for ';' from 3 finds it at 8, so the 5 characters from 3 to 7 are taken.
    EXPECT_EQ(TextUpTo("3.14.15;", ';', 3), "14.15");
    EXPECT_EQ(TextUpTo("Text; x", ';', 1), "Text");
    EXPECT_EQ(TextUpTo("abc", ';', 9), "");
}

TEST(TextHelpers, CutCharsCountsCharactersNotBytes) {
    // Each Cyrillic letter here takes two bytes in UTF-8, so "При" is 6 bytes but 3 characters.
    EXPECT_EQ(CutChars("Привет", 3), "При");
    EXPECT_EQ(CutChars("abc", 10), "abc");
    EXPECT_EQ(CharCount("Привет"), 6u);
}

TEST(TextHelpers, RoundsHalfToEven) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_EQ(FormatReal(5.0, 2), "5.00");
    EXPECT_EQ(FormatReal(12345.675, 2).substr(0, 8), "12345.67");
    // What rounds to zero at the decimals shown carries no minus.
    EXPECT_EQ(FormatReal(-0.0, 1), "0.0");
    EXPECT_EQ(FormatReal(-0.04, 1), "0.0");
    EXPECT_EQ(FormatReal(-0.00004, 4), "0.0000");
    EXPECT_EQ(FormatReal(-0.3, 0), "0");
    // This rounds to a non-zero digit, so the minus stays.
    EXPECT_EQ(FormatReal(-0.05001, 1), "-0.1");
    EXPECT_EQ(FormatReal(-10.0, 0), "-10");
}

// Pixel places come from values a file or a runaway model can make as large as it likes.
TEST(TextHelpers, RoundingSaturatesBeyondItsInteger) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double Value;
        int32_t Rounded;
    } cases[] = {
        {2.5, 2},
        {-2.5, -2},
        {2147483646.5, 2147483646},
        {2147483647.4, INT32_MAX},
        {2147483647.5, INT32_MAX},
        {-2147483648.4, INT32_MIN},
        {-2147483648.6, INT32_MIN},
        {1e300, INT32_MAX},
        {-1e300, INT32_MIN},
        {inf, INT32_MAX},
        {-inf, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // 2147483647.4 rounds to 2147483647.0 and -2147483648.4 to -2147483648.0; both meet the
    // saturating comparisons. NaN fails every comparison and reaches the NaN test, which gives 0.
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.Value), c.Rounded) << c.Value;
    EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), INT64_MIN);
    // 9223372036854775808.0 is 2^63, the same double as the limit RoundHalfEven compares with, so
    // it takes the saturated branch.
    EXPECT_EQ(RoundHalfEven(9223372036854775808.0), INT64_MAX);
    EXPECT_EQ(RoundHalfEven(-1e300), INT64_MIN);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}
