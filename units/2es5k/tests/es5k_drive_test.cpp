// The 2ES5K driven through the program on the demo: its drive from the reset state by the
// hint line, the MSUD screen's figures against the trace, and the driver's missteps its
// interlocks and protections answer.
#include "base/settings.h"
#include "unit_drive.h"
#include "units/dispatch.h"

#include <cmath>
#include <functional>

namespace {

constexpr const char* kScript = "demo/scripts/drive_2es5k.txt";

// What the row says the drive reaches: the handle's top, the current's range, the set
// speed the regulator holds, the stop segment.
const TDriveFigures& Figures() {
    return FindUnitRow(kEs5k)->Facts.Demo.Drive;
}

class Es5kDriveTest : public UnitDriveTest {
protected:
    void SetUp() override {
        UnitDriveTest::SetUp();
        PrepareRun("Settings_2es5k.ini");
    }
};

TEST_F(Es5kDriveTest, FromResetThroughTheGradesToOzyornaya) {
    const bool whole = kDriveHorizon <= 0;
    const std::vector<TTraceRow> trace =
        RunScript(SourcePath(kScript),
                  whole ? std::vector<std::string>{}
                        : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)});
    ASSERT_GT(trace.size(), whole ? 600u : static_cast<size_t>(kDriveHorizon) - 5);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };

    // Preparation: each switch the hint line asks for, in the order it asks.
    const std::vector<std::string> hints = {
        "Включите тумблер управления Shift+Y",
        "Включите цепи управления Shift+J",
        "Поднимите токоприёмник Shift+O",
        "Включите главный выключатель Shift+P, K",
        "Включите выключатель цепей управления локомотива Shift+T",
        "Включите мотор-компрессор Shift+C",
        "Включите вспомогательные машины Shift+F",
        "Включите вспомогательные машины Shift+R",
        "Откройте разобщительный кран крана машиниста Shift+L",
        "Включите ключ ЭПК Shift+N",
        "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
        "Задайте скорость движения Q",
        "Локомотив готов к движению Q/E - speed",
    };
    EXPECT_EQ(FirstHintMissing(trace, hints), "");

    // The main switches take the line only once K is pressed; ready at the platform.
    EXPECT_EQ(Num(at(6), "supply_voltage"), 0.0);
    const TTraceRow& ready = at(30);
    EXPECT_NEAR(Num(ready, "supply_voltage"), 27.5, 0.01);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 7.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);

    // Under way: the handle at its top, the current within its limit, every limit kept,
    // the EPK held and the supply never lost; the score never falls.
    double topCurrent = 0, score = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time"), v = Num(row, "speed");
        const int segment = static_cast<int>(Num(row, "segment"));
        topCurrent = std::max(topCurrent, Num(row, "motor_current_axle1"));
        EXPECT_LE(v, DemoSpeedLimit(segment) + 1.0) << "at " << t << " s";
        if (t >= 10) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t << " s";
            EXPECT_GT(Num(row, "supply_voltage"), 25.0) << "supply lost at " << t << " s";
        }
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << t << " s";
        score = Num(row, "score");
    }
    EXPECT_EQ(Num(at(100), "controller_position"), Figures().TopController);
    EXPECT_GT(topCurrent, Figures().PeakCurrentMin);
    EXPECT_LE(topCurrent, Figures().PeakCurrentMax);
    if (!whole) return;

    // The regulator holds the set speed within a few km/h up the 5 and 8 per mille grades,
    // drawing more current up the steeper one.
    double lowest = 1e9, highest = 0;
    for (const TTraceRow& row : trace) {
        const int segment = static_cast<int>(Num(row, "segment"));
        if (segment < 27 || segment > 60) continue;
        lowest = std::min(lowest, Num(row, "speed"));
        highest = std::max(highest, Num(row, "speed"));
    }
    EXPECT_GT(lowest, Figures().TopSpeed - 3);
    EXPECT_LT(highest, Figures().TopSpeed + 3);
    auto currentOn = [&](int segment) {
        for (const TTraceRow& row : trace)
            if (Num(row, "segment") == segment) return Num(row, "motor_current_axle1");
        return -1.0;
    };
    EXPECT_GT(currentOn(55), currentOn(35)) << "+8 per mille against +5";
    EXPECT_GT(currentOn(35), currentOn(20)) << "+5 per mille against level";

    // Regenerative braking: the handle at -20 (500 A), the train slowing to the new set
    // speed of 20 km/h with its brake cylinders empty.
    const TTraceRow& braking = at(578);
    EXPECT_EQ(Num(braking, "controller_position"), -20.0);
    EXPECT_NEAR(Num(braking, "motor_current_axle1"), 500, 1);
    EXPECT_EQ(Num(braking, "brake_cylinder"), 0.0);
    EXPECT_LT(Num(at(582), "speed"), Num(at(574), "speed") - 8);
    EXPECT_NEAR(Num(at(600), "speed"), 20, 2);

    // The 013 and a service application stop the train at Озёрная's stop segment.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_EQ(Num(end, "segment"), Figures().StopSegment);
    ExpectStoppedAtItsStation(trace, end, Figures());
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(end, "controller_position"), 0.0);
}

