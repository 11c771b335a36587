/*
 * Runs the built program as a child process in the fixture's run folder `dir` and checks its exit
 * code, stderr and the files it leaves there. One test makes a normal headless run with a trace.
 * Others make start-ups fail on settings, language file, route, unit, engine or options, and feed
 * it garbage settings. The last compares the demo's settings variants with the README table. The
 * tests that loop over cases clear and rebuild `dir` before each run, so no file from an earlier
 * case reaches a later one.
 */
#include "base/files.h"
#include "run_program.h"
#include "units/dispatch.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Splits on '\n' only, so a final newline adds no empty entry and a '\r' before a newline stays at
// the end of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

TEST_F(RunFolderTest, HeadlessRunForTenSecondsEndsNormally) {
    CopyDemo();
    const TRunResult run =
        Run({"--headless", "--until", "10", "--seed", "7", "--trace", (dir / "t.csv").string()});
    ASSERT_TRUE(run.Exited) << run.Stderr;
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(Exists("errors.log"));
    // One trace line per simulated second: 400 ticks.
    const std::vector<std::string> trace = Lines(Read("t.csv"));
    // The header plus one row for each of seconds 1 to 10: trace[10] is the row for second 10, so
    // there is no row for 0.0.
    ASSERT_EQ(trace.size(), 11u);
    EXPECT_TRUE(trace[0].starts_with("time,segment,odometer,speed"));
    EXPECT_TRUE(trace[10].starts_with("10.0,"));
}

// A route that is not all there ends the start with its reason, not an empty world.
TEST_F(RunFolderTest, WithoutItsRouteTheRunDoesNotStart) {
    // Settings and engine are in place but the demo's route files are not copied, so loading the
    // route is what fails.
    WriteStandardRun();
    CopyEngine();
    const TRunResult run = Run({"--headless", "--until", "2"});
    ASSERT_TRUE(run.Exited) << run.Stderr;
    EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
    EXPECT_NE(run.Stderr.find("not found"), std::string::npos) << run.Stderr;
    EXPECT_TRUE(Exists("errors.log"));
}

