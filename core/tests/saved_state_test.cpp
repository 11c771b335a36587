// Saving a scenario run and restoring it: what comes back, what starts fresh, and the
// files that are refused.
#include "base/clock.h"
#include "base/driver_input.h"
#include "base/field_table.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/message_log.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "core/saved_state.h"
#include "core/tests/saved_run.h"
#include "equipment/pneumatic.h"
#include "equipment/scenario_run.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "world/lead_section.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/traffic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SavedStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        folder = fs::temp_directory_path() / ("magistral_saved_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "routes" / "demo" / "scenaries");
        fs::current_path(folder);
        std::ofstream(folder / "routes/demo/scenaries/run.scn", std::ios::binary)
            << kSavedRunScenario;
        FreshStart();
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
        ResetSavedRun();
    }
    // What the init callback has built when the scenario or the saved state is read:
    // route 1, a train of five wagons whose brake pipe joins through cock 7, the brake
    // valve behind cock 8.
    static void FreshStart() {
        StartSavedRun();
        WagonsAmount = 5;
        WagonsCoupled = 1;
        AddAirCock(7, 0, 0, 0, 0, 0, 1.0, 1);
        AddAirCock(8, 0, 0, 0, 0, 0, 1.0, 1);
        TrainPipeCockId = 7;
        BrakeValveCockId = 8;
    }
    static std::string File(const std::string& name) {
        std::ifstream in("routes/demo/scenaries/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream("routes/demo/scenaries/" + name, std::ios::binary) << bytes;
    }
    static std::vector<std::string> Good() { return GoodSavedState(); }
    // The message of a refused file, or "" when it was taken.
    static std::string Refusal(const std::vector<std::string>& lines) {
        try {
            LoadSavedStateLines(lines, "saved.sc1");
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
    fs::path previous, folder;
};

TEST_F(SavedStateTest, SaveThenRestoreGivesBackWhatWasSavedAndNothingElse) {
    LoadScenario("run.scn");
    SceneryName = "run.scn";
    ClockHour = 8;
    ClockMinute = 10;
    ClockSecond = 30;
    CurrentSegment = 20;
    TimetableIndex = 2;
    Timetable[1].ActualDeparture = 0.34;
    TrafficTrainSegment = 40;
    OncomingTrafficIndex = 2;
    Odometer = 1234.56;
    LocoValvePosition = 3;
    TrainSpeedKmh = -12.34;
    DriverScore = -17;
    SceneryTroubles[1].Delay = 0;
    SceneryTroubles[2].Delay = 0;
    SceneryTroubles[3].Delay = 0;
    SceneryTroubles[3].Fired = 1;
    EscDialog = 3;
    SaveState();
    // CR LF lines, '.' decimals, two decimals for the odometer and the speed.
    EXPECT_EQ(File("saved.sc1"), "run.scn\r\n8\t10\t30\r\n20\r\n2\r\n40\r\n2\t1234.56\r\n3\r\n"
                                 "-12.34\r\n-17\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(MessageTimer, 227);
    EXPECT_NE(MessageText.find(" demo\\scenaries\\saved.sc1"), std::string::npos) << MessageText;
    EXPECT_EQ(EscDialog, 0);
    EXPECT_FALSE(fs::exists("routes/demo/scenaries/saved.sc1.part"));

    // A second save replaces the first.
    DriverScore = 5;
    SaveState();
    EXPECT_NE(File("saved.sc1").find("\r\n5\r\n0\r\n"), std::string::npos);

    FreshStart();
    SceneryName = "saved.sc1";
    LoadSavedState();
    EXPECT_EQ(SceneryName, "run.scn");
    EXPECT_EQ(ClockSeconds, 8 * 3600 + 10 * 60 + 30);
    EXPECT_EQ(ClockMinute, 10);
    EXPECT_EQ(TimetableIndex, 2);
    EXPECT_EQ(TrafficTrainSegment, 40);
    EXPECT_EQ(OncomingTrafficIndex, 2);
    EXPECT_DOUBLE_EQ(Odometer, 1234.56);
    EXPECT_EQ(LocoValvePosition, 3);
    EXPECT_EQ(ConsoleSpeed, -12); // rolls on at the whole part from the first tick
    EXPECT_EQ(TrainSpeedKmh, 0.0);
    EXPECT_EQ(DriverScore, 5);
    // Section 1 10 m ahead of the start of segment 20, the traffic train on its segment.
    EXPECT_EQ(CurrentSegment, 20);
    EXPECT_NEAR(LeadSection().X, 485.0, 1e-9);
    EXPECT_NEAR(LeadSection().ViewX, 485.0, 1e-9);
    EXPECT_NEAR(TrafficTrain.Vehicles[1].X, 975.0, 1e-9);
    // Fog and rain troubles come back delayed by their own index; the others as saved.
    EXPECT_EQ(SceneryTroubles[1].Delay, 1);
    EXPECT_EQ(SceneryTroubles[2].Delay, 2);
    EXPECT_EQ(SceneryTroubles[3].Delay, 0);
    // What the file does not hold starts as the scenario starts it.
    EXPECT_EQ(SceneryTroubles[3].Fired, 0);
    EXPECT_EQ(Timetable[1].ActualDeparture, 0.0);
    EXPECT_EQ(EventState(kEventExitSignal), 0);
    EXPECT_EQ(AlsnFrequency, 50);
    EXPECT_EQ(FindAirCock(7)->State, 1);
    EXPECT_EQ(FindAirCock(8)->State, 1);
    EXPECT_TRUE(LoadErrorsSnapshot().empty());
}

TEST_F(SavedStateTest, SavingOnRouteTwoNamesItsOwnFileAndAFailedSaveKeepsTheLastOne) {
    Route = 2;
    SaveState();
    EXPECT_TRUE(fs::exists("routes/demo/scenaries/saved.sc2"));
    EXPECT_NE(MessageText.find(" demo\\scenaries\\saved.sc2"), std::string::npos) << MessageText;
    const std::string kept = File("saved.sc2");
    // A save that cannot be written says so and leaves the last save as it was.
    fs::create_directory("routes/demo/scenaries/saved.sc2.part");
    DriverScore = 99;
    SaveState();
    EXPECT_NE(MessageText.find("не удалось записать"), std::string::npos) << MessageText;
    EXPECT_EQ(File("saved.sc2"), kept);
}

TEST_F(SavedStateTest, SpeedsAndTroubleLinesComeBackAsTheRunLeftThem) {
    struct Case {
        const char* Speed;
        int16_t Console;
    };
    for (const Case& c : {Case{"-12.34", -12}, Case{"0.50", 0}, Case{"-0.99", 0}, Case{"79.99", 79},
                          Case{"2000.00", 2000}}) {
        FreshStart();
        std::vector<std::string> lines = Good();
        lines[7] = c.Speed;
        LoadSavedStateLines(lines, "saved.sc1");
        EXPECT_EQ(ConsoleSpeed, c.Console) << c.Speed;
    }
    // Trouble lines past the end of the file keep the scenario's delays without the
    // index; an empty line keeps its delay and a fog trouble still gets its index.
    FreshStart();
    std::vector<std::string> lines = Good();
    lines.resize(10);
    lines[9] = "";
    LoadSavedStateLines(lines, "saved.sc1");
    EXPECT_EQ(SceneryTroubles[1].Delay, 61);
    EXPECT_EQ(SceneryTroubles[2].Delay, 70);
    EXPECT_EQ(SceneryTroubles[3].Delay, 80);
    // The ALSN carrier follows the segment the train is restored on.
    FreshStart();
    lines = Good();
    lines[2] = "45";
    AlsnFrequency = 50;
    LoadSavedStateLines(lines, "saved.sc1");
    EXPECT_EQ(CurrentSegment, 45);
    EXPECT_EQ(AlsnFrequency, 25);
    // Without a scenario line no scenario is loaded and the name stays empty.
    FreshStart();
    SceneryName = "saved.sc1";
    lines = Good();
    lines[0] = "";
    lines[3] = "1";
    lines[5] = "0\t0.00";
    LoadSavedStateLines(lines, "saved.sc1");
    EXPECT_EQ(SceneryName, "");
    EXPECT_EQ(TimetableCount, 0);
    EXPECT_EQ(CurrentSegment, 20);
}

// Values the file's integer reading gives are taken: a clock past midnight or before it
// (the settings may start it so), any score a run can earn, the oncoming entry's low 8 bits.
TEST_F(SavedStateTest, UnusualValuesOfTheRunComeBackAsWritten) {
    struct Case {
        int Line; // 1-based
        const char* Text;
        double (*Held)();
        double Expected;
    } cases[] = {
        {2, "25\t0\t0", [] { return ClockSeconds; }, 25 * 3600.0},
        {2, "8\t-5\t0", [] { return ClockSeconds; }, 7 * 3600.0 + 55 * 60.0},
        {2, "-2\t-59\t-59", [] { return ClockSeconds; }, -(2 * 3600.0 + 59 * 60.0 + 59)},
        {9, "2000000", [] { return double(DriverScore); }, 2000000},
        {9, "-2000000000", [] { return double(DriverScore); }, -2000000000},
        {6, "258\t0.00", [] { return double(OncomingTrafficIndex); }, 2},
        {6, "0\t150000000.25", [] { return Odometer; }, 150000000.25},
    };
    for (const Case& c : cases) {
        FreshStart();
        std::vector<std::string> lines = Good();
        lines[static_cast<size_t>(c.Line - 1)] = c.Text;
        EXPECT_EQ(Refusal(lines), "") << c.Text;
        EXPECT_DOUBLE_EQ(c.Held(), c.Expected) << c.Text;
    }
    // The hour shows 25 until the clock's first step carries it past midnight.
    FreshStart();
    std::vector<std::string> lines = Good();
    lines[1] = "25\t0\t0";
    LoadSavedStateLines(lines, "saved.sc1");
    EXPECT_EQ(ClockHour, 25);
    ClockStep();
    ClockStep();
    EXPECT_EQ(ClockHour, 0);
}

TEST_F(SavedStateTest, CorruptShortAndForeignFilesAreRefusedWithTheReason) {
    struct Case {
        const char* What;
        int Line; // 1-based; 0 cuts the file to `Text` lines
        const char* Text;
        const char* Reason;
    };
    const Case cases[] = {
        {"empty file", 0, "0", "line 1: сохранённое состояние не принято: файл обрезан (0 строк"},
        {"one line", 0, "1", "line 2: сохранённое состояние не принято: файл обрезан"},
        {"eight lines", 0, "8", "line 9: сохранённое состояние не принято: файл обрезан"},
        {"scenario in another folder", 1, "../../passenger.scn", "не имя файла"},
        {"scenario by absolute path", 1, "/etc/passwd", "не имя файла"},
        {"scenario with a drive", 1, "c:passenger.scn", "не имя файла"},
        {"scenario behind a backslash", 1, "..\\x.scn", "не имя файла"},
        {"scenario up one", 1, "..", "не имя файла"},
        {"missing scenario", 1, "absent.scn", "absent.scn"},
        {"clock with text", 2, "8.10.30",
         "line 2: сохранённое состояние не принято: час=8.10.30 не целое число"},
        {"hour past any the clock shows", 2, "596524\t0\t0", "час=596524 вне -596523..596523"},
        {"minute past 32 bits of seconds", 2, "8\t35791395\t0",
         "минута=35791395 вне -35791394..35791394"},
        {"second past 32 bits", 2, "8\t0\t2147483648", "секунда=2147483648 вне"},
        {"segment 0", 3, "0",
         "line 3: сохранённое состояние не принято: сегмент поезда=0 вне 1..60"},
        {"segment past the track", 3, "61", "сегмент поезда=61 вне 1..60"},
        {"segment too large for 32 bits", 3, "99999999999", "сегмент поезда=99999999999 вне 1..60"},
        {"segment with text after it", 3, "20x", "сегмент поезда=20x лишнее после числа"},
        {"timetable entry", 4, "5", "пункт расписания=5 вне 1..4"},
        {"traffic segment", 5, "999", "сегмент попутного поезда=999 вне 0..60"},
        {"oncoming entry", 6, "3\t0.00", "встречный поезд=3 вне 0..2"},
        {"oncoming entry by its low 8 bits", 6, "300\t0.00",
         "встречный поезд=300 взяты младшие 8 бит, вне 0..2"},
        {"odometer missing", 6, "1", "пробег= пусто"},
        {"odometer not finite", 6, "1\tinf", "пробег=inf не конечное число"},
        {"valve position", 7, "7", "положение крана локомотива=7 вне -1..4"},
        {"speed past the console's range", 8, "2000.5", "скорость=2000.5 вне -2000..2000"},
        {"speed far past it", 8, "1e300", "скорость=1e300 вне -2000..2000"},
        {"odometer past 32 bits of metres", 6, "1\t1e308", "пробег=1e308 вне -2e+09..2e+09"},
        {"odometer far back", 6, "1\t-1e308", "пробег=-1e308 вне"},
        {"score at the bottom of 32 bits", 9, "-2147483648",
         "оценка=-2147483648 вне -2000000000..2000000000"},
        {"score at the top of 32 bits", 9, "2147483647", "оценка=2147483647 вне"},
        {"speed as text", 8, "fast", "скорость=fast не число"},
        {"score as text", 9, "-17 points", "оценка=-17 points лишнее после числа"},
        {"trouble delay as text", 10, "soon",
         "line 10: сохранённое состояние не принято: задержка=soon не целое число"},
        {"trouble delay past 32 bits", 11, "3000000000", "задержка=3000000000 вне"},
    };
    for (const Case& c : cases) {
        FreshStart();
        std::vector<std::string> lines = Good();
        if (c.Line == 0)
            lines.resize(static_cast<size_t>(std::stoi(c.Text)));
        else
            lines[static_cast<size_t>(c.Line - 1)] = c.Text;
        DriverScore = 3;
        Odometer = 7.0;
        const std::string why = Refusal(lines);
        EXPECT_NE(why, "") << c.What << " was taken";
        EXPECT_NE(why.find(c.Reason), std::string::npos) << c.What << ": " << why;
        EXPECT_NE(why.find("saved.sc1"), std::string::npos) << c.What << ": " << why;
        // Nothing is taken over from a refused file, and the reason is kept for the log.
        EXPECT_EQ(DriverScore, 3) << c.What;
        EXPECT_EQ(Odometer, 7.0) << c.What;
        EXPECT_FALSE(LoadErrorsSnapshot().empty()) << c.What;
    }
}

// A value taken other than written is named once, as other files name it; only a file
// refused says the state is not taken, and then names its refusal alone.
TEST_F(SavedStateTest, ValuesTakenAreNamedOnceAndOnlyARefusalSaysTheStateIsNotTaken) {
    const std::string refused = "сохранённое состояние не принято: ";
    struct Case {
        const char* What;
        std::vector<std::pair<int, const char*>> Lines; // 1-based line, its text
        std::vector<std::string> Log;                   // errors.log, in order
        bool Refused;
    };
    const Case cases[] = {
        {"an oncoming entry by its low 8 bits",
         {{6, "257\t1234.56"}},
         {"saved.sc1: line 6: встречный поезд=257 взяты младшие 8 бит, взято 1"},
         false},
        {"low 8 bits past the scenario's trains",
         {{6, "300\t1234.56"}},
         {"saved.sc1: line 6: " + refused + "встречный поезд=300 взяты младшие 8 бит, вне 0..2"},
         true},
        // Beyond 32 bits, the low bits of the nearest 32-bit value.
        {"an oncoming entry below 32 bits",
         {{6, "-2147483649\t1234.56"}},
         {"saved.sc1: line 6: встречный поезд=-2147483649 взяты младшие 8 бит, взято 0"},
         false},
        {"an oncoming entry past 32 bits",
         {{6, "2147483648\t1234.56"}},
         {"saved.sc1: line 6: " + refused +
          "встречный поезд=2147483648 взяты младшие 8 бит, вне 0..2"},
         true},
        {"an oncoming entry that is no number",
         {{6, "x\t1234.56"}},
         {"saved.sc1: line 6: " + refused + "встречный поезд=x не целое число"},
         true},
        // The clock's seconds stay within 32 bits: the minute gives way to the hour, the
        // second to both.
        {"a clock past 32 bits of seconds",
         {{2, "596523\t35791394\t2147483647"}},
         {"saved.sc1: line 2: минута=35791394 вне -35791394..14, взято 14",
          "saved.sc1: line 2: секунда=2147483647 вне -2147483648..7, взято 7"},
         false},
        {"a clock before 32 bits of seconds",
         {{2, "-596523\t-35791394\t-2147483648"}},
         {"saved.sc1: line 2: минута=-35791394 вне -14..35791394, взято -14",
          "saved.sc1: line 2: секунда=-2147483648 вне -8..2147483647, взято -8"},
         false},
        // Refused after the scenario is read: what would have been taken is not named.
        {"a refusal after values that would be taken",
         {{2, "596523\t35791394\t0"}, {4, "5"}, {6, "257\t1234.56"}},
         {"saved.sc1: line 4: " + refused + "пункт расписания=5 вне 1..4"},
         true},
        {"a trouble line refused after them",
         {{6, "257\t1234.56"}, {10, "soon"}},
         {"saved.sc1: line 10: " + refused + "задержка=soon не целое число"},
         true},
    };
    for (const Case& c : cases) {
        FreshStart();
        std::vector<std::string> lines = Good();
        for (const auto& [line, text] : c.Lines) lines[static_cast<size_t>(line - 1)] = text;
        EXPECT_EQ(Refusal(lines) != "", c.Refused) << c.What;
        EXPECT_EQ(LoadErrorsSnapshot(), c.Log) << c.What;
    }
    // The clock taken is the one the run shows and records.
    FreshStart();
    std::vector<std::string> lines = Good();
    lines[1] = "-596523\t-35791394\t-2147483648";
    LoadSavedStateLines(lines, "saved.sc1");
    EXPECT_EQ(ClockSeconds, -2147483648.0);
    EXPECT_EQ(ClockHour * 3600.0 + ClockMinute * 60.0 + ClockSecond, ClockSeconds);
}

// A last line without its line end is read like the others and named (a file cut there
// shows in errors.log); a file short of its fixed lines is still refused.
TEST_F(SavedStateTest, ALastLineWithoutItsEndIsReadAndNamed) {
    std::vector<std::string> lines = Good();
    LoadSavedStateLines(lines, "saved.sc1", true);
    EXPECT_EQ(SceneryTroubles[3].Delay, 9);
    EXPECT_EQ(DriverScore, -17);
    ASSERT_EQ(LoadErrorsSnapshot().size(), 1u);
    EXPECT_EQ(LoadErrorsSnapshot()[0], "saved.sc1: line 12: " + std::string(kUnendedLastLine));
    // Read from a file, the missing line end is found; the fixed lines are all there.
    FreshStart();
    WriteFile("saved.sc1", "run.scn\r\n8\t10\t30\r\n20\r\n2\r\n40\r\n1\t1234.56\r\n3\r\n"
                           "-12.34\r\n-1");
    SceneryName = "saved.sc1";
    LoadSavedState();
    EXPECT_EQ(DriverScore, -1);
    EXPECT_NE(LoadErrorsSnapshot().back().find(kUnendedLastLine), std::string::npos);
    // Short of its fixed lines: refused, nothing taken.
    FreshStart();
    DriverScore = 3;
    lines.resize(8);
    EXPECT_THROW(LoadSavedStateLines(lines, "saved.sc1", true), std::runtime_error);
    EXPECT_EQ(DriverScore, 3);
}

TEST_F(SavedStateTest, FilesThatCannotBeASavedStateEndTheStart) {
    struct Case {
        const char* What;
        const char* Name;
        std::string Bytes; // empty: no file
        const char* Reason;
    };
    std::string good;
    for (const std::string& line : Good()) good += line + "\r\n";
    const Case cases[] = {
        {"missing file", "saved.sc1", "", "File not found: routes\\demo\\scenaries\\saved.sc1"},
        {"saved on track 2", "saved.sc2", good, "сохранено на пути 2, а поездка идёт по пути 1"},
        {"oversized file", "saved.sc1", good + std::string(kMaxSavedStateBytes, '0'),
         "байт не похож на сохранение"},
        {"scenario file under the saved name", "saved.sc1", kSavedRunScenario,
         "line 3: сохранённое состояние не принято: сегмент поезда=[timetable] не целое число"},
        {"binary file", "saved.sc1",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "файл обрезан"},
    };
    for (const Case& c : cases) {
        FreshStart();
        fs::remove("routes/demo/scenaries/saved.sc1");
        if (!c.Bytes.empty()) WriteFile(c.Name, c.Bytes);
        SceneryName = c.Name;
        try {
            LoadSavedState();
            ADD_FAILURE() << c.What << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos)
                << c.What << ": " << e.what();
        }
        fs::remove(std::string("routes/demo/scenaries/") + c.Name);
    }
    // The good file itself is taken.
    FreshStart();
    WriteFile("saved.sc1", good);
    SceneryName = "saved.sc1";
    EXPECT_NO_THROW(LoadSavedState());
    EXPECT_EQ(DriverScore, -17);
}

} // namespace
