// The ChS8 driven through the program on the demo, with and without the KLUB: from the
// reset state by the hint line, both sections notched up by their cam drives, ten wagons
// pulled out of Сосновка and stopped at Озёрная; then what the driver must not do, each
// from the drive's own preparation.
#include "unit_drive.h"
#include "units/dispatch.h"

#include <functional>

namespace {

constexpr const char* kScript = "demo/scripts/drive_chs8.txt";
constexpr uint16_t kChs8 = 812;

const char* const kHints[] = {
    "Включите главный выключатель Shift+P, K",
    "Поднимите токоприёмник Shift+O",
    "Включите мотор-компрессор Shift+C",
    "Включите мотор-компрессор Shift+R",
    "Откройте разобщительный кран крана машиниста Shift+L",
    "Включите ключ ЭПК Shift+N",
    "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
    "Установите реверсивную рукоятку в положение «Вперёд» W",
    "Локомотив готов к движению",
};
constexpr const char* kReady = "Локомотив готов к движению";
constexpr const char* kMainSwitch = "Включите главный выключатель Shift+P, K";

struct TVariant {
    const char* Settings;
    bool Klub;
};

class Chs8DriveTest : public UnitDriveTest, public ::testing::WithParamInterface<TVariant> {};

std::string ScriptText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The two sections' controller positions the desk shows: the last 3-D texts of a frame.
std::pair<std::string, std::string> DeskPositions(const std::string& dumps, double seconds) {
    const std::vector<std::string> texts = Dumped3d(dumps, seconds);
    if (texts.size() < 2) return {};
    return {texts[texts.size() - 2], texts.back()};
}

// The first second, from `from` on, at which `test` holds for the controller position.
double FirstTime(const std::vector<TTraceRow>& trace, double from,
                 const std::function<bool(double)>& test) {
    for (const TTraceRow& row : trace)
        if (Num(row, "time") >= from && test(Num(row, "controller_position")))
            return Num(row, "time");
    return -1;
}

TEST_P(Chs8DriveTest, FromResetToTheFirstStation) {
    const TUnitRow* row = FindUnitRow(kChs8);
    ASSERT_NE(row, nullptr);
    const TDriveFigures& figures = row->Facts.Demo.Drive;
    ASSERT_EQ(std::string(row->Facts.Demo.DriveScript), kScript);
    PrepareRun(GetParam().Settings);
    const bool whole = kDriveHorizon <= 0;
    std::string lines = ScriptText(SourcePath(kScript));
    lines += "40.0 dump\n100.0 dump\n";
    if (!whole) lines += std::to_string(kDriveHorizon) + " quit\n";
    std::string dumps;
    Write("lines.txt", lines);
    const std::vector<TTraceRow> trace = RunScript(dir / "lines.txt", {}, &dumps);
    ASSERT_GT(trace.size(), whole ? 500u : static_cast<size_t>(kDriveHorizon) - 5);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };

    // Preparation: the hint line names each step still to take, in this order.
    const std::vector<std::string> hints(std::begin(kHints), std::end(kHints));
    EXPECT_EQ(FirstHintMissing(trace, hints), "");

    // Ready at the platform: both main switches on, the line at 27.5 kV, the pipe
    // charged, both sections' controllers at zero, on the closed exit signal.
    const TTraceRow& ready = at(30);
    EXPECT_NEAR(Num(ready, "line_voltage"), 27.5, 0.01);
    EXPECT_NEAR(Num(ready, "supply_voltage"), 27.5, 0.01);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 7.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(ready.at("alsn_code"), "1");
    // The KLUB shows a permitted speed; the plain speedometer has none.
    EXPECT_EQ(ready.at("permitted_speed").empty(), !GetParam().Klub);
    EXPECT_EQ(DeskPositions(dumps, 40), std::make_pair(std::string("  0"), std::string("  0")));

    // Q held from 3: both cam drives turn on to 6 in about two seconds.
    EXPECT_EQ(Num(at(69), "controller_position"), 3.0);
    EXPECT_GE(Num(at(71), "controller_position"), 5.5);
    EXPECT_EQ(Num(at(72), "controller_position"), 6.0);
    // Both sections notched alike: section 2's drive follows the same pattern.
    EXPECT_EQ(DeskPositions(dumps, 100), std::make_pair(std::string("14"), std::string("14")));

