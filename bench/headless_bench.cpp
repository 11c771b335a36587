// The whole simulator headless on the demo route, as fast as it can run, for every built
// unit with its demo settings variant: simulated seconds per wall second for 10
// simulated minutes with 50 wagons, the train driven at 60 km/h from the console; the
// start of a headless run (loading up to the first tick), beside the bare process; and the
// largest resident size any of these runs reached.
#include "units/dispatch.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kSimulatedSeconds = 600;
constexpr int kWagons = 50;

// A run folder of its own: the demo's inputs linked, the unit's settings variant copied
// as Settings.ini with the train made up to 50 wagons, so the run writes its errors file
// here and not into the demo folder.
fs::path MakeRunFolder(const std::string& settings) {
    const fs::path demo = fs::path(MAGISTRAL_BUILD_DIR) / "demo";
    const fs::path dir =
        fs::temp_directory_path() / ("magistral_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir); // the listing may begin with a file
    for (auto it = fs::recursive_directory_iterator(demo); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path relative = fs::relative(it->path(), demo);
        const std::string name = relative.filename().string();
        if (it->is_directory())
            fs::create_directories(dir / relative);
        else if (name == "errors.log" || relative.begin()->string() == "strips")
            continue;
        else if (name.starts_with("Settings"))
            fs::copy_file(it->path(), dir / relative);
        else
            fs::create_symlink(it->path(), dir / relative);
    }
    if (settings != "Settings.ini")
        fs::copy_file(demo / settings, dir / "Settings.ini", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "Settings.ini", std::ios::app | std::ios::binary)
        << "\r\nWagonsAmount=" << kWagons << "\r\n";
    return dir;
}

void HeadlessDemoDrive(benchmark::State& state, const TUnitRow* unit) {
    const fs::path build = MAGISTRAL_BUILD_DIR;
    const fs::path source = MAGISTRAL_SOURCE_DIR;
    const fs::path dir = MakeRunFolder(unit->Facts.Demo.Settings);
    const std::string command =
        (build / "magistral").string() + " --dir " + dir.string() + " --headless --seed 1" +
        " --until " + std::to_string(kSimulatedSeconds) + " --input " +
        (source / "demo" / "scripts" / "tour.txt").string() + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
    }
    fs::remove_all(dir);
    state.counters["simulated_s_per_wall_s"] = benchmark::Counter(
        double(kSimulatedSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}
// A run of one tick: the start, the first tick and the exit.
void HeadlessStart(benchmark::State& state, const std::string& settings) {
    const fs::path build = MAGISTRAL_BUILD_DIR;
    const fs::path dir = MakeRunFolder(settings);
    const std::string command = (build / "magistral").string() + " --dir " + dir.string() +
                                " --headless --seed 1 --until 0.025 > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
    }
    fs::remove_all(dir);
    // Of every run so far, the drives included (Linux reports kilobytes).
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
// The program started and ended without a run (its usage text): what the process
// itself costs on this machine now, the floor under every start above.
void BareProcess(benchmark::State& state) {
    const std::string command =
        (fs::path(MAGISTRAL_BUILD_DIR) / "magistral").string() + " --help > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}
} // namespace

int main(int argc, char** argv) {
    for (const TUnitRow* unit : BuiltUnitRows()) {
        const std::string name = unit->Facts.Name;
        benchmark::RegisterBenchmark(("HeadlessDemoDrive/" + name).c_str(), HeadlessDemoDrive, unit)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("HeadlessStart/" + name).c_str(), HeadlessStart,
                                     std::string(unit->Facts.Demo.Settings))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
    }
    // The KLUB fittings load the keypad and its pictures on top of their unit's start.
    for (const char* variant : {"chs8_klub", "vl80t_klub"})
        benchmark::RegisterBenchmark((std::string("HeadlessStart/") + variant).c_str(),
                                     HeadlessStart, "Settings_" + std::string(variant) + ".ini")
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
    benchmark::RegisterBenchmark("HeadlessStart/bare_process", BareProcess)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
