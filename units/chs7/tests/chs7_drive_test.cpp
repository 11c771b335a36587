// The ChS7 driven through the program on the demo's 3.3 kV DC stretch: its own drive
// script from the reset state by the hint line, checked stage by stage, the status line
// of its dumps against the trace, and what the driver must not expect, as a table of
// short runs from the script's preparation.
#include "unit_drive.h"

#include "equipment/traction.h"
#include "units/dispatch.h"

#include <cmath>
#include <regex>

namespace {

constexpr const char* kScript = "demo/scripts/drive_chs7.txt";

class Chs7DriveTest : public UnitDriveTest {
protected:
    void SetUp() override {
        UnitDriveTest::SetUp();
        PrepareRun("Settings_chs7.ini");
    }
};

const std::vector<std::string> kHints = {
    "Поднимите токоприёмник Shift+I",
    "Поднимите токоприёмник Shift+O",
    "Включите главный выключатель Shift+P",
    "Включите мотор-компрессор Shift+R",
    "Включите мотор-компрессор Shift+C",
    "Включите вспомогательные машины Shift+F",
    "Откройте разобщительный кран крана машиниста Shift+L",
    "Включите ключ ЭПК Shift+N",
    "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
    "Установите реверсивную рукоятку в положение «Вперёд» W",
    "Локомотив готов к движению",
};

struct TStatusLine {
    double Position, Current, Resistance;
};

std::vector<TStatusLine> StatusLines(const std::string& output) {
    std::vector<TStatusLine> lines;
    const std::regex pattern(R"(Pos= ([0-9.]+)   I= ([0-9.-]+)   R= ([0-9.]+))");
    for (std::sregex_iterator it(output.begin(), output.end(), pattern), end; it != end; ++it)
        lines.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return lines;
}

TEST_F(Chs7DriveTest, FromResetOverTheDcStretchToAStop) {
    const bool whole = kDriveHorizon <= 0;
    std::string output;
    const std::vector<TTraceRow> trace =
        RunScript(SourcePath(kScript),
                  whole ? std::vector<std::string>{}
                        : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)},
                  &output);
    ASSERT_GT(trace.size(), whole ? 300u : static_cast<size_t>(kDriveHorizon) - 5);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };

    // Preparation: the hint line names each step still to take, in this order.
    EXPECT_EQ(FirstHintMissing(trace, kHints), "");

    // Ready: both pantographs up on 3.3 kV, the pipe charged, standing at zero.
    const TTraceRow& ready = at(57);
    EXPECT_NEAR(Num(ready, "line_voltage"), 3.3, 0.01);
    EXPECT_NEAR(Num(ready, "supply_voltage"), 3.3, 0.01);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 7.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);

    // Notched up with Q to the series running position within the trip current, then a
    // steady run there; the field stages raise the current.
    double peak = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time");
        if (t < 250) peak = std::max(peak, Num(row, "motor_current_axle1"));
        if (t >= 15) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t;
        }
        if (t >= 95 && t < 250) {
            EXPECT_EQ(Num(row, "controller_position"), 20.0) << t;
            EXPECT_GT(Num(row, "motor_current_axle1"), 100.0) << "no current at " << t;
        }
        EXPECT_LE(Num(row, "speed"), DemoSpeedLimit(static_cast<int>(Num(row, "segment"))) + 1);
    }
    const TDriveFigures& figures = FindUnitRow(822)->Facts.Demo.Drive;
    EXPECT_EQ(Num(at(100), "controller_position"), figures.TopController);
    EXPECT_GT(peak, figures.PeakCurrentMin);
    EXPECT_LT(peak, figures.PeakCurrentMax);
    EXPECT_NEAR(Num(at(140), "speed"), Num(at(130), "speed"), 3.0); // steady
    EXPECT_GT(Num(at(153), "motor_current_axle1"), Num(at(149), "motor_current_axle1") + 30);

    // The status line of each dump agrees with the trace of that second.
    const std::vector<TStatusLine> status = StatusLines(output);
    const double dumps[] = {80, 120, 200};
    size_t k = 0;
    for (double t : dumps) {
        if (t > Num(trace.back(), "time")) break;
        ASSERT_LT(k, status.size()) << "no status line dumped at " << t;
        const TStatusLine& s = status[k++];
        const TTraceRow& row = at(t);
        EXPECT_EQ(s.Position, Num(row, "controller_position")) << t;
        EXPECT_NEAR(s.Current, Num(row, "motor_current_axle1"), 1.0) << t;
        const int n = static_cast<int>(std::lround(s.Position));
        EXPECT_NEAR(s.Resistance, Chs7StartResistance[static_cast<size_t>(n)], 0.005) << t;
    }

    double score = 0;
    for (const TTraceRow& row : trace) {
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << row.at("time");
        score = Num(row, "score");
    }
    EXPECT_GE(score, 1.0); // the departure whistle
    if (!whole) return;

    // E runs the controller back to 0; the 395 stops the train before the signal at 255.
    EXPECT_GE(Num(at(200), "speed"), figures.TopSpeed);
    EXPECT_EQ(Num(at(262), "controller_position"), 0.0);
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_NEAR(Num(end, "segment"), figures.StopSegment, 1);
    ExpectStoppedAtItsStation(trace, end, figures);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.55, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(end, "controller_position"), 0.0);
}

