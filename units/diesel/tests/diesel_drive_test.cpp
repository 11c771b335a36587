// The diesels driven through the program as a user drives them: each unit's script
// starts its diesels and prepares the locomotive from the reset state as the hint line
// asks, pulls ten wagons away and stops with the driver's brake valve; the M62 from
// Сосновка to Озёрная on the 27.5 kV line, the 2TE10U from Каменка through the
// section without wires onto the 3.3 kV stretch. Then what a driver must not do, each
// from a script's own preparation.
#include "base/settings.h"
#include "unit_drive.h"
#include "units/dispatch.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct TDieselDrive {
    uint16_t Type;
    std::vector<std::string> Hints;
    int32_t FirstSegment; // where the train stands
};

const TDieselDrive kDrives[] = {
    {kM62,
     {"Запустите дизель Shift+P, K ", "Откройте разобщительный кран крана машиниста Shift+L",
      "Включите ключ ЭПК Shift+N",
      "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
      "Установите реверсивную рукоятку в положение «Вперёд» W", "Локомотив готов к движению"},
     11},
    {kTe10u,
     {"2 Запустите дизель Shift+P, K ", "1 Запустите дизель Shift+O, J",
      "Откройте разобщительный кран крана машиниста Shift+L", "Включите ключ ЭПК Shift+N",
      "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
      "Локомотив готов к движению"},
     134},
};

void PrintTo(const TDieselDrive& drive, std::ostream* out) {
    *out << FindUnitRow(drive.Type)->Facts.Name;
}

class DieselDriveTest : public UnitDriveTest, public ::testing::WithParamInterface<TDieselDrive> {
protected:
    const TUnitFacts& Unit() const { return FindUnitRow(GetParam().Type)->Facts; }
    bool TwoSections() const { return GetParam().Type == kTe10u; }
    std::vector<TTraceRow> Drive(std::vector<std::string> options = {}) {
        PrepareRun(Unit().Demo.Settings);
        return RunScript(SourcePath(Unit().Demo.DriveScript), options);
    }
};

TEST_P(DieselDriveTest, FromResetToAStop) {
    const TDriveFigures& figures = Unit().Demo.Drive;
    const bool whole = kDriveHorizon <= 0;
    const std::vector<TTraceRow> trace =
        Drive(whole ? std::vector<std::string>{}
                    : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)});
    ASSERT_GT(trace.size(), whole ? 500u : static_cast<size_t>(kDriveHorizon) - 5);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };
    const std::vector<std::string>& hints = GetParam().Hints;
    EXPECT_EQ(FirstHintMissing(trace, hints), "");

    // Before the start the diesels stand; the pump's 9 s, then four seconds of ramp.
    EXPECT_EQ(Num(at(5), "diesel_1"), 0.0);
    EXPECT_EQ(at(5).at("diesel_2"), TwoSections() ? "0.00" : "");
    const TTraceRow& starting = at(14);
    EXPECT_GT(Num(starting, TwoSections() ? "diesel_2" : "diesel_1"), 0.0);
    EXPECT_LT(Num(starting, TwoSections() ? "diesel_2" : "diesel_1"), 1.0);
    // Ready: both diesels running, the pipe charged, the compressor has filled the main
    // reservoir, the controller at zero, standing at the closed exit signal.
    const TTraceRow& ready = at(40);
    EXPECT_EQ(Num(ready, "diesel_1"), 1.0);
    if (TwoSections()) {
        EXPECT_EQ(Num(ready, "diesel_2"), 1.0);
    }
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 8.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(Num(ready, "segment"), GetParam().FirstSegment);
    EXPECT_EQ(ready.at("cab_signal"), "3");

    double top = 0, topController = 0, score = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time"), v = Num(row, "speed");
        const int segment = static_cast<int>(Num(row, "segment"));
        top = std::max(top, v);
        topController = std::max(topController, Num(row, "controller_position"));
        EXPECT_LE(v, DemoSpeedLimit(segment) + 1.0) << "at " << t << " s on segment " << segment;
        if (t >= 25) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t << " s";
        }
        if (v > 0.5) {
            EXPECT_NE(row.at("cab_signal"), "3") << "moving on red-yellow at " << t;
        }
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << t << " s";
        score = Num(row, "score");
    }
    EXPECT_EQ(topController, figures.TopController);
    EXPECT_GE(score, 1.0); // the departure whistle
    if (!whole) return;

    EXPECT_GE(top, figures.TopSpeed);
    // A steady run: the 2TE10U through the section without wires and on the 3.3 kV line,
    // its diesels indifferent to either.
    for (const TTraceRow& row : trace) {
        const int segment = static_cast<int>(Num(row, "segment"));
        const bool dead = segment >= 152 && segment <= 159, dc = segment >= 165 && segment <= 175;
        if (!dead && !dc) continue;
        EXPECT_NEAR(Num(row, "line_voltage"), dead ? 0.0 : 3.3, 0.01) << segment;
        EXPECT_GT(Num(row, "speed"), 55.0) << segment;
        EXPECT_EQ(Num(row, "diesel_1"), 1.0) << segment;
        EXPECT_EQ(Num(row, "diesel_2"), 1.0) << segment;
    }
    if (TwoSections()) {
        EXPECT_GE(Num(trace.back(), "segment"), 175);
    }

    // The service application: the pipe reduced, the cylinder filled, standing at the
    // stop segment with the controller at zero; then the pump switches stop the diesels.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_NEAR(Num(end, "segment"), figures.StopSegment, 1);
    ExpectStoppedAtItsStation(trace, end, figures);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(end, "controller_position"), 0.0);
    EXPECT_EQ(Num(at(585), "diesel_1"), 1.0);
    EXPECT_EQ(Num(end, "diesel_1"), 0.0);
    if (TwoSections()) {
        EXPECT_EQ(Num(end, "diesel_2"), 0.0);
    }
}

