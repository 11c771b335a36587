#include "core/clock.h"
#include "core/settings.h"
#include "core/sim_state.h"
#include "core/worker.h"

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
    StartWorker();
    WaitForJobs();
    EXPECT_EQ(WorkerJobA.load(), 2);
    EXPECT_EQ(WorkerJobB.load(), 2);
    EXPECT_EQ(WorkerJobC.load(), 2);

    {
        std::lock_guard lock(SimMutex);
        Reduktor = 52;
    }
    RequestJob(WorkerJobA);
    WaitForJobs();
    std::lock_guard lock(SimMutex);
    EXPECT_FLOAT_EQ(ChargingPressure, 5.2f);
    EXPECT_EQ(Reduktor, 0);
}

TEST_F(WorkerTest, NightFlagByClockHour) {
    for (int hour = 0; hour <= 24; ++hour) {
        ClockHour = hour;
        SecondStep();
        EXPECT_EQ(IsNight, hour >= 22 || hour < 6 ? 1 : 0) << hour;
    }
}

TEST_F(WorkerTest, RequestTouchesOnlyADoneJob) {
    WorkerJobB.store(1);
    RequestJob(WorkerJobB); // running or parked: left alone
    EXPECT_EQ(WorkerJobB.load(), 1);
    WorkerJobB.store(2);
    RequestJob(WorkerJobB);
    EXPECT_EQ(WorkerJobB.load(), 0);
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
