// The whole program on the generated demo route: start, placement, driving with the
// console, the automatic block behind the traffic train, failures of a broken route
// and a frame in a real window.
#include "run_program.h"

#include "base/files.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// One line of the run trace or the signal trace, by column.
struct TTraceRow {
    double Time = 0;
    int Segment = 0;
    double Odometer = 0, Speed = 0;
    std::string LineVoltage;
    int AlsnCode = -1;
};

struct TSignalRow {
    double Time = 0;
    int Segment = 0, TrafficSegment = 0;
    double TrafficSpeed = 0;
    std::vector<int> Aspects;
    int TrafficVehicles = 0, OncomingSegment = 0;
};

class DemoRouteTest : public RunFolderTest {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        CopyDemo();
    }

    std::vector<TTraceRow> Trace(const std::string& name) const {
        std::vector<TTraceRow> rows;
        const std::vector<std::string> lines = TextLines(Read(name));
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> f = SplitFields(lines[i], ',');
            if (f.size() < 13) continue;
            rows.push_back({std::stod(f[0]), std::stoi(f[1]), std::stod(f[2]), std::stod(f[3]),
                            f[9], f[12].empty() ? -1 : std::stoi(f[12])});
        }
        return rows;
    }

    std::vector<TSignalRow> SignalTrace(const std::string& name) const {
        std::vector<TSignalRow> rows;
        const std::vector<std::string> lines = TextLines(Read(name));
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> f = SplitFields(lines[i], ',');
            if (f.size() < 5) continue;
            TSignalRow row{std::stod(f[0]), std::stoi(f[1]), std::stoi(f[2]), std::stod(f[3]), {}};
            for (const std::string& a : SplitFields(f[4], ' ')) row.Aspects.push_back(std::stoi(a));
            if (f.size() >= 7) {
                row.TrafficVehicles = std::stoi(f[5]);
                row.OncomingSegment = std::stoi(f[6]);
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Segments of the signals of track 1, in file order (the first field of each line).
    std::vector<int> SignalSegments() const {
        std::vector<int> segments;
        for (const std::string& line : TextLines(Read("routes/demo/svetofor1.dat")))
            if (!line.empty() && line[0] != ';') segments.push_back(std::stoi(line));
        return segments;
    }

    std::string ErrorsLog() const { return Read("errors.log"); }
};

TEST_F(DemoRouteTest, StartsWithoutRouteErrorsAndPlacesTheTrainBehindItsStartSegment) {
    AddSettings("IsWriteStrip=1\r\n");
    std::filesystem::create_directories(dir / "strips");
    const TRunResult run = Run({"--headless", "--until", "3", "--trace", (dir / "t.csv").string()});
    ASSERT_TRUE(run.Exited) << run.Stderr;
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::string errors = ErrorsLog();
    for (const char* routeFile :
         {"routes", ".trk", ".map", ".ref", "svetofor", "speeds", "scenaries"})
        EXPECT_EQ(errors.find(routeFile), std::string::npos) << routeFile << " in " << errors;

    // StartMeter 12: 10 m behind the start of segment 12 is segment 11, standing.
    const std::vector<TTraceRow> trace = Trace("t.csv");
    ASSERT_EQ(trace.size(), 3u);
    for (const TTraceRow& row : trace) {
        EXPECT_EQ(row.Segment, 11);
        EXPECT_EQ(row.Speed, 0.0);
    }

    // The trip record names the unit and the chainage of the start segment (1100 m).
    std::filesystem::path record;
    for (const auto& e : std::filesystem::directory_iterator(dir / "strips")) record = e.path();
    std::ifstream in(record, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::vector<std::string> header = TextLines(text);
    ASSERT_GE(header.size(), 6u) << text;
    EXPECT_EQ(header[2], "CHS4");
    EXPECT_TRUE(header[5].starts_with("1100 ")) << header[5];
}

TEST_F(DemoRouteTest, ConsoleSpeedDrivesTheTrainAndTheBlockClosesBehindTheTrafficTrain) {
    Write("in.txt", TypeIntoConsole(1.0, "speed 60"));
    const TRunResult run =
        Run({"--headless", "--until", "200", "--seed", "5", "--input", (dir / "in.txt").string(),
             "--trace", (dir / "t.csv").string(), "--signal-trace", (dir / "s.csv").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;

    // The typed value sets the speed once; then the train rolls on, slowing, along the
    // track, and the cab receives the codes of the blocks it enters.
    const std::vector<TTraceRow> trace = Trace("t.csv");
    ASSERT_EQ(trace.size(), 200u);
    EXPECT_NEAR(trace[1].Speed, 60.0, 1.0);
    EXPECT_LT(trace.back().Speed, trace[1].Speed);
    EXPECT_GT(trace.back().Speed, 0.0);
    EXPECT_GT(trace.back().Odometer, 2000.0);
    EXPECT_GE(trace.back().Segment, 11 + 20);
    std::set<int> codes;
    for (const TTraceRow& row : trace) {
        codes.insert(row.AlsnCode);
        // Segments 1 to 130 hang under 27.5 kV; the voltage is taken once a second.
        if (row.Time >= 2.0) {
            EXPECT_EQ(row.LineVoltage, "27.50") << row.Time;
        }
    }
    // 0 while in the traffic train's own block, 1 one block behind it, 2 two behind.
    for (int code : {0, 1, 2}) EXPECT_TRUE(codes.count(code)) << code;

    const std::vector<int> signals = SignalSegments();
    const std::vector<TSignalRow> rows = SignalTrace("s.csv");
    ASSERT_EQ(rows.size(), 200u);
    ASSERT_EQ(rows[0].Aspects.size(), signals.size());
    // Signal k (0-based here) protects the block from its own segment to the next
    // signal's: the traffic train in that block holds signal k at red.
    auto protecting = [&](int segment) {
        for (size_t k = 0; k + 1 < signals.size(); ++k)
            if (segment >= signals[k] && segment < signals[k + 1]) return static_cast<int>(k);
        return -1;
    };
    std::vector<int> closedOverTime;
    for (const TSignalRow& row : rows) {
        EXPECT_EQ(row.TrafficSpeed, 80.0) << row.Time;
        if (row.Time < 6.0) continue; // the block first runs after five seconds
        std::vector<int> closed;
        for (size_t k = 0; k + 1 < row.Aspects.size(); ++k)
            if (row.Aspects[k] == 1) closed.push_back(static_cast<int>(k));
        ASSERT_EQ(closed.size(), 1u) << row.Time;
        // The aspects are those of the last run of the block, up to 5 s (about a
        // segment of the traffic train's run) old.
        const int k = closed[0];
        EXPECT_TRUE(protecting(row.TrafficSegment) == k ||
                    protecting(row.TrafficSegment - 1) == k ||
                    protecting(row.TrafficSegment - 2) == k)
            << row.Time << ": signal " << k << ", traffic at " << row.TrafficSegment;
        if (k >= 1) {
            EXPECT_TRUE(row.Aspects[k - 1] == 2 || row.Aspects[k - 1] == 20) << row.Time;
        }
        closedOverTime.push_back(k);
    }
    // The traffic train runs ahead, and the red signal follows it block by block.
    EXPECT_GT(rows.back().TrafficSegment, rows.front().TrafficSegment + 35);
    EXPECT_TRUE(std::is_sorted(closedOverTime.begin(), closedOverTime.end()));
    EXPECT_GE(closedOverTime.back() - closedOverTime.front(), 3);
}

// The passenger scenario, left standing at its start from 08:00: the freight train
// ahead stands 90 s at segment 25, then runs off at up to 40 km/h and at 90 km/h from
// segment 60; the multiple unit of 08:06 at 80 km/h, due once it would have run 2500 m,
// comes toward the train on the other track and passes it.
TEST_F(DemoRouteTest, PassengerScenarioSendsItsTrainAheadAndTheOncomingUnit) {
    std::filesystem::copy_file(dir / "Settings_passenger.ini", dir / "Settings.ini",
                               std::filesystem::copy_options::overwrite_existing);
    const TRunResult run = Run({"--headless", "--until", "540", "--seed", "2", "--signal-trace",
                                (dir / "s.csv").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::vector<TSignalRow> rows = SignalTrace("s.csv");
    ASSERT_EQ(rows.size(), 540u);
    const int start = rows[1].TrafficSegment;
    EXPECT_EQ(start, 25);
    bool ran40 = false, ran90 = false;
    int firstOncoming = 0, lastOncoming = 0, oncomingFrom = 0;
    for (const TSignalRow& row : rows) {
        if (row.Time >= 3) {
            // Composed from the scenario's entry: two locomotive sections, four wagons.
            EXPECT_EQ(row.TrafficVehicles, 6) << row.Time;
        }
        if (row.Time <= 85) {
            EXPECT_EQ(row.TrafficSegment, start) << row.Time;
            EXPECT_EQ(row.TrafficSpeed, 0.0) << row.Time;
        }
        EXPECT_LE(row.TrafficSpeed, 90.0) << row.Time;
        if (row.TrafficSegment < 60) {
            EXPECT_LE(row.TrafficSpeed, 40.0) << row.Time;
        }
        ran40 = ran40 || (row.TrafficSpeed > 39.0 && row.TrafficSpeed <= 40.0);
        ran90 = ran90 || row.TrafficSpeed == 90.0;
        if (row.OncomingSegment != 0) {
            if (oncomingFrom == 0) {
                oncomingFrom = static_cast<int>(row.Time);
                firstOncoming = row.OncomingSegment;
            } else {
                EXPECT_LE(row.OncomingSegment, lastOncoming) << row.Time; // toward the train
            }
            lastOncoming = row.OncomingSegment;
        }
        EXPECT_EQ(row.Segment, rows[0].Segment) << row.Time; // the own train stands
    }
    EXPECT_GT(rows.back().TrafficSegment, 60);
    EXPECT_TRUE(ran40);
    EXPECT_TRUE(ran90);
    // 08:06 plus 2500 m at 80 km/h is 08:07:52.5, 472.5 s into the run.
    EXPECT_GE(oncomingFrom, 472);
    EXPECT_LE(oncomingFrom, 475);
    EXPECT_GT(firstOncoming, rows.back().Segment + 5); // it starts 900 m ahead
    EXPECT_LT(lastOncoming, rows.back().Segment);      // and has passed the train
}

TEST_F(DemoRouteTest, SameSeedAndScriptGiveTheSameTraces) {
    Write("in.txt", TypeIntoConsole(0.5, "speed 70"));
    std::string traces[2], signals[2];
    for (int i = 0; i < 2; ++i) {
        const TRunResult run = Run({"--headless", "--until", "30", "--seed", "11", "--input",
                                    (dir / "in.txt").string(), "--trace", (dir / "t.csv").string(),
                                    "--signal-trace", (dir / "s.csv").string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
        traces[i] = Read("t.csv");
        signals[i] = Read("s.csv");
    }
    EXPECT_EQ(TextLines(traces[0]).size(), 31u);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(signals[0], signals[1]);
}

// The console's "goto" moves the train through the circuit step; a segment past the
// end of the track is refused and the train stays.
TEST_F(DemoRouteTest, GotoMovesTheTrainAndTheLineVoltageFollowsTheCatenary) {
    Write("in.txt", TypeIntoConsole(1.0, "goto 170") + TypeIntoConsole(4.0, "goto 5000"));
    const TRunResult run = Run({"--headless", "--until", "7", "--input", (dir / "in.txt").string(),
                                "--trace", (dir / "t.csv").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::vector<TTraceRow> trace = Trace("t.csv");
    ASSERT_EQ(trace.size(), 7u);
    EXPECT_EQ(trace[0].Segment, 11);
    EXPECT_EQ(trace[0].LineVoltage, "27.50"); // kind 25
    EXPECT_EQ(trace[3].Segment, 170);
    EXPECT_EQ(trace[3].LineVoltage, "3.30"); // kind 3 from segment 161 on
    EXPECT_EQ(trace[6].Segment, 170);
}

// Each file the route needs, taken away, ends the start with its name.
TEST_F(DemoRouteTest, AMissingRouteFileEndsTheStartWithItsName) {
    const std::vector<std::string> required = {
        "routes/demo/route1.trk",  "routes/demo/route2.trk",    "routes/demo/route1.map",
        "routes/demo/objects.ref", "routes/demo/svetofor1.dat", "routes/demo/svetofor2.dat",
        "Data/traffic.ref"};
    for (const std::string& file : required) {
        ASSERT_TRUE(std::filesystem::remove(dir / file)) << file;
        const TRunResult run = Run({"--headless", "--until", "2"});
        ASSERT_TRUE(run.Exited) << file;
        EXPECT_EQ(run.ExitCode, 1) << file << ": " << run.Stderr;
        std::string name = file.substr(file.rfind('/') + 1);
        EXPECT_NE(run.Stderr.find(name), std::string::npos) << file << ": " << run.Stderr;
        EXPECT_NE(ErrorsLog().find(name), std::string::npos) << file;
        std::filesystem::create_symlink(buildDir / "demo" / file, dir / file);
    }
    // A scenario named in the settings is required too.
    AddSettings("scenery=5\r\nSceneryName=absent.scn\r\n");
    const TRunResult run = Run({"--headless", "--until", "2"});
    EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
    EXPECT_NE(run.Stderr.find("absent.scn"), std::string::npos) << run.Stderr;
}

TEST_F(DemoRouteTest, OutOfRangeStartIsReportedAndTheRunGoesOn) {
    AddSettings("StartMeter=999\r\n");
    const TRunResult run = Run({"--headless", "--until", "2", "--trace", (dir / "t.csv").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::string errors = Cp1251ToUtf8(ErrorsLog());
    EXPECT_NE(errors.find("Settings.ini: StartMeter=999 вне пути 1.."), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("поезд поставлен на участок 1"), std::string::npos) << errors;
    // The train starts at the track's first segment instead.
    const std::vector<TTraceRow> trace = Trace("t.csv");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().Segment, 1);
}

// A real frame: a window on SDL's off-screen driver (or the X display of xvfb-run when
// the tests run under it) shows the scene with the console opened over it.
TEST_F(DemoRouteTest, WindowShowsAFrameAndQuitsCleanly) {
    std::vector<std::string> env;
    if (const char* display = std::getenv("DISPLAY"))
        env.push_back(std::string("DISPLAY=") + display);
    else
        env.push_back("SDL_VIDEODRIVER=offscreen");
    Write("open.txt", "0.5 key OEM_3 tap\n");
    const std::string shot = (dir / "shot.png").string();
    const TRunResult run =
        Run({"--until", "2", "--input", (dir / "open.txt").string(), "--screenshot", shot}, env);
    ASSERT_TRUE(run.Exited) << run.Stderr;
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr) << "no screenshot";
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 7)
        colours.insert(png[3 * i] << 16 | png[3 * i + 1] << 8 | png[3 * i + 2]);
    // Below the console the track is drawn, not the empty daylight fog colour.
    const int bottom = 3 * (w * (h - 1) + w / 2);
    const int background = png[bottom] << 16 | png[bottom + 1] << 8 | png[bottom + 2];
    stbi_image_free(png);
    EXPECT_GT(colours.size(), 1u) << "a blank frame";
    EXPECT_NE(background, 0xEEEEEE);
}

// The world by day from the cab, through its windscreens: a picture of many colours,
// no one of them covering half of it, sky through the glass, and a different picture
// once the train has run on a while.
TEST_F(DemoRouteTest, DaytimeWorldIsDrawnAndChangesAsTheTrainMoves) {
    std::vector<std::string> env;
    if (const char* display = std::getenv("DISPLAY"))
        env.push_back(std::string("DISPLAY=") + display);
    else
        env.push_back("SDL_VIDEODRIVER=offscreen");
    AddSettings("Hour=12\r\nMinute=0\r\n");
    const std::string first = (dir / "first.png").string();
    const std::string second = (dir / "second.png").string();
    // The pointer in the middle: at an edge it would turn the view.
    Write("drive.txt", "0.1 mouse 512 384\n1.0 screenshot " + first + "\n" +
                           TypeIntoConsole(1.5, "speed 90") + "9.0 screenshot " + second + "\n");
    const TRunResult run = Run({"--until", "9.5", "--input", (dir / "drive.txt").string()}, env);
    ASSERT_TRUE(run.Exited) << run.Stderr;
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    int w = 0, h = 0, n = 0, w2 = 0, h2 = 0;
    unsigned char* a = stbi_load(first.c_str(), &w, &h, &n, 3);
    unsigned char* b = stbi_load(second.c_str(), &w2, &h2, &n, 3);
    ASSERT_NE(a, nullptr) << "no first screenshot";
    ASSERT_NE(b, nullptr) << "no second screenshot";
    ASSERT_EQ(w, w2);
    ASSERT_EQ(h, h2);
    std::map<int, int> counts;
    int samples = 0, changed = 0;
    for (int i = 0; i < w * h; i += 5, ++samples) {
        ++counts[a[3 * i] << 16 | a[3 * i + 1] << 8 | a[3 * i + 2]];
        const int d = std::abs(a[3 * i] - b[3 * i]) + std::abs(a[3 * i + 1] - b[3 * i + 1]) +
                      std::abs(a[3 * i + 2] - b[3 * i + 2]);
        changed += d > 24;
    }
    int most = 0;
    for (const auto& [colour, count] : counts) most = std::max(most, count);
    // The sky seen through the windscreen, a fifth of the way down, is blue (blue above
    // red).
    const int top = 3 * (w * (h / 5) + w / 2);
    const bool skyBlue = a[top + 2] > a[top] + 20;
    stbi_image_free(a);
    stbi_image_free(b);
    EXPECT_GT(counts.size(), 200u) << "too few colours";
    EXPECT_LT(most, samples / 2) << "one colour covers half the picture";
    EXPECT_TRUE(skyBlue);
    EXPECT_GT(changed, samples / 20) << "the view did not change as the train ran";
}

} // namespace