    // Under way: within every limit, the EPK never released, the supply never lost, the
    // score never falling and the departure whistle earning its point.
    double top = 0, topController = 0, topCurrent = 0, score = 0;
    for (const TTraceRow& r : trace) {
        const double t = Num(r, "time"), v = Num(r, "speed");
        const int segment = static_cast<int>(Num(r, "segment"));
        top = std::max(top, v);
        topController = std::max(topController, Num(r, "controller_position"));
        topCurrent = std::max(topCurrent, Num(r, "motor_current_axle1"));
        EXPECT_LE(v, DemoSpeedLimit(segment) + 1.0) << "at " << t << " s on segment " << segment;
        if (t >= 14) {
            EXPECT_GT(Num(r, "epk_chamber"), 1.5) << "EPK released at " << t << " s";
            EXPECT_GT(Num(r, "supply_voltage"), 25.0) << "supply lost at " << t << " s";
        }
        if (v > 0.5) {
            EXPECT_NE(r.at("cab_signal"), "3") << "moving on red-yellow at " << t;
        }
        EXPECT_GE(Num(r, "score"), score) << "score fell at " << t << " s";
        score = Num(r, "score");
    }
    EXPECT_EQ(topController, figures.TopController);
    EXPECT_GT(topCurrent, figures.PeakCurrentMin);
    EXPECT_LE(topCurrent, figures.PeakCurrentMax);
    EXPECT_GE(score, 1.0);
    if (!whole) return;

    EXPECT_GE(top, figures.TopSpeed);
    const TTraceRow& cruising = at(300);
    EXPECT_GT(Num(cruising, "speed"), 50.0);
    EXPECT_NEAR(Num(cruising, "brake_pipe"), 5.0, 0.1);
    EXPECT_EQ(Num(cruising, "brake_cylinder"), 0.0);

    // E held from 14: the drives run down from 13 to 0 in about 7.4 s.
    const double from13 = FirstTime(trace, 470, [](double cp) { return cp <= 13.0; });
    const double atZero = FirstTime(trace, 470, [](double cp) { return cp == 0.0; });
    ASSERT_GT(from13, 0);
    EXPECT_NEAR(atZero - from13, 7.4, 1.0);

    // The service application: the pipe reduced by about 0.6, the cylinders filled, the
    // train standing at Озёрная's stop segment.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_NEAR(Num(end, "segment"), figures.StopSegment, 1);
    ExpectStoppedAtItsStation(trace, end, figures);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(end, "controller_position"), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Variants, Chs8DriveTest,
                         ::testing::Values(TVariant{"Settings_chs8.ini", false},
                                           TVariant{"Settings_chs8_klub.ini", true}),
                         [](const auto& param) {
                             return std::string(param.param.Klub ? "WithKlub" : "Plain");
                         });

// ---- missteps ------------------------------------------------------------------

// What the driver must not do: the drive's lines before `From` (less those holding
// `Drop`), the vigilance handle every 2 s, the case's own lines, then its effect.
struct TMisstep {
    const char* Name;
    double From;
    const char* Drop;
    std::vector<std::string> Lines;
    double Until;
    std::function<void(const std::vector<TTraceRow>&)> Effect;
};

// The instructor's Home + digits; a digit repeats only after a quarter second.
std::vector<std::string> InstructorFault(double t, const std::string& digits) {
    std::vector<std::string> lines = {std::to_string(t) + " key HOME down"};
    for (char d : digits) lines.push_back(std::to_string(t += 0.3) + " key NUMPAD" + d + " tap");
    lines.push_back(std::to_string(t + 0.3) + " key HOME up");
    return lines;
}