TEST_F(RunFolderTest, StartUpFailuresEndBeforeAnyWindow) {
    // A unit still to come: the first row of the table without roles, while there is one.
    const TUnitRow* toCome = nullptr;
    // toCome stays null once every row is built; the case that uses it then has an empty type and
    // message.
    for (const TUnitRow& row : UnitRows())
        if (toCome == nullptr && !UnitBuilt(row)) toCome = &row;
    const std::string toComeType = toCome != nullptr ? std::to_string(toCome->Facts.Type) : "";
    const std::string toComeMessage =
        toCome != nullptr
            ? "LocomotiveType " + toComeType + " (" + toCome->Facts.Name + ") is not built yet."
            : "";
    // `message` of the not-built case points into toComeMessage, which is declared first and
    // outlives the array.
    struct Case {
        const char* what;
        std::string settings; // empty: no Settings.ini
        const char* engine;   // file copied in as the run folder's engine, or nullptr
        int exitCode;
        const char* message;
    } cases[] = {
        {"missing settings", "", "Morvane.so", 1, "File not found: Settings.ini"},
        {"missing language file", "LocomotiveType=523\r\nRoute=1\r\nLang=none.txt\r\n",
         "Morvane.so", 1, "File not found: lang\\none.txt"},
        {"route 3", "LocomotiveType=523\r\nRoute=3\r\nLang=ru.txt\r\n", "Morvane.so", 1,
         "Route must be 1 or 2"},
        {"unit not built yet", "LocomotiveType=" + toComeType + "\r\nRoute=1\r\nLang=ru.txt\r\n",
         "Morvane.so", 1, toComeMessage.c_str()},
        {"unknown unit", "LocomotiveType=999\r\nRoute=1\r\nLang=ru.txt\r\n", "Morvane.so", 1,
         "unknown LocomotiveType 999"},
        {"no engine", "LocomotiveType=523\r\nRoute=1\r\nLang=ru.txt\r\n", nullptr, 1,
         "Morvane header: Morvane DLL (\"Morvane.so\") not found!"},
        {"weak computer", "LocomotiveType=523\r\nRoute=1\r\nLang=ru.txt\r\nWeakComputer=1\r\n",
         "Morvane.so", 1, "Morvane header: Morvane DLL (\"Morvane_comp.so\") not found!"},
        {"version 1 engine", "LocomotiveType=523\r\nRoute=1\r\nLang=ru.txt\r\n",
         "engine_v1/Morvane.so", 1,
         "Morvane header: Application was compiled for Morvane version 1.1!\nPlease, upgrade your "
         "Morvane DLL."},
    };
    for (const Case& c : cases) {
        // c.message holds toComeMessage.c_str() only for the not-built case, so this pointer
        // comparison singles out that case.
        if (toCome == nullptr && c.message == toComeMessage) continue; // every unit is built
        // Without this, an engine or Settings.ini left by an earlier case would still be there for
        // "no engine" or "missing settings".
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "lang");
        Write("lang/ru.txt", "1.a\r\n");
        if (!c.settings.empty()) Write("Settings.ini", c.settings);
        // The file is always installed as Morvane.so; "weak computer" asks for Morvane_comp.so,
        // which is then absent.
        if (c.engine) CopyEngine(c.engine, "Morvane.so");
        const TRunResult run = Run({"--headless", "--until", "1"});
        ASSERT_TRUE(run.Exited) << c.what;
        EXPECT_EQ(run.ExitCode, c.exitCode) << c.what << ": " << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.message), std::string::npos) << c.what << ": " << run.Stderr;
        // The engine never ran: errors.log holds at most what the settings and the
        // language file noted on the way.
        for (const std::string& line : TextLines(Cp1251ToUtf8(Read("errors.log"))))
            EXPECT_TRUE(line.starts_with("Settings.ini") || line.starts_with("языковой файл"))
                << c.what << ": " << line;
        // A missing file names the folder it was looked for in.
        if (std::string(c.message).starts_with("File not found")) {
            // For example, "File not found: Settings.ini (folder <dir>)"; the bare message alone
            // would also match a different folder.
            EXPECT_NE(run.Stderr.find(std::string(c.message) + " (folder " + dir.string() + ")"),
                      std::string::npos)
                << c.what << ": " << run.Stderr;
        }
    }
}

// A key line read otherwise than written ends the start naming that line, and errors.log
// keeps what the settings reader noted on the way.
TEST_F(RunFolderTest, SettingsThatEndTheStartLeaveErrorsLog) {
    // Both keys carry a blank before '='; the start must end on the line's number, and the Russian
    // note must still reach errors.log.
    const struct {
        const char* Settings;
        const char* Message;
        const char* Logged;
    } cases[] = {
        {"LocomotiveType=523\r\nRoute =1\r\nLang=ru.txt\r\nLocNum=001\r\n",
         "Settings.ini: line 2 \"Route =1\" has a blank before '=', so its key is \"Route \", not "
         "Route.",
         "Settings.ini: строка \"Route =1\": пробел перед '=' входит в имя ключа, ключ не узнан"},
        {"LocomotiveType =880\r\nRoute=1\r\nLang=ru.txt\r\n",
         "Settings.ini: line 1 \"LocomotiveType =880\" has a blank before '=', so its key is "
         "\"LocomotiveType \", not LocomotiveType.",
         "Settings.ini: строка \"LocomotiveType =880\": пробел перед '=' входит в имя ключа, ключ "
         "не узнан"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "lang");
        Write("lang/ru.txt", "1.a\r\n");
        Write("Settings.ini", c.Settings);
        CopyEngine();
        const TRunResult run = Run({"--headless", "--until", "1"});
        ASSERT_TRUE(run.Exited) << c.Settings;
        EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.Message), std::string::npos) << run.Stderr;
        const std::vector<std::string> logged = TextLines(Cp1251ToUtf8(Read("errors.log")));
        // The logged line must match exactly, read back from CP1251 and split into lines.
        EXPECT_NE(std::find(logged.begin(), logged.end(), c.Logged), logged.end()) << c.Logged;
    }
}

