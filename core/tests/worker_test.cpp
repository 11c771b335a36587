#include "base/clock.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/worker.h"
#include "equipment/circuit.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorker();
        ResetSimState();
        ResetClock();
    }
    void TearDown() override { ResetWorker(); }
};

} // namespace

TEST_F(WorkerTest, RunsTheThreeJobsAtStartAndOnlyWhenReArmed) {
    for (TJobMode mode : {TJobMode::Free, TJobMode::Lockstep, TJobMode::EngineThread}) {
        const int m = static_cast<int>(mode);
        ResetWorker();
        SetJobMode(mode);
        EXPECT_EQ(LockstepRun, mode != TJobMode::Free) << m;
        StartWorker();
        WaitForJobs();
        EXPECT_EQ(WorkerJobA.load(), 2) << m;
        EXPECT_EQ(WorkerJobB.load(), 2) << m;
        EXPECT_EQ(WorkerJobC.load(), 2) << m;

        {
            std::lock_guard lock(SimMutex);
            Reduktor = 52;
            ChargingPressure = 0.0f;
        }
        RequestJob(WorkerJobA);
        if (mode != TJobMode::Free) {
            // Lockstep: the job waits for the point where the tick waits for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(SimMutex);
            EXPECT_EQ(Reduktor, 52) << m;
        }
        WaitForJobs();
        std::lock_guard lock(SimMutex);
        EXPECT_FLOAT_EQ(ChargingPressure, 5.2f) << m;
        EXPECT_EQ(Reduktor, 0) << m;
        EXPECT_EQ(WorkerJobA.load(), 2) << m;
    }
}

TEST_F(WorkerTest, NightFlagByClockHour) {
    for (int hour = 0; hour <= 24; ++hour) {
        ClockHour = hour;
        SecondStep();
        EXPECT_EQ(IsNight, hour >= 22 || hour < 6 ? 1 : 0) << hour;
    }
}

// In a network game a random candidate fails now and then (about once in 6000 s), with
// its own mode and a delay below 2000 s; the last of several candidates is never drawn.
TEST_F(WorkerTest, NetworkGameDrawsRandomFaultsFromAllButTheLastCandidate) {
    struct Case {
        uint8_t multiPlayer;
        int candidates;
        bool faults;
    } cases[] = {{1, 3, true}, {1, 1, true}, {1, 0, false}, {0, 3, false}};
    for (const Case& c : cases) {
        ResetCircuit();
        RandomSeed(7);
        MultiPlayer = c.multiPlayer;
        for (int k = 1; k <= c.candidates; ++k) AddFaultCandidate(700 + k, static_cast<uint8_t>(k));
        const int lastDrawn = c.candidates > 1 ? c.candidates - 1 : c.candidates;
        for (int second = 0; second < 120000; ++second) {
            const int32_t before = ElementFaultCount;
            SecondStep();
            if (ElementFaultCount == before) continue;
            ASSERT_EQ(ElementFaultCount, before + 1);
            const TElementFault& f = ElementFaults[static_cast<size_t>(ElementFaultCount)];
            const int k = f.Id - 700;
            EXPECT_GE(k, 1);
            EXPECT_LE(k, lastDrawn);
            EXPECT_EQ(f.Mode, k);
            EXPECT_GE(f.Delay, 0);
            EXPECT_LT(f.Delay, 2000);
        }
        EXPECT_EQ(ElementFaultCount > 0, c.faults)
            << int(c.multiPlayer) << " " << c.candidates << ": " << ElementFaultCount;
        if (c.faults) {
            EXPECT_LT(ElementFaultCount, 60);
        }
    }
    MultiPlayer = 0;
    ResetCircuit();
}

TEST_F(WorkerTest, RequestTouchesOnlyADoneJob) {
    WorkerJobB.store(1);
    RequestJob(WorkerJobB); // running or parked: left alone
    EXPECT_EQ(WorkerJobB.load(), 1);
    WorkerJobB.store(2);
    RequestJob(WorkerJobB);
    EXPECT_EQ(WorkerJobB.load(), 0);
}

// On the engine thread a job asked for during a tick runs once, where the tick waits;
// a job not asked for does not run, and parked ones stay parked.
TEST_F(WorkerTest, EngineThreadRunsWhatWasAskedForOnceAndNothingWhenParked) {
    SetJobMode(TJobMode::EngineThread);
    StartWorker();
    WaitForJobs();
    {
        std::lock_guard lock(SimMutex);
        Reduktor = 52;
    }
    RequestJob(WorkerJobB);
    RequestJob(WorkerJobC);
    RequestJob(WorkerJobC); // asked twice in a tick: runs once
    EXPECT_EQ(WorkerJobB.load(), 2);
    WaitForJobs();
    EXPECT_EQ(Reduktor, 52) << "job A was not asked for";
    ParkWorker();
    RequestJob(WorkerJobA);
    WaitForJobs();
    EXPECT_EQ(Reduktor, 52) << "a parked job ran";
    EXPECT_EQ(WorkerJobA.load(), 1);
}

TEST_F(WorkerTest, ParkingWaitsForARunningJobAndStopsNewOnes) {
    StartWorker();
    WaitForJobs();
    // Hold the simulation so the next job is claimed but cannot finish.
    std::unique_lock lock(SimMutex);
    RequestJob(WorkerJobC);
    while (WorkerJobC.load() != 1) std::this_thread::yield();
    std::atomic<bool> parked{false};
    std::thread freeing([&] {
        ParkWorker();
        parked.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(parked.load()); // the running job has not ended yet
    lock.unlock();
    freeing.join();
    EXPECT_TRUE(parked.load());
    EXPECT_EQ(WorkerJobC.load(), 2);
    EXPECT_EQ(WorkerJobA.load(), 1);
    RequestJob(WorkerJobA); // parked jobs are not re-armed
    EXPECT_EQ(WorkerJobA.load(), 1);
}

TEST_F(WorkerTest, AnIdleWorkerSleepsInsteadOfSpinning) {
    StartWorker();
    WaitForJobs();
    const std::clock_t before = std::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpuSeconds = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuSeconds, 0.1); // a spinning worker would use about 0.2 s
}
