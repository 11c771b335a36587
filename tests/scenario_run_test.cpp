// A scenario's header gives the train's own values before the train is built: the train
// it gives is the train Settings.ini gives with the same values.
#include "tests/run_program.h"

#include <string>
#include <vector>

namespace {

// `text` with field `field` of its first header line (TAB-separated, after the comments
// and blank lines) set to `value`.
std::string WithHeaderField(const std::string& text, size_t field, const std::string& value) {
    std::string out;
    bool done = false;
    for (const std::string& line : TextLines(text)) {
        std::string written = line;
        if (!done && !line.empty() && line[0] != ';') {
            std::vector<std::string> fields = SplitFields(line, '\t');
            fields.at(field) = value;
            written.clear();
            for (size_t k = 0; k < fields.size(); ++k) written += (k ? "\t" : "") + fields[k];
            done = true;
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

} // namespace
