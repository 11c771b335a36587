// The VL82's drive through the program from its reset state: prepared by the hint line
// on 27.5 kV, notched through the starting resistance, across the dead section with the
// main switches and line breakers open, and under power again on 3.3 kV.
#include <gtest/gtest.h>

#include "base/unit_facts.h"

#include "unit_drive.h"
#include <functional>
#include <sstream>

namespace {

constexpr const char* kScript = "demo/scripts/drive_vl82.txt";

class Vl82DriveTest : public UnitDriveTest {
protected:
    void SetUp() override {
        UnitDriveTest::SetUp();
        PrepareRun("Settings_vl82.ini");
    }
};

// What the hint line asks, in this order, from the reset state to ready.
const std::vector<std::string> kPreparation = {
    "Включите цепи управления тяговым режимом Shift+5",
    "Поднимите токоприёмник Shift+U, Shift+O",
    "Установите реверсивную рукоятку в положение «Вперёд» W",
    "Включите цепи управления Shift+J",
    "Включите главный выключатель Shift+P, K",
    "Включите быстродействующий выключатель Shift+T, Y",
    "Включите мотор-компрессор Shift+C",
    "Откройте разобщительный кран крана машиниста Shift+L",
    "Включите ключ ЭПК Shift+N",
    "Включите вспомогательные машины Shift+F",
    "Включите вспомогательные машины Shift+R",
    "Локомотив готов к движению",
};
// Across the dead section and onto direct current.
const std::vector<std::string> kChangeOfSystem = {
    "Главный выключатель отключён: верните контроллер в нулевую позицию Shift+D, D",
    "Включите главный выключатель Shift+P, K",
    "Локомотив готов к движению",
};

TEST_F(Vl82DriveTest, AcrossTheDeadSectionOntoDirectCurrent) {
    const TUnitFacts& unit = *FindUnitFacts(882);
    const bool whole = kDriveHorizon <= 0;
    const std::vector<TTraceRow> trace =
        RunScript(SourcePath(kScript),
                  whole ? std::vector<std::string>{}
                        : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)});
    ASSERT_GT(trace.size(), 100u);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };
    EXPECT_EQ(FirstHintMissing(trace, kPreparation), "");

    // Ready on the alternating-current stretch: the pipe charged, the main reservoir
    // full, the controller at 0, standing.
    const TTraceRow& ready = at(85);
    EXPECT_NEAR(Num(ready, "line_voltage"), 27.5, 0.01);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 8.0);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(Num(ready, "brake_cylinder"), 0.0);

    // Notching, one position every 2 s from 86 s (the column is the controller as the
    // cab writes it, "КМЭ"): up from 1, never back, to 25 at the end of the starting
    // resistance, with the current within the overload relays' 700 A; 26 regroups the
    // motors.
    EXPECT_EQ(Num(at(87), "controller_position"), 1.0);
    EXPECT_GT(Num(at(87), "motor_current_axle1"), 200.0);
    double position = 1.0, peak = 0.0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time");
        if (t < 87 || t > 136) continue;
        const double p = Num(row, "controller_position");
        EXPECT_GE(p, position) << "at " << t;
        position = p;
        EXPECT_GT(Num(row, "motor_current_axle1"), 150.0) << "at " << t;
        peak = std::max(peak, Num(row, "motor_current_axle1"));
    }
    EXPECT_EQ(position, 25.0);
    EXPECT_GT(peak, unit.Demo.Drive.PeakCurrentMin);
    EXPECT_LE(peak, unit.Demo.Drive.PeakCurrentMax);
    EXPECT_EQ(Num(at(138), "controller_position"), 26.0);
    double score = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time");
        EXPECT_LE(Num(row, "speed"), DemoSpeedLimit(static_cast<int>(Num(row, "segment"))) + 1);
        EXPECT_LT(Num(row, "motor_current_axle1"), 700.0) << "at " << t;
        if (t >= 20) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t;
        }
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << t;
        score = Num(row, "score");
    }
    EXPECT_GE(score, 1.0); // the departure whistle
    if (!whole) return;

    // The dead section: no line, no current, the controller asked back; on 3.3 kV the
    // hint asks for K until it is pressed.
    EXPECT_EQ(FirstHintMissing(trace, kChangeOfSystem), "");
    for (const TTraceRow& row : trace) {
        const int segment = static_cast<int>(Num(row, "segment"));
        if (segment >= 151 && segment <= 160) {
            EXPECT_EQ(Num(row, "line_voltage"), 0.0);
            EXPECT_EQ(Num(row, "motor_current_axle1"), 0.0) << "at " << row.at("time");
        }
    }
    EXPECT_GE(Num(at(150), "speed"), unit.Demo.Drive.TopSpeed);
    EXPECT_EQ(at(239).at("hint"), kChangeOfSystem[1]);
    EXPECT_NEAR(Num(at(239), "line_voltage"), 3.3, 0.01);
    EXPECT_EQ(Num(at(239), "motor_current_axle1"), 0.0);
    EXPECT_EQ(at(242).at("hint"), kChangeOfSystem[2]);
    // Under power again on direct current: notched up to 20, the train gaining speed.
    EXPECT_EQ(Num(at(290), "controller_position"), 20.0);
    EXPECT_GT(Num(at(290), "motor_current_axle1"), 100.0);
    EXPECT_GT(Num(at(320), "speed"), Num(at(280), "speed") + 2.0);

    // Traction off and a service application to a stop on the 3.3 kV stretch.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_NEAR(Num(end, "segment"), unit.Demo.Drive.StopSegment, 1);
    ExpectStoppedAtItsStation(trace, end, unit.Demo.Drive);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(end, "motor_current_axle1"), 0.0);
}

} // namespace

