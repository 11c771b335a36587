// A scenario's header gives the train's own values before the train is built: the train
// it gives is the train Settings.ini gives with the same values.
#include "base/files.h"
#include "tests/run_program.h"

#include <string>
#include <vector>

namespace {

// `text` with field `field` of its header line `header` (1 or 2; TAB-separated, after
// the comments and blank lines) set to `value`.
std::string WithHeaderField(const std::string& text, size_t field, const std::string& value,
                            int header = 1) {
    std::string out;
    int headers = 0;
    for (const std::string& line : TextLines(text)) {
        std::string written = line;
        if (headers < 2 && !line.empty() && line[0] != ';' && ++headers == header) {
            std::vector<std::string> fields = SplitFields(line, '\t');
            fields.at(field) = value;
            written.clear();
            for (size_t k = 0; k < fields.size(); ++k) written += (k ? "\t" : "") + fields[k];
        }
        out += written + "\r\n";
    }
    return out;
}

// With 100 cars from the scenario an ED4M once ran off at ten times the pace of the same
// train from the settings (its running gear and brake groups were built for the settings'
// 9), and a freight train of 100 wagons crept where the same train from the settings
// stands on its brakes. The EMU starts with its brakes released (it has no reset at the
// start), so a train of 100 cars runs down the grade whichever file gives the count.
// The same holds for a saved state that continues the scenario.
TEST_F(RunFolderTest, AScenarioHeaderBuildsTheTrainTheSettingsWould) {
    CopyDemo();
    struct TCase {
        const char* Variant;
        const char* Scenario;
        const char* Saved; // the saved state of its track, on its start segment
        const char* Segment;
        bool Stands;
    } cases[] = {{"Settings_ed4m.ini", "ed4m.scn", "saved.sc1", "220", false},
                 {"Settings_freight.ini", "freight.scn", "saved.sc2", "140", true}};
    for (const TCase& c : cases) {
        const std::string settings = Read(c.Variant);
        const std::string scenario = Read(std::string("routes/demo/scenaries/") + c.Scenario);
        ASSERT_FALSE(scenario.empty());
        Write("routes/demo/scenaries/header.scn", WithHeaderField(scenario, 1, "100"));
        Write("routes/demo/scenaries/settings.scn", scenario);
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(std::string(c.Variant) + (saved ? " from a saved state" : ""));
            std::vector<std::string> traces;
            for (const std::string run : {"header", "settings"}) {
                Write(std::string("routes/demo/scenaries/") + c.Saved,
                      run + ".scn\r\n8\t0\t0\r\n" + c.Segment +
                          "\r\n1\r\n0\r\n0\t0.00\r\n0\r\n0.00\r\n0\r\n");
                Write("Settings.ini", settings + "\r\nSceneryName=" +
                                          (saved ? std::string(c.Saved) : run + ".scn") + "\r\n" +
                                          (run == "settings" ? "WagonsAmount=100\r\n" : ""));
                const TRunResult result = Run({"--headless", "--until", "6", "--seed", "3",
                                               "--trace", (dir / (run + ".csv")).string()});
                ASSERT_TRUE(result.Exited && result.ExitCode == 0) << result.Stderr;
                traces.push_back(Read(run + ".csv"));
            }
            ASSERT_EQ(TextLines(traces[0]).size(), 7u) << traces[0];
            EXPECT_EQ(traces[0], traces[1]);
            // Standing on its brakes: no metre gone in either.
            for (const std::string& line : TextLines(traces[1])) {
                if (c.Stands && !line.empty() &&
                    std::isdigit(static_cast<unsigned char>(line[0]))) {
                    EXPECT_EQ(std::stod(SplitFields(line, ',').at(2)), 0.0) << line;
                }
            }
        }
    }
}

// A start the track does not have, in the settings or the scenario's header: the train
// stands on segment 1, and the departure looks for it there, so the run is the run of a
// start written 1 (with the signal to leave given at once): once the start kept the value
// written, the exit signal stayed closed, and -2147483648 overflowed in the departure.
TEST_F(RunFolderTest, AStartOffTheTrackRunsAsAStartOnSegmentOne) {
    CopyDemo();
    const std::string settings = Read("Settings_passenger.ini");
    const std::string scenario = Read("routes/demo/scenaries/passenger.scn");
    ASSERT_FALSE(scenario.empty());
    // The signal to leave at the run's first minute, 8.00.
    const std::string leaving = WithHeaderField(WithHeaderField(scenario, 0, "8", 2), 1, "0", 2);
    struct TCase {
        const char* Header;   // field 9 of header line 1
        const char* Settings; // added to the settings
        const char* Message;  // in errors.log; "" none
    } cases[] = {
        {"1", "", ""},
        {"-2147483648", "",
         "routes\\demo\\scenaries\\start.scn: line 5: StartMeter=-2147483648 вне "
         "1..2147483647, взято 1"},
        {"301", "", ": line 5: StartMeter=301 вне пути 1..300, поезд поставлен на участок 1"},
        {"*", "StartMeter=301\r\n",
         "Settings.ini: StartMeter=301 вне пути 1..300, поезд поставлен на участок 1"},
        {"*", "StartMeter=-2147483648\r\n",
         "Settings.ini: StartMeter=-2147483648 вне 1..2147483647, взято 1"},
    };
    std::string reference;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Header) + " " + c.Settings);
        Write("routes/demo/scenaries/start.scn", WithHeaderField(leaving, 8, c.Header));
        Write("Settings.ini", settings + "\r\nSceneryName=start.scn\r\n" + c.Settings);
        std::filesystem::remove(dir / "errors.log");
        const TRunResult result =
            Run({"--headless", "--until", "40", "--seed", "3", "--trace", (dir / "t.csv").string(),
                 "--signal-trace", (dir / "s.csv").string()});
        ASSERT_TRUE(result.Exited && result.ExitCode == 0) << result.Stderr;
        const std::string errors = Cp1251ToUtf8(Read("errors.log"));
        if (*c.Message == '\0') {
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_NE(errors.find(c.Message), std::string::npos) << errors;
        }
        const std::string trace = Read("t.csv") + Read("s.csv");
        ASSERT_EQ(TextLines(Read("t.csv")).size(), 41u);
        if (reference.empty())
            reference = trace;
        else
            EXPECT_EQ(trace, reference);
    }
}

} // namespace
