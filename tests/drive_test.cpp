// A driver's trip on the demo, run through the program as a user runs it, for every
// built row of the unit table: the row's drive script (demo/scripts/drive.txt for the
// ChS4 family) prepares the unit from its reset state as the hint line asks, pulls ten
// wagons out of Сосновка and stops at Озёрная; the trace is checked stage by stage
// against the row's figures. Under the sanitizers the drive stops at
// MAGISTRAL_DRIVE_HORIZON seconds, after the train is under way with the controller at
// its top, and only the stages before it are checked.
#include "unit_drive.h"
#include "units/dispatch.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// The hint line's steps of a drive script's preparation, in order.
struct TScriptHints {
    const char* Script;
    std::vector<std::string> Hints;
};
const TScriptHints kScriptHints[] = {
    {"demo/scripts/drive.txt",
     {
         "Включите главный выключатель Shift+P",
         "Поднимите токоприёмник Shift+O",
         "Откройте разобщительный кран крана машиниста Shift+L",
         "Включите ключ ЭПК Shift+N",
         "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
         "Установите реверсивную рукоятку в положение «Вперёд» W",
         "Локомотив готов к движению",
     }},
};

class DriveTest : public UnitDriveTest, public ::testing::WithParamInterface<const TUnitRow*> {
protected:
    const TUnitFacts& Unit() const { return GetParam()->Facts; }
    void PrepareRun() { UnitDriveTest::PrepareRun(Unit().Demo.Settings); }
    std::filesystem::path Script() const { return SourcePath(Unit().Demo.DriveScript); }
    const std::vector<std::string>* Hints() const {
        for (const TScriptHints& h : kScriptHints)
            if (std::string(h.Script) == Unit().Demo.DriveScript) return &h.Hints;
        return nullptr;
    }
    std::vector<TTraceRow> Run(const std::filesystem::path& script,
                               const std::vector<std::string>& options) {
        return RunScript(script, options);
    }
};

TEST_P(DriveTest, FromResetToTheFirstStation) {
    const TDriveFigures& figures = Unit().Demo.Drive;
    ASSERT_NE(Hints(), nullptr) << "no hint steps for " << Unit().Demo.DriveScript;
    ASSERT_GT(figures.TopController, 0) << Unit().Name << " names no drive figures";
    PrepareRun();
    const bool whole = kDriveHorizon <= 0;
    const std::vector<TTraceRow> trace =
        Run(Script(), whole ? std::vector<std::string>{}
                            : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)});
    ASSERT_GT(trace.size(), whole ? 500u : static_cast<size_t>(kDriveHorizon) - 5);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };

    // Preparation: the hint line names each step still to take, in this order.
    const std::vector<std::string>& hints = *Hints();
    EXPECT_EQ(FirstHintMissing(trace, hints), "");
    // From the first second: the controller stands at 0, so the main switch is asked for.
    EXPECT_EQ(trace.front().at("hint"), hints.front());

    // Ready at the platform: line and supply at 27.5 kV, the pipe charged, the
    // controller at zero, standing on the closed exit signal (red-yellow code).
    const TTraceRow& ready = at(30);
    EXPECT_NEAR(Num(ready, "line_voltage"), 27.5, 0.01);
    EXPECT_NEAR(Num(ready, "supply_voltage"), 27.5, 0.01);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 7.5);
    EXPECT_EQ(Num(ready, "controller_position"), 0.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(ready.at("alsn_code"), "1");

    // Under way: notched up to 16 within the motor current, up to 60 km/h, within every
    // limit, the EPK never released, the supply never lost.
    double top = 0, topController = 0, topCurrent = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time"), v = Num(row, "speed");
        const int segment = static_cast<int>(Num(row, "segment"));
        top = std::max(top, v);
        topController = std::max(topController, Num(row, "controller_position"));
        topCurrent = std::max(topCurrent, Num(row, "motor_current_axle1"));
        EXPECT_LE(v, DemoSpeedLimit(segment) + 1.0) << "at " << t << " s on segment " << segment;
        if (t >= 10) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t << " s";
            EXPECT_GT(Num(row, "supply_voltage"), 25.0) << "supply lost at " << t << " s";
        }
        if (v > 0.5) {
            EXPECT_NE(row.at("cab_signal"), "3") << "moving on red-yellow at " << t;
        }
    }
    EXPECT_EQ(topController, figures.TopController);
    EXPECT_GT(topCurrent, figures.PeakCurrentMin);
    EXPECT_LE(topCurrent, figures.PeakCurrentMax);
    // The departure whistle earns its point; the score never falls.
    double score = 0;
    for (const TTraceRow& row : trace) {
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << row.at("time") << " s";
        score = Num(row, "score");
    }
    EXPECT_GE(score, 1.0);
    if (!whole) return;

    EXPECT_GE(top, figures.TopSpeed);
    const TTraceRow& cruising = at(300);
    EXPECT_GT(Num(cruising, "speed"), 50.0);
    EXPECT_NEAR(Num(cruising, "brake_pipe"), 5.0, 0.1);
    EXPECT_EQ(Num(cruising, "brake_cylinder"), 0.0);

    // The service application: the pipe reduced by about 0.6, the locomotive's cylinders
    // filled, the train standing at Озёрная's stop segment short of its exit signal.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    // Within a segment of the stop mark: the heavier ChS4KVR stops some 30 m shorter.
    EXPECT_NEAR(Num(end, "segment"), figures.StopSegment, 1);
    ExpectStoppedAtItsStation(trace, end, figures);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(end, "controller_position"), 0.0);
}

