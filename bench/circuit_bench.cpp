// The circuit step, literal sweeps against the fast solver, on every built unit's table
// and the last of them doubled. Both start from the same captured driving state and run the same
// steps (the controller worked through its positions); every fast step is compared with
// the literal one and any difference stops the run. The ratio comes from this one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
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
// The literal run is timed once; the fast one, far shorter, this many times.
constexpr int kFastRuns = 30;
constexpr int kLiteralRuns = 3;

std::map<int32_t, int32_t> Controls;
TDrivingState State;

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

bool LoadTable(const TCircuitTableCase& c) {
    ResetCircuit();
    ResetCircuitSolver();
    ResetVehicleRegistries();
    ResetCircuitHooks();
    AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
    if (!LoadDrivingTable(MAGISTRAL_SOURCE_DIR, c, State, Controls)) return false;
    CircuitHooks.LineLive = [] { return true; };
    CircuitHooks.ControlPosition = [](int32_t id, int32_t& position) {
        auto it = Controls.find(id);
        if (it == Controls.end()) return false;
        position = it->second;
        return true;
    };
    return true;
}

// The inputs of step k of the run, set before it: the controller through its range.
void Drive(int step) {
    const TDrivingState::TStep& controller = State.Steps.front();
    Controls[controller.Control] = SteppedPosition(controller, step / kStepsPerPosition);
    RandomSeed(static_cast<uint64_t>(step) + 1);
}

int Steps() {
    const TDrivingState::TStep& controller = State.Steps.front();
    return (controller.Last - controller.First + 1) * kStepsPerPosition;
}

struct TStart {
    TCircuitSnapshot Circuit;
    std::map<int32_t, int32_t> Controls;
    TDrivingState State;
};

// No solver keeps anything from an earlier run. What the step builds once per table (the
// fast passes' compiled tables, the contact lists) is built here, outside the timed
// steps, and timed on its own.
Clock::duration Restore(const TStart& start) {
    ResetCircuitSolver();
    RestoreCircuit(start.Circuit);
    Controls = start.Controls;
    const auto t0 = Clock::now();
    PrepareCircuitSolver();
    return Clock::now() - t0;
}

// Time spent in the steps alone, and in those whose passes the fast solver ran.
struct TSpent {
    Clock::duration All{};
    Clock::duration Solved{};
    int64_t SolvedSteps = 0;
};

// Runs the steps with one solver.
TSpent Run(TCircuitSolver mode, std::vector<TCircuitSnapshot>* results,
           const std::vector<TCircuitSnapshot>* expected, const char* table) {
    CircuitSolverMode = mode;
    TSpent spent;
    for (int step = 0; step < Steps(); ++step) {
        Drive(step);
        const uint64_t reused = CircuitFastStats.Reused;
        const auto t0 = Clock::now();
        CircuitStep();
        const Clock::duration took = Clock::now() - t0;
        spent.All += took;
        if (CircuitFastStats.Reused == reused) {
            spent.Solved += took;
            ++spent.SolvedSteps;
        }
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

    // Each run's time per step (all steps, and the steps whose passes ran); the figures
    // are medians over the runs, so a run the machine interrupted does not move them.
    auto microseconds = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    std::vector<double> literalUs, fastUs, solvedUs, prepareUs;
    std::vector<TCircuitSnapshot> literalResults;
    literalResults.reserve(static_cast<size_t>(Steps()));
    for (int run = 0; run < kLiteralRuns; ++run) {
        Restore(start);
        const bool first = run == 0;
        const TSpent spent = Run(TCircuitSolver::Literal, first ? &literalResults : nullptr,
                                 first ? nullptr : &literalResults, name.c_str());
        literalUs.push_back(microseconds(spent.All) / Steps());
    }
    int64_t solvedSteps = 0;
    for (auto _ : state) {
        prepareUs.push_back(microseconds(Restore(start)));
        const TSpent run = Run(TCircuitSolver::Fast, nullptr, &literalResults, name.c_str());
        fastUs.push_back(microseconds(run.All) / Steps());
        if (run.SolvedSteps > 0)
            solvedUs.push_back(microseconds(run.Solved) / static_cast<double>(run.SolvedSteps));
        solvedSteps += run.SolvedSteps;
    }
    CircuitSolverMode = TCircuitSolver::Fast;

    int supplied = 0, loadsOn = 0;
    for (const TCircuitSnapshot& s : literalResults)
        for (const TCircuitNode& n : s.Nodes) {
            supplied += n.Plus;
            loadsOn += n.Minus == 1 && n.R > 0;
        }
    const double steps = static_cast<double>(Steps());
    const double literal = Median(literalUs);
    const double fast = Median(fastUs);
    const double solved = Median(solvedUs);
    state.counters["nodes"] = CircuitNodeCount;
    state.counters["links"] = CircuitLinkCount;
    // Mean per step of the literal run: the table is really driven.
    state.counters["supplied"] = supplied / steps;
    state.counters["loads_on"] = loadsOn / steps;
    state.counters["literal_us"] = literal;
    state.counters["fast_us"] = fast;
    state.counters["literal_over_fast"] = fast > 0.0 ? literal / fast : 0.0;
    // The steps whose passes ran, not reusing the step before: their share and cost.
    state.counters["solved_share"] =
        fastUs.empty()
            ? 0.0
            : static_cast<double>(solvedSteps) / (steps * static_cast<double>(fastUs.size()));
    state.counters["solved_us"] = solved;
    state.counters["literal_over_solved"] = solved > 0.0 ? literal / solved : 0.0;
    // Once per table, not per step: compiling the fast passes' tables and the contacts.
    state.counters["prepare_us"] = Median(prepareUs);
}

} // namespace

int main(int argc, char** argv) {
    for (const TCircuitTableCase& table : CircuitTableCases(MAGISTRAL_SOURCE_DIR))
        benchmark::RegisterBenchmark(("BM_CircuitSolvers/" + CircuitTableName(table)).c_str(),
                                     BM_CircuitSolvers, table)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kFastRuns);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
