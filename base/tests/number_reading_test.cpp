// The files' number readings, and every reader that takes a field through them: the plain
// reading (ReadInt, ReadReal), a field table row and a route file's quick path must give
// the same value for the same text, and name it exactly when it is not one clean number.
#include "base/field_table.h"
#include "base/load_errors.h"
#include "base/text.h"
#include "world/field_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Rows that take any value the reading gives: what they use is the reading itself.
constexpr TFieldRow kAnyInt{.File = "f",
                            .Field = "n",
                            .Type = TFieldType::Int,
                            .Low = kMin,
                            .High = kMax,
                            .Outside = TOutside::Nearest};
constexpr TFieldRow kAnyReal{.File = "f",
                             .Field = "r",
                             .Type = TFieldType::Real,
                             .Low = -1e308,
                             .High = 1e308,
                             .Outside = TOutside::Nearest};

struct TIntCase {
    const char* Text;
    int32_t Value;
    bool Clean; // one integer within 32 bits: used without a word
};

// Leading blanks are skipped, a tab is no blank; blanks and tabs after the number are the
// field's padding. A text that stops early gives its digits without the sign; beyond 32
// bits the nearest 32-bit value.
constexpr TIntCase kIntCases[] = {
    // The format's own examples.
    {"12.7", 12, false},
    {"-3.5", 3, false},
    {"12.9", 12, false},
    {"-40.5", 40, false},
    {"", 0, false},
    // Signs.
    {"42", 42, true},
    {"-42", -42, true},
    {"+7", 7, true},
    {"+-3", 0, false},
    {"+-4", 0, false},
    {"-+3", 0, false},
    {"--3", 0, false},
    {"-", 0, false},
    {"+", 0, false},
    {"- 7", 0, false},
    {"-3x", 3, false},
    // Blanks and tabs.
    {"   15", 15, true},
    {" -15", -15, true},
    {"\t7", 0, false},
    {" \t7", 0, false},
    {"12 ", 12, true},
    {"7\t", 7, true},
    {"-7 ", -7, true},
    {"-7\t", -7, true},
    {" \t ", 0, false},
    {"7 x", 7, false},
    {"-7 x", 7, false},
    // Hexadecimal in its three forms.
    {"$FF", 255, true},
    {"-$10", -16, true},
    {"+$10", 16, true},
    {"x1a", 26, true},
    {"X1A", 26, true},
    {"0x1A", 26, true},
    {"0X1a", 26, true},
    {"-0x10", -16, true},
    {"0x1g", 1, false},
    {"0x", 0, false},
    {"$", 0, false},
    {"$-5", 0, false},
    {"0", 0, true},
    {"007", 7, true},
    {"abc", 0, false},
    {"5x", 5, false},
    // 32 bits and beyond.
    {"2147483647", kMax, true},
    {"-2147483648", kMin, true},
    {"2147483648", kMax, false},
    {"-2147483649", kMin, false},
    {"99999999999", kMax, false},
    {"-99999999999", kMin, false},
    {"99999999999999999999999", kMax, false},
    {"-99999999999999999999999", kMin, false},
    {"-99999999999.5", kMax, false},
    {"$7FFFFFFF", kMax, true},
    {"$FFFFFFFF", kMax, false},
};

} // namespace

TEST(NumberReading, EveryReaderReadsAnIntegerAlike) {
    for (const TIntCase& c : kIntCases) {
        SCOPED_TRACE(std::string("\"") + c.Text + "\"");
        EXPECT_EQ(ReadInt(c.Text), c.Value);
        EXPECT_EQ(ReadIntChecked(c.Text).Clean, c.Clean);

        ResetLoadErrors();
        EXPECT_EQ(FieldInt(kAnyInt, "f", c.Text), c.Value);
        EXPECT_EQ(LoadErrorsKept(), c.Clean ? 0 : 1) << "named only when not one clean integer";

        ResetLoadErrors();
        EXPECT_EQ(LineFieldInt(kAnyInt, "f", 3, c.Text), c.Value);
        EXPECT_EQ(LoadErrorsKept(), c.Clean ? 0 : 1);

        // A strict field takes only one integer; a number beyond 32 bits is off its range.
        TFieldRow strict = kAnyInt;
        strict.Strict = true;
        strict.Outside = TOutside::Refuse;
        if (c.Clean) {
            EXPECT_EQ(FieldInt(strict, "f", c.Text), c.Value);
        } else {
            EXPECT_THROW(FieldInt(strict, "f", c.Text), std::runtime_error);
        }
    }
}

TEST(NumberReading, TheFieldTableSeesTheNumberBeyond32Bits) {
    // A range check must not see a cut or clamped number: the text names a value off it.
    TFieldRow byte = kAnyInt;
    byte.Low = 0;
    byte.High = 255;
    for (const char* text : {"4294967296", "-4294967296", "18446744073709551617"}) {
        SCOPED_TRACE(text);
        ResetLoadErrors();
        EXPECT_EQ(FieldInt(byte, "f", text), text[0] == '-' ? 0 : 255);
        ASSERT_EQ(LoadErrorsKept(), 1);
        EXPECT_NE(LoadErrorsSnapshot()[0].find("вне 0..255"), std::string::npos)
            << LoadErrorsSnapshot()[0];
    }
}

namespace {

struct TRealCase {
    const char* Text;
    double Value; // 0 where no finite number is read
    bool Clean;   // one finite number: used without a word
};

// The same blanks, padding and one sign as the integers; '.' decimals and an exponent.
constexpr TRealCase kRealCases[] = {
    {"5.2", 5.2, true},    {" -0.75", -0.75, true},  {"+3", 3.0, true},     {"1e3", 1000.0, true},
    {".5", 0.5, true},     {"-.5", -0.5, true},      {"1.5 ", 1.5, true},   {"1.5\t", 1.5, true},
    {"\t1.5", 0.0, false}, {"+-1.5", 0.0, false},    {"-+1.5", 0.0, false}, {"--1.5", 0.0, false},
    {"-", 0.0, false},     {"5,5", 5.0, false},      {"1.5 x", 1.5, false}, {"abc", 0.0, false},
    {"", 0.0, false},      {"nan", 0.0, false},      {"-inf", 0.0, false},  {"1e999", 0.0, false},
    {"0x10", 0.0, false},  {"-1e300", -1e300, true},
};

} // namespace

TEST(NumberReading, EveryReaderReadsARealAlike) {
    for (const TRealCase& c : kRealCases) {
        SCOPED_TRACE(std::string("\"") + c.Text + "\"");
        const TRealReading reading = ReadRealChecked(c.Text);
        EXPECT_EQ(reading.Value, c.Value);
        EXPECT_EQ(reading.Number && reading.Finite && !reading.Trailing, c.Clean);
        EXPECT_EQ(ReadReal(c.Text), c.Value);

        // No number takes the row's fallback, here 0; text after one keeps the number.
        ResetLoadErrors();
        EXPECT_EQ(FieldReal(kAnyReal, "f", c.Text), c.Value);
        EXPECT_EQ(LoadErrorsKept(), c.Clean ? 0 : 1);

        ResetLoadErrors();
        EXPECT_EQ(LineFieldReal(kAnyReal, "f", 3, c.Text), c.Value);
        EXPECT_EQ(LoadErrorsKept(), c.Clean ? 0 : 1);
    }
}
