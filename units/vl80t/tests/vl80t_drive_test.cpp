// The VL80T driven through the program as a user drives it: the freight drive from the
// reset state by the hint line, up the tap changer notch by notch, field weakening, a
// steady run and a stop with the driver's brake valve; the same with the passenger
// variant braking through its electro-pneumatic brake; and the driver's missteps, each
// a short run from the drive's preparation.
#include "unit_drive.h"
#include "units/dispatch.h"

#include "equipment/traction.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

const char* const kReady = "Локомотив готов к движению";

// The preparation's hint steps, in the order the hint line asks for them.
const std::vector<std::string> kPreparation = {
    "Включите цепи управления тяговым режимом Shift+5",
    "Поднимите токоприёмник Shift+U, Shift+O",
    "Включите главный выключатель Shift+P, K",
    "Включите фазорасщепитель Shift+T",
    "Включите мотор-компрессор Shift+C",
    "Откройте разобщительный кран крана машиниста Shift+L",
    "Включите ключ ЭПК Shift+N",
    "Нажмите рукоятку бдительности",
    "Включите цепи управления Shift+J",
    "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
    "Установите реверсивную рукоятку в положение «Вперёд» W",
    kReady,
};

class Vl80tDriveTest : public UnitDriveTest {
protected:
    std::vector<TTraceRow> Drive(const std::string& settings, const std::string& script) {
        PrepareRun(settings);
        const bool whole = kDriveHorizon <= 0;
        return RunScript(SourcePath(script), whole ? std::vector<std::string>{}
                                                   : std::vector<std::string>{
                                                         "--until", std::to_string(kDriveHorizon)});
    }
};

double Notch(const TTraceRow& row) {
    return Vl80t_RunningNotch(static_cast<float>(Num(row, "controller_position")));
}

// What every drive keeps to: the limits, the EPK armed, the supply on, the score.
void ExpectCleanRun(const std::vector<TTraceRow>& trace) {
    double score = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time"), v = Num(row, "speed");
        const int segment = static_cast<int>(Num(row, "segment"));
        EXPECT_LE(v, DemoSpeedLimit(segment) + 1.0) << "at " << t << " s on segment " << segment;
        if (t >= 20) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t << " s";
            EXPECT_NEAR(Num(row, "supply_voltage"), 27.5, 0.01) << "supply lost at " << t << " s";
        }
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << t << " s";
        score = Num(row, "score");
    }
    EXPECT_GE(score, 1.0); // the departure whistle
}

// While the tap changer holds a position under way, the current follows the speed
// smoothly: it never turns back and forth between seconds. The seconds after a step of
// the field (`fieldSteps`, the script's W) are not held.
void ExpectNoSwingAtHeldNotches(const std::vector<TTraceRow>& trace,
                                const std::vector<double>& fieldSteps) {
    int held = 0;
    for (size_t i = 2; i < trace.size(); ++i) {
        const TTraceRow &a = trace[i - 2], &b = trace[i - 1], &c = trace[i];
        const double p = Num(c, "controller_position"), t = Num(c, "time");
        const bool fieldStep = std::any_of(fieldSteps.begin(), fieldSteps.end(),
                                           [t](double s) { return t > s && t < s + 4; });
        if (p <= 0 || Num(a, "controller_position") != p || Num(b, "controller_position") != p ||
            Num(c, "speed") < 5 || fieldStep)
            continue;
        ++held;
        const double d1 = Num(b, "motor_current_axle1") - Num(a, "motor_current_axle1");
        const double d2 = Num(c, "motor_current_axle1") - Num(b, "motor_current_axle1");
        // A turn of direction bigger than the trace's rounding is a swing.
        EXPECT_FALSE(d1 * d2 < 0 && std::min(std::fabs(d1), std::fabs(d2)) > 3)
            << "current swings at " << Num(c, "time") << " s, notch " << Notch(c) << ": "
            << a.at("motor_current_axle1") << " " << b.at("motor_current_axle1") << " "
            << c.at("motor_current_axle1");
    }
    EXPECT_GT(held, 30);
}