// The texts drawn in 2-D by the dumps from `from` to before `to` seconds: "2d X Y "text""
// lines after "dump T". The screen is drawn in one tick of four, so a page's figures are
// in one of four dumps in a row.
std::map<std::pair<int, int>, std::string> DumpTexts(const std::string& out, double from,
                                                     double to) {
    std::map<std::pair<int, int>, std::string> texts;
    std::istringstream in(out);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("dump ")) {
            const double t = std::stod(line.substr(5));
            inside = t >= from - 1e-6 && t < to;
        }
        if (!inside || !line.starts_with("2d ")) continue;
        std::istringstream words(line.substr(3));
        int x = 0, y = 0;
        words >> x >> y;
        const size_t q = line.find('"');
        texts[{x, y}] = line.substr(q + 1, line.size() - q - 2);
    }
    return texts;
}

std::string DumpsFrom(double t) {
    std::ostringstream lines;
    for (int k = 0; k < 4; ++k) lines << t + 0.025 * k << " dump\n";
    return lines.str();
}

// Both MSUD pages in a dump while the regulator holds 46 km/h with a limit of 648 A: the set speed,
// the speed, the limit, the current and the voltage the screen writes are the trace's.
TEST_F(Es5kDriveTest, ScreenFiguresMatchTheTrace) {
    // On the 5 per mille grade, where the motors draw some 100 A.
    const std::string lines = ScriptBefore(SourcePath(kScript), 300) + DumpsFrom(300.5) +
                              "300.7 key 4 tap\n" + DumpsFrom(301.5);
    std::string out;
    const std::vector<TTraceRow> trace = RunLines(lines, 302, &out);
    ASSERT_GE(trace.size(), 301u);
    const TTraceRow& row = At(trace, 301);
    const double speed = Num(row, "speed"), current = Num(row, "motor_current_axle1");
    ASSERT_GT(current, 50);

    // Page 1 at the screen's 1024 x 768: numbers on the line at page y 228.
    const auto first = DumpTexts(out, 300.5, 300.6);
    ASSERT_TRUE(first.contains({63, 450})) << out.substr(0, 2000);
    EXPECT_EQ(first.at({63, 450}), "46");
    EXPECT_NEAR(std::stod(first.at({237, 450})), speed, 1.0);
    EXPECT_EQ(first.at({405, 450}), "648");
    EXPECT_NEAR(std::stod(first.at({569, 450})), current, 0.05 * current);
    EXPECT_NEAR(std::stod(first.at({809, 450})), 1.5 * current, 0.08 * current);

    // Page 2: a line for each axle, wheel speeds left (the wheel's own diameter), currents
    // right.
    const auto second = DumpTexts(out, 301.5, 301.6);
    ASSERT_TRUE(second.contains({395, 89}));
    EXPECT_EQ(second.at({395, 89}), "46");
    EXPECT_EQ(second.at({874, 89}), "648");
    for (int y : {150, 195, 241, 286, 375, 421, 466, 511}) {
        ASSERT_TRUE(second.contains({395, y})) << y;
        EXPECT_NEAR(std::stod(second.at({395, y})), speed * 1200 / 1250, 1.0) << y;
        EXPECT_NEAR(std::stod(second.at({874, y})), current, 0.05 * current) << y;
    }
}

