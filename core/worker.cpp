#include "core/worker.h"

#include "base/clock.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
#include "core/input.h"
#include "core/second_step_parts.h"
#include "core/view_state.h"
#include "equipment/adhesion.h"
#include "equipment/braking_air.h"
#include "equipment/circuit_solver.h"
#include "equipment/dynamics.h"
#include "equipment/events.h"
#include "equipment/heating.h"
#include "equipment/score.h"
#include "equipment/sound.h"
#include "equipment/vehicle_registries.h"
#include "units/dispatch.h"

#include <algorithm>
#include <thread>

std::atomic<uint8_t> WorkerJobA{0};
std::atomic<uint8_t> WorkerJobB{0};
std::atomic<uint8_t> WorkerJobC{0};

namespace {

std::thread workerThread;
std::atomic<uint32_t> wakeSignal{0}; // bumped whenever a job is requested
std::atomic<bool> stopRequested{false};
bool started = false; // engine thread only
bool parked = false;  // engine thread only
TJobMode jobMode = TJobMode::Free;

// Lockstep: the jobs requested during a tick, in the order they were requested; they are
// handed over where the tick waits (engine thread only).
std::atomic<uint8_t>* pendingJobs[3] = {};
int pendingCount = 0;

void Wake() {
    wakeSignal.fetch_add(1);
    wakeSignal.notify_all();
}

// A unit without an air step of its own still has its brake valves and train brake.
void AirStep() {
    const TUnitRow* row = FindUnitRow(LocomotiveType);
    if (row && row->Roles.AirStep)
        UnitAirStep();
    else if (row && row->Facts.Air.MainReservoir > 0)
        LeadBrakeAirStep(row->Facts.Air, static_cast<uint8_t>(DriverValveMode),
                         static_cast<float>(LocoValvePosition));
}

void JobB() {
    CircuitStep(); // the unit's logic, then the solve
    UpdateDriverScore();
    AirStep();
    VigilanceButtonsRead();
    SoundStep();
    if (CircuitReady.load() != 0) {
        PhysicsIdle.store(0);
        TrainPhysicsStep();
        PhysicsIdle.store(1);
    }
}

void JobC() {
    UnitAuxStep();
    for (int s = 0; s < std::min<int>(LocoSectionCount, kMaxLocoSections); ++s) {
        TLocoSection& section = LocoSections[static_cast<size_t>(s)];
        SmoothToward(section.BatteryCurrentShown, section.BatteryCurrent, 3.0);
        SmoothToward(section.BatteryVoltageShown, section.BatteryVoltage, 3.0);
    }
    SmokeTarget = SmokeSources > 0 ? 100 : 0;
}

// Claims a requested job (0 -> 1), runs it under SimMutex and reports it done (2).
bool RunJob(std::atomic<uint8_t>& flag, void (*job)()) {
    uint8_t requested = 0;
    if (!flag.compare_exchange_strong(requested, 1)) return false;
    {
        std::lock_guard lock(SimMutex);
        job();
    }
    flag.store(2);
    flag.notify_all();
    return true;
}

void (*JobOf(const std::atomic<uint8_t>& flag))() {
    return &flag == &WorkerJobA ? SecondStep : &flag == &WorkerJobB ? JobB : JobC;
}

void WorkerThread() {
    while (!stopRequested.load()) {
        const uint32_t signal = wakeSignal.load();
        bool ran = RunJob(WorkerJobA, SecondStep);
        ran |= RunJob(WorkerJobB, JobB);
        ran |= RunJob(WorkerJobC, JobC);
        if (!ran) wakeSignal.wait(signal);
    }
}

void WaitWhileBusy(std::atomic<uint8_t>& flag) {
    for (uint8_t v = flag.load(); v == 0 || v == 1; v = flag.load()) flag.wait(v);
}

void AddPending(std::atomic<uint8_t>& job) {
    for (int k = 0; k < pendingCount; ++k)
        if (pendingJobs[k] == &job) return;
    if (pendingCount < 3) pendingJobs[pendingCount++] = &job;
}

// One pending job after the other, so the order is the request order whoever runs them.
void RunPending() {
    for (int k = 0; k < pendingCount; ++k) {
        std::atomic<uint8_t>& flag = *pendingJobs[k];
        uint8_t done = 2;
        if (!flag.compare_exchange_strong(done, 0)) continue;
        if (jobMode == TJobMode::EngineThread) {
            RunJob(flag, JobOf(flag));
        } else {
            Wake();
            WaitWhileBusy(flag);
        }
    }
    pendingCount = 0;
}

} // namespace

void SecondStep() {
    SmokeSources = 0;
    UpdateHeatedElements();
    UnitUpdate();
    IsNight = (ClockHour >= 22 && ClockHour <= 24) || (ClockHour >= 0 && ClockHour < 6) ? 1 : 0;
    StepFaultDelays();
    GenerateRandomEvents();
    StepNetworkFault();
    StepCatenary();
    JudgeWheelSlip();
    StepChainage();
    StepPantographDamage();
    if (Reduktor > 0) {
        ChargingPressure = static_cast<float>(Reduktor / 10.0);
        Reduktor = 0;
    }
}

void SetJobMode(TJobMode mode) {
    jobMode = mode;
    LockstepRun = mode != TJobMode::Free;
}

TJobMode JobMode() {
    return jobMode;
}

void StartWorker() {
    if (workerThread.joinable() || started) return;
    started = true;
    if (LockstepRun) {
        // The first run of the three jobs is handed over where the start waits.
        for (std::atomic<uint8_t>* flag : {&WorkerJobA, &WorkerJobB, &WorkerJobC}) {
            flag->store(2);
            AddPending(*flag);
        }
    }
    if (jobMode == TJobMode::EngineThread) return;
    stopRequested.store(false);
    workerThread = std::thread(WorkerThread);
}

void RequestJob(std::atomic<uint8_t>& job) {
    if (LockstepRun && started) {
        if (job.load() == 2) AddPending(job);
        return;
    }
    uint8_t done = 2;
    if (job.compare_exchange_strong(done, 0)) Wake();
}

void WaitForJobs() {
    if (!started || parked) return;
    if (LockstepRun) RunPending();
    if (!workerThread.joinable()) return;
    WaitWhileBusy(WorkerJobA);
    WaitWhileBusy(WorkerJobB);
    WaitWhileBusy(WorkerJobC);
}

void ParkWorker() {
    if (parked) return;
    parked = true;
    for (std::atomic<uint8_t>* flag : {&WorkerJobA, &WorkerJobB, &WorkerJobC}) {
        // A job the worker had already claimed is running: it reports 2 when it ends.
        if (flag->exchange(1) == 1)
            while (flag->load() == 1) flag->wait(1);
    }
}

void ResetWorker() {
    if (workerThread.joinable()) {
        stopRequested.store(true);
        Wake();
        workerThread.join();
    }
    stopRequested.store(false);
    started = false;
    parked = false;
    pendingCount = 0;
    WorkerJobA.store(0);
    WorkerJobB.store(0);
    WorkerJobC.store(0);
    CircuitReady.store(1);
    PhysicsIdle.store(1);
    SetJobMode(TJobMode::Free);
}
