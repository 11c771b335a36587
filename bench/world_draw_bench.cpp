// The world drawn in a real window at 1280x720 along a fixed path: the demo train set
// going at 90 km/h from its start, the cab camera riding with it through the demo
// route's scenery, signals and the traffic train. Run under a display (xvfb-run for the
// software renderer). Reports frames per second and how long each frame holds the
// simulation lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/callbacks.h"
#include "core/init.h"
#include "core/worker.h"
#include "units/dispatch.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSeconds = 20;

struct TFrameStats {
    int64_t Frames = 0;
    double DrawSeconds = 0, LongestDraw = 0;
    Clock::time_point First, Last;
};
TFrameStats Stats;

void CountedDraw() {
    const auto start = Clock::now();
    DrawProc();
    const auto end = Clock::now();
    if (Stats.Frames == 0) Stats.First = start;
    Stats.Last = end;
    ++Stats.Frames;
    const double s = std::chrono::duration<double>(end - start).count();
    Stats.DrawSeconds += s;
    Stats.LongestDraw = std::max(Stats.LongestDraw, s);
}

void StartedInit() {
    InitProc();
    ConsoleSpeed = 90;
}

// The demo run folder, copied, with the unit's settings variant, at 1280x720 without
// vsync at noon.
fs::path RunFolder(const std::string& settings) {
    const fs::path demo = fs::path(MAGISTRAL_BUILD_DIR) / "demo";
    const fs::path dir = fs::temp_directory_path() / "magistral_world_bench";
    fs::remove_all(dir);
    fs::copy(demo, dir, fs::copy_options::recursive);
    if (settings != "Settings.ini")
        fs::copy_file(dir / settings, dir / "Settings.ini", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "Settings.ini", std::ios::app | std::ios::binary)
        << "ScreenWidth=1280\r\nScreenHeight=720\r\nVsync=0\r\nHour=12\r\nMinute=0\r\n"
           "Mirrors=1\r\n";
    return dir;
}

void WorldDrawWindow(benchmark::State& state, const TUnitRow* unit) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    for (auto _ : state) {
        const fs::path dir = RunFolder(unit->Facts.Demo.Settings);
        fs::current_path(dir);
        RandomSeed(1);
        ProcessTicksPerSecond = 40.0;
        ReadSettings();
        CheckSettings();
        if (!LoadMorvane("Morvane.so")) {
            state.SkipWithError("no engine library");
            return;
        }
        MorvaneSetOption("backend", "window");
        MorvaneSetOption("until", std::to_string(kSeconds).c_str());
        PleaseNoLogo();
        SetViewAngle(60.0f);
        SetCutingPlanes(0.1f, 1500.0f);
        SetGameProcessInterval(25);
        RegProcedure(MORVANE_PROC_DRAW, CountedDraw);
        RegProcedure(MORVANE_PROC_PROCESS, ProcessProc);
        RegProcedure(MORVANE_PROC_INIT, StartedInit);
        RegProcedure(MORVANE_PROC_FREE, FreeProc);
        SetEngineInitParametrs(ScreenWidth, ScreenHeight, 32, 60, 0, 0, 0, 1);
        Stats = TFrameStats{};
        StartEngine();
        // The program ends with its process; a run here ends with its worker.
        ResetWorker();
    }
    const double wall = std::chrono::duration<double>(Stats.Last - Stats.First).count();
    state.counters["fps"] = wall > 0 ? double(Stats.Frames - 1) / wall : 0;
    state.counters["frames"] = double(Stats.Frames);
    state.counters["lock_ms_mean"] =
        Stats.Frames > 0 ? 1000 * Stats.DrawSeconds / double(Stats.Frames) : 0;
    state.counters["lock_ms_max"] = 1000 * Stats.LongestDraw;
    state.counters["lock_share"] = wall > 0 ? Stats.DrawSeconds / wall : 0;
}
} // namespace

// One case per built unit, each in its demo settings variant: a unit's cab beside the
// ChS4's, the same path and scenery. A unit's run leaves its registries behind, so without
// a filter each case runs in a process of its own.
int main(int argc, char** argv) {
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered |= std::string(argv[i]).starts_with("--benchmark_filter");
    if (!filtered) {
        int worst = 0;
        for (const TUnitRow* unit : BuiltUnitRows()) {
            std::vector<std::string> args(argv, argv + argc);
            args.push_back(std::string("--benchmark_filter=^WorldDrawWindow/") + unit->Facts.Name +
                           "/");
            std::vector<char*> cargs;
            for (std::string& a : args) cargs.push_back(a.data());
            cargs.push_back(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                execv("/proc/self/exe", cargs.data());
                _exit(127);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            worst = std::max(worst, WIFEXITED(status) ? WEXITSTATUS(status) : 1);
        }
        return worst;
    }
    for (const TUnitRow* unit : BuiltUnitRows())
        benchmark::RegisterBenchmark((std::string("WorldDrawWindow/") + unit->Facts.Name).c_str(),
                                     WorldDrawWindow, unit)
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
