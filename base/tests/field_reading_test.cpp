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

struct TCase {
    TOutside Outside;
    const char* Written;
    std::optional<double> Used; // nullopt: the line is left out
    bool Named;
};

} // namespace

TEST(FieldReading, WhatIsUsedIsWhatIsNamed) {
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
        {TOutside::Nearest, "x", 0, true},
        {TOutside::Nearest, "", 0, true},
        {TOutside::Fallback, "65536", 0, true},
        {TOutside::SkipLine, "65536", std::nullopt, true},
        {TOutside::SkipLine, "88x", std::nullopt, true},
        {TOutside::SkipLine, "88", 88, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        ResetLoadErrors();
        TFieldRow row = kSpeed;
        row.Outside = c.Outside;
        const std::optional<int32_t> used = FieldInt(row, "f: line 3", c.Written);
        ASSERT_EQ(used.has_value(), c.Used.has_value());
        if (used) {
            EXPECT_EQ(*used, *c.Used);
        }
        const std::vector<std::string> log = LoadErrorsSnapshot();
        ASSERT_EQ(log.size(), c.Named ? 1u : 0u);
        if (!c.Named) continue;
        EXPECT_EQ(log[0].rfind("f: line 3: speed=", 0), 0u) << log[0];
        const std::string what =
            used ? "взято " + std::to_string(*used) : std::string(kFieldLineLeftOut);
        EXPECT_NE(log[0].find(what), std::string::npos) << log[0];
    }
}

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

TEST(FieldReading, ACutLastLineIsLeftOutAndNamed) {
    for (const auto& [bytes, cut] : {std::pair{"a\nb", true},
                                     {"a\r\nb", true},
                                     {"a\n", false},
                                     {"a", false},
                                     {"", false},
                                     {"a\rb\r", false}})
        EXPECT_EQ(EndsInsideLine(bytes), cut) << bytes;
    ResetLoadErrors();
    std::vector<std::string> lines{"1\t2\t60", "1\t299\t1"};
    EXPECT_FALSE(DropCutLastLine(false, "speeds1.dat", lines));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(DropCutLastLine(true, "speeds1.dat", lines));
    EXPECT_EQ(lines.size(), 1u);
    ASSERT_EQ(LoadErrorsKept(), 1);
    EXPECT_EQ(LoadErrorsSnapshot()[0].rfind("speeds1.dat: line 2: ", 0), 0u);
}
