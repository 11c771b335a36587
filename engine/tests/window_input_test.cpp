// Input under slow frames as a window gets it on X: SDL stamps events when a frame pumps
// them, the server when they happened. Events are pushed as X delivers them, each
// preceded by its window-system event with the server's time.
#include "engine/tests/library.h"

#include <gtest/gtest.h>

// After the test framework: X's headers define names it uses.
#include "engine/tests/fake_server.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct TickSeen {
    bool F1, Quote, Left;
    int32_t X, Y;
    bool A, D, Semicolon, C, R, Shift;
};
std::vector<TickSeen> Seen;

void RecordTick() {
    MorvaneLibrary& e = Engine();
    MorvanePoint p{0, 0};
    e.GetMousePos(&p);
    Seen.push_back({e.IsKeyPressed(VK_F1) != 0, e.IsKeyPressed(VK_OEM_7) != 0,
                    e.IsLeftMouseButtonPressed() != 0, p.X, p.Y, e.IsKeyPressed('A') != 0,
                    e.IsKeyPressed('D') != 0, e.IsKeyPressed(VK_OEM_1) != 0,
                    e.IsKeyPressed('C') != 0, e.IsKeyPressed('R') != 0,
                    e.IsKeyPressed(VK_SHIFT) != 0});
}

// Runs of ticks that saw the input held: their lengths and first ticks.
struct HeldRun {
    size_t First;
    int Ticks;
};
std::vector<HeldRun> HeldRuns(bool TickSeen::*held) {
    std::vector<HeldRun> runs;
    bool before = false;
    for (size_t k = 0; k < Seen.size(); ++k) {
        const bool now = Seen[k].*held;
        if (now && !before) runs.push_back({k, 0});
        if (now) ++runs.back().Ticks;
        before = now;
    }
    return runs;
}

// The user, played by the frames themselves so that each event lands between the pumps
// it should: what frame k pushes is pumped at the start of frame k + 1.
FakeServer* User = nullptr;
int Frame = 0;
uint32_t DownAt = 0;
uint32_t HoldMs = 0;
void FrameThenUser() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    FakeServer& u = *User;
    const int f = ++Frame;
    const uint32_t now = u.Now();
    // Taps of 20 ms: the down just before a pump, the up after it.
    const std::pair<int, SDL_Scancode> taps[] = {{10, SDL_SCANCODE_F1},
                                                 {13, SDL_SCANCODE_APOSTROPHE},
                                                 {16, SDL_SCANCODE_APOSTROPHE},
                                                 {19, SDL_SCANCODE_APOSTROPHE}};
    for (const auto& [frame, key] : taps) {
        if (f == frame) u.Key(key, true, DownAt = now);
        if (f == frame + 1) u.Key(key, false, DownAt + 20);
    }
    if (f == 22) u.Key(SDL_SCANCODE_APOSTROPHE, true, DownAt = now);
    if (f == 27) {
        u.Key(SDL_SCANCODE_APOSTROPHE, false, now);
        HoldMs = now - DownAt;
    }
    if (f == 30) {
        u.Move(30, 40, now - 10);
        u.Button(true, 30, 40, DownAt = now - 5);
        u.Move(150, 90, now);
    }
    if (f == 31) u.Button(false, 150, 90, DownAt + 20);
    if (f == 32) u.Leave();
    if (f == 34) u.Quit();
}

// One window run of 200 x 100 on a fake server, without a script: the ticks go to
// RecordTick, the frames to `draw`, until `draw` quits.
void RunOnFakeServer(MorvaneProc draw) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MorvaneLibrary& e = Engine();
    ASSERT_TRUE(e.Handle) << e.Missing;
    // The window's SDL is the one the engine opens; open it first to reach its queue.
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
    ASSERT_NE(sdl, nullptr);
    FakeServer user(sdl);
    ASSERT_TRUE(user.Ready());
    // One file a process: the tests of this file run side by side, and one's writing must
    // not empty the file another reads.
    const std::string script =
        (std::filesystem::temp_directory_path() /
         ("window_input_test_no_script_" + std::to_string(getpid()) + ".txt"))
            .string();
    std::ofstream(script) << "# nothing\n";
    ASSERT_EQ(e.MorvaneSetOption("backend", "window"), 1);
    ASSERT_EQ(e.MorvaneSetOption("until", "60"), 1);
    ASSERT_EQ(e.MorvaneSetOption("screenshot", ""), 1);
    const int32_t read = e.MorvaneSetOption("input", script.c_str());
    std::filesystem::remove(script);
    ASSERT_EQ(read, 1) << e.MorvaneLastError();
    e.SetEngineInitParametrs(200, 100, 16, 60, 0, 0, 0, 1);
    User = &user;
    Frame = 0;
    e.RegProcedure(MORVANE_PROC_INIT, nullptr);
    e.RegProcedure(MORVANE_PROC_PROCESS, RecordTick);
    e.RegProcedure(MORVANE_PROC_DRAW, draw);
    e.StartEngine();
    User = nullptr;
    dlclose(sdl);
}

} // namespace

