// The worker solving a real circuit while the engine thread reads and changes it, as
// in a windowed run: under ThreadSanitizer this must report no race.
#include "core/worker.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_notation.h"
#include "equipment/vehicle_registries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool lineLive = true;
bool LineLiveHook() {
    return lineLive;
}

int CountSupplied() {
    int supplied = 0;
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) supplied += CircuitNodes[i].Plus == 1;
    return supplied;
}

} // namespace

TEST(WorkerThreads, CircuitSolvesOnTheWorkerWhileTheEngineThreadReadsIt) {
    ResetWorker();
    ResetCircuit();
    ResetVehicleRegistries();
    AddCircuitNode(100, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(999, 999, 0, 1, 0, 0, 0, 0);
    const char* source = std::getenv("MAGISTRAL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(LoadCircuitNotation(std::string(source) + "/units/chs4kvr/circuit.txt"));
    AddLocoSection(2, 809, 80312, 5760000, 0, 0);
    LocoSections[0].BatteryCharge = 5000000.0f;
    CircuitHooks.LineLive = LineLiveHook;
    LockstepRun = false;

    StartWorker();
    int supplied = 0;
    for (int tick = 0; tick < 400; ++tick) {
        if (tick % 4 == 0) RequestJob(WorkerJobB);
        RequestJob(WorkerJobC);
        std::lock_guard lock(SimMutex); // as the draw callback does
        supplied = CountSupplied();
        if (tick == 200) CircuitNodeById(8010).Closed = 1; // a switch thrown from the cab
        if (tick == 300) lineLive = false;
    }
    WaitForJobs();
    ParkWorker();
    {
        std::lock_guard lock(SimMutex);
        supplied = CountSupplied();
    }
    ResetWorker();
    CircuitHooks = {};
    EXPECT_GT(supplied, 0) << "the worker never solved the circuit";
}