TEST_F(Vl80tDriveTest, FreightFromResetNotchByNotchToAStop) {
    const std::vector<TTraceRow> trace =
        Drive("Settings_vl80t.ini", "demo/scripts/drive_vl80t.txt");
    ASSERT_GT(trace.size(), 100u);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };
    const size_t next = HintsInOrder(trace, kPreparation);
    EXPECT_EQ(next, kPreparation.size())
        << "missing hint: " << kPreparation[std::min(next, kPreparation.size() - 1)];

    // Ready at the platform: both sections under the wire, the pipe charged, the tap
    // changer at 0, standing on the red-yellow code of the closed exit signal.
    const TTraceRow& ready = at(30);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 8.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(ready.at("alsn_code"), "1");
    ExpectCleanRun(trace);

    // Notch by notch: each press of A takes the tap changer about one position on, the
    // current rises with each notch and stays below the motors' overload relays.
    double last = 0, topCurrent = 0;
    int rises = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time"), p = Num(row, "controller_position");
        if (t < 60 || t > 125) continue;
        EXPECT_LE(p - last, 1.5) << "more than a notch at " << t << " s";
        rises += p > last;
        last = std::max(last, p);
        topCurrent = std::max(topCurrent, Num(row, "motor_current_axle1"));
    }
    const TDriveFigures& figures = FindUnitRow(880)->Facts.Demo.Drive;
    EXPECT_GE(rises, 12);
    EXPECT_GT(topCurrent, figures.PeakCurrentMin);
    EXPECT_LT(topCurrent, figures.PeakCurrentMax); // the overload relays' range
    const TTraceRow& notched = at(125);
    EXPECT_NEAR(Notch(notched), 13.8, 0.01); // stopped at x.8: the notch the motors see
    EXPECT_EQ(std::lround(Notch(notched)), figures.TopController);
    EXPECT_GT(Num(notched, "speed"), 30);
    EXPECT_GT(Num(notched, "acceleration"), 0.05); // the motors pull
    if (kDriveHorizon > 0) return;

    // Each step of field weakening at the held notch draws more current.
    for (double t : {130.0, 150.0, 170.0})
        EXPECT_GT(Num(at(t + 2), "motor_current_axle1"), Num(at(t), "motor_current_axle1") + 50)
            << "field step at " << t << " s";
    // A steady run up the grade: notch held, current and speed nearly constant.
    const TTraceRow &steady1 = at(240), &steady2 = at(300);
    EXPECT_EQ(Num(steady1, "controller_position"), Num(steady2, "controller_position"));
    EXPECT_NEAR(Num(steady1, "speed"), Num(steady2, "speed"), 1.0);
    EXPECT_NEAR(Num(steady1, "motor_current_axle1"), Num(steady2, "motor_current_axle1"), 10);
    EXPECT_GT(Num(steady1, "speed"), figures.TopSpeed);
    ExpectNoSwingAtHeldNotches(trace, {130, 150, 170});

    // The handle at 1 runs the tap changer down: no current, coasting.
    EXPECT_EQ(Num(at(400), "controller_position"), 0.0);
    EXPECT_EQ(Num(at(400), "motor_current_axle1"), 0.0);
    // The 395's service application stops the train; the cylinders are filled.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_NEAR(Num(end, "segment"), figures.StopSegment, 1);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
}

TEST_F(Vl80tDriveTest, PassengerVariantBrakesThroughItsEpt) {
    const std::vector<TTraceRow> trace =
        Drive("Settings_vl80t_passenger.ini", "demo/scripts/drive_vl80t_passenger.txt");
    ASSERT_GT(trace.size(), 100u);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };
    EXPECT_EQ(HintsInOrder(trace, kPreparation), kPreparation.size());
    ExpectCleanRun(trace);
    EXPECT_GT(Num(at(110), "speed"), 25);
    EXPECT_NEAR(Notch(at(110)), 9.8, 0.01);
    if (kDriveHorizon > 0) return;
    ExpectNoSwingAtHeldNotches(trace, {110, 140, 170});
    // The electro-pneumatic brake fills the cylinders while the pipe hardly falls: a
    // freight train's distributors would need 0.5 or more of reduction for that.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_GT(Num(end, "brake_pipe"), 4.7);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_LT(Num(at(400), "speed"), 1.0);
}

// What the driver must not do, each from the freight drive's preparation: its lines
// before `From` less those holding any of `Drop`, then the case's own lines; the
// vigilance handle is pressed every 4 s. At `When` the supply, the tap changer and the
// hint are what the case names (a null hint is not checked).
struct TMisstep {
    const char* Name;
    double From;
    std::vector<std::string> Drop;
    std::vector<std::string> Lines;
    double When;
    bool Supply;
    bool Notched;
    const char* Hint;
    double PipeBelow = 0.0; // the brake pipe vented below this
};

