// How the engine thread and the worker share simulation state: one mutex held by a
// running job and by engine-thread code that touches simulation tables, and the two
// flags the drawers read to know whether a step is under way.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

extern std::atomic<uint8_t> CircuitReady; // 0 while a circuit solve runs
extern std::atomic<uint8_t> PhysicsIdle;  // 0 while the train physics step runs

extern std::mutex SimMutex;

// Headless runs are lockstep: a tick does not end before the jobs it requested are done.
extern bool LockstepRun;