TEST_F(RunFolderTest, GarbageSettingsNeverCrash) {
    std::string garbage;
    // 131 is odd, so (i*131+7)%256 takes every byte value once in each 256 steps; the 20000
    // characters hold 78 full rounds, NUL, CR and LF included.
    for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    garbage += "\r\n" + std::string(200000, 'L') + "=" + std::string(200000, '9') + "\r\n";
    // Garbage alone, garbage after a valid Lang line, and garbage after keys with out-of-range
    // values (negative StartMeter, Hour and ScreenWidth, FreightWeight at INT_MAX, 99999 wagons).
    const std::string variants[] = {
        garbage,
        "Lang=ru.txt\r\n" + garbage,
        "Lang=ru.txt\r\nRoute=1\r\nLocomotiveType=523\r\nWagonsAmount=99999\r\nStartMeter=-"
        "7\r\nHour=-5\r\n"
        "ScreenWidth=-1\r\nFreight=1\r\nFreightWeight=2147483647\r\n" +
            garbage,
    };
    // The language file gets the same bytes, so its reader is fed garbage too.
    Write("lang/ru.txt", garbage);
    CopyEngine();
    for (const std::string& settings : variants) {
        Write("Settings.ini", settings);
        const TRunResult run = Run({"--headless", "--until", "2"});
        ASSERT_TRUE(run.Exited) << run.Stderr;
        // Any outcome but a normal run or a refused start (a crash, a signal, another code) fails
        // the test, and a refusal must say why.
        EXPECT_TRUE(run.ExitCode == 0 || run.ExitCode == 1) << run.ExitCode << ": " << run.Stderr;
        if (run.ExitCode == 1) {
            EXPECT_FALSE(run.Stderr.empty());
        }
    }
}

TEST_F(RunFolderTest, BadOptionsAreRefusedWithUsage) {
    WriteStandardRun();
    CopyEngine();
    // "soon" is not a number for --until; the run must end with code 2 and print its usage line.
    const TRunResult run = Run({"--until", "soon"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Stderr.find("usage: magistral"), std::string::npos);
}

// The README's table names every settings variant of the demo, and each variant's cars
// brake with their kind's shoe pressure: passenger cars 60 t per 100 t, freight 33.
TEST_F(RunFolderTest, DemoVariantsAreListedAndBrakeForTheirTrain) {
    std::ifstream readmeFile(std::filesystem::path(MAGISTRAL_SOURCE_DIR) / "README.md");
    const std::string readme(std::istreambuf_iterator<char>(readmeFile), {});
    // The first step is the one that cannot wait.
    EXPECT_NE(readme.find("| 1 | `'` (quote) once, at once |"), std::string::npos);
    int variants = 0;
    // Only files named Settings*.ini in the build's demo folder count as variants.
    for (const auto& entry : std::filesystem::directory_iterator(buildDir / "demo")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("Settings") || !name.ends_with(".ini")) continue;
        ++variants;
        EXPECT_NE(readme.find("| `" + name + "` |"), std::string::npos) << name;
        std::ifstream in(entry.path());
        std::string line;
        int freight = 0, pressing = 0;
        while (std::getline(in, line)) {
            // Under CRLF endings getline keeps the '\r', and stoi stops at it, so "33\r" reads as
            // 33.
            if (line.starts_with("Freight=")) freight = std::stoi(line.substr(8));
            if (line.starts_with("BrakePressureOn100=")) pressing = std::stoi(line.substr(19));
        }
        // A variant without BrakePressureOn100 leaves pressing at 0 and fails; without Freight it
        // is taken as passenger and needs 60.
        EXPECT_EQ(pressing, freight == 1 ? 33 : 60) << name;
    }
    // Keeps the test from passing when the demo folder holds no variants and the loop checks
    // nothing.
    EXPECT_GT(variants, 0);
}