// Each case starts from the drive's preparation (its lines before `From`), adds its own
// lines and checks the trace at `Check`.
struct TMisstep {
    const char* Name;
    double From;
    const char* Settings; // appended to Settings.ini
    std::vector<std::string> Lines;
    double Until, Check;
    double Controller, Line, Supply;
    bool Current; // motor current at the check
    const char* Hint;
};

TEST_F(Chs7DriveTest, MisstepsHaveTheirEffect) {
    const TMisstep cases[] = {
        // Q straight to 20 from a stand draws over 900 A: the main switch opens, silently
        // and with its key left on; only the hint says so.
        {"over 900 A",
         58,
         "",
         {"58.0 hold W 0.1", "59.0 hold Q 9"},
         75,
         74,
         20,
         3.3,
         3.3,
         false,
         "Включите главный выключатель Shift+P"},
        // With the reverser in the middle the handle keys do nothing.
        {"reverser in the middle",
         58,
         "",
         {"58.0 hold Q 3", "62.0 hold A 1", "64.0 hold Q 2"},
         68,
         67,
         0,
         3.3,
         3.3,
         false,
         "Установите реверсивную рукоятку в положение «Вперёд» W"},
        // On the 27.5 kV stretch the pantographs rise but nothing reaches the unit; the
        // controller still moves (Q for 3 s, rounded when let go).
        {"on the AC stretch",
         58,
         "StartMeter=135\n",
         {"58.0 hold W 0.1", "59.0 hold Q 3"},
         64,
         63,
         8,
         27.5,
         0,
         false,
         "Напряжение в контактной сети не подходит для этого локомотива"},
    };
    for (const TMisstep& c : cases) {
        Write("Settings.ini", Read("Settings_chs7.ini") + c.Settings);
        std::string lines = ScriptBefore(SourcePath(kScript), c.From);
        for (const std::string& l : c.Lines) lines += l + "\n";
        const std::vector<TTraceRow> trace = RunLines(lines, c.Until);
        ASSERT_FALSE(trace.empty()) << c.Name;
        const TTraceRow& row = At(trace, c.Check);
        EXPECT_EQ(Num(row, "controller_position"), c.Controller) << c.Name;
        EXPECT_NEAR(Num(row, "line_voltage"), c.Line, 0.01) << c.Name;
        EXPECT_NEAR(Num(row, "supply_voltage"), c.Supply, 0.05) << c.Name;
        EXPECT_EQ(Num(row, "motor_current_axle1") > 20, c.Current) << c.Name;
        EXPECT_EQ(row.at("hint"), c.Hint) << c.Name;
        if (std::string(c.Name) == "over 900 A") {
            double peak = 0;
            for (const TTraceRow& r : trace) peak = std::max(peak, Num(r, "motor_current_axle1"));
            // The trace samples once a second and misses the top of the rise.
            EXPECT_GT(peak, 700.0);
        }
    }
}

} // namespace
