// The ChS4T's drive through the program, with the KLUB (LocNum 001) and without it
// (LocNum 161): prepared from its reset state as the hint line asks, notched up with the
// controller's servo, run out of Сосновка, braked once above 40 km/h with the electric
// brake taking the locomotive's share, and stopped at Озёрная with the driver's valve.
// Under the sanitizers the drive stops at MAGISTRAL_DRIVE_HORIZON seconds.
#include "unit_drive.h"
#include "units/dispatch.h"

#include <algorithm>

namespace {

constexpr uint16_t kChs4tType = 621;

struct TVariant {
    const char* Settings;
    bool Klub;
};

class Chs4tDriveTest : public UnitDriveTest, public ::testing::WithParamInterface<TVariant> {
protected:
    static const TUnitFacts& Unit() { return FindUnitRow(kChs4tType)->Facts; }
    std::filesystem::path Script() const { return SourcePath(Unit().Demo.DriveScript); }
};

TEST_P(Chs4tDriveTest, FromResetToTheFirstStation) {
    const TDriveFigures& figures = Unit().Demo.Drive;
    PrepareRun(GetParam().Settings);
    const bool whole = kDriveHorizon <= 0;
    const std::vector<TTraceRow> trace = RunScript(
        Script(), whole ? std::vector<std::string>{}
                        : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)});
    ASSERT_GT(trace.size(), whole ? 600u : static_cast<size_t>(kDriveHorizon) - 5);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };

    // Preparation: each step the hint line names, in this order.
    const std::vector<std::string> hints = {
        "Включите главный выключатель Shift+P",
        "Поднимите токоприёмник Shift+O",
        "Включите мотор-компрессор Shift+R",
        "Включите мотор-компрессор Shift+C",
        "Откройте разобщительный кран крана машиниста Shift+L",
        "Включите ключ ЭПК Shift+N",
        "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
        "Локомотив готов к движению",
    };
    EXPECT_EQ(FirstHintMissing(trace, hints), "");
    // From the first second: the controller stands at 0, so the main switch is asked for.
    EXPECT_EQ(trace.front().at("hint"), hints.front());

    // Ready at the platform on the closed exit signal; the KLUB shows a permitted speed,
    // the plain ALSN none.
    const TTraceRow& ready = at(30);
    EXPECT_NEAR(Num(ready, "supply_voltage"), 27.5, 0.01);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 7.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(ready.at("alsn_code"), "1");
    EXPECT_EQ(ready.at("permitted_speed").empty(), !GetParam().Klub);

    // The servo notches one position for each press of A and holds it.
    EXPECT_EQ(Num(at(62), "controller_position"), 1.0);
    EXPECT_EQ(Num(at(126), "controller_position"), figures.TopController);
    double top = 0, topCurrent = 0, score = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time"), v = Num(row, "speed");
        const int segment = static_cast<int>(Num(row, "segment"));
        top = std::max(top, v);
        topCurrent = std::max(topCurrent, Num(row, "motor_current_axle1"));
        EXPECT_LE(v, DemoSpeedLimit(segment) + 1.0) << "at " << t << " s on segment " << segment;
        if (t >= 12) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t << " s";
            EXPECT_GT(Num(row, "supply_voltage"), 25.0) << "supply lost at " << t << " s";
        }
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << t << " s";
        score = Num(row, "score");
    }
    EXPECT_GT(topCurrent, figures.PeakCurrentMin);
    EXPECT_LE(topCurrent, figures.PeakCurrentMax);
    EXPECT_GE(score, 1.0); // the departure whistle
    if (!whole) return;
    EXPECT_GE(top, figures.TopSpeed);

    // Braked above 40 km/h with the controller at zero: the motors carry the electric
    // brake's current while the pipe holds its reduction.
    const TTraceRow& braking = at(545);
    EXPECT_EQ(Num(braking, "controller_position"), 0.0);
    EXPECT_GT(Num(braking, "speed"), 40.0);
    EXPECT_GT(Num(braking, "motor_current_axle1"), 100.0);
    EXPECT_LT(Num(braking, "brake_pipe"), 4.6);
    EXPECT_LT(Num(braking, "speed"), Num(at(536), "speed") - 5.0);

    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_NEAR(Num(end, "segment"), figures.StopSegment, 1);
    ExpectStoppedAtItsStation(trace, end, figures);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Variants, Chs4tDriveTest,
                         ::testing::Values(TVariant{"Settings_chs4t.ini", true},
                                           TVariant{"Settings_chs4t_161.ini", false}),
                         [](const auto& param) {
                             return std::string(param.param.Klub ? "WithKlub" : "WithoutKlub");
                         });

} // namespace
