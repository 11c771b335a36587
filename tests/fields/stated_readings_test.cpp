// Every stated reading through its file's fixture: the model holds what the format says
// (or, where the program departs, what the row's reason gives, named in errors.log).
#include "tests/fields/stated_readings.h"

#include "base/load_errors.h"
#include "tests/fields/field_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

// A function-local static, so rows that TAddStatedReadings objects in other files add during
// static initialization land in a vector already built, whatever order those files start in.
std::vector<TStatedReading>& StatedReadings() {
    static std::vector<TStatedReading> rows;
    return rows;
}

// Appends this block's rows after any added before, keeping their written order.
TAddStatedReadings::TAddStatedReadings(std::initializer_list<TStatedReading> rows) {
    StatedReadings().insert(StatedReadings().end(), rows);
}

namespace {

// Returns the first fixture whose File matches, or nullptr, which the test turns into a failure.
const TFieldFixture* FixtureFor(std::string_view file) {
    for (const TFieldFixture& fixture : FieldFixtures())
        if (fixture.File == file) return &fixture;
    return nullptr;
}

// Words instead of enum values, so a mismatch prints a readable pair.
std::string Outcome(TStatedOutcome outcome) {
    switch (outcome) {
    case TStatedOutcome::Value:
        return "a value";
    case TStatedOutcome::LeftOut:
        return "the record left out";
    case TStatedOutcome::Refused:
        return "a refused start";
    }
    return "";
}

} // namespace

TEST(StatedReadings, EachFileGivesWhatItsFormatStates) {
    ASSERT_FALSE(StatedReadings().empty());
    for (const TStatedReading& row : StatedReadings()) {
        SCOPED_TRACE(std::string(row.File) + " " + std::string(row.Field) + "=\"" +
                     std::string(row.Written) + "\"");
        const TFieldFixture* fixture = FixtureFor(row.File);
        ASSERT_NE(fixture, nullptr) << "no fixture loads this file";
        // Cleared for each row, so LoadErrorsKept below counts only this row's load.
        ResetLoadErrors();
        std::optional<double> held;
        TStatedOutcome outcome = TStatedOutcome::Value;
        try {
            held = fixture->Load(row.Field, row.Written);
            // A probe's reading replaces the fixture's, e.g. Hour=25 with Minute=90 gives
            // 25*3600+90*60 = 95400 seconds.
            if (row.Probe) held = row.Probe();
            if (!held) outcome = TStatedOutcome::LeftOut;
        } catch (const std::runtime_error& refused) {
            outcome = TStatedOutcome::Refused;
        }
        EXPECT_EQ(Outcome(outcome), Outcome(row.Outcome));
        if (outcome == TStatedOutcome::Value && row.Outcome == TStatedOutcome::Value) {
            // Relative tolerance with a floor: Expected 95400 allows 9.54e-5, Expected 0 allows
            // 1e-9.
            EXPECT_NEAR(*held, row.Expected, 1e-9 * std::max(1.0, std::fabs(row.Expected)));
        }
        // A departure from the format's reading is always named.
        if (!row.Departure.empty()) {
            EXPECT_GT(LoadErrorsKept(), 0) << "departs (" << row.Departure << ") without a word";
        }
    }
}
