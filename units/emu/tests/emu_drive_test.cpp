// The ED4M and the ED9M driven through the program, each on the stretch of the demo route
// whose supply it takes: the drive from the start state by the hint line to a platform,
// the doors opened and closed there with the timetable's stamps, and on; and what the
// driver must not expect, as a table of short runs from the drive's preparation.
#include "unit_drive.h"

#include "base/settings.h"
#include "units/dispatch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>

namespace {

using TTrace = std::vector<TTraceRow>;

struct TEmuDrive {
    const char* Name;
    uint16_t Type;
    double Line;                 // kV of the stretch
    double HandleOneAt;          // a second after handle 1 alone (0: not in this drive)
    double RunHandle;            // the handle of the start and the steady run
    double StandFrom, StandTo;   // the controller's ramp stands where the force is at its limit
    double SteadyFrom, SteadyTo; // a steady run on one position
    double Stopped, DoorsOpen, DoorsClosed;
};

const char* const kPreparation[] = {
    "Включите главный выключатель Shift+P",
    "Поднимите токоприёмник Shift+O",
    "Включите ключ ЭПК Shift+N",
    "Включите электропневматический тормоз Shift+V",
    "Дождитесь времени отправления и закройте правые двери, нажмите Y",
    "Установите реверсивную рукоятку в положение «Вперёд» W",
    "Локомотив готов к движению",
};

const TEmuDrive kDrives[] = {
    {"ED4M", kEd4m, 3.3, 64, 3, 68, 75, 190, 220, 276, 281, 362},
    {"ED9M", kEd9m, 27.5, 0, 2, 66, 68, 180, 220, 482, 485, 542},
};

void PrintTo(const TEmuDrive& d, std::ostream* out) {
    *out << d.Name;
}

class EmuDriveTest : public UnitDriveTest, public ::testing::WithParamInterface<TEmuDrive> {
protected:
    const TUnitFacts& Unit() const { return FindUnitRow(GetParam().Type)->Facts; }
    void SetUp() override {
        UnitDriveTest::SetUp();
        PrepareRun(Unit().Demo.Settings);
    }
    std::filesystem::path Script() const { return SourcePath(Unit().Demo.DriveScript); }
};

TEST_P(EmuDriveTest, FromTheStartStateToAPlatformAndOn) {
    const TEmuDrive& d = GetParam();
    const bool whole = kDriveHorizon <= 0;
    const TTrace trace = RunScript(
        Script(), whole ? std::vector<std::string>{}
                        : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)});
    ASSERT_GT(trace.size(), whole ? 400u : static_cast<size_t>(kDriveHorizon) - 5);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };

    // Preparation: the hint line names each step still to take, in this order.
    const std::vector<std::string> hints(std::begin(kPreparation), std::end(kPreparation));
    EXPECT_EQ(FirstHintMissing(trace, hints), "");

    // Ready before the departure time: the unit's own voltage behind the pantographs,
    // the pipe charged, the compressor pumping, the doors still open.
    const TTraceRow& ready = at(60);
    EXPECT_NEAR(Num(ready, "line_voltage"), d.Line, 0.01);
    EXPECT_NEAR(Num(ready, "supply_voltage"), d.Line, 0.01);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.15);
    EXPECT_GT(Num(ready, "main_reservoir"), Num(at(12), "main_reservoir") + 0.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(Num(ready, "score"), 0.0);

    // The controller column is the handle, a whole position a tap up to the start's.
    // Behind it the ramp climbs while the force is below its limit, then stands: the
    // force stays at the limit.
    if (d.HandleOneAt > 0) {
        EXPECT_EQ(Num(at(d.HandleOneAt), "controller_position"), 1.0);
    }
    double handle = 0;
    for (double t = 60; t <= d.StandTo; t += 1) {
        const double h = Num(at(t), "controller_position");
        EXPECT_EQ(h, std::round(h)) << t;
        EXPECT_GE(h, handle) << t;
        handle = h;
    }
    EXPECT_EQ(handle, d.RunHandle);
    const double limit = Num(at(d.StandFrom), "tractive_force_axle1");
    EXPECT_GE(limit, 17.0);
    EXPECT_LT(limit, 18.5);
    for (double t = d.StandFrom; t <= d.StandTo; t += 1)
        EXPECT_EQ(Num(at(t), "tractive_force_axle1"), limit) << t;
    if (d.Type == kEd4m) {
        for (double t = 65; t <= 67; t += 1)
            EXPECT_GT(Num(at(t), "tractive_force_axle1"), Num(at(t - 1), "tractive_force_axle1"))
                << t;
    }
    EXPECT_GE(Num(at(61), "score"), 0.0);

    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time");
        if (t >= 15) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t;
        }
        EXPECT_LE(Num(row, "speed"), DemoSpeedLimit(static_cast<int>(Num(row, "segment"))) + 1)
            << t;
        EXPECT_LE(Num(row, "main_reservoir"), 8.01) << "the governor let it past 8.0 at " << t;
    }
    // Departure on time: the stamp's score.
    EXPECT_EQ(Num(at(80), "score"), 10.0);
    if (!whole) return;

    // The drive's top position and speed are the row's figures.
    double topController = 0, topSpeed = 0;
    for (const TTraceRow& row : trace) {
        topController = std::max(topController, Num(row, "controller_position"));
        topSpeed = std::max(topSpeed, Num(row, "speed"));
    }
    EXPECT_NEAR(topController, Unit().Demo.Drive.TopController, 1e-3);
    EXPECT_GE(topSpeed, Unit().Demo.Drive.TopSpeed);

    const double steady = Num(at(d.SteadyFrom), "speed");
    EXPECT_GT(steady, 40.0);
    EXPECT_NEAR(Num(at(d.SteadyTo), "speed"), steady, 2.0);
    EXPECT_EQ(Num(at(d.SteadyTo), "controller_position"), d.RunHandle);

    // Stopped at the platform by a service application, the doors opened: arrival.
    const TTraceRow& stop = at(d.Stopped);
    EXPECT_EQ(Num(stop, "speed"), 0.0);
    EXPECT_NEAR(Num(stop, "segment"), Unit().Demo.Drive.StopSegment, 1);
    ExpectStoppedAtItsStation(trace, stop, Unit().Demo.Drive);
    EXPECT_GT(Num(stop, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(stop, "controller_position"), 0.0);
    EXPECT_EQ(Num(at(d.DoorsOpen - 2), "score"), 10.0);
    EXPECT_EQ(Num(at(d.DoorsOpen + 3), "score"), 20.0);
    // The doors closed at the departure time, the brakes released: departure, and on.
    EXPECT_EQ(Num(at(d.DoorsClosed - 1), "speed"), 0.0);
    EXPECT_EQ(Num(at(d.DoorsClosed + 12), "score"), 30.0);
    const TTraceRow& end = trace.back();
    EXPECT_GT(Num(end, "speed"), 30.0);
    EXPECT_EQ(Num(end, "brake_cylinder"), 0.0);
    EXPECT_EQ(end.at("hint"), hints.back());

    double score = 0;
    for (const TTraceRow& row : trace) {
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << row.at("time");
        score = Num(row, "score");
    }
}

