// The world drawn in a real window along a fixed path: the demo train set going at
// 90 km/h from its start, the cab camera riding with it through the demo route's
// scenery, signals and the traffic train. Run under a display (xvfb-run for the
// software renderer). Each unit runs at every size asked for (--sizes=1280x720,1920x1080
// by default), beside a bare frame of each size that only clears and swaps: a renderer's
// cost per pixel shows in the bare frame, the world's own in the ratio to it. Reports
// frames per second, the processor time a frame costs (every thread's, the software
// renderer's included: on a shared machine it moves far less than the rate) and how long
// each frame holds the simulation lock, then a table of every unit's rates, its ratio to
// the bare frame, its ratio between the sizes, its processor milliseconds a frame (all
// threads, and the drawing thread alone) and its longest lock after the first seconds
// (those also build the renderer's state variants).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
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
constexpr int kBareSeconds = 5;
constexpr const char* kBare = "BareFrame";

struct TSize {
    int Width, Height;
    std::string Name() const { return std::to_string(Width) + "x" + std::to_string(Height); }
};

// Frames in the first seconds also build the renderer's state variants and are counted
// apart from the rest.
constexpr double kSettleSeconds = 2;
constexpr double kTickSeconds = 0.025;

struct TFrameStats {
    int64_t Frames = 0, OverTick = 0;
    double DrawSeconds = 0, LongestDraw = 0, LongestSettled = 0;
    Clock::time_point First, Last;
};
TFrameStats Stats;
void (*Drawer)() = nullptr;

// Processor seconds so far of every thread of this process (RUSAGE_SELF) or of the
// calling one (RUSAGE_THREAD).
double ProcessorSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}
// The drawing thread is the one that starts the engine: it issues the draws and the
// software renderer's vertex work and binning, while the renderer's own threads fill
// the pixels after it. The two run one after the other within a frame.
double ProcessorAtStart = 0, DrawThreadAtStart = 0;

void StartProcessorClocks() {
    ProcessorAtStart = ProcessorSeconds();
    DrawThreadAtStart = ProcessorSeconds(RUSAGE_THREAD);
}

void CountedDraw() {
    const auto start = Clock::now();
    if (Drawer) Drawer();
    const auto end = Clock::now();
    if (Stats.Frames == 0) Stats.First = start;
    Stats.Last = end;
    ++Stats.Frames;
    const double s = std::chrono::duration<double>(end - start).count();
    Stats.DrawSeconds += s;
    Stats.LongestDraw = std::max(Stats.LongestDraw, s);
    if (std::chrono::duration<double>(start - Stats.First).count() >= kSettleSeconds) {
        Stats.LongestSettled = std::max(Stats.LongestSettled, s);
        Stats.OverTick += s > kTickSeconds;
    }
}

void StartedInit() {
    InitProc();
    ConsoleSpeed = 90;
}

