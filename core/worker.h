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

// Where the jobs run. The lockstep modes hand a tick's jobs over where the tick waits for
// them (the end of the process callback, the end of the start), one after the other in
// the order they were requested, so a seed and a script give the same run either way.
enum class TJobMode : uint8_t {
    Free,         // the worker takes each job as it is requested (window runs)
    Lockstep,     // the worker runs them while the engine thread waits (headless --realtime)
    EngineThread, // the engine thread runs them itself: no worker, no hand-offs (headless)
};
// Before StartWorker; sets LockstepRun for the modes that wait.
void SetJobMode(TJobMode mode);
TJobMode JobMode();

// Starts WorkerThread (the init callback); the three jobs run at once, as their flags
// start at 0. Lockstep: they run at the next WaitForJobs; on the engine thread no
// thread is started.
void StartWorker();
// Re-arms a job that reported done (2 -> 0) and wakes the worker; lockstep: notes it
// for the next WaitForJobs.
void RequestJob(std::atomic<uint8_t>& job);
// Lockstep: runs the noted jobs (or has the worker run them). Then waits until none of
// the three jobs is requested or running (unpaced too: the start of every tick). Call
// without SimMutex.
void WaitForJobs();
// Parks the three jobs (no new one starts) and waits for one that is running to end.
void ParkWorker();

// Job A's content: smoke counter, the unit's once-a-second step, the night flag and
// the console's reducer pressure.
void SecondStep();

// Stops and joins the thread and puts the flags back (tests; the program itself ends
// with the process).
void ResetWorker();