// Each case starts from its unit's drive preparation (the script's lines before `From`),
// with `Settings` appended to Settings.ini, adds its own lines and looks at the trace.
struct TMisstep {
    const char* Name;
    uint16_t Type;
    double From;
    const char* Settings;
    std::vector<std::string> Lines;
    double Until;
    std::function<void(const TTrace&)> Expect;
};

double Cp(const TTrace& trace, double t) {
    return Num(At(trace, t), "controller_position");
}
double Column(const TTrace& trace, double t, const char* name) {
    return Num(At(trace, t), name);
}

// The vigilance handle every 5 s, as the drives press it.
std::vector<std::string> Vigilance(std::vector<std::string> lines, double from, double to) {
    for (double t = from; t <= to; t += 5) lines.push_back(std::to_string(t) + " hold Z 0.2");
    return lines;
}

const std::string kLeftDoors = "Дождитесь времени отправления и закройте левые двери, нажмите T";
const std::string kWrongVoltage = "Напряжение в контактной сети не подходит для этого локомотива";

const TMisstep kMissteps[] = {
    // A and D with the reverser in neutral are refused without the key lock: W two
    // ticks later is taken, and then one step of A gives handle 1.
    {"A in neutral",
     kEd4m,
     62,
     "",
     {"62.00 key A tap", "62.05 key W tap", "62.50 key A tap"},
     66,
     [](const TTrace& t) { EXPECT_EQ(Cp(t, 65), 1.0); }},
    {"D in neutral",
     kEd9m,
     62,
     "",
     {"62.00 key D tap", "62.05 key W tap", "62.50 key A tap"},
     66,
     [](const TTrace& t) { EXPECT_EQ(Cp(t, 65), 1.0); }},
    // S and W with the handle off 0 change nothing and take no lock: D right after is
    // taken (refused, it would leave handle 1 or 2 with the controller climbing).
    {"S at handle 1",
     kEd4m,
     63.5,
     "",
     {"63.50 key S tap", "63.55 key D tap"},
     67,
     [](const TTrace& t) {
         EXPECT_EQ(Cp(t, 66), 0.0);
         EXPECT_EQ(Column(t, 66, "speed"), Column(t, 64, "speed")) << "the train was pulled";
     }},
    {"W at handle 2",
     kEd9m,
     66,
     "",
     {"66.00 key W tap", "66.05 key D tap", "68.00 key OEM_1 tap", "68.30 key OEM_1 tap"},
     81,
     [](const TTrace& t) {
         // D is taken: handle 1, and the train moves on what the standstill left.
         EXPECT_EQ(Cp(t, 80), 1.0);
         EXPECT_GT(Column(t, 80, "speed"), 1.0);
     }},
    // Shift+P with the handle at 2 opens the main switch: no traction, and the hint
    // asks for the handle to 0.
    {"Shift+P at handle 2",
     kEd4m,
     63,
     "",
     {"63.00 hold A 0.1", "63.50 hold A 0.1", "66.00 key SHIFT down", "66.10 hold P 0.1",
      "66.40 key SHIFT up"},
     72,
     [](const TTrace& t) {
         EXPECT_LT(Column(t, 71, "speed"), Column(t, 67, "speed") + 0.05);
         EXPECT_EQ(At(t, 71).at("hint"),
                   "Главный выключатель отключён: верните контроллер в нулевую позицию D");
     }},
    // Handle 5 at speed, then back to 1: the controller holds until the handle is at 0.
    {"handle 5 back to 1", kEd4m, 63, "",
     Vigilance({"63.0 hold A 0.1", "64.0 hold A 0.1", "65.0 hold A 0.1", "66.0 hold A 0.1",
                "67.0 hold A 0.1", "110.0 hold D 0.1", "111.0 hold D 0.1", "112.0 hold D 0.1",
                "113.0 hold D 0.1", "118.0 hold D 0.1"},
               65.7, 120),
     121,
     [](const TTrace& t) {
         EXPECT_GT(Column(t, 109, "speed"), 60.0);
         EXPECT_EQ(Cp(t, 109), 5.0);
         EXPECT_EQ(Cp(t, 114), 1.0);
         EXPECT_EQ(Cp(t, 117), 1.0);
         EXPECT_EQ(Cp(t, 120), 0.0);
         // The force of handle 5's position, not handle 1's, until the handle is at 0.
         const double pulling = Column(t, 109, "tractive_force_axle1");
         EXPECT_GT(pulling, 5.0);
         EXPECT_GT(Column(t, 114, "tractive_force_axle1"), 0.8 * pulling);
         EXPECT_GT(Column(t, 117, "tractive_force_axle1"), 0.8 * pulling);
         EXPECT_EQ(Column(t, 120, "tractive_force_axle1"), 0.0);
     }},
    // A braking handle while the cylinder holds air gives no electric brake; once the
    // air is released below 1.0 the brake position stands.
    {"brake handle against air", kEd4m, 63, "",
     Vigilance({"63.0 hold A 0.1", "63.5 hold A 0.1", "90.0 hold D 0.1", "90.5 hold D 0.1",
                "91.0 key OEM_7 tap", "91.3 key OEM_7 tap", "91.6 key OEM_7 tap",
                "92.5 key OEM_1 tap", "95.0 hold D 0.1", "98.0 key OEM_1 tap",
                "98.3 key OEM_1 tap"},
               65.7, 110),
     106,
     [](const TTrace& t) {
         EXPECT_GT(Column(t, 97, "brake_cylinder"), 1.0);
         EXPECT_EQ(Cp(t, 97), -1.0);
         EXPECT_EQ(Column(t, 97, "tractive_force_axle1"), 0.0);
         EXPECT_LT(Column(t, 105, "brake_cylinder"), 1.0);
         EXPECT_EQ(Cp(t, 105), -1.0);
         EXPECT_LT(Column(t, 105, "tractive_force_axle1"), 0.0);
     }},
    // The right doors closed alone: the hint asks for the left ones (the ED4M's own
    // sentence, the ED9M's from the language file).
    {"left doors open",
     kEd4m,
     61,
     "",
     {"61.0 hold Y 0.2", "62.0 hold W 0.1"},
     65,
     [](const TTrace& t) { EXPECT_EQ(At(t, 64).at("hint"), kLeftDoors); }},
    {"left doors open",
     kEd9m,
     61,
     "",
     {"61.0 hold Y 0.2", "62.0 hold W 0.1"},
     65,
     [](const TTrace& t) { EXPECT_EQ(At(t, 64).at("hint"), kLeftDoors); }},
    // Each unit on the other supply: nothing behind the pantographs, the compressor
    // never pumps, the controller climbs but nothing pulls, and the advice says why.
    {"ED4M under 27.5 kV",
     kEd4m,
     10,
     "scenery=0\r\nSceneryName=\r\nStartMeter=12\r\n",
     {"11.0 hold W 0.1", "12.0 hold A 0.1", "12.5 hold A 0.1"},
     31,
     [](const TTrace& t) {
         EXPECT_NEAR(Column(t, 30, "line_voltage"), 27.5, 0.01);
         EXPECT_EQ(Column(t, 30, "supply_voltage"), 0.0);
         EXPECT_LE(Column(t, 30, "main_reservoir"), Column(t, 2, "main_reservoir"));
         EXPECT_EQ(Cp(t, 30), 2.0);
         EXPECT_EQ(Column(t, 30, "tractive_force_axle1"), 0.0);
         EXPECT_EQ(Column(t, 30, "speed"), 0.0);
         EXPECT_EQ(At(t, 30).at("hint"), kWrongVoltage);
     }},
    {"ED9M under 3.3 kV",
     kEd9m,
     10,
     "scenery=0\r\nSceneryName=\r\nStartMeter=220\r\n",
     {"11.0 hold W 0.1", "12.0 hold A 0.1", "12.5 hold A 0.1"},
     31,
     [](const TTrace& t) {
         EXPECT_NEAR(Column(t, 30, "line_voltage"), 3.3, 0.01);
         EXPECT_EQ(Column(t, 30, "supply_voltage"), 0.0);
         EXPECT_LE(Column(t, 30, "main_reservoir"), Column(t, 2, "main_reservoir"));
         EXPECT_EQ(Cp(t, 30), 2.0);
         EXPECT_EQ(Column(t, 30, "tractive_force_axle1"), 0.0);
         EXPECT_EQ(Column(t, 30, "speed"), 0.0);
         EXPECT_EQ(At(t, 30).at("hint"), kWrongVoltage);
     }},
    // Pantographs lowered while pulling on a live line: the voltage decays by 3/40 a
    // tick and is still there two seconds on; the motors let go.
    {"pantographs lowered", kEd4m, 63, "",
     Vigilance({"63.0 hold A 0.1", "63.5 hold A 0.1", "64.0 hold A 0.1", "80.0 hold O 0.1"}, 65.7,
               90),
     87,
     [](const TTrace& t) {
         EXPECT_NEAR(Column(t, 79, "supply_voltage"), 3.3, 0.01);
         const double oneSecond = Column(t, 81, "supply_voltage");
         EXPECT_GT(oneSecond, 0.05);
         EXPECT_LT(oneSecond, 0.3);
         EXPECT_GT(Column(t, 82, "supply_voltage"), 0.0);
         EXPECT_LT(Column(t, 86, "speed"), Column(t, 82, "speed"));
     }},
};