// Four clicks in a row, so a push button is seen by the circuit step (every 4th tick).
std::vector<std::string> PushAt(double t, int x, int y) {
    std::vector<std::string> lines = {std::to_string(t) + " mouse " + std::to_string(x) + " " +
                                      std::to_string(y)};
    for (double d : {0.1, 0.15, 0.225, 0.275})
        lines.push_back(std::to_string(t + d) + " click left");
    return lines;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

double Cp(const std::vector<TTraceRow>& trace, double t) {
    return Num(At(trace, t), "controller_position");
}
double Supply(const std::vector<TTraceRow>& trace, double t) {
    return Num(At(trace, t), "supply_voltage");
}
std::string Hint(const std::vector<TTraceRow>& trace, double t) {
    return At(trace, t).at("hint");
}

const std::string kBlock2 = "2 секция: сработало реле защиты, восстановите его";

const TMisstep kMissteps[] = {
    // Notched, the reverser is locked: S leaves it forward and the motors keep pulling.
    {"reverser while notched",
     60,
     "",
     {"60.0 hold Q 2.0", "63.0 hold S 0.1", "65.0 hold S 0.1"},
     70,
     [](const std::vector<TTraceRow>& t) {
         EXPECT_EQ(Cp(t, 69), 3.0);
         EXPECT_EQ(Hint(t, 69), kReady);
         EXPECT_GT(Num(At(t, 69), "motor_current_axle1"), 300.0);
         EXPECT_GT(Num(At(t, 69), "speed"), Num(At(t, 64), "speed"));
     }},
    // With the reverser in the middle neither A, Q, D, E nor Shift+A moves anything.
    {"controller with the reverser in the middle",
     56,
     "",
     {"58.0 hold A 1.0", "60.0 hold Q 2.0", "63.0 hold D 1.0", "65.0 hold E 1.0",
      "67.0 key SHIFT down", "67.1 hold A 1.0", "68.5 key SHIFT up"},
     72,
     [](const std::vector<TTraceRow>& t) {
         for (double s = 57; s <= 72; ++s) {
             EXPECT_EQ(Cp(t, s), 0.0) << s;
             EXPECT_EQ(Num(At(t, s), "motor_current_axle1"), 0.0) << s;
         }
         EXPECT_EQ(Hint(t, 71), "Установите реверсивную рукоятку в положение «Вперёд» W");
     }},
    // K alone does not close the main switches: the control 3681 (Shift+P) is off.
    {"K without Shift+P",
     56,
     "hold P",
     {},
     40,
     [](const std::vector<TTraceRow>& t) {
         EXPECT_EQ(Supply(t, 39), 0.0);
         EXPECT_EQ(Hint(t, 39), kMainSwitch);
     }},
    // A fan circuit of section 1 opened: its main switch drops some seconds later while
    // section 2's stays on and keeps pulling; Del, E and K bring section 1 back.
    {"node 43701 opened", 60, "",
     Join({{"60.0 hold Q 2.0", "64.0 hold Q 0.6"},
           InstructorFault(70, "43701"),
           {"100.0 hold DELETE 0.2", "102.0 hold E 5", "110.0 hold K 1.0"}}),
     120,
     [](const std::vector<TTraceRow>& t) {
         EXPECT_GT(Supply(t, 74), 25.0);
         EXPECT_EQ(Supply(t, 90), 0.0);
         EXPECT_EQ(Hint(t, 90), "Главный выключатель отключён: верните контроллер в нулевую "
                                "позицию E");
         // Section 1's motors are off; the train still gains speed on section 2's.
         EXPECT_EQ(Num(At(t, 90), "motor_current_axle1"), 0.0);
         EXPECT_GT(Num(At(t, 98), "speed"), Num(At(t, 88), "speed") + 0.5);
         EXPECT_GT(Supply(t, 118), 25.0);
         EXPECT_EQ(Hint(t, 118), kReady);
     }},
    // The brake pipe below 3.5 while notched runs both cam drives down to zero.
    {"brake pipe below 3.5 while notched",
     60,
     "",
     {"60.0 hold Q 2.0", "64.0 hold Q 0.6", "66.0 key OEM_7 tap", "66.3 key OEM_7 tap",
      "66.6 key OEM_7 tap", "66.9 key OEM_7 tap"},
     82,
     [](const std::vector<TTraceRow>& t) {
         EXPECT_EQ(Cp(t, 70), 4.0);
         EXPECT_LT(Num(At(t, 80), "brake_pipe"), 3.5);
         EXPECT_EQ(Cp(t, 80), 0.0);
     }},
    // Notched hard at standstill under the locomotive brake, block 850 trips and latches:
    // K and E leave it; only its button on the block's view clears it.
    {"standstill overload", 58.2, "OEM_4",
     Join({{"57.0 key OEM_6 tap", "57.3 key OEM_6 tap", "57.6 key OEM_6 tap", "57.9 key OEM_6 tap",
            "60.0 hold Q 8.0", "75.0 hold E 9", "85.0 hold D 0.2", "86.0 hold K 0.2",
            "90.0 click right", "90.5 mouse 220 140", "90.6 click left"},
           PushAt(91.5, 620, 620),
           {"92.0 click right", "92.5 mouse 220 520", "92.6 click left"},
           PushAt(93.5, 620, 620)}),
     100,
     [](const std::vector<TTraceRow>& t) {
         EXPECT_LT(Num(At(t, 66), "speed"), 3.0);
         EXPECT_EQ(Supply(t, 72), 0.0);
         EXPECT_EQ(Hint(t, 72), kBlock2);
         EXPECT_EQ(Hint(t, 89), kBlock2); // E, D and K have not cleared it
         EXPECT_EQ(Hint(t, 97), kMainSwitch);
     }},
};

class Chs8MisstepTest : public UnitDriveTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(Chs8MisstepTest, HasItsEffect) {
    const TMisstep& c = kMissteps[GetParam()];
    PrepareRun("Settings_chs8.ini");
    std::string lines = ScriptBefore(SourcePath(kScript), c.From, c.Drop);
    for (double t = 13.3; t < c.Until; t += 2) lines += std::to_string(t) + " hold Z 0.2\n";
    for (const std::string& line : c.Lines) lines += line + "\n";
    const std::vector<TTraceRow> trace = RunLines(lines, c.Until);
    ASSERT_GE(trace.size(), static_cast<size_t>(c.Until) - 2) << c.Name;
    c.Effect(trace);
}

INSTANTIATE_TEST_SUITE_P(Cases, Chs8MisstepTest, ::testing::Range<size_t>(0, std::size(kMissteps)),
                         [](const auto& param) {
                             std::string name = kMissteps[param.param].Name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