// The demo run folder, copied, with the unit's settings variant, at the size without
// vsync at noon.
fs::path RunFolder(const std::string& settings, const TSize& size) {
    const fs::path demo = fs::path(MAGISTRAL_BUILD_DIR) / "demo";
    const fs::path dir =
        fs::temp_directory_path() / ("magistral_world_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(demo, dir, fs::copy_options::recursive);
    if (settings != "Settings.ini")
        fs::copy_file(dir / settings, dir / "Settings.ini", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "Settings.ini", std::ios::app | std::ios::binary)
        << "ScreenWidth=" << size.Width << "\r\nScreenHeight=" << size.Height
        << "\r\nVsync=0\r\nHour=12\r\nMinute=0\r\nMirrors=1\r\n";
    return dir;
}

// One line per case for the parent's table: name, size, fps, longest lock in ms after
// the first seconds, processor ms a frame, the drawing thread's processor ms a frame.
void NoteResult(const std::string& name, const TSize& size, double fps, double lockMax,
                double cpuMs, double drawThreadMs) {
    const char* file = std::getenv("MAGISTRAL_WORLD_BENCH_RESULTS");
    if (!file) return;
    std::ofstream(file, std::ios::app) << name << ' ' << size.Name() << ' ' << fps << ' ' << lockMax
                                       << ' ' << cpuMs << ' ' << drawThreadMs << '\n';
}

void ReportStats(benchmark::State& state, const std::string& name, const TSize& size) {
    const double wall = std::chrono::duration<double>(Stats.Last - Stats.First).count();
    const double fps = wall > 0 ? double(Stats.Frames - 1) / wall : 0;
    state.counters["fps"] = fps;
    state.counters["frames"] = double(Stats.Frames);
    state.counters["lock_ms_mean"] =
        Stats.Frames > 0 ? 1000 * Stats.DrawSeconds / double(Stats.Frames) : 0;
    state.counters["lock_ms_max"] = 1000 * Stats.LongestDraw;
    state.counters["lock_ms_max_settled"] = 1000 * Stats.LongestSettled;
    state.counters["frames_over_tick"] = double(Stats.OverTick);
    state.counters["lock_share"] = wall > 0 ? Stats.DrawSeconds / wall : 0;
    // The whole run's processor time over its frames: start-up and the first seconds
    // are in it, alike for every case.
    const double cpuMs = Stats.Frames > 0
                             ? 1000 * (ProcessorSeconds() - ProcessorAtStart) / double(Stats.Frames)
                             : 0;
    state.counters["cpu_ms_per_frame"] = cpuMs;
    const double drawThreadMs =
        Stats.Frames > 0
            ? 1000 * (ProcessorSeconds(RUSAGE_THREAD) - DrawThreadAtStart) / double(Stats.Frames)
            : 0;
    state.counters["draw_thread_ms_per_frame"] = drawThreadMs;
    NoteResult(name, size, fps, 1000 * Stats.LongestSettled, cpuMs, drawThreadMs);
}

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("needs a display: run under xvfb-run");
    return false;
}

void WorldDrawWindow(benchmark::State& state, const TUnitRow* unit, TSize size) {
    if (!HaveDisplay(state)) return;
    const fs::path dir = RunFolder(unit->Facts.Demo.Settings, size);
    StartProcessorClocks();
    for (auto _ : state) {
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
        Drawer = DrawProc;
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
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    ReportStats(state, unit->Facts.Name, size);
}

// The window cleared and swapped, nothing drawn: the floor of a frame at this size.
void BareFrame(benchmark::State& state, TSize size) {
    if (!HaveDisplay(state)) return;
    StartProcessorClocks();
    for (auto _ : state) {
        if (!LoadMorvane((fs::path(MAGISTRAL_BUILD_DIR) / "Morvane.so").string())) {
            state.SkipWithError("no engine library");
            return;
        }
        MorvaneSetOption("backend", "window");
        MorvaneSetOption("until", std::to_string(kBareSeconds).c_str());
        SetGameProcessInterval(25);
        Drawer = nullptr;
        RegProcedure(MORVANE_PROC_DRAW, CountedDraw);
        SetEngineInitParametrs(size.Width, size.Height, 32, 60, 0, 0, 0, 1);
        Stats = TFrameStats{};
        StartEngine();
    }
    ReportStats(state, kBare, size);
}

std::vector<TSize> ParseSizes(const std::string& text) {
    std::vector<TSize> sizes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        TSize s{};
        if (std::sscanf(item.c_str(), "%dx%d", &s.Width, &s.Height) == 2 && s.Width >= 64 &&
            s.Height >= 64)
            sizes.push_back(s);
    }
    return sizes;
}

