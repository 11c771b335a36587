// The circuit step, literal sweeps against the fast solver, on the ChS4, the ChS4KVR and
// the ChS4KVR doubled. Both start from the same captured driving state and run the same
// steps (the controller worked through its positions); every fast step is compared with
// the literal one and any difference stops the run. The ratio comes from this one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/random.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_solver.h"
#include "equipment/tests/circuit_tables.h"
#include "equipment/vehicle_registries.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSettleSteps = 40; // into the driving state before the capture
constexpr int kStepsPerPosition = 10;
constexpr int kControllerFirst = -2;
constexpr int kControllerLast = 9;
constexpr int kSteps = (kControllerLast - kControllerFirst + 1) * kStepsPerPosition;
// The literal run is timed once; the fast one, far shorter, this many times.
constexpr int kFastRuns = 30;

std::map<int32_t, int32_t> Controls;

bool LoadTable(const TCircuitTableCase& c) {
    ResetCircuit();
    ResetCircuitSolver();
    ResetVehicleRegistries();
    ResetCircuitHooks();
    AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
    if (!LoadDrivingTable(MAGISTRAL_SOURCE_DIR, c, Controls)) return false;
    CircuitHooks.LineLive = [] { return true; };
    CircuitHooks.ControlPosition = [](int32_t id, int32_t& position) {
        auto it = Controls.find(id);
        if (it == Controls.end()) return false;
        position = it->second;
        return true;
    };
    return true;
}

// The inputs of step k of the run, set before it.
void Drive(int step) {
    Controls[34021] = kControllerFirst + step / kStepsPerPosition;
    RandomSeed(static_cast<uint64_t>(step) + 1);
}

struct TStart {
    TCircuitSnapshot Circuit;
    std::map<int32_t, int32_t> Controls;
};

void Restore(const TStart& start) {
    ResetCircuitSolver(); // no solver keeps anything from an earlier run
    RestoreCircuit(start.Circuit);
    Controls = start.Controls;
}

// Runs the steps with one solver; returns the time spent in the steps alone.
Clock::duration Run(TCircuitSolver mode, std::vector<TCircuitSnapshot>* results,
                    const std::vector<TCircuitSnapshot>* expected, const char* table) {
    CircuitSolverMode = mode;
    Clock::duration spent{};
    for (int step = 0; step < kSteps; ++step) {
        Drive(step);
        const auto t0 = Clock::now();
        CircuitStep();
        spent += Clock::now() - t0;
        if (results != nullptr) results->push_back(CaptureCircuit());
        if (expected != nullptr) {
            const std::string difference =
                CircuitDifference((*expected)[static_cast<size_t>(step)], CaptureCircuit());
            if (!difference.empty()) {
                std::fprintf(stderr, "circuit_bench %s: the solvers differ at step %d: %s\n", table,
                             step, difference.c_str());
                std::abort();
            }
        }
    }
    return spent;
}

void BM_CircuitSolvers(benchmark::State& state, TCircuitTableCase table) {
    const std::string name = CircuitTableName(table);
    if (!LoadTable(table)) {
        state.SkipWithError("circuit table not found");
        return;
    }
    CircuitSolverMode = TCircuitSolver::Literal;
    for (int step = 0; step < kSettleSteps; ++step) CircuitStep();
    const TStart start{CaptureCircuit(), Controls};

    std::vector<TCircuitSnapshot> literalResults;
    literalResults.reserve(kSteps);
    Restore(start);
    const Clock::duration literal =
        Run(TCircuitSolver::Literal, &literalResults, nullptr, name.c_str());

    Clock::duration fast{};
    int64_t runs = 0;
    for (auto _ : state) {
        Restore(start);
        fast += Run(TCircuitSolver::Fast, nullptr, &literalResults, name.c_str());
        ++runs;
    }
    CircuitSolverMode = TCircuitSolver::Fast;

    int supplied = 0, loadsOn = 0;
    for (const TCircuitSnapshot& s : literalResults)
        for (const TCircuitNode& n : s.Nodes) {
            supplied += n.Plus;
            loadsOn += n.Minus == 1 && n.R > 0;
        }
    const double steps = static_cast<double>(kSteps);
    const double literalUs = std::chrono::duration<double, std::micro>(literal).count() / steps;
    const double fastUs = runs > 0 ? std::chrono::duration<double, std::micro>(fast).count() /
                                         (steps * static_cast<double>(runs))
                                   : 0.0;
    state.counters["nodes"] = CircuitNodeCount;
    state.counters["links"] = CircuitLinkCount;
    // Mean per step of the literal run: the table is really driven.
    state.counters["supplied"] = supplied / steps;
    state.counters["loads_on"] = loadsOn / steps;
    state.counters["literal_us"] = literalUs;
    state.counters["fast_us"] = fastUs;
    state.counters["literal_over_fast"] = fastUs > 0.0 ? literalUs / fastUs : 0.0;
}

BENCHMARK_CAPTURE(BM_CircuitSolvers, chs4, kCircuitTableCases[0])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFastRuns);
BENCHMARK_CAPTURE(BM_CircuitSolvers, chs4kvr, kCircuitTableCases[1])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFastRuns);
BENCHMARK_CAPTURE(BM_CircuitSolvers, chs4kvr_doubled, kCircuitTableCases[2])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFastRuns);

} // namespace

BENCHMARK_MAIN();
