// The simulation worker thread and its three jobs: A once a second (SecondStep),
// B every 0.1 s (circuit, score, air, sound, physics), C every tick (the unit's
// auxiliary step). Flags: 0 requested, 1 running or parked, 2 done.
#pragma once

#include "base/sim_sync.h"

#include <atomic>
#include <cstdint>

extern std::atomic<uint8_t> WorkerJobA;
extern std::atomic<uint8_t> WorkerJobB;
extern std::atomic<uint8_t> WorkerJobC;

// Starts WorkerThread (the init callback); the three jobs run at once, as their flags
// start at 0.
void StartWorker();
// Re-arms a job that reported done (2 -> 0) and wakes the worker.
void RequestJob(std::atomic<uint8_t>& job);
// Waits until none of the three jobs is requested or running. Call without SimMutex.
void WaitForJobs();
// Parks the three jobs (no new one starts) and waits for one that is running to end.
void ParkWorker();

// Job A's content: smoke counter, the unit's once-a-second step, the night flag and
// the console's reducer pressure.
void SecondStep();

// Stops and joins the thread and puts the flags back (tests; the program itself ends
// with the process).
void ResetWorker();
