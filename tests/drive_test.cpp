// A driver's trip on the demo, run through the program as a user runs it: the scripted
// drive of demo/scripts/drive.txt prepares the unit from its reset state as the hint
// line asks, pulls ten wagons out of Сосновка and stops at Озёрная. The same script
// drives every unit of the ChS4 family; the trace is checked stage by stage.
#include "run_program.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// One trace line by column name; the hint is the quoted last field.
using TRow = std::map<std::string, std::string>;

std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<TRow> ReadTrace(const std::string& text) {
    std::vector<TRow> rows;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return rows;
    const std::vector<std::string> names = CsvFields(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = CsvFields(line);
        if (fields.size() != names.size()) continue;
        TRow row;
        for (size_t i = 0; i < names.size(); ++i) row[names[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

double Num(const TRow& row, const std::string& name) {
    const std::string& text = row.at(name);
    return text.empty() ? 0.0 : std::stod(text);
}

// The first line at or after `seconds`, or the last line.
const TRow& At(const std::vector<TRow>& trace, double seconds) {
    for (const TRow& row : trace)
        if (Num(row, "time") >= seconds) return row;
    return trace.back();
}

// The demo route's limits on track 1 (demo/README.md), later lines winning.
double SpeedLimit(int segment) {
    if (segment >= 83 && segment <= 86) return 60;
    if (segment >= 73 && segment <= 90) return 80;
    if (segment >= 61 && segment <= 72) return 100;
    if (segment >= 1 && segment <= 25) return 60;
    return 120;
}

struct TUnitDrive {
    const char* Name;
    const char* Settings; // the demo's settings variant that selects the unit
};

void PrintTo(const TUnitDrive& u, std::ostream* os) {
    *os << u.Name;
}

class DriveTest : public RunFolderTest, public ::testing::WithParamInterface<TUnitDrive> {
protected:
    // The demo folder with the unit's settings variant as Settings.ini.
    void PrepareRun() {
        CopyDemo();
        if (std::string(GetParam().Settings) != "Settings.ini")
            std::filesystem::copy_file(dir / GetParam().Settings, dir / "Settings.ini",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    static std::filesystem::path Script() {
        return std::filesystem::path(MAGISTRAL_SOURCE_DIR) / "demo/scripts/drive.txt";
    }
    // Runs `script` headless and reads its trace.
    std::vector<TRow> Run(const std::filesystem::path& script, std::vector<std::string> options) {
        options.insert(options.end(), {"--headless", "--seed", "1", "--input", script.string(),
                                       "--trace", (dir / "t.csv").string()});
        const TRunResult run = Wait(Start(dir, options), dir);
        EXPECT_TRUE(run.Exited && run.ExitCode == 0) << run.Stderr;
        return ReadTrace(Read("t.csv"));
    }
};

TEST_P(DriveTest, FromResetToTheFirstStation) {
    PrepareRun();
    const std::vector<TRow> trace = Run(Script(), {});
    ASSERT_GT(trace.size(), 500u);
    auto at = [&](double seconds) -> const TRow& { return At(trace, seconds); };

    // Preparation: the hint line names each step still to take, in this order.
    const std::vector<std::string> hints = {
        "Включите главный выключатель Shift+P",
        "Поднимите токоприёмник Shift+O",
        "Откройте разобщительный кран крана машиниста Shift+L",
        "Включите ключ ЭПК Shift+N",
        "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться",
        "Установите реверсивную рукоятку в положение «Вперёд» W",
        "Локомотив готов к движению",
    };
    size_t next = 0;
    for (const TRow& row : trace)
        if (next < hints.size() && row.at("hint") == hints[next]) ++next;
    EXPECT_EQ(next, hints.size()) << "missing hint: " << hints[std::min(next, hints.size() - 1)];

    // Ready at the platform: line and supply at 27.5 kV, the pipe charged, the
    // controller at zero, standing on the closed exit signal (red-yellow code).
    const TRow& ready = at(30);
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
    for (const TRow& row : trace) {
        const double t = Num(row, "time"), v = Num(row, "speed");
        const int segment = static_cast<int>(Num(row, "segment"));
        top = std::max(top, v);
        topController = std::max(topController, Num(row, "controller_position"));
        topCurrent = std::max(topCurrent, Num(row, "motor_current"));
        EXPECT_LE(v, SpeedLimit(segment) + 1.0) << "at " << t << " s on segment " << segment;
        if (t >= 10) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t << " s";
            EXPECT_GT(Num(row, "supply_voltage"), 25.0) << "supply lost at " << t << " s";
        }
        if (v > 0.5) {
            EXPECT_NE(row.at("cab_signal"), "3") << "moving on red-yellow at " << t;
        }
    }
    EXPECT_GE(top, 60.0);
    EXPECT_EQ(topController, 16.0);
    EXPECT_GT(topCurrent, 800.0);
    EXPECT_LE(topCurrent, 1200.0);
    const TRow& cruising = at(300);
    EXPECT_GT(Num(cruising, "speed"), 50.0);
    EXPECT_NEAR(Num(cruising, "brake_pipe"), 5.0, 0.1);
    EXPECT_EQ(Num(cruising, "brake_cylinder"), 0.0);

    // The service application: the pipe reduced by about 0.6, the locomotive's cylinders
    // filled, the train standing at Озёрная's stop segment short of its exit signal.
    const TRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    // Within a segment of the stop mark: the heavier ChS4KVR stops some 30 m shorter.
    EXPECT_NEAR(Num(end, "segment"), 80, 1);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(end, "controller_position"), 0.0);

    // The score never fell; the departure whistle earned its point.
    double score = 0;
    for (const TRow& row : trace) {
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << row.at("time") << " s";
        score = Num(row, "score");
    }
    EXPECT_GE(score, 1.0);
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

// The instructor's Home + digits; a digit repeats only after a quarter second.
std::string InstructorFault(double t, const std::string& digits) {
    std::ostringstream out;
    out << t << " key HOME down\n";
    for (char d : digits) out << (t += 0.3) << " key NUMPAD" << d << " tap\n";
    out << t + 0.3 << " key HOME up\n";
    return out.str();
}

TEST_P(DriveTest, MisstepsHaveTheirEffect) {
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
         {InstructorFault(30, "2390"), "60.0 hold A 2.5", "64.0 hold A 2.5", "68.0 hold A 2.5",
          "72.0 hold A 2.5"},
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
         {InstructorFault(40, "3220"), "48.0 key SHIFT down", "48.1 hold P 1.0",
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
    std::ifstream in(Script());
    std::vector<std::string> drive;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') drive.push_back(line);
    for (const TMisstep& c : cases) {
        std::string script;
        for (const std::string& line : drive)
            if (std::stod(line) < c.From &&
                (*c.Drop == '\0' || line.find(c.Drop) == std::string::npos))
                script += line + "\n";
        for (int t = 50; t < static_cast<int>(c.Until); t += 2)
            script += std::to_string(t) + ".3 hold Z 0.2\n";
        for (const std::string& line : c.Lines) script += line + "\n";
        Write("misstep.txt", script);
        const std::vector<TRow> trace =
            Run(dir / "misstep.txt", {"--until", std::to_string(c.Until)});
        ASSERT_FALSE(trace.empty()) << c.Name;
        auto at = [&](double seconds) -> const TRow& { return At(trace, seconds); };
        const double before = Num(at(c.Before), "supply_voltage");
        const double after = Num(at(c.After), "supply_voltage");
        EXPECT_EQ(before > 20.0, c.OnBefore)
            << c.Name << ": supply " << before << " at " << c.Before;
        EXPECT_EQ(after > 20.0, c.OnAfter) << c.Name << ": supply " << after << " at " << c.After;
        EXPECT_EQ(at(c.After).at("hint"), c.HintAfter) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Chs4Family, DriveTest,
                         ::testing::Values(TUnitDrive{"Chs4", "Settings.ini"},
                                           TUnitDrive{"Chs4kvr", "Settings_chs4kvr.ini"}),
                         [](const auto& param) { return std::string(param.param.Name); });

} // namespace