// Frames of 200 ms. A tap's down and up fall into different frames, so SDL stamps them a
// frame apart; by the server's times the tap lasted 20 ms and is one tick, a key held
// about a second is held for the ticks of that time, and a click sees the place it was
// made at though the pointer moved on before the frame took it.
TEST(WindowBackend, TapsAcrossSlowFramesAreOneTickByTheirOwnTimes) {
    Seen.clear();
    RunOnFakeServer(FrameThenUser);
    ASSERT_GE(Frame, 34) << "the run ended early";
    const std::vector<HeldRun> f1 = HeldRuns(&TickSeen::F1);
    ASSERT_EQ(f1.size(), 1u);
    EXPECT_EQ(f1[0].Ticks, 1) << "F1 tapped for 20 ms";
    const std::vector<HeldRun> quote = HeldRuns(&TickSeen::Quote);
    ASSERT_EQ(quote.size(), 4u) << "three taps and a hold of the quote key";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(quote[static_cast<size_t>(k)].Ticks, 1) << "tap " << k;
    const int holdTicks = static_cast<int>(HoldMs / 25);
    EXPECT_GE(quote[3].Ticks, holdTicks - 1) << HoldMs << " ms held";
    EXPECT_LE(quote[3].Ticks, holdTicks + 1) << HoldMs << " ms held";
    const std::vector<HeldRun> left = HeldRuns(&TickSeen::Left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Ticks, 1) << "a 20 ms click";
    const TickSeen& click = Seen[left[0].First];
    EXPECT_EQ(click.X, 30);
    EXPECT_EQ(click.Y, 40);
    EXPECT_EQ(Seen[left[0].First + 1].X, 150) << "the pointer's later move is kept";
    // Outside the window, at no edge of it, until it first comes in (on a display the
    // window may open under it) and once it has left.
    if (!std::getenv("DISPLAY")) {
        EXPECT_EQ(Seen.front().X, -1);
        EXPECT_EQ(Seen.front().Y, -1);
    }
    EXPECT_EQ(Seen.back().X, -1);
    EXPECT_EQ(Seen.back().Y, -1);
}

namespace {

// A loaded server: each tap's press and release reach the window late and together, a
// few hundred milliseconds after they happened, with their own times. The frames come
// every `BunchFrameMs`. A tap's times count from the start of the drawing that sends it,
// after its frame took input and ran its ticks: however long a busy machine makes that
// frame, the press is older than both and missed them. The last two are released during
// the drawing, after those ticks. Pointer moves delivered at once give the delay's floor.
int BunchFrameMs = 0;
struct BunchedTap {
    int Frame;
    SDL_Scancode Key; // unknown: the left button
    bool Shift;
    int32_t PressMs, ReleaseMs; // from the frame's start
};
constexpr BunchedTap kBunchedTaps[] = {
    {4, SDL_SCANCODE_A, false, -300, -170},        {7, SDL_SCANCODE_A, false, -300, -100},
    {10, SDL_SCANCODE_D, false, -300, -230},       {13, SDL_SCANCODE_SEMICOLON, false, -300, -180},
    {16, SDL_SCANCODE_F1, false, -300, -150},      {19, SDL_SCANCODE_C, true, -300, -180},
    {22, SDL_SCANCODE_R, true, -300, -100},        {23, SDL_SCANCODE_UNKNOWN, false, -150, 60},
    {24, SDL_SCANCODE_APOSTROPHE, true, -150, 60},
};
void FrameThenLateUser() {
    FakeServer& u = *User;
    const uint32_t start = u.Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(BunchFrameMs));
    const int f = ++Frame;
    const uint32_t now = u.Now();
    if (f == 2 || f == 3) u.Move(10, 10, now);
    for (const BunchedTap& tap : kBunchedTaps) {
        if (f != tap.Frame) continue;
        const uint32_t down = start + static_cast<uint32_t>(tap.PressMs);
        const uint32_t up = start + static_cast<uint32_t>(tap.ReleaseMs);
        if (tap.Key == SDL_SCANCODE_UNKNOWN) {
            u.Button(true, 50, 50, down);
            u.Button(false, 50, 50, up);
            continue;
        }
        if (tap.Shift) u.Key(SDL_SCANCODE_LSHIFT, true, down - 20);
        u.Key(tap.Key, true, down);
        u.Key(tap.Key, false, up);
        if (tap.Shift) u.Key(SDL_SCANCODE_LSHIFT, false, up + 20);
    }
    if (f == 25) u.Quit();
}

} // namespace

