// The vigilance handle pressed in a window at 3 to 5 frames a second: the program's own
// tick on the engine's window backend with the worker free, as a window run has them;
// what the safety devices read is recorded where they read it, at the start of job B.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "core/callbacks.h"
#include "core/input.h"
#include "core/worker.h"
#include "equipment/circuit_hooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

// Last: X's headers define names the others use.
#include "engine/tests/fake_server.h"

// The GL driver leaks a few blocks of its own that LeakSanitizer cannot name.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

std::mutex readLock;
struct TReading {
    int64_t Tick;
    int32_t Handle;
};
std::vector<TReading> readings; // the handle as each job B read it, and the tick it ran in

void ReadBySafetyDevices() {
    std::lock_guard lock(readLock);
    readings.push_back({ProcessTickTotal, VigilanceButton});
}

// Presses of Z the way a slow or loaded machine hands them over: a click whose press and
// release come within a millisecond, and presses of 0.15 to 0.2 s whose events reach the
// window late and together, after the ticks of their time have run.
struct TPress {
    int Frame;
    uint32_t LateMs, HoldMs;
};
constexpr TPress kPresses[] = {{4, 0, 0}, {6, 400, 200}, {8, 0, 1}, {10, 300, 150}};
constexpr int kLastFrame = 13;

FakeServer* user = nullptr;
int frame = 0;
int frameMs = 0;

void FrameThenUser() {
    std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
    const int f = ++frame;
    const uint32_t now = user->Now();
    if (f == 2) user->Move(10, 10, now); // on time: the delivery delay's floor
    for (const TPress& p : kPresses) {
        if (f != p.Frame) continue;
        user->Key(SDL_SCANCODE_Z, true, now - p.LateMs);
        user->Key(SDL_SCANCODE_Z, false, now - p.LateMs + p.HoldMs);
    }
    if (f == kLastFrame) user->Quit();
}

void StartJobs() {
    SetJobMode(TJobMode::Free);
    StartWorker();
}

// Ticks between two runs of job B that the ticks between asked for.
std::vector<int64_t> JobGaps() {
    std::lock_guard lock(readLock);
    std::vector<int64_t> gaps;
    for (size_t k = 1; k < readings.size(); ++k)
        gaps.push_back(readings[k].Tick - readings[k - 1].Tick);
    return gaps;
}

// Presses the safety devices saw: runs of readings with the handle down.
int PressesRead() {
    std::lock_guard lock(readLock);
    int presses = 0;
    int32_t before = 0;
    for (const TReading& r : readings) {
        if (r.Handle == 1 && before == 0) ++presses;
        before = r.Handle;
    }
    return presses;
}

} // namespace

// Job B runs every fourth tick though a frame runs eight or thirteen ticks in a row, and each
// press is read by the safety devices once at least, however short it was and however
// late its events came: a press a slow frame turns into one tick falls between two of
// their readings unless it is kept for them.
TEST(VigilanceWindow, EveryPressReachesTheSafetyDevicesAtAFewFramesASecond) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    ASSERT_TRUE(LoadMorvane((std::filesystem::path(build) / "Morvane.so").string()));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "vigilance_window_test";
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "no_script.txt").string();
    std::ofstream(script) << "# nothing\n";
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
    ASSERT_NE(sdl, nullptr);
    FakeServer server(sdl);
    ASSERT_TRUE(server.Ready());
    for (const int ms : {200, 330}) {
        {
            std::lock_guard lock(readLock);
            readings.clear();
        }
        ResetCallbacks();
        ResetInput();
        ResetDriverInput();
        CircuitHooks.UnitLogic = ReadBySafetyDevices;
        ASSERT_EQ(MorvaneSetOption("backend", "window"), 1);
        ASSERT_EQ(MorvaneSetOption("until", "60"), 1);
        ASSERT_EQ(MorvaneSetOption("screenshot", ""), 1);
        ASSERT_EQ(MorvaneSetOption("input", script.c_str()), 1) << MorvaneLastError();
        SetEngineInitParametrs(200, 100, 16, 60, 0, 0, 0, 1);
        user = &server;
        frame = 0;
        frameMs = ms;
        RegProcedure(MORVANE_PROC_INIT, StartJobs);
        RegProcedure(MORVANE_PROC_PROCESS, ProcessProc);
        RegProcedure(MORVANE_PROC_DRAW, FrameThenUser);
        StartEngine();
        ResetWorker();
        user = nullptr;
        CircuitHooks.UnitLogic = nullptr;
        ASSERT_GE(frame, kLastFrame) << "the run ended early";
        const std::vector<int64_t> gaps = JobGaps();
        ASSERT_GE(gaps.size(), 20u) << ms << " ms frames";
        EXPECT_EQ(gaps, std::vector<int64_t>(gaps.size(), 4)) << ms << " ms frames";
        EXPECT_EQ(PressesRead(), static_cast<int>(std::size(kPresses))) << ms << " ms frames";
    }
    dlclose(sdl);
    FreeMorvane(false);
}