// What the driver must not do: each case starts from the drive's preparation (the lines
// before `From`, less those holding `Drop`) and adds its own lines; the vigilance handle is
// pressed every 2 s so that only the case's own fault acts.
struct TMisstep {
    const char* Name;
    double From;
    const char* Drop;
    std::string Lines;
    double Until;
    std::function<void(const std::vector<TTraceRow>&)> Check;
};

double Supply(const std::vector<TTraceRow>& trace, double t) {
    return Num(At(trace, t), "supply_voltage");
}
double Current(const std::vector<TTraceRow>& trace, double t) {
    return Num(At(trace, t), "motor_current_axle1");
}

TEST_F(Es5kDriveTest, MisstepsHaveTheirEffect) {
    // Reverser forward, loco brake off, set speed 10 km/h, the handle to 7 (252 A).
    const std::string forward = "15 hold W 0.1\n16 hold OEM_4 0.3\n17 key SHIFT down\n"
                                "17.1 hold Q 0.125\n17.5 key SHIFT up\n18 hold A 1.0\n";
    const std::string backward = "15 hold S 0.1\n16 hold OEM_4 0.3\n17 key SHIFT down\n"
                                 "17.1 hold Q 0.125\n17.5 key SHIFT up\n18 hold A 1.0\n";
    const TMisstep cases[] = {
        {"S with the handle off 0 leaves the reverser forward", 14.5, "",
         forward + "25 hold S 1.0\n", 35,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_EQ(Num(At(t, 24), "controller_position"), 7.0);
             EXPECT_NEAR(Current(t, 24), 252, 1);
             EXPECT_NEAR(Current(t, 34), 252, 1) << "traction kept: the reverser stayed";
             EXPECT_GT(Num(At(t, 34), "odometer"), 1.0);
         }},
        {"W with the handle off 0 leaves the reverser back", 14.5, "", backward + "25 hold W 1.0\n",
         35,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_NEAR(Current(t, 34), 252, 1) << "traction kept: the reverser stayed";
             EXPECT_LT(Num(At(t, 34), "odometer"), -1.0) << "still running backwards";
         }},
        {"K with the handle off 0 does not close the main switches", 14.5, "hold K",
         "15 hold W 0.1\n16 hold A 0.1\n17 hold K 0.5\n22 hold D 0.1\n24 hold K 0.5\n", 30,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_EQ(Num(At(t, 19), "controller_position"), 4.0);
             EXPECT_EQ(Supply(t, 21), 0.0) << "closed with the handle at 4";
             EXPECT_GT(Supply(t, 29), 25.0) << "K at handle 0 closes them";
         }},
        {"above 1300 A both main switches open", 14.5, "",
         "15 hold W 0.1\n16 hold OEM_4 0.3\n17 key SHIFT down\n17.1 hold Q 1.2\n"
         "18.5 key SHIFT up\n19 hold A 0.3\n20 key SHIFT down\n20.1 hold A 1.7\n"
         "22 key SHIFT up\n24.5 hold OEM_PLUS 0.6\n",
         34,
         [](const std::vector<TTraceRow>& t) {
             // The full handle's 1296 A is within the protection; field weakening is not.
             EXPECT_EQ(Num(At(t, 23), "controller_position"), 36.0);
             EXPECT_GT(Current(t, 24), 1200);
             EXPECT_GT(Supply(t, 24), 25.0) << "tripped at the handle's own limit";
             EXPECT_LT(Supply(t, 28), 10.0) << "the overload opens the main switches";
             EXPECT_EQ(Current(t, 30), 0.0);
         }},
        {"main reservoir at 6.0 or below opens both main switches", 55.5, "",
         InstructorEntry(60, "NEXT", "8") + "63 key C tap\n", 75,
         [](const std::vector<TTraceRow>& t) {
             EXPECT_GT(Supply(t, 60), 25.0);
             const TTraceRow* low = nullptr;
             for (const TTraceRow& row : t)
                 if (low == nullptr && Num(row, "main_reservoir") <= 6.0) low = &row;
             ASSERT_NE(low, nullptr) << "the leak did not empty the reservoir";
             const double when = Num(*low, "time");
             EXPECT_GT(Supply(t, when - 1), 25.0);
             EXPECT_LT(Supply(t, when + 5), 10.0) << "the holding coils lost their return";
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