void PrintTo(const TMisstep& m, std::ostream* out) {
    *out << m.Name;
}

class EmuMisstepTest : public UnitDriveTest, public ::testing::WithParamInterface<TMisstep> {};

TEST_P(EmuMisstepTest, HasItsEffect) {
    const TMisstep& m = GetParam();
    const TUnitFacts& unit = FindUnitRow(m.Type)->Facts;
    PrepareRun(unit.Demo.Settings);
    if (*m.Settings != '\0') {
        std::ofstream(dir / "Settings.ini", std::ios::app | std::ios::binary) << "\r\n"
                                                                              << m.Settings;
    }
    std::string lines = ScriptBefore(SourcePath(unit.Demo.DriveScript), m.From);
    for (const std::string& line : m.Lines) lines += line + "\n";
    const TTrace trace = RunLines(lines, m.Until);
    ASSERT_GT(trace.size(), static_cast<size_t>(m.Until) - 3);
    m.Expect(trace);
}

INSTANTIATE_TEST_SUITE_P(Units, EmuMisstepTest, ::testing::ValuesIn(kMissteps), [](const auto& p) {
    std::string name = std::string(p.param.Name) + " " + FindUnitRow(p.param.Type)->Facts.Name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// More motor cars than the running gear holds: one load error, and the unit runs on
// ten of them.
TEST_F(UnitDriveTest, MoreThanTenMotorCarsAreRefusedOnce) {
    PrepareRun("Settings_ed9m.ini");
    std::ofstream(dir / "Settings.ini", std::ios::app | std::ios::binary)
        << "\r\nWagonsAmount=30\r\nWagonsWithCondition=12\r\n";
    const TTrace trace = RunLines("1.0 key SHIFT down\n1.2 hold P 0.2\n", 3);
    ASSERT_FALSE(trace.empty());
    const std::string errors = Read("errors.log");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

INSTANTIATE_TEST_SUITE_P(Units, EmuDriveTest, ::testing::ValuesIn(kDrives),
                         [](const auto& p) { return std::string(p.param.Name); });

} // namespace