namespace {

// What the driver must not do: each case starts from the drive's preparation (the lines
// before `From`, less those holding `Drop`) and adds its own lines; the vigilance handle
// is pressed every 2 s so that only the case's own fault acts.
struct TMisstep {
    const char* Name;
    double From;
    const char* Drop;
    std::string Lines;
    double Until;
    std::function<void(const std::vector<TTraceRow>&)> Check;
};

// From the cab: the plan by a right click, a section's high-voltage chamber, scrolled
// down to its battery switch, which a click turns off.
std::string BatterySwitchOff(double t, int planX, int planY) {
    std::ostringstream out;
    out << t << " mouse 512 400\n"
        << t + 0.1 << " click right\n"
        << t + 0.5 << " mouse " << planX << " " << planY << "\n"
        << t + 0.6 << " click left\n"
        << t + 1.0 << " hold DOWN 1.0\n"
        << t + 2.5 << " mouse 835 738\n"
        << t + 2.6 << " click left\n";
    return out.str();
}

double Supply(const std::vector<TTraceRow>& trace, double t) {
    return Num(At(trace, t), "supply_voltage");
}
double Current(const std::vector<TTraceRow>& trace, double t) {
    return Num(At(trace, t), "motor_current_axle1");
}
const std::string& Hint(const std::vector<TTraceRow>& trace, double t) {
    return At(trace, t).at("hint");
}

const std::string kAskMainSwitch = "Включите главный выключатель Shift+P, K";
const std::string kAskControllerBack =
    "Главный выключатель отключён: верните контроллер в нулевую позицию Shift+D, D";
const std::string kReady = "Локомотив готов к движению";
// Ready and notched to 3 at standstill from 86 s.
const std::string kNotchTo3 = "86 hold A 0.1\n88 hold A 0.1\n90 hold A 0.1\n";

TEST_F(Vl82DriveTest, MisstepsHaveTheirEffect) {
    const TMisstep cases[] = {
        {"S with the controller off 0 leaves the reverser forward", 84, "",
         kNotchTo3 + "93 hold S 1.0\n", 100,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_EQ(Num(At(t, 92), "controller_position"), 3.0);
             EXPECT_GT(Current(t, 92), 150.0);
             EXPECT_GT(Current(t, 99), 150.0) << "traction kept: the reverser stayed";
             EXPECT_GT(Num(At(t, 99), "speed"), Num(At(t, 93), "speed"));
         }},
        {"K with the reverser in the middle closes nothing", 21, "hold W",
         "22 hold W 0.1\n25 hold K 1.5\n", 32,
         [](const std::vector<TTraceRow>& t) {
             for (double s : {10.0, 11.0, 12.0, 20.0}) EXPECT_EQ(Supply(t, s), 0.0) << s;
             EXPECT_EQ(Hint(t, 24), kAskMainSwitch);
             EXPECT_NEAR(Supply(t, 28), 27.5, 0.01) << "K with the reverser forward closes";
         }},
        {"K without Shift+P: the main switch does not stay closed", 21, "hold P",
         "22 key SHIFT down\n22.5 hold P 0.1\n23 key SHIFT up\n25 hold K 1.5\n", 32,
         [](const std::vector<TTraceRow>& t) {
             for (double s : {10.0, 11.0, 12.0, 20.0}) EXPECT_EQ(Supply(t, s), 0.0) << s;
             EXPECT_EQ(Hint(t, 24), kAskMainSwitch);
             EXPECT_NEAR(Supply(t, 28), 27.5, 0.01) << "with the handle on it stays";
         }},
        {"from 1 to 25 at standstill the line breakers trip on current", 84, "",
         "86 hold A 0.1\n88 key SHIFT down\n88.5 hold A 0.1\n89 key SHIFT up\n", 96,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_LT(Current(t, 88), 700.0);
             EXPECT_GT(Current(t, 89), 700.0) << "no resistance left at standstill";
             for (double s : {91.0, 95.0}) {
                 EXPECT_EQ(Current(t, s), 0.0) << s;
                 EXPECT_EQ(Hint(t, s), kAskControllerBack) << s;
             }
             EXPECT_NEAR(Supply(t, 95), 27.5, 0.01) << "the main switch stays";
         }},
        {"D held at 0 opens the main switches and line breakers", 84, "", "86 hold D 1.0\n", 92,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_NEAR(Supply(t, 86), 27.5, 0.01);
             EXPECT_EQ(Supply(t, 88), 0.0);
             EXPECT_EQ(Supply(t, 91), 0.0) << "released D does not close them again";
             EXPECT_EQ(Hint(t, 91), kAskMainSwitch);
         }},
        {"the driver's valve in VI drops traction", 84, "",
         kNotchTo3 + "94 key OEM_7 tap\n94.3 key OEM_7 tap\n94.6 key OEM_7 tap\n"
                     "94.9 key OEM_7 tap\n95.2 key OEM_7 tap\n",
         101,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_GT(Current(t, 94), 150.0);
             EXPECT_EQ(Current(t, 97), 0.0);
             EXPECT_LT(Num(At(t, 100), "brake_pipe"), 1.0);
             EXPECT_EQ(Num(At(t, 100), "speed"), 0.0);
         }},
        {"section 1's battery switch off kills its circuits and the cab's", 84, "",
         kNotchTo3 + BatterySwitchOff(92, 400, 200), 100,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_GT(Current(t, 94), 150.0);
             EXPECT_EQ(Current(t, 96), 0.0);
             EXPECT_EQ(Supply(t, 96), 0.0);
         }},
        {"section 2's battery switch off leaves section 1 pulling", 84, "",
         kNotchTo3 + BatterySwitchOff(92, 600, 580), 100,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_GT(Current(t, 99), 150.0);
             EXPECT_GT(Supply(t, 99), 25.0);
         }},
        {"an earth fault on 3185 trips breaker 2131", 84, "", InstructorEntry(86, "END", "3185"),
         98,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_EQ(Hint(t, 87), kReady);
             EXPECT_EQ(Hint(t, 97), "Включите быстродействующий выключатель Shift+T, Y")
                 << "the breaker's branch (auxiliary machines' relay) is dead";
             EXPECT_NEAR(Supply(t, 97), 27.5, 0.01);
         }},
    };
    for (const TMisstep& c : cases) {
        const std::string lines =
            ScriptBefore(SourcePath(kScript), c.From, c.Drop) + c.Lines +
            VigilancePresses(static_cast<int>(c.From), static_cast<int>(c.Until), 0.9);
        const std::vector<TTraceRow> trace = RunLines(lines, c.Until);
        ASSERT_GE(trace.size(), static_cast<size_t>(c.Until) - 1) << c.Name;
        SCOPED_TRACE(c.Name);
        c.Check(trace);
    }
}

} // namespace