std::string Without(std::string script, const std::string& drop) {
    std::istringstream in(script);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find(drop) == std::string::npos) kept += line + "\n";
    return kept;
}

TEST_F(Vl80tDriveTest, MisstepsHaveTheirEffect) {
    const TMisstep cases[] = {
        // A and D do not move the handle while the reverse selector is at 0.
        {"A with the reverse selector at 0",
         56,
         {},
         {"57.0 hold A 3.0"},
         62,
         true,
         false,
         "Установите реверсивную рукоятку в положение «Вперёд» W"},
        {"the same after W",
         56,
         {},
         {"56.0 hold W 0.1", "57.0 hold A 3.0"},
         62,
         true,
         true,
         nullptr},
        // D at handle 0 goes to -1, which opens both main switches; with the auxiliary
        // machines off K closes them again.
        {"D at handle 0",
         30,
         {},
         {"30.0 hold D 1.0"},
         33,
         false,
         false,
         "Выключите вспомогательные машины перед включением главного выключателя: T"},
        {"K after D at handle 0",
         30,
         {},
         {"30.0 hold D 1.0", "32.0 hold T 0.1", "32.5 hold C 0.1", "33.0 hold F 0.1",
          "33.5 hold R 0.1", "34.0 hold 6 0.1", "34.5 hold Y 0.1", "36.0 hold K 0.3"},
         39,
         true,
         false,
         "Включите фазорасщепитель Shift+T"},
        // With the handle off 0 the reverse selector holds: S leaves it forward.
        {"S with the handle off 0",
         56,
         {},
         {"56.0 hold W 0.1", "57.0 hold A 2.0", "61.0 hold S 0.1"},
         64,
         true,
         true,
         kReady},
        // Two auxiliary machines started together draw too much: both main switches trip.
        {"Shift+F and Shift+R a tenth apart",
         17,
         {"hold F", "hold R", "hold 6", "hold Y"},
         {"23.0 key SHIFT down", "23.2 hold F 0.1", "23.3 hold R 0.1", "24.0 key SHIFT up"},
         27,
         false,
         false,
         "Выключите вспомогательные машины перед включением главного выключателя: T"},
        {"Shift+F, then Shift+R a second later",
         17,
         {"hold F", "hold R", "hold 6", "hold Y"},
         {"23.0 key SHIFT down", "23.2 hold F 0.1", "25.2 hold R 0.1", "26.0 key SHIFT up"},
         29,
         true,
         false,
         nullptr},
        // K before the main switch circuit is on closes nothing.
        {"K before Shift+P",
         6,
         {"hold P", "hold K"},
         {"6.2 hold K 0.3"},
         9,
         false,
         false,
         "Включите главный выключатель Shift+P, K"},
        // The EPK key on without the vigilance handle: the EPK vents the pipe.
        {"Shift+N without Z", 21, {"hold Z"}, {}, 40, true, false, nullptr, 3.5},
    };
    PrepareRun("Settings_vl80t.ini");
    const std::filesystem::path script = SourcePath("demo/scripts/drive_vl80t.txt");
    for (const TMisstep& c : cases) {
        std::string lines = ScriptBefore(script, c.From);
        for (const std::string& drop : c.Drop) lines = Without(lines, drop);
        const bool vigilance = std::find(c.Drop.begin(), c.Drop.end(), "hold Z") == c.Drop.end();
        if (vigilance)
            for (int t = 22; t < static_cast<int>(c.When) + 2; t += 4)
                lines += std::to_string(t) + ".5 hold Z 0.2\n";
        for (const std::string& line : c.Lines) lines += line + "\n";
        const std::vector<TTraceRow> trace = RunLines(lines, c.When + 1);
        ASSERT_FALSE(trace.empty()) << c.Name;
        const TTraceRow& row = At(trace, c.When);
        EXPECT_EQ(Num(row, "supply_voltage") > 20.0, c.Supply) << c.Name;
        EXPECT_EQ(Num(row, "controller_position") > 0.0, c.Notched) << c.Name;
        if (c.Hint != nullptr) {
            EXPECT_EQ(row.at("hint"), c.Hint) << c.Name;
        }
        if (c.PipeBelow > 0) {
            EXPECT_LT(Num(row, "brake_pipe"), c.PipeBelow) << c.Name;
        }
    }
}

} // namespace