// The first minute of each built unit's drive with the jobs on the worker, unpaced as in
// a window: the ThreadSanitizer tree runs this for every unit (the run's exit code is
// TSan's on a race).
class WorkerRunTest : public DriveTest {};

TEST_P(WorkerRunTest, WithTheWorkerAsInAWindowEndsNormally) {
    PrepareRun();
    const std::vector<TTraceRow> trace = Run(Script(), {"--until", "60", "--jobs", "free"});
    EXPECT_EQ(trace.size(), 60u);
}

// What the driver must not do, each from the drive's own preparation: the script's
// lines before `From` (less those holding `Drop`), then the case's own lines. The
// vigilance handle is pressed every 2 s so that only the case's own fault acts.
struct TMisstep {
    const char* Name;
    double From;
    const char* Drop;
    std::vector<std::string> Lines;
    double Until;
    // Whether the supply is on at two moments, and the hint at the second.
    double Before, After;
    bool OnBefore, OnAfter;
    const char* HintAfter;
};

TEST_P(DriveTest, MisstepsHaveTheirEffect) {
    // The cases below are the ChS4 family's, from the preparation of its script.
    const std::string zeroController =
        "Главный выключатель отключён: верните контроллер в нулевую позицию E";
    const char* ready = "Локомотив готов к движению";
    const TMisstep cases[] = {
        // Shift+P does not close the main switch while the controller is off zero;
        // back at zero it does.
        {"main switch with the controller notched",
         58,
         "hold A",
         {"58.0 hold A 2.5", "62.0 hold P 0.5", "66.0 key SHIFT down", "66.1 hold P 1.0",
          "67.5 key SHIFT up", "72.0 hold E 2", "76.0 key SHIFT down", "76.1 hold P 1.0",
          "77.5 key SHIFT up"},
         85,
         70,
         78,
         false,
         true,
         ready},
        // A fan that has failed opens the main switch once the controller passes 2.
        {"fan 2390 failed",
         58,
         "hold A",
         {InstructorEntry(30, "HOME", "2390"), "60.0 hold A 2.5", "64.0 hold A 2.5",
          "68.0 hold A 2.5", "72.0 hold A 2.5"},
         80,
         66,
         76,
         true,
         false,
         zeroController.c_str()},
        // The brake pipe falling below 3.8 while notched opens the main switch.
        {"brake pipe below 3.8 while notched",
         58,
         "hold A",
         {"58.0 hold A 2.5", "63.0 key OEM_7 tap", "63.3 key OEM_7 tap", "63.6 key OEM_7 tap",
          "63.9 key OEM_7 tap"},
         78,
         69,
         72,
         true,
         false,
         zeroController.c_str()},
        // Contact 3220 of the protection chain forced open drops relay 3800 and with it
        // the main switch's holding circuit; Shift+P cannot close it again.
        {"node 3220 forced open",
         45,
         "",
         {InstructorEntry(40, "HOME", "3220"), "48.0 key SHIFT down", "48.1 hold P 1.0",
          "49.5 key SHIFT up"},
         54,
         39,
         53,
         true,
         false,
         "Включите главный выключатель Shift+P"},
        // Notched past a quarter, the reverser is locked: S leaves it forward.
        {"reverser while notched",
         58,
         "hold A",
         {"58.0 hold A 2.5", "64.0 hold S 0.1"},
         68,
         63,
         66,
         true,
         true,
         ready},
        // Back at zero (E, then D to bring the handle off the stop) it moves to the middle.
        {"reverser at zero",
         58,
         "hold A",
         {"58.0 hold A 2.5", "63.0 hold E 1", "66.0 hold D 0.2", "68.0 hold S 0.1"},
         72,
         63,
         71,
         true,
         true,
         "Установите реверсивную рукоятку в положение «Вперёд» W"},
    };
    PrepareRun();
    for (const TMisstep& c : cases) {
        std::string script = ScriptBefore(Script(), c.From, c.Drop);
        script += VigilancePresses(50, static_cast<int>(c.Until), 0.3);
        for (const std::string& line : c.Lines) script += line + "\n";
        const std::vector<TTraceRow> trace = RunLines(script, c.Until);
        ASSERT_FALSE(trace.empty()) << c.Name;
        auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };
        const double before = Num(at(c.Before), "supply_voltage");
        const double after = Num(at(c.After), "supply_voltage");
        EXPECT_EQ(before > 20.0, c.OnBefore)
            << c.Name << ": supply " << before << " at " << c.Before;
        EXPECT_EQ(after > 20.0, c.OnAfter) << c.Name << ": supply " << after << " at " << c.After;
        EXPECT_EQ(at(c.After).at("hint"), c.HintAfter) << c.Name;
    }
}

