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
// The leading axle's motor current (A) and tractive force (kN).
double Current(const TTraceRow& row) {
    return Num(row, "motor_current_axle1");
}
double Force(const TTraceRow& row) {
    return Num(row, "tractive_force_axle1");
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

struct TNotchingUp {
    int Rises = 0;      // seconds in which the tap changer went on
    int NewNotches = 0; // of these, steps to a new notch while the motors pulled
    double TopCurrent = 0;
};

// Up the tap changer from `from` to `to` seconds: each press of A takes it at most about
// one position on, and each new notch under way steps the current and the force up.
// While the train moves the motors pull, within what one axle can (about 60 kN).
TNotchingUp ExpectNotchingUp(const std::vector<TTraceRow>& trace, double from, double to) {
    TNotchingUp seen;
    double last = 0;
    for (size_t i = 1; i < trace.size(); ++i) {
        const TTraceRow &before = trace[i - 1], &row = trace[i];
        const double t = Num(row, "time"), p = Num(row, "controller_position");
        const double was = Num(before, "controller_position");
        if (t < from || t > to) continue;
        EXPECT_LE(p - last, 1.5) << "more than a notch at " << t << " s";
        seen.Rises += p > last;
        last = std::max(last, p);
        seen.TopCurrent = std::max(seen.TopCurrent, Current(row));
        if (Num(row, "speed") > 0.5) {
            EXPECT_GT(Force(row), 0.0) << "no pull at " << t << " s, notch " << Notch(row);
            EXPECT_LT(Force(row), 60.0) << "at " << t << " s";
        }
        // Position 2 on the motors pull: a step of half a position or more is a new notch.
        if (was >= 2.0 && p - was >= 0.5) {
            ++seen.NewNotches;
            EXPECT_GT(Current(row), Current(before) + 40) << "notch " << Notch(row) << " at " << t;
            EXPECT_GT(Force(row), Force(before) + 3) << "notch " << Notch(row) << " at " << t;
        }
    }
    return seen;
}

// Each step of field weakening (`steps`, the script's W) at the held notch: within a
// second the current and the force rise by a tenth or more.
void ExpectFieldSteps(const std::vector<TTraceRow>& trace, const std::vector<double>& steps) {
    for (double t : steps) {
        const TTraceRow &before = At(trace, t), &after = At(trace, t + 1);
        if (Num(after, "time") < t + 1) continue; // past a sanitizer run's horizon
        EXPECT_EQ(Num(after, "controller_position"), Num(before, "controller_position")) << t;
        EXPECT_GT(Current(after), Current(before) * 1.1) << "field step at " << t << " s";
        EXPECT_GT(Force(after), Force(before) * 1.1) << "field step at " << t << " s";
    }
}

// While the tap changer holds a position the current and force follow the speed
// smoothly: the current never turns back and forth between seconds, and no second lies
// more than kHeldSpread (kHeldForceSpread) off the line through its neighbours. A
// current that jumps between values at a held notch lies hundreds of amperes off it;
// the drive's own curvature is a few amperes. The seconds after a step of the field
// (`fieldSteps`, the script's W) are not held.
constexpr double kHeldSpread = 15.0;     // A
constexpr double kHeldForceSpread = 1.5; // kN

void ExpectSmoothAtHeldNotches(const std::vector<TTraceRow>& trace,
                               const std::vector<double>& fieldSteps) {
    int held = 0;
    for (size_t i = 2; i < trace.size(); ++i) {
        const TTraceRow &a = trace[i - 2], &b = trace[i - 1], &c = trace[i];
        const double p = Num(c, "controller_position"), t = Num(c, "time");
        const bool fieldStep = std::any_of(fieldSteps.begin(), fieldSteps.end(),
                                           [t](double s) { return t > s && t < s + 4; });
        if (p <= 0 || Num(a, "controller_position") != p || Num(b, "controller_position") != p ||
            fieldStep)
            continue;
        ++held;
        const std::string where = "at " + b.at("time") + " s, notch " + std::to_string(Notch(b)) +
                                  ": " + a.at("motor_current_axle1") + " " +
                                  b.at("motor_current_axle1") + " " + c.at("motor_current_axle1");
        EXPECT_LE(std::fabs(Current(b) - (Current(a) + Current(c)) / 2), kHeldSpread) << where;
        EXPECT_LE(std::fabs(Force(b) - (Force(a) + Force(c)) / 2), kHeldForceSpread) << where;
        if (Num(c, "speed") < 5) continue;
        const double d1 = Current(b) - Current(a), d2 = Current(c) - Current(b);
        // A turn of direction bigger than the trace's rounding is a swing.
        EXPECT_FALSE(d1 * d2 < 0 && std::min(std::fabs(d1), std::fabs(d2)) > 3)
            << "current swings " << where;
    }
    EXPECT_GT(held, 30);
}

TEST_F(Vl80tDriveTest, FreightFromResetNotchByNotchToAStop) {
    const std::vector<TTraceRow> trace =
        Drive("Settings_vl80t.ini", "demo/scripts/drive_vl80t.txt");
    ASSERT_GT(trace.size(), 100u);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };
    EXPECT_EQ(FirstHintMissing(trace, kPreparation), "");

    // Ready at the platform: both sections under the wire, the pipe charged, the tap
    // changer at 0 and the motors idle, standing on the red-yellow code of the closed
    // exit signal.
    const TTraceRow& ready = at(30);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 8.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Current(ready), 0.0);
    EXPECT_EQ(Force(ready), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(ready.at("alsn_code"), "1");
    ExpectCleanRun(trace);

    // Notching up: the current stays below the motors' overload relays.
    const TNotchingUp up = ExpectNotchingUp(trace, 60, 125);
    const TDriveFigures& figures = FindUnitRow(880)->Facts.Demo.Drive;
    EXPECT_GE(up.Rises, 12);
    EXPECT_GE(up.NewNotches, 10);
    EXPECT_GT(up.TopCurrent, figures.PeakCurrentMin);
    EXPECT_LT(up.TopCurrent, figures.PeakCurrentMax); // the overload relays' range
    const TTraceRow& notched = at(125);
    EXPECT_NEAR(Notch(notched), 13.8, 0.01); // stopped at x.8: the notch the motors see
    EXPECT_EQ(std::lround(Notch(notched)), figures.TopController);
    EXPECT_GT(Num(notched, "speed"), 30);
    EXPECT_GT(Num(notched, "acceleration"), 0.05); // the motors pull
    ExpectFieldSteps(trace, {130, 150, 170});
    ExpectSmoothAtHeldNotches(trace, {130, 150, 170});
    if (kDriveHorizon > 0) return;

    // A steady run up the grade: notch held, speed, current and force nearly constant,
    // the motors pulling what the grade takes.
    const TTraceRow &steady1 = at(240), &steady2 = at(300);
    EXPECT_EQ(Num(steady1, "controller_position"), Num(steady2, "controller_position"));
    EXPECT_NEAR(Num(steady1, "speed"), Num(steady2, "speed"), 1.0);
    EXPECT_NEAR(Current(steady1), Current(steady2), 10);
    EXPECT_NEAR(Force(steady1), Force(steady2), 0.5);
    EXPECT_GT(Force(steady1), 5.0);
    EXPECT_NEAR(Num(steady2, "acceleration"), 0.0, 0.02);
    EXPECT_GT(Num(steady1, "speed"), figures.TopSpeed);

    // The handle at 1 runs the tap changer down: no current, coasting, and from there
    // to the stop the motors never pull (the force is their losses alone).
    EXPECT_EQ(Num(at(460), "controller_position"), 0.0);
    EXPECT_EQ(Current(at(460)), 0.0);
    for (const TTraceRow& row : trace)
        if (Num(row, "time") >= 450) {
            EXPECT_EQ(Current(row), 0.0) << "at " << row.at("time") << " s";
            EXPECT_LE(Force(row), 0.0) << "at " << row.at("time") << " s";
        }
    // The 395's service application stops the train; the cylinders are filled.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_EQ(Force(end), 0.0);
    EXPECT_NEAR(Num(end, "segment"), figures.StopSegment, 1);
    ExpectStoppedAtItsStation(trace, end, figures);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
}

TEST_F(Vl80tDriveTest, PassengerVariantBrakesThroughItsEpt) {
    const std::vector<TTraceRow> trace =
        Drive("Settings_vl80t_passenger.ini", "demo/scripts/drive_vl80t_passenger.txt");
    ASSERT_GT(trace.size(), 100u);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };
    EXPECT_EQ(FirstHintMissing(trace, kPreparation), "");
    ExpectCleanRun(trace);
    EXPECT_GE(ExpectNotchingUp(trace, 60, 105).NewNotches, 7);
    EXPECT_GT(Num(at(110), "speed"), 25);
    EXPECT_NEAR(Notch(at(110)), 9.8, 0.01);
    ExpectFieldSteps(trace, {110, 140, 170});
    ExpectSmoothAtHeldNotches(trace, {110, 140, 170});
    if (kDriveHorizon > 0) return;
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
