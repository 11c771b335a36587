// The whole simulator headless on the demo route, as fast as it can run: simulated
// seconds per wall second, the train driven at 60 km/h from the console.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kSimulatedSeconds = 600;

void HeadlessDemoDrive(benchmark::State& state) {
    const fs::path build = MAGISTRAL_BUILD_DIR;
    const fs::path source = MAGISTRAL_SOURCE_DIR;
    const std::string command =
        (build / "magistral").string() + " --dir " + (build / "demo").string() +
        " --headless --until " + std::to_string(kSimulatedSeconds) + " --input " +
        (source / "demo" / "scripts" / "tour.txt").string() + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the headless run failed");
            return;
        }
    }
    state.counters["simulated_s_per_wall_s"] = benchmark::Counter(
        double(kSimulatedSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(HeadlessDemoDrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
