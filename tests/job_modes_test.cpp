// Where a headless run's simulation jobs run: on the engine thread (the default), on the
// worker in lockstep, or on the worker unpaced as in a window.
#include "run_program.h"

#include <sstream>

namespace {

// The ChS4 prepared by its hint line, set going at 60 km/h from the console, then the
// driver's valve to braking and back: circuit, air, score and the once-a-second step
// all change while it runs.
constexpr const char* kDrive = R"(1.0 key SHIFT down
1.1 key P tap
1.5 key P tap
2.0 key O tap
2.5 key R tap
3.0 key C tap
3.5 key L tap
4.0 key N tap
4.5 key SHIFT up
5.0 key Z tap
6.0 key OEM_7 tap
8.0 key W tap
9.0 hold Z 0.3
10.0 key SHIFT down
10.1 key A tap
10.6 key A tap
11.1 key SHIFT up
20.0 key OEM_3 tap
20.05 key S tap
20.10 key P tap
20.15 key E tap
20.20 key E tap
20.25 key D tap
20.30 key SPACE tap
20.35 key 6 tap
20.40 key 0 tap
20.45 key RETURN tap
20.50 key OEM_3 tap
60.0 key OEM_7 tap
60.5 key OEM_7 tap
61.0 key OEM_7 tap
75.0 key OEM_1 tap
75.5 key OEM_1 tap
76.0 key OEM_1 tap
)";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The odometer column of a trace line.
double Odometer(const std::string& line) {
    std::istringstream in(line);
    std::string field;
    for (int k = 0; k < 3; ++k) std::getline(in, field, ',');
    return std::stod(field);
}

class JobModesTest : public RunFolderTest {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        CopyDemo();
        Write("drive.txt", kDrive);
    }
    // A run of `seconds` with the drive script; its trace and signal trace, one after
    // the other.
    std::string Drive(const std::string& seconds, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--headless",
                                         "--until",
                                         seconds,
                                         "--seed",
                                         "5",
                                         "--input",
                                         (dir / "drive.txt").string(),
                                         "--trace",
                                         (dir / "t.csv").string(),
                                         "--signal-trace",
                                         (dir / "s.csv").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const TRunResult run = Run(args);
        EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
        return Read("t.csv") + Read("s.csv");
    }
};

} // namespace

// Lockstep fixes the order of the jobs, so running them on the engine thread where the
// tick would wait for the worker gives the same run, byte for byte.
TEST_F(JobModesTest, LockstepOnTheEngineThreadGivesTheWorkersTraceByteForByte) {
    const std::string engine = Drive("120", {});
    const std::string worker = Drive("120", {"--jobs", "worker"});
    const std::string explicitEngine = Drive("120", {"--jobs", "engine"});
    const std::vector<std::string> lines = Lines(engine);
    ASSERT_GE(lines.size(), 121u);
    EXPECT_GT(Odometer(lines[120]), 100.0) << "the train did not move";
    EXPECT_EQ(engine, worker);
    EXPECT_EQ(engine, explicitEngine);
}

// On the worker, in lockstep or unpaced as in a window (the worker takes the jobs while
// the engine thread goes on and draws), a run ends normally with its trace complete.
TEST_F(JobModesTest, RunsWithTheWorkerThreadEndNormally) {
    for (const char* mode : {"worker", "free"}) {
        Drive("10", {"--jobs", mode});
        EXPECT_EQ(Lines(Read("t.csv")).size(), 11u) << mode;
    }
}