// What the driver must not do, each from the preparation of a unit's script: its lines
// before `From` (less those holding `Drop`), then the case's own lines; the vigilance
// handle pressed every 2 s so only the case's fault acts. At `Check` the diesels, the
// controller and the speed are what the case says.
struct TMisstep {
    const char* Name;
    uint16_t Type;
    double From;
    const char* Drop;
    std::vector<std::string> Lines;
    double Check;
    double Diesel1, Diesel2; // -1: the unit has no second section
    double Controller;
    bool Moving;
};

class DieselMisstepTest : public UnitDriveTest {};

TEST_F(DieselMisstepTest, MisstepsHaveTheirEffect) {
    const TMisstep cases[] = {
        // The start button before the pump has run 9 s does not start the diesel, and
        // the pump, once past its 10 s, lets a later press start it.
        {"start before the pump ran 9 s",
         kM62,
         12,
         "hold K",
         {"6.0 hold K 2.0"},
         11,
         0,
         -1,
         0,
         false},
        {"start after the pump ran",
         kM62,
         12,
         "hold K",
         {"6.0 hold K 2.0", "14.0 hold K 1.5"},
         20,
         1,
         -1,
         0,
         false},
        // The pump switch off stops a running diesel.
        {"pump switch off while running", kM62, 25, "", {"25.0 hold P 0.2"}, 27, 0, -1, 0, false},
        // With the reverser in the middle the controller moves but nothing pulls.
        {"positions with the reverser in the middle",
         kM62,
         60,
         "hold W",
         {"60.0 hold A 0.2", "61.0 hold A 0.2", "62.0 hold A 0.2", "63.0 hold A 0.2"},
         75,
         1,
         -1,
         4,
         false},
        // Each section's pump switch stops its own diesel only.
        {"section 2's pump switch off", kTe10u, 30, "", {"30.0 hold P 0.2"}, 32, 1, 0, 0, false},
        {"section 1's pump switch off", kTe10u, 30, "", {"30.0 hold O 0.2"}, 32, 0, 1, 0, false},
    };
    CopyDemo();
    for (const TMisstep& c : cases) {
        const TUnitFacts& unit = FindUnitRow(c.Type)->Facts;
        std::filesystem::copy_file(dir / unit.Demo.Settings, dir / "Settings.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        std::string lines = ScriptBefore(SourcePath(unit.Demo.DriveScript), c.From, c.Drop);
        lines += VigilancePresses(24, static_cast<int>(c.Check), 0.3);
        for (const std::string& line : c.Lines) lines += line + "\n";
        const std::vector<TTraceRow> trace = RunLines(lines, c.Check + 1);
        ASSERT_FALSE(trace.empty()) << c.Name;
        const TTraceRow& row = At(trace, c.Check);
        EXPECT_EQ(Num(row, "diesel_1"), c.Diesel1) << c.Name;
        if (c.Diesel2 >= 0) {
            EXPECT_EQ(Num(row, "diesel_2"), c.Diesel2) << c.Name;
        }
        EXPECT_EQ(Num(row, "controller_position"), c.Controller) << c.Name;
        EXPECT_EQ(Num(row, "speed") > 0.0, c.Moving) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Diesels, DieselDriveTest, ::testing::ValuesIn(kDrives),
                         [](const auto& param) {
                             return std::string(param.param.Type == kM62 ? "M62" : "TE10U");
                         });

} // namespace