// At 10 and 5 frames a second, taps of the stepping keys (A, D, ;) and the toggles (F1,
// Shift+C, Shift+R) whose press and release arrive together, after ticks of their time
// have run, and a click and a Shift+quote tap released while the frame that delivers them
// ran: each is one tick held, so one step or one toggle, and Shift is held in the tick its
// key is, however long the frames before took.
TEST(WindowBackend, TapsDeliveredLateAndTogetherAreOneTick) {
    for (const int frameMs : {100, 200}) {
        Seen.clear();
        BunchFrameMs = frameMs;
        RunOnFakeServer(FrameThenLateUser);
        ASSERT_GE(Frame, 25) << "the run ended early";
        const std::pair<const char*, bool TickSeen::*> keys[] = {
            {"A", &TickSeen::A},     {"D", &TickSeen::D},       {";", &TickSeen::Semicolon},
            {"F1", &TickSeen::F1},   {"C", &TickSeen::C},       {"R", &TickSeen::R},
            {"'", &TickSeen::Quote}, {"click", &TickSeen::Left}};
        for (const auto& [name, held] : keys) {
            const std::vector<HeldRun> runs = HeldRuns(held);
            std::vector<int> lengths;
            for (const HeldRun& run : runs) lengths.push_back(run.Ticks);
            const size_t taps = std::string(name) == "A" ? 2u : 1u;
            EXPECT_EQ(lengths, std::vector<int>(taps, 1)) << name << " at " << frameMs << " ms";
            const bool shifted =
                std::string(name) == "C" || std::string(name) == "R" || std::string(name) == "'";
            for (const HeldRun& run : runs) {
                if (shifted) {
                    EXPECT_TRUE(Seen[run.First].Shift) << name << " at " << frameMs << " ms";
                }
            }
        }
    }
}

namespace {

// Frames of 150 and 350 ms in turn, as a loaded machine gives about four a second: the
// ticks run from the second frame to the last, against the time between them.
struct ClockSample {
    std::chrono::steady_clock::time_point At;
    size_t Ticks;
};
std::vector<ClockSample> Samples;
void UnevenFrame() {
    const int f = ++Frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(f % 2 == 0 ? 150 : 350));
    Samples.push_back({std::chrono::steady_clock::now(), Seen.size()});
    if (f == 13) User->Quit();
}

} // namespace

// A frame longer than a quarter second runs the ticks of all its time: the simulation
// keeps the clock's time at a few uneven frames a second.
TEST(WindowBackend, UnevenSlowFramesKeepTheClock) {
    Seen.clear();
    Samples.clear();
    RunOnFakeServer(UnevenFrame);
    ASSERT_GE(Samples.size(), 13u) << "the run ended early";
    // Frame k's ticks run after frame k - 1 is drawn: the second frame's sample to the
    // twelfth's covers ten frames whose time the ticks that followed stand for.
    const ClockSample& from = Samples[1];
    const ClockSample& to = Samples[11];
    const double ms = std::chrono::duration<double, std::milli>(to.At - from.At).count();
    const double ran = static_cast<double>(Samples[12].Ticks - Samples[2].Ticks) * 25.0;
    EXPECT_GT(ran, 0.95 * ms) << ran << " ms of ticks in " << ms << " ms";
    EXPECT_LT(ran, 1.05 * ms + 25.0) << ran << " ms of ticks in " << ms << " ms";
}
