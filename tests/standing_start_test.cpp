// Long trains the settings accept stand at the start while the driver prepares: the ED4M
// at платформа 22 км, whose tail reaches the falling grade behind it, and the freight
// train at Каменка, whose tail stands on the grade behind it, start with their train
// brake applied, stay put for two minutes without the driver and let go once the driver
// releases; a train its rolling resistance holds starts released, as the demo's do.
#include "unit_drive.h"

#include <cmath>
#include <ostream>

namespace {

struct TStandingCase {
    const char* Name;
    const char* Settings;
    int Wagons;
    bool Braked; // starts with the pipe lowered and the cars' cylinders filled
};

const TStandingCase kStandingCases[] = {
    {"Ed4mOf30", "Settings_ed4m.ini", 30, true},
    {"Ed4mOf100", "Settings_ed4m.ini", 100, true},
    {"Ed4mOf25", "Settings_ed4m.ini", 25, false}, // the longest its resistance still holds
    {"FreightOf75", "Settings_freight.ini", 75, true},
    {"FreightOf100", "Settings_freight.ini", 100, true},
};

// The driver's release: the ED4M's valve from IV back to II; the ChS4's valve cut in
// (Shift+L) with its handle in I.
struct TReleaseCase {
    const char* Name;
    const char* Settings;
    int Wagons;
    const char* Script;
};

const TReleaseCase kReleaseCases[] = {
    {"Ed4mOf30", "Settings_ed4m.ini", 30, "1.00 key OEM_1 tap\n1.50 key OEM_1 tap\n"},
    {"FreightOf75", "Settings_freight.ini", 75,
     "1.00 key SHIFT down\n1.20 hold L 0.2\n1.60 key SHIFT up\n"},
};

void PrintTo(const TStandingCase& c, std::ostream* out) {
    *out << c.Name;
}
void PrintTo(const TReleaseCase& c, std::ostream* out) {
    *out << c.Name;
}

template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.Name;
}

// A demo variant with `wagons` wagons, run headless with `script` for `seconds`.
class LongTrainRunTest : public UnitDriveTest {
protected:
    std::vector<TTraceRow> RunWith(const char* settings, int wagons, const std::string& script,
                                   double seconds) {
        PrepareRun(settings);
        AddSettings("WagonsAmount=" + std::to_string(wagons) + "\r\n");
        return RunLines(script, seconds);
    }
};

class StandingStartTest : public LongTrainRunTest,
                          public ::testing::WithParamInterface<TStandingCase> {};

TEST_P(StandingStartTest, StandsTwoMinutesWithoutTheDriver) {
    const TStandingCase& c = GetParam();
    const std::vector<TTraceRow> trace = RunWith(c.Settings, c.Wagons, "", 120);
    ASSERT_EQ(trace.size(), 120u);
    for (const TTraceRow& row : trace)
        ASSERT_LT(std::fabs(Num(row, "odometer")), 0.1) << "moved by " << row.at("time") << " s";
    const double pipe = Num(trace.front(), "brake_pipe");
    if (c.Braked)
        EXPECT_NEAR(pipe, 3.5, 0.05);
    else
        EXPECT_GT(pipe, 4.9);
}

INSTANTIATE_TEST_SUITE_P(LongTrains, StandingStartTest, ::testing::ValuesIn(kStandingCases),
                         CaseName<TStandingCase>);

class StandingReleaseTest : public LongTrainRunTest,
                            public ::testing::WithParamInterface<TReleaseCase> {};

TEST_P(StandingReleaseTest, TheDriverReleasesTheBrake) {
    const TReleaseCase& c = GetParam();
    const std::vector<TTraceRow> trace = RunWith(c.Settings, c.Wagons, c.Script, 30);
    ASSERT_EQ(trace.size(), 30u);
    EXPECT_NEAR(Num(trace.front(), "brake_pipe"), 3.5, 0.05);
    // The pipe recharged past the release of every distributor; the ED4M's head car,
    // whose cylinder the gauge shows, empty.
    EXPECT_GT(Num(trace.back(), "brake_pipe"), 4.5);
    EXPECT_LT(Num(trace.back(), "brake_cylinder"), 0.1);
}

INSTANTIATE_TEST_SUITE_P(LongTrains, StandingReleaseTest, ::testing::ValuesIn(kReleaseCases),
                         CaseName<TReleaseCase>);

} // namespace
