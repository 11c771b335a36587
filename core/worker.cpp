#include "core/worker.h"

#include "base/clock.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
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
bool parked = false; // engine thread only

void Wake() {
    wakeSignal.fetch_add(1);
    wakeSignal.notify_all();
}

// A unit without an air step of its own still has its brake valves and train brake.
void AirStep() {
    const TUnitRow* row = FindUnitRow(LocomotiveType);
    TLeadAirIds ids;
    if (row && row->Roles.AirStep)
        UnitAirStep();
    else if (LeadAirIdsOf(LocomotiveType, ids))
        LeadBrakeAirStep(ids, static_cast<uint8_t>(DriverValveMode),
                         static_cast<float>(LocoValvePosition));
}

void JobB() {
    CircuitStep(); // the unit's logic, then the solve
    UpdateDriverScore();
    AirStep();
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

void StartWorker() {
    if (workerThread.joinable()) return;
    stopRequested.store(false);
    workerThread = std::thread(WorkerThread);
}

void RequestJob(std::atomic<uint8_t>& job) {
    uint8_t done = 2;
    if (job.compare_exchange_strong(done, 0)) Wake();
}

void WaitForJobs() {
    if (!workerThread.joinable() || parked) return;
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
    parked = false;
    WorkerJobA.store(0);
    WorkerJobB.store(0);
    WorkerJobC.store(0);
    CircuitReady.store(1);
    PhysicsIdle.store(1);
    LockstepRun = false;
}
