// The circuit step: the unit's logic, faults, switches, supply, the sweeps that spread
// supply and return over the node graph, then relays, controls, valves and batteries.
#pragma once

#include <cstdint>

// CircuitReady (base/sim_sync.h) is 0 while a step runs, 1 when it has finished;
// GotoSegment (core/sim_state.h) is a requested jump of the train, 0 = none.
#include "base/sim_state.h"
#include "base/sim_sync.h"

// Total electrical load of the last solve, capped at 150.
extern float CircuitLoad;
// When above 0 the load is divided by it.
extern uint8_t CircuitLoadDivisor;

// Literal runs the sweeps as written (the reference); Fast skips the link and jumper
// rule applications that cannot change anything and gives the same marks and states.
enum class TCircuitSolver : uint8_t { Literal, Fast };
extern TCircuitSolver CircuitSolverMode;

void CircuitStep();
// One sweep over all links.
void PropagateCircuit();
// One sweep over all placed jumpers; always right after PropagateCircuit.
void ApplyJumpers();

// The parts of CircuitStep, exposed for the solver tests.
void RunCircuitPassesLiteral(); // main sweeps and groups
void RunCircuitPassesFast();

// How often the fast passes ran, how often they found the start of the last step's
// passes again and reused its result, and how often they worked out only what followed
// from the nodes whose start differed.
struct TCircuitFastStats {
    uint64_t Steps = 0;
    uint64_t Reused = 0;
    uint64_t Rerun = 0;
};
extern TCircuitFastStats CircuitFastStats;
// Drops the fast passes' compiled tables, their last result and the counts.
void ResetCircuitPassesFast();
// Compiles the fast passes' tables for the loaded circuit if they are not up to date.
void CompileCircuitPassesFast();

// Builds what the step keeps per table (contact lists, the fast passes' tables), which
// the first step after a change of the table would otherwise build.
void PrepareCircuitSolver();

void ResetCircuitSolver();