double LoadAverage() {
    double load = -1;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// Runs one case in a process of its own: a unit's run leaves its registries behind.
int RunChild(std::vector<std::string> args, const std::string& filter) {
    args.push_back("--benchmark_filter=^" + filter + "/");
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execv("/proc/self/exe", cargs.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Every unit's rate at each size, against the bare frame of that size and against its
// own rate at the first size.
void PrintTable(const fs::path& results, const std::vector<TSize>& sizes, double loadBefore) {
    struct TCase {
        double Fps = 0, Lock = 0, CpuMs = 0, DrawMs = 0;
    };
    std::map<std::string, std::map<std::string, TCase>> rows;
    std::vector<std::string> order;
    std::ifstream in(results);
    std::string name, size;
    TCase c;
    while (in >> name >> size >> c.Fps >> c.Lock >> c.CpuMs >> c.DrawMs) {
        if (!rows.contains(name) && name != kBare) order.push_back(name);
        rows[name][size] = c;
    }
    std::printf("\nload average %.1f before, %.1f after\n%-10s", loadBefore, LoadAverage(), "unit");
    for (const TSize& s : sizes)
        std::printf(" %11s fps  /bare  lock ms  cpu ms  draw ms", s.Name().c_str());
    // The lock column is the longest after the first seconds.
    for (size_t k = 1; k < sizes.size(); ++k)
        std::printf("  %s:%s", sizes[k].Name().c_str(), sizes[0].Name().c_str());
    std::printf("\n");
    auto line = [&](const std::string& unit) {
        std::printf("%-10s", unit.c_str());
        for (const TSize& s : sizes) {
            const TCase& u = rows[unit][s.Name()];
            const double bare = rows[kBare][s.Name()].Fps;
            std::printf(" %15.1f  %5.3f  %7.1f  %6.1f  %7.1f", u.Fps, bare > 0 ? u.Fps / bare : 0.0,
                        u.Lock, u.CpuMs, u.DrawMs);
        }
        const double first = rows[unit][sizes[0].Name()].Fps;
        for (size_t k = 1; k < sizes.size(); ++k)
            std::printf("  %*.3f", int(sizes[k].Name().size() + sizes[0].Name().size() + 1),
                        first > 0 ? rows[unit][sizes[k].Name()].Fps / first : 0.0);
        std::printf("\n");
    };
    line(kBare);
    for (const std::string& unit : order) line(unit);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<TSize> sizes = ParseSizes("1280x720,1920x1080");
    std::vector<std::string> args;
    bool filtered = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.starts_with("--sizes=")) {
            sizes = ParseSizes(a.substr(8));
            if (sizes.empty()) {
                std::fprintf(stderr, "--sizes wants WIDTHxHEIGHT[,WIDTHxHEIGHT...]\n");
                return 1;
            }
            continue;
        }
        filtered |= a.starts_with("--benchmark_filter");
        args.push_back(a);
    }
    if (!filtered) {
        const fs::path results =
            fs::temp_directory_path() / ("world_draw_results_" + std::to_string(getpid()));
        fs::remove(results);
        setenv("MAGISTRAL_WORLD_BENCH_RESULTS", results.c_str(), 1);
        const double loadBefore = LoadAverage();
        int worst = 0;
        for (const TSize& s : sizes)
            worst = std::max(worst, RunChild(args, std::string(kBare) + "/" + s.Name()));
        // A unit's sizes run one after the other, so a change of load hits both alike.
        for (const TUnitRow* unit : BuiltUnitRows())
            for (const TSize& s : sizes)
                worst = std::max(worst, RunChild(args, std::string("WorldDrawWindow/") +
                                                           unit->Facts.Name + "/" + s.Name()));
        PrintTable(results, sizes, loadBefore);
        fs::remove(results);
        return worst;
    }
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    int cargc = static_cast<int>(cargs.size());
    for (const TSize& s : sizes) {
        benchmark::RegisterBenchmark((std::string(kBare) + "/" + s.Name()).c_str(), BareFrame, s)
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(1);
        for (const TUnitRow* unit : BuiltUnitRows())
            benchmark::RegisterBenchmark(
                (std::string("WorldDrawWindow/") + unit->Facts.Name + "/" + s.Name()).c_str(),
                WorldDrawWindow, unit, s)
                ->Unit(benchmark::kSecond)
                ->UseRealTime()
                ->Iterations(1);
    }
    benchmark::Initialize(&cargc, cargs.data());
    if (benchmark::ReportUnrecognizedArguments(cargc, cargs.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
