// A scenario run on the demo route saved from the Esc dialog and continued from its
// saved state, and saved states that end the start.
#include "base/files.h"
#include "run_program.h"

#include <algorithm>

namespace {

// time, segment, odometer, speed and score of a trace line.
struct TRow {
    double Time = 0;
    int Segment = 0;
    double Odometer = 0, Speed = 0;
    std::string Score;
};

std::vector<TRow> Rows(const std::string& trace) {
    std::vector<TRow> rows;
    const std::vector<std::string> lines = TextLines(trace);
    if (lines.empty()) return rows;
    // The score column by its name: columns may be added before it.
    const std::vector<std::string> names = SplitFields(lines[0], ',');
    const size_t score =
        static_cast<size_t>(std::find(names.begin(), names.end(), "score") - names.begin());
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i], ',');
        if (f.size() <= score) continue;
        rows.push_back(
            {std::stod(f[0]), std::stoi(f[1]), std::stod(f[2]), std::stod(f[3]), f[score]});
    }
    return rows;
}

class SavedStateRunTest : public RunFolderTest {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        CopyDemo();
    }
    void WriteSaved(const std::string& name, const std::string& text) const {
        Write("routes/demo/scenaries/" + name, text);
    }
};

} // namespace

TEST_F(SavedStateRunTest, ARunSavedInTheEscDialogContinuesWhereItWasSaved) {
    // The passenger scenario, set rolling from the console, saved at 30.2 s: Esc opens
    // the dialog (the demo's is 312 x 120, centred on 1024 x 768), its middle button
    // saves.
    AddSettings("scenery=4\r\nSceneryName=passenger.scn\r\nScreenWidth=1024\r\n"
                "ScreenHeight=768\r\n");
    Write("save.txt", TypeIntoConsole(5.0, "speed 40") +
                          "30.0 key ESCAPE tap\n30.1 mouse 514 386\n30.2 click left\n");
    const TRunResult whole =
        Run({"--headless", "--until", "40", "--seed", "1", "--input", (dir / "save.txt").string(),
             "--trace", (dir / "whole.csv").string()});
    ASSERT_EQ(whole.ExitCode, 0) << whole.Stderr;
    const std::vector<std::string> saved = TextLines(Read("routes/demo/scenaries/saved.sc1"));
    ASSERT_GE(saved.size(), 9u) << "no saved state";
    EXPECT_EQ(saved[0], "passenger.scn");
    // The scenario starts at 8:00; the save came 30 s later.
    EXPECT_EQ(saved[1], "8\t0\t30");

    const std::vector<TRow> before = Rows(Read("whole.csv"));
    ASSERT_GE(before.size(), 31u);
    const TRow& atSave = before[29]; // the line written at 30 s
    ASSERT_GT(atSave.Speed, 20.0) << "the train should be rolling when saved";
    EXPECT_EQ(std::stoi(saved[2]), atSave.Segment);
    EXPECT_EQ(saved[8], atSave.Score);

    // The continued run (also without a scenario setting: the saved name is enough).
    AddSettings("scenery=0\r\nSceneryName=saved.sc1\r\n");
    const TRunResult continued = Run(
        {"--headless", "--until", "3", "--seed", "1", "--trace", (dir / "continued.csv").string()});
    ASSERT_EQ(continued.ExitCode, 0) << continued.Stderr;
    const std::vector<TRow> after = Rows(Read("continued.csv"));
    ASSERT_FALSE(after.empty());
    // Where the saved state holds it, the first second of the continued run is where
    // the whole run was: its segment (placed 10 m into it), odometer, the whole part of
    // its speed, and its score (less what that second's handling costs: the equipment
    // starts afresh).
    const TRow& first = after.front();
    const double travelled = atSave.Speed / 3.6 * 1.5;
    EXPECT_NEAR(first.Segment, atSave.Segment, 1) << first.Segment;
    EXPECT_NEAR(first.Odometer, atSave.Odometer, travelled);
    EXPECT_NEAR(first.Speed, atSave.Speed, 3.0);
    EXPECT_LE(std::stoi(first.Score), std::stoi(saved[8]));
    EXPECT_GE(std::stoi(first.Score), std::stoi(saved[8]) - 5);
    EXPECT_GT(after.back().Odometer, first.Odometer) << "the continued run stands still";
}

