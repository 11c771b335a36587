// The circuit step on the ChS4 and ChS4KVR tables, literal sweeps against the fast ones,
// in a driving state (line live, battery on, pantograph up, main switch closed, notching).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "base/random.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_notation.h"
#include "equipment/circuit_solver.h"
#include "equipment/vehicle_registries.h"

namespace {

std::map<int32_t, int32_t> Controls;

// `unit` names the table's folder under units/.
bool LoadTable(const std::string& unit) {
    ResetCircuit();
    ResetCircuitSolver();
    ResetVehicleRegistries();
    ResetCircuitHooks();
    AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
    Controls.clear();
    if (!LoadCircuitNotation(std::string(MAGISTRAL_SOURCE_DIR) + "/units/" + unit + "/circuit.txt"))
        return false;
    // The fan relay's usual draw; only the ChS4KVR's holds on node 822.
    RelayTimingOf(3710) = {50, 0, unit == "chs4kvr" ? 822 : 0};
    AddLocoSection(2, 809, 80312, 5760000, 1, 2);
    LocoSections[0].BatteryCharge = 5000000.0f;
    CircuitHooks.LineLive = [] { return true; };
    CircuitHooks.ControlPosition = [](int32_t id, int32_t& position) {
        auto it = Controls.find(id);
        if (it == Controls.end()) return false;
        position = it->second;
        return true;
    };
    for (int32_t i = 1; i <= CircuitNodeCount; ++i)
        if (CircuitNodes[static_cast<size_t>(i)].Sw > 0 &&
            CircuitNodes[static_cast<size_t>(i)].Sw != 5)
            Controls[CircuitNodes[static_cast<size_t>(i)].Sw] = 0;
    for (int32_t control : {31, 35, 36, 201, 402, 396, 611, 608, 414, 418, 420})
        Controls[control] = 1;
    CircuitNodeById(8010).Closed = 1;
    CircuitNodeById(6).Closed = 1;
    RandomSeed(1);
    return true;
}

void CircuitStepBench(benchmark::State& state, TCircuitSolver mode, const std::string& unit) {
    if (!LoadTable(unit)) {
        state.SkipWithError("circuit table not found");
        return;
    }
    CircuitSolverMode = mode;
    int64_t step = 0;
    for (auto _ : state) {
        Controls[34021] =
            static_cast<int32_t>(step / 20 % 12) - 2; // move the controller now and then
        CircuitStep();
        ++step;
    }
    int supplied = 0, current = 0;
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) {
        supplied += CircuitNodes[static_cast<size_t>(i)].Plus;
        current += CircuitNodes[static_cast<size_t>(i)].Minus == 1;
    }
    state.counters["nodes"] = CircuitNodeCount;
    state.counters["links"] = CircuitLinkCount;
    state.counters["supplied"] = supplied; // of the last step: the table is really driven
    state.counters["loads_on"] = current;
}

void BM_CircuitStepLiteral(benchmark::State& state, const char* unit) {
    CircuitStepBench(state, TCircuitSolver::Literal, unit);
}
void BM_CircuitStepFast(benchmark::State& state, const char* unit) {
    CircuitStepBench(state, TCircuitSolver::Fast, unit);
}

// Both solvers in turn on the same run; the counter is the ratio of their times.
void BM_CircuitStepRatio(benchmark::State& state, const char* unit) {
    if (!LoadTable(unit)) {
        state.SkipWithError("circuit table not found");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration literal{}, fast{};
    int64_t step = 0;
    for (auto _ : state) {
        Controls[34021] = static_cast<int32_t>(step / 20 % 12) - 2;
        CircuitSolverMode = TCircuitSolver::Literal;
        const auto t0 = Clock::now();
        CircuitStep();
        const auto t1 = Clock::now();
        CircuitSolverMode = TCircuitSolver::Fast;
        CircuitStep();
        const auto t2 = Clock::now();
        literal += t1 - t0;
        fast += t2 - t1;
        ++step;
    }
    if (fast.count() > 0)
        state.counters["literal_over_fast"] =
            static_cast<double>(literal.count()) / static_cast<double>(fast.count());
}

BENCHMARK_CAPTURE(BM_CircuitStepLiteral, chs4kvr, "chs4kvr")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CircuitStepFast, chs4kvr, "chs4kvr")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CircuitStepRatio, chs4kvr, "chs4kvr")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CircuitStepLiteral, chs4, "chs4")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CircuitStepFast, chs4, "chs4")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CircuitStepRatio, chs4, "chs4")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
