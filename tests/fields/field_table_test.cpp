// Every row of the field table, written with the same extremes, through the file's own
// reader: the value the model takes is the value errors.log names, a refusal names the
// field, and nothing outside the row's range reaches the model.
#include "base/field_table.h"
#include "base/load_errors.h"
#include "tests/fields/field_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

std::vector<TFieldFixture>& FieldFixtures() {
    static std::vector<TFieldFixture> fixtures;
    return fixtures;
}

TAddFieldFixture::TAddFieldFixture(TFieldFixture fixture) {
    FieldFixtures().push_back(std::move(fixture));
}

namespace {

constexpr std::string_view kExtremes[] = {"-2147483648", "2147483647", "2147483648", "65536",
                                          "-1",          "1e300",      "-1e300",     "nan",
                                          "inf",         "",           "5x"};

const TFieldFixture* FixtureOf(std::string_view file) {
    for (const TFieldFixture& fixture : FieldFixtures())
        if (fixture.File == file) return &fixture;
    return nullptr;
}

// The errors.log line that names the field's value, or "".
std::string NamingLine(const TFieldRow& row) {
    const std::string key = std::string(row.Field) + "=";
    for (const std::string& line : LoadErrorsSnapshot())
        if (line.find(key) != std::string::npos) return line;
    return "";
}

// The number after "взято " in a message.
std::optional<double> UsedIn(const std::string& line) {
    const size_t at = line.rfind("взято ");
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(line.c_str() + at + std::string("взято ").size(), nullptr);
}

// One number of the type and nothing else (its size aside).
bool CleanNumber(std::string_view text, TFieldType type) {
    const std::string written(text);
    char* end = nullptr;
    const double value = std::strtod(written.c_str(), &end);
    if (written.empty() || end != written.c_str() + written.size() || !std::isfinite(value))
        return false;
    return type == TFieldType::Real || written.find_first_not_of("-0123456789") == written.npos;
}

bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

} // namespace

TEST(FieldTable, RowsAreWholeAndEachFileHasItsReader) {
    for (const TFieldRow& row : FieldTable()) {
        SCOPED_TRACE(std::string(row.File) + " " + std::string(row.Field));
        EXPECT_LE(row.Low, row.High);
        if (row.Outside == TOutside::Nearest || row.Outside == TOutside::Fallback) {
            EXPECT_TRUE(row.Fallback >= row.Low && row.Fallback <= row.High);
        }
        EXPECT_NE(FixtureOf(row.File), nullptr) << "no fixture loads this file";
        EXPECT_EQ(&FieldRow(row.File, row.Field), &row);
    }
    EXPECT_THROW(FieldRow("Settings.ini", "NoSuchKey"), std::logic_error);
}

TEST(FieldTable, ExtremesGiveTheValueTheMessageNames) {
    for (const TFieldRow& row : FieldTable()) {
        const TFieldFixture* fixture = FixtureOf(row.File);
        if (fixture == nullptr) continue; // the test above names it
        for (std::string_view text : kExtremes) {
            SCOPED_TRACE(std::string(row.File) + " " + std::string(row.Field) + "=\"" +
                         std::string(text) + "\"");
            ResetLoadErrors();
            std::optional<double> taken;
            try {
                taken = fixture->Load(row.Field, text);
            } catch (const std::runtime_error& refused) {
                // A strict row refuses a text that is no number of its type whatever its
                // Outside; any other refusal is its Outside's.
                EXPECT_TRUE(row.Outside == TOutside::Refuse ||
                            (row.Strict && !CleanNumber(text, row.Type)))
                    << refused.what();
                EXPECT_NE(std::string(refused.what()).find(row.Field), std::string::npos)
                    << refused.what();
                continue;
            }
            const std::string line = NamingLine(row);
            if (!taken) {
                EXPECT_EQ(row.Outside, TOutside::SkipLine);
                EXPECT_NE(line.find(kFieldLineLeftOut), std::string::npos) << line;
                continue;
            }
            EXPECT_GE(*taken, row.Low);
            EXPECT_LE(*taken, row.High);
            if (line.empty()) {
                // Used as written: only a clean number in range.
                const double written = std::strtod(std::string(text).c_str(), nullptr);
                EXPECT_TRUE(!text.empty() || row.EmptyIsFallback) << "empty taken silently";
                if (!text.empty()) {
                    EXPECT_TRUE(Near(*taken, written)) << *taken;
                }
            } else {
                const std::optional<double> used = UsedIn(line);
                ASSERT_TRUE(used.has_value()) << line;
                EXPECT_TRUE(Near(*taken, *used)) << line << " but the model took " << *taken;
            }
        }
    }
}

// What a file's reader makes of a field: the value taken, or that the line or the start
// was refused.
std::string Outcome(const TFieldFixture& fixture, const TFieldRow& row, std::string_view text) {
    ResetLoadErrors();
    try {
        const std::optional<double> taken = fixture.Load(row.Field, text);
        return taken ? std::to_string(*taken) : "line left out";
    } catch (const std::runtime_error&) {
        return "refused";
    }
}

// A number beyond 32 bits is the nearest 32-bit value before any low bits are kept: it
// reads as that value does, in every row that keeps 8 or 16 bits, signed or not.
TEST(FieldTable, LowBitsOfANumberBeyond32BitsAreThoseOfTheNearest32BitValue) {
    const std::pair<std::string_view, std::string_view> beyond[] = {
        {"2147483648", "2147483647"},   {"2147483649", "2147483647"},
        {"4294967296", "2147483647"},   {"99999999999999999999999", "2147483647"},
        {"-2147483649", "-2147483648"}, {"-2147483650", "-2147483648"},
        {"-4294967297", "-2147483648"}, {"-99999999999999999999999", "-2147483648"},
    };
    for (const TFieldRow& row : FieldTable()) {
        const TFieldFixture* fixture = FixtureOf(row.File);
        if (row.Bits == 0 || fixture == nullptr) continue;
        for (const auto& [text, nearest] : beyond) {
            SCOPED_TRACE(std::string(row.File) + " " + std::string(row.Field) + "=" +
                         std::string(text));
            EXPECT_EQ(Outcome(*fixture, row, text), Outcome(*fixture, row, nearest));
        }
    }
}

TEST(FieldTable, AFileCutInsideItsLastLineIsNamed) {
    for (const TFieldFixture& fixture : FieldFixtures()) {
        if (!fixture.LoadCut) continue;
        SCOPED_TRACE(std::string(fixture.File));
        ResetLoadErrors();
        try {
            fixture.LoadCut();
        } catch (const std::runtime_error&) {
            continue; // refused with its reason
        }
        EXPECT_GT(LoadErrorsKept(), 0) << "a cut file loaded without a word";
    }
}