// The ChS4 on track 2, as docs/driving.md drives it: Settings.ini with Route=2 and
// StartMeter=135, from Каменка toward falling segments up the rise to Озёрная. Track 2
// carries track 1's limits.
class Track2DriveTest : public UnitDriveTest {};

TEST_F(Track2DriveTest, ChS4FromKamenkaStandsAtOzyornaya) {
    PrepareRun();
    AddSettings("Route=2\r\nStartMeter=135\r\n");
    const bool whole = kDriveHorizon <= 0;
    const std::vector<TTraceRow> trace =
        RunScript(SourcePath("demo/scripts/drive_chs4_track2.txt"),
                  whole ? std::vector<std::string>{}
                        : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)});
    ASSERT_GT(trace.size(), static_cast<size_t>(whole ? 400 : kDriveHorizon - 5));
    // The head stands in the start segment itself, and the segments only fall from there.
    EXPECT_EQ(Num(trace.front(), "segment"), 135.0);
    double segment = 135, score = 0;
    for (const TTraceRow& row : trace) {
        const double here = Num(row, "segment"), v = Num(row, "speed");
        EXPECT_LE(here, segment) << "at " << row.at("time") << " s";
        EXPECT_LE(v, DemoSpeedLimit(static_cast<int>(here)) + 1.0) << "on segment " << here;
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << row.at("time") << " s";
        segment = here;
        score = Num(row, "score");
    }
    if (!whole) return;
    TDriveFigures figures;
    figures.StopSegment = 80;
    figures.Station = "Озёрная";
    EXPECT_EQ(Num(trace.back(), "segment"), figures.StopSegment);
    ExpectStoppedAtItsStation(trace, trace.back(), figures);
}

// docs/driving.md gives every built unit its first drive: a section whose heading names
// the unit, with its settings variant, its drive script and the station its drive
// stops at, as the row's figures have them.
TEST(DrivingGuide, EveryBuiltUnitHasItsSection) {
    std::ifstream in(std::filesystem::path(MAGISTRAL_SOURCE_DIR) / "docs/driving.md");
    const std::string guide(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(guide.empty());
    auto sectionOf = [&](const std::string& unit) -> std::string {
        for (size_t h = guide.find("\n## "); h != std::string::npos;
             h = guide.find("\n## ", h + 1)) {
            const size_t end = guide.find('\n', h + 4);
            std::istringstream heading(guide.substr(h + 4, end - h - 4));
            for (std::string word; heading >> word;)
                if (word == unit) return guide.substr(h, guide.find("\n## ", end) - h);
        }
        return {};
    };
    for (const TUnitRow* row : BuiltUnitRows()) {
        const TUnitFacts& unit = row->Facts;
        const std::string section = sectionOf(unit.Name);
        ASSERT_FALSE(section.empty()) << "no section for " << unit.Name;
        EXPECT_NE(section.find(std::string("`") + unit.Demo.Settings + "`"), std::string::npos)
            << unit.Name;
        EXPECT_NE(section.find(unit.Demo.DriveScript), std::string::npos) << unit.Name;
        const std::string stop = std::string("**") + unit.Demo.Drive.Station + ", segment " +
                                 std::to_string(unit.Demo.Drive.StopSegment) + "**";
        EXPECT_NE(section.find(stop), std::string::npos) << unit.Name << ": " << stop;
    }
}

// The ChS4 family's rows drive the shared script; every other unit's drive test lives in
// its own folder (add_unit_drive_test).
std::vector<const TUnitRow*> FamilyRows() {
    std::vector<const TUnitRow*> rows;
    for (const TUnitRow* row : BuiltUnitRows())
        if (std::string(row->Facts.Demo.DriveScript) == "demo/scripts/drive.txt")
            rows.push_back(row);
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<const TUnitRow*>& param) {
    return param.param->Facts.Name;
}

INSTANTIATE_TEST_SUITE_P(BuiltUnits, DriveTest, ::testing::ValuesIn(FamilyRows()), RowName);
INSTANTIATE_TEST_SUITE_P(BuiltUnits, WorkerRunTest, ::testing::ValuesIn(BuiltUnitRows()), RowName);

} // namespace