TEST_F(SavedStateRunTest, BrokenSavedStatesEndTheStartWithTheReason) {
    struct Case {
        const char* What;
        const char* Name;
        const char* Text; // nullptr: no file
        const char* Reason;
    };
    const Case cases[] = {
        {"missing", "saved.sc1", nullptr, "saved.sc1"},
        {"segment off the track", "saved.sc1",
         "passenger.scn\r\n8\t10\t0\r\n99999\r\n1\r\n0\r\n1\t0.00\r\n0\r\n0.00\r\n0\r\n",
         "сегмент поезда=99999"},
        {"scenario outside the route", "saved.sc1",
         "../../../Settings.ini\r\n8\t10\t0\r\n20\r\n1\r\n0\r\n1\t0.00\r\n0\r\n0.00\r\n0\r\n",
         "не имя файла"},
        {"truncated", "saved.sc1", "passenger.scn\r\n8\t10\t0\r\n20\r\n", "файл обрезан"},
        {"saved on the other track", "saved.sc2",
         "passenger.scn\r\n8\t10\t0\r\n20\r\n1\r\n0\r\n1\t0.00\r\n0\r\n0.00\r\n0\r\n",
         "сохранено на пути 2"},
    };
    // The trip record is opened before the saved state is read: a start refused after it
    // leaves no record behind, in a folder of earlier records or in none.
    for (const Case& c : cases) {
        const bool earlierRecords = &c == &cases[1];
        std::filesystem::remove_all(dir / "strips");
        if (earlierRecords) {
            std::filesystem::create_directories(dir / "strips");
            Write("strips/earlier.dat", "earlier run");
        }
        std::filesystem::remove(dir / "routes/demo/scenaries" / c.Name);
        if (c.Text != nullptr) WriteSaved(c.Name, c.Text);
        AddSettings(std::string("Route=1\r\nIsWriteStrip=1\r\nSceneryName=") + c.Name + "\r\n");
        const TRunResult run = Run({"--headless", "--until", "2"});
        EXPECT_TRUE(run.Exited) << c.What;
        EXPECT_EQ(run.ExitCode, 1) << c.What << ": " << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.Reason), std::string::npos) << c.What << ": " << run.Stderr;
        EXPECT_TRUE(Exists("errors.log")) << c.What;
        std::vector<std::string> records;
        if (Exists("strips"))
            for (const auto& e : std::filesystem::directory_iterator(dir / "strips"))
                records.push_back(e.path().filename().string());
        EXPECT_EQ(records, earlierRecords ? std::vector<std::string>{"earlier.dat"}
                                          : std::vector<std::string>{})
            << c.What;
        EXPECT_EQ(Exists("strips"), earlierRecords) << c.What;
    }
}

// What errors.log says of a saved state's values: a value taken other than written is
// named once, as other files name it, and the run goes on; a file refused says the state
// is not taken, names its refusal alone and ends the start. The clock taken is the one
// the trip record writes.
TEST_F(SavedStateRunTest, ErrorsLogNamesEachValueOnceAndOnlyARefusalSaysNotTaken) {
    struct Case {
        const char* What;
        const char* Clock;    // line 2
        const char* Progress; // line 6
        std::vector<std::string> Named;
        int ExitCode;
        const char* Recorded; // the trip record's clock, "" none
    };
    const std::string file = "routes\\demo\\scenaries\\saved.sc1: ";
    const Case cases[] = {
        {"an oncoming entry by its low 8 bits",
         "8\t10\t0",
         "257\t0.00",
         {file + "line 6: встречный поезд=257 взяты младшие 8 бит, взято 1"},
         0,
         "29400"},
        {"low 8 bits past the scenario's trains",
         "8\t10\t0",
         "300\t0.00",
         {file + "line 6: сохранённое состояние не принято: встречный поезд=300 взяты младшие 8 "
                 "бит, вне 0..1"},
         1,
         ""},
        {"an oncoming entry below 32 bits, by the nearest 32-bit value's low bits",
         "8\t10\t0",
         "-2147483649\t0.00",
         {file + "line 6: встречный поезд=-2147483649 взяты младшие 8 бит, взято 0"},
         0,
         "29400"},
        {"one past 32 bits",
         "8\t10\t0",
         "2147483648\t0.00",
         {file + "line 6: сохранённое состояние не принято: встречный поезд=2147483648 взяты "
                 "младшие 8 бит, вне 0..1"},
         1,
         ""},
        {"a clock past 32 bits of seconds",
         "-596523\t-35791394\t-2147483648",
         "1\t0.00",
         {file + "line 2: минута=-35791394 вне -14..35791394, взято -14",
          file + "line 2: секунда=-2147483648 вне -8..2147483647, взято -8"},
         0,
         "-2147483648"},
        {"a good file", "8\t10\t0", "1\t0.00", {}, 0, "29400"},
    };
    AddSettings("Route=1\r\nIsWriteStrip=1\r\nSceneryName=saved.sc1\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(dir / "strips");
        std::filesystem::remove(dir / "errors.log");
        WriteSaved("saved.sc1", std::string("passenger.scn\r\n") + c.Clock +
                                    "\r\n20\r\n1\r\n0\r\n" + c.Progress + "\r\n0\r\n0.00\r\n0\r\n");
        const TRunResult run = Run({"--headless", "--until", "1"});
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Stderr;
        std::vector<std::string> named;
        for (const std::string& line : TextLines(Cp1251ToUtf8(Read("errors.log"))))
            if (line.find("saved.sc1") != std::string::npos) named.push_back(line);
        EXPECT_EQ(named, c.Named);
        if (*c.Recorded == '\0') continue;
        std::string record;
        if (Exists("strips"))
            for (const auto& e : std::filesystem::directory_iterator(dir / "strips"))
                record = Read(std::filesystem::relative(e.path(), dir).string());
        const std::vector<std::string> lines = TextLines(record);
        EXPECT_GT(lines.size(), 6u) << record;
        if (lines.size() <= 6u) continue;
        const std::vector<std::string> fields = SplitFields(lines[6], ';');
        EXPECT_GT(fields.size(), 4u) << lines[6];
        if (fields.size() > 4u) {
            EXPECT_EQ(fields[4], c.Recorded) << lines[6];
        }
    }
}
