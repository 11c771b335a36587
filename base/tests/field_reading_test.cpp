/*
 * Tests read one written value against a TFieldRow that holds its type, range, Outside rule and
 * fallback. Each test checks both the value used and the single load error that names it. Each
 * case resets the load errors and adjusts a copy of a base row. It then calls FieldInt,
 * FieldRealValue or FieldIntValue with the context string that begins any error, and reads
 * LoadErrorsSnapshot. The last test covers how a final line without its line end is detected and
 * named.
 */
#include "base/field_table.h"
#include "base/files.h"
#include "base/load_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

constexpr TFieldRow kSpeed{.File = "f",
                           .Field = "speed",
                           .Type = TFieldType::Int,
                           .Low = 0,
                           .High = 400,
                           .Outside = TOutside::Nearest,
                           .Fallback = 0};

// Used is what FieldInt returns. Named means exactly one load error about the field is expected.
// Bits, when not 0, keeps only that many low bits before the range applies.
struct TCase {
    TOutside Outside;
    const char* Written;
    std::optional<double> Used; // nullopt: the line is left out
    bool Named;
    bool Strict = false;
    uint8_t Bits = 0;
};

} // namespace

TEST(FieldReading, WhatIsUsedIsWhatIsNamed) {
    // Worked cases: "$10" reads as hexadecimal 16. With 8 bits, 281 keeps 281 - 256 = 25 and -1
    // keeps 255, but only 255 itself goes unnamed. A leading number followed by other text is used
    // but named.
    const TCase cases[] = {
        {TOutside::Nearest, "120", 120, false},
        {TOutside::Nearest, " 120\t", 120, false},
        {TOutside::Nearest, "+7", 7, false},
        {TOutside::Nearest, "$10", 16, false},
        {TOutside::Nearest, "65536", 400, true},
        {TOutside::Nearest, "40000", 400, true},
        {TOutside::Nearest, "-40", 0, true},
        {TOutside::Nearest, "-2147483648", 0, true},
        {TOutside::Nearest, "99999999999999999999999", 400, true},
        {TOutside::Nearest, "5x", 5, true},
        {TOutside::Nearest, "5.5", 5, true},
        // The integer reading: the number that begins the field, then without its sign.
        {TOutside::Nearest, "-40.5", 40, true},
        {TOutside::Refuse, "-3x", 3, true},
        {TOutside::Refuse, "12.7", 12, true},
        {TOutside::SkipLine, "88.7", 88, true},
        // A strict field's number outside the range still goes by Outside.
        {TOutside::Nearest, "-40", 0, true, true},
        {TOutside::SkipLine, "401", std::nullopt, true, true},
        // Low bits kept, as an unsigned number.
        {TOutside::Nearest, "281", 25, true, false, 8},
        {TOutside::Nearest, "-1", 255, true, false, 8},
        {TOutside::Nearest, "255", 255, false, false, 8},
        {TOutside::Nearest, "70000", 400, true, false, 16}, // 4464, past the row's range
        {TOutside::Nearest, "x", 0, true},
        {TOutside::Nearest, "", 0, true},
        {TOutside::Fallback, "65536", 0, true},
        {TOutside::SkipLine, "65536", std::nullopt, true},
        {TOutside::SkipLine, "88x", 88, true},
        {TOutside::SkipLine, "y88", std::nullopt, true},
        {TOutside::SkipLine, "88", 88, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        ResetLoadErrors();
        // Every case starts from a fresh copy of kSpeed, so Outside, Strict and Bits never carry
        // over from the case before.
        TFieldRow row = kSpeed;
        row.Outside = c.Outside;
        row.Strict = c.Strict;
        row.Bits = c.Bits;
        const std::optional<int32_t> used = FieldInt(row, "f: line 3", c.Written);
        ASSERT_EQ(used.has_value(), c.Used.has_value());
        if (used) {
            EXPECT_EQ(*used, *c.Used);
        }
        const std::vector<std::string> log = LoadErrorsSnapshot();
        ASSERT_EQ(log.size(), c.Named ? 1u : 0u);
        if (!c.Named) continue;
        EXPECT_EQ(log[0].rfind("f: line 3: speed=", 0), 0u) << log[0];
        // The error must begin with the context and "speed=". It must then hold either "взято"
        // with the value used, or kFieldLineLeftOut when nothing was used.
        const std::string what =
            used ? "взято " + std::to_string(*used) : std::string(kFieldLineLeftOut);
        EXPECT_NE(log[0].find(what), std::string::npos) << log[0];
    }
    // A strict field is one integer: anything else ends the start, whatever Outside says.
    for (const TOutside outside : {TOutside::Nearest, TOutside::SkipLine, TOutside::Fallback}) {
        // A strict row throws std::runtime_error for any text that is not one integer, under each
        // of these three Outside rules.
        TFieldRow row = kSpeed;
        row.Outside = outside;
        row.Strict = true;
        for (const char* written : {"88.7", "-40.5", "5x", "x", ""})
            EXPECT_THROW(FieldInt(row, "f: line 3", written), std::runtime_error) << written;
    }
}

TEST(FieldReading, AWrittenValueIsCutBeforeACharacterNeverInsideIt) {
    ResetLoadErrors();
    // 39 ASCII bytes, then letters of two bytes: 40 bytes would split the first of them.
    const std::string written = std::string(39, '1') + "Пассажирский";
    EXPECT_EQ(FieldInt(kSpeed, "f: line 3", written), 400);
    ASSERT_EQ(LoadErrorsKept(), 1);
    const std::string line = LoadErrorsSnapshot()[0];
    // The named text is the 39 ones followed by a space, with no byte of the first letter. The
    // value itself, far past 400, is used as 400.
    EXPECT_NE(line.find("speed=" + std::string(39, '1') + " "), std::string::npos) << line;
}

// Finite reals outside 0..10 go to the nearest bound. NaN, infinity, 1e999 (which overflows to
// infinity) and empty text take Fallback 5, even though Outside is Nearest.
TEST(FieldReading, RealsOutsideTheirRangeNeverReachTheModel) {
    const TFieldRow pressure{.File = "f",
                             .Field = "TMPressure",
                             .Type = TFieldType::Real,
                             .Low = 0,
                             .High = 10,
                             .Outside = TOutside::Nearest,
                             .Fallback = 5};
    const std::pair<const char*, double> cases[] = {
        {"4.5", 4.5}, {"1e300", 10}, {"-1e300", 0}, {"nan", 5}, {"inf", 5}, {"1e999", 5}, {"", 5},
    };
    for (const auto& [written, used] : cases) {
        SCOPED_TRACE(written);
        EXPECT_DOUBLE_EQ(FieldRealValue(pressure, "Settings.ini", written), used);
    }
}

// The fourth argument narrows High from 65535 to 300, and the refusal message shows that narrowed
// range. Empty text yields 1, which here is both Fallback and Low.
TEST(FieldReading, ARefusalNamesTheFieldAndANarrowedRangeBinds) {
    ResetLoadErrors();
    const TFieldRow segment{.File = "f",
                            .Field = "segment",
                            .Low = 1,
                            .High = 65535,
                            .Outside = TOutside::Refuse,
                            .Fallback = 1,
                            .EmptyIsFallback = true};
    EXPECT_EQ(FieldIntValue(segment, "f: line 2", ""), 1);
    EXPECT_EQ(FieldIntValue(segment, "f: line 2", "300", 300.0), 300);
    try {
        FieldIntValue(segment, "f: line 2", "301", 300.0);
        FAIL() << "301 of 300 segments taken";
    } catch (const std::runtime_error& refused) {
        EXPECT_STREQ(refused.what(), "f: line 2: segment=301 вне 1..300");
    }
    EXPECT_EQ(LoadErrorsKept(), 1);
}

TEST(FieldReading, ALastLineWithoutItsEndIsNamedOnlyWhereOtherLinesEnd) {
    // In these cases EndsInsideLine is true just where a line end occurs and the bytes do not end
    // with one. A single line, ended or not, and bytes ending in CR give false.
    for (const auto& [bytes, cut] : {std::pair{"a\nb", true},
                                     {"a\r\nb", true},
                                     {"a\n", false},
                                     {"a", false},
                                     {"", false},
                                     {"a\rb\r", false}})
        EXPECT_EQ(EndsInsideLine(bytes), cut) << bytes;
    ResetLoadErrors();
    // NoteUnendedLastLine returns the flag it was given. It adds an error naming the file and line
    // only when that flag is true.
    EXPECT_FALSE(NoteUnendedLastLine(false, "speeds1.dat", 2));
    EXPECT_EQ(LoadErrorsKept(), 0);
    EXPECT_TRUE(NoteUnendedLastLine(true, "speeds1.dat", 2));
    ASSERT_EQ(LoadErrorsKept(), 1);
    EXPECT_EQ(LoadErrorsSnapshot()[0], "speeds1.dat: line 2: " + std::string(kUnendedLastLine));
}
