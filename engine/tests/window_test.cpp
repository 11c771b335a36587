// The window backend renders for real: a textured model, a render target, a fragment
// program and a text, saved as PNG and checked pixel by pixel. Runs without a display
// through SDL's offscreen driver (or under Xvfb when DISPLAY is set).
#include "engine/mvm_format.h"
#include "engine/tests/library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

// The GL driver (Mesa, loaded and unloaded by EGL or GLX) leaks a few blocks of its own
// that LeakSanitizer cannot even name; the engine's own leaks are checked headless.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

std::filesystem::path Dir() {
    return TestDir("engine_window_test");
}

int32_t Texture = 0, Model = 0, Font = 0, Target = 0, Shader = 0, Shadow = 0;
bool CullChecked = false;

void Init() {
    MorvaneLibrary& e = Engine();
    Texture = e.LoadTextureFromFile((Dir() / "blue.bmp").c_str(), 0, 0x00FF00);
    Model = e.LoadModel((Dir() / "square.mvm").c_str(), 0, 0);
    Font = e.LoadFontFromFile((Dir() / "font.mvf").c_str());
    Target = e.CreateTextureToRenderIn(64, 64);
    Shader = e.LoadShader(MORVANE_FRAGMENT_PROGRAM_ARB,
                          "!!ARBfp1.0\nPARAM c = program.local[0];\nMOV result.color, c;\nEND\n");
    Shadow = e.CreateShadowMap(256);
}

void Process() {}

void Draw() {
    MorvaneLibrary& e = Engine();
    // The render target: yellow (red + green) at the top, green at the bottom, drawn in
    // the window's coordinates, which span the whole target.
    e.StartRenderToTexture(Target);
    e.Begin2D();
    e.DrawRectangle2D(0, 0, 320, 120, 0x00FFFF, 255, 1);
    e.DrawRectangle2D(0, 120, 320, 120, 0x00FF00, 255, 1);
    e.End2D();
    e.EndRenderToTexture();

    // Left: the picture (blue, with a green colour-keyed stripe); middle: the target.
    e.Color3D(-1, 255, 0, 0);
    for (int i = 0; i < 2; ++i) {
        e.BeginObj3D();
        e.Position3D(i == 0 ? -1.2f : 0.0f, 0, -4);
        e.SetTexture(i == 0 ? Texture : Target);
        e.DrawModel(Model, 0, 1);
        e.EndObj3D();
    }
    e.SetTexture(0);
    // Right: the fragment program paints its parameter, magenta.
    e.SetShader(Shader);
    e.GiveShaderParams(Shader, 0, 1, 0, 1, 1);
    e.BeginObj3D();
    e.Position3D(1.2f, 0, -4);
    e.DrawModel(Model, 0, 1);
    e.EndObj3D();
    e.SetShader(-1);
    // Culling on: a square turned away is not drawn.
    e.CullFace(1);
    e.BeginObj3D();
    e.Position3D(0, -1.2f, -4);
    e.RotateY(180);
    e.Color3D(0xFFFFFF, 255, 0, 0);
    e.DrawModel(Model, 0, 1);
    e.EndObj3D();
    e.CullFace(0);
    CullChecked = true;

    // Above: a white square 4 m away in the shadow of a small one 2 m away, seen by a
    // light camera at the eye's height; only the shadow's receiver is drawn.
    const MorvaneCamera light{0, 1.2f, 0, 0, 1.2f, -4};
    e.StartRenderToTexture(Shadow);
    e.SetCamera(&light);
    e.BeginObj3D();
    e.Position3D(0, 1.2f, -2);
    e.Scale3D(0.3f);
    e.DrawModel(Model, 0, 1);
    e.EndObj3D();
    e.EndRenderToTexture();
    e.CastShadowMap(Shadow, &light);
    e.BeginObj3D();
    e.Position3D(0, 1.2f, -4);
    e.Color3D(-1, 255, 0, 0);
    e.DrawModel(Model, 0, 1);
    e.EndObj3D();
    e.DisableProjector();

    e.Begin2D();
    e.DrawText2D(Font, 10, 10, "Скорость 60", 0x0000FF, 255, 2.0);
    e.End2D();
}

struct Rgb {
    int R, G, B;
};

TEST(WindowBackend, RendersModelTargetShaderAndTextIntoAPicture) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MorvaneLibrary& e = Engine();
    ASSERT_TRUE(e.Handle) << e.Missing;
    const std::filesystem::path dir = Dir();
    // 8 x 8 picture: blue with a green column that the colour key makes transparent.
    std::vector<uint8_t> pixels(8 * 8 * 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &pixels[(y * 8 + x) * 3];
            const bool key = x == 0;
            p[0] = 0;
            p[1] = key ? 255 : 0;
            p[2] = key ? 0 : 255;
        }
    ASSERT_TRUE(stbi_write_bmp((dir / "blue.bmp").c_str(), 8, 8, 3, pixels.data()));
    std::string error;
    ASSERT_TRUE(WriteMvm((dir / "square.mvm").string(), UnitSquare(), error)) << error;
    std::ofstream(dir / "font.mvf") << "MVF1\nfile=DejaVuSans.ttf\nsize=16\n";
    const std::string shot = (dir / "shot.png").string();
    std::filesystem::remove(shot);

    ASSERT_TRUE(RunSmallWindow(e, "0.2", shot, 16, Init, Process, Draw));
    ASSERT_GE(Texture, 1) << e.MorvaneLastError();
    ASSERT_GE(Model, 1);
    ASSERT_GE(Font, 1);
    ASSERT_GE(Target, 1);
    ASSERT_GE(Shader, 1);
    ASSERT_GE(Shadow, 1);
    ASSERT_TRUE(CullChecked);
    EXPECT_EQ(e.MorvaneTickCount(), 8);

    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(png) << "no screenshot written";
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    auto at = [&](int x, int y) {
        const unsigned char* p = png + (y * w + x) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    // A square of side 1 at 4 m, 60-degree view: about 52 pixels across; x 1.2 m is
    // about 62 pixels from the centre.
    const Rgb left = at(160 - 62 + 10, 120), middle = at(160, 110), right = at(160 + 62, 120);
    const Rgb middleLow = at(160, 130);
    EXPECT_LT(middleLow.R, 60);
    EXPECT_GT(middleLow.G, 200) << "render target keeps its top at the top";
    EXPECT_LT(left.R, 60);
    EXPECT_GT(left.B, 200) << "textured square";
    EXPECT_GT(middle.R, 200);
    EXPECT_GT(middle.G, 200);
    EXPECT_LT(middle.B, 60) << "render target";
    EXPECT_GT(right.R, 200);
    EXPECT_LT(right.G, 60);
    EXPECT_GT(right.B, 200) << "fragment program";
    const Rgb keyed = at(160 - 62 - 24, 120); // the keyed column: background shows
    EXPECT_LT(keyed.G, 60) << "colour key";
    const Rgb culled = at(160, 120 + 62);
    EXPECT_LT(culled.R + culled.G + culled.B, 30) << "culled face";
    const Rgb shadowed = at(160, 62), lit = at(180, 75);
    EXPECT_LT(shadowed.R + shadowed.G + shadowed.B, 60) << "shadow";
    EXPECT_GT(lit.R + lit.G + lit.B, 600) << "outside the shadow";
    int red = 0;
    for (int y = 5; y < 45; ++y)
        for (int x = 5; x < 200; ++x) {
            const Rgb p = at(x, y);
            if (p.R > 150 && p.G < 80 && p.B < 80) ++red;
        }
    EXPECT_GT(red, 100) << "red text";
    stbi_image_free(png);
}

} // namespace

namespace {

int64_t Frames = 0;
int32_t FrameMs = 0; // how long a frame takes to draw
void CountFrame() {
    ++Frames;
    MorvaneLibrary& e = Engine();
    e.Begin2D();
    e.DrawText2D(0, 5, 7, "окно", 0xFFFFFF, 255, 1.0);
    e.End2D();
    if (FrameMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(FrameMs));
}

// The scripted steps land on their own ticks however slowly the frames come (a loaded
// machine runs several ticks a frame): quick frames, and frames of 70 ms.
TEST(WindowBackend, ScriptedDumpScreenshotAndQuit) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MorvaneLibrary& e = Engine();
    ASSERT_TRUE(e.Handle) << e.Missing;
    const std::filesystem::path dir = Dir();
    for (const int32_t frameMs : {0, 70}) {
        Frames = 0;
        FrameMs = frameMs;
        const std::string shot = (dir / "scripted.png").string();
        std::filesystem::remove(shot);
        const std::string script = (dir / "window_script.txt").string();
        std::ofstream(script) << "0.1 dump\n0.15 screenshot " << shot << "\n0.2 quit\n";
        ASSERT_EQ(e.MorvaneSetOption("backend", "window"), 1);
        ASSERT_EQ(e.MorvaneSetOption("until", "30"), 1);
        ASSERT_EQ(e.MorvaneSetOption("screenshot", ""), 1);
        ASSERT_EQ(e.MorvaneSetOption("input", script.c_str()), 1) << e.MorvaneLastError();
        e.SetEngineInitParametrs(200, 100, 16, 60, 0, 0, 0, 1);
        e.RegProcedure(MORVANE_PROC_INIT, nullptr);
        e.RegProcedure(MORVANE_PROC_PROCESS, Process);
        e.RegProcedure(MORVANE_PROC_DRAW, CountFrame);
        testing::internal::CaptureStdout();
        e.StartEngine();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "dump 0.100\n2d 5 7 0 0 \"окно\"\nend\n") << frameMs << " ms frames";
        // Quit after the frame of tick 8 (0.2 s); the dump, the screenshot and the quit
        // each had a frame of their own.
        EXPECT_EQ(e.MorvaneTickCount(), 9) << frameMs << " ms frames";
        EXPECT_GE(Frames, 3) << frameMs << " ms frames";
        int w = 0, h = 0, n = 0;
        ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &n)) << "no scripted screenshot";
        EXPECT_EQ(w, 200);
        EXPECT_EQ(h, 100);
    }
    FrameMs = 0;
}

} // namespace

namespace {

// Per tick: F1, the quote key and the left button held.
std::vector<std::array<bool, 3>> HeldByTick;
// A tick has seen the left button: the user may quit.
std::atomic<bool> ClickTicked{false};
void RecordHeld() {
    MorvaneLibrary& e = Engine();
    HeldByTick.push_back(
        {e.IsKeyPressed(VK_F1), e.IsKeyPressed(VK_OEM_7), e.IsLeftMouseButtonPressed()});
    if (HeldByTick.back()[2]) ClickTicked.store(true);
}
void SlowFrame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(420));
}

// The lengths, in ticks, of the runs of ticks that saw input k held.
std::vector<int> HeldRuns(size_t k) {
    std::vector<int> runs;
    bool before = false;
    for (const auto& held : HeldByTick) {
        if (held[k] && !before) runs.push_back(0);
        if (held[k]) ++runs.back();
        before = held[k];
    }
    return runs;
}

// A 200 x 100 window run of 30 simulated seconds without a script, with the test's own
// tick and draw procedures; the caller starts it.
void SetUpBareWindowRun(MorvaneLibrary& e, MorvaneProc process, MorvaneProc draw) {
    ASSERT_EQ(e.MorvaneSetOption("backend", "window"), 1);
    ASSERT_EQ(e.MorvaneSetOption("until", "30"), 1);
    ASSERT_EQ(e.MorvaneSetOption("screenshot", ""), 1);
    // One file a process: ctest runs this program's tests side by side.
    const std::string script =
        (Dir() / ("no_script_" + std::to_string(getpid()) + ".txt")).string();
    std::ofstream(script) << "# nothing\n";
    ASSERT_EQ(e.MorvaneSetOption("input", script.c_str()), 1) << e.MorvaneLastError();
    e.SetEngineInitParametrs(200, 100, 16, 60, 0, 0, 0, 1);
    e.RegProcedure(MORVANE_PROC_INIT, nullptr);
    e.RegProcedure(MORVANE_PROC_PROCESS, process);
    e.RegProcedure(MORVANE_PROC_DRAW, draw);
}

} // namespace

// At 7 frames a second each frame runs five or six ticks. A press shorter than a frame
// still reaches exactly one tick, and presses of 0.1 s hold for the ticks they lasted,
// each separately, whatever the frames.
TEST(WindowBackend, InputBetweenSlowFramesReachesTheTicksItBelongsTo) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MorvaneLibrary& e = Engine();
    ASSERT_TRUE(e.Handle) << e.Missing;
    HeldByTick.clear();
    ClickTicked.store(false);
    ASSERT_NO_FATAL_FAILURE(SetUpBareWindowRun(e, RecordHeld, SlowFrame));
    // How long each quote press lasted by its events' times: on a busy machine a sleep of
    // 0.1 s can last longer, and the press with it.
    std::vector<double> pressMs;
    std::thread user([&e, &pressMs] {
        while (e.MorvaneTickCount() < 10) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        auto push =
            reinterpret_cast<int (*)(SDL_Event*)>(sdl ? dlsym(sdl, "SDL_PushEvent") : nullptr);
        // The time SDL gives the event as it is pushed, which the run takes it at.
        auto key = [push](SDL_Scancode code, bool down) {
            SDL_Event ev{};
            ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.keysym.scancode = code;
            push(&ev);
            return ev.common.timestamp;
        };
        auto button = [push](bool down) {
            SDL_Event ev{};
            ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            ev.button.button = SDL_BUTTON_LEFT;
            push(&ev);
        };
        auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        if (push != nullptr) {
            key(SDL_SCANCODE_F1, true); // a tap quicker than anything
            key(SDL_SCANCODE_F1, false);
            wait(300);
            for (int tap = 0; tap < 3; ++tap) {
                const uint32_t down = key(SDL_SCANCODE_APOSTROPHE, true);
                wait(100);
                pressMs.push_back(key(SDL_SCANCODE_APOSTROPHE, false) - down);
                wait(200);
            }
            button(true); // a click of no length
            button(false);
            // A quit in the click's frame would end the run before its ticks: a slow
            // frame collects both. Quit once a tick saw it (or never will).
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!ClickTicked.load() && std::chrono::steady_clock::now() < until) wait(5);
        }
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        if (push != nullptr) push(&quit);
        if (sdl) dlclose(sdl);
    });
    e.StartEngine();
    user.join();
    EXPECT_EQ(HeldRuns(0), std::vector<int>{1}) << "F1";
    const std::vector<int> quote = HeldRuns(1);
    ASSERT_EQ(quote.size(), 3u) << "quote key";
    ASSERT_EQ(pressMs.size(), 3u);
    for (size_t k = 0; k < quote.size(); ++k) {
        // A press of d ms spans d / 25 ticks, one more or less where it begins and ends.
        const double ticks = pressMs[k] / 25.0;
        EXPECT_GE(quote[k], static_cast<int>(std::floor(ticks)) - 1) << pressMs[k] << " ms";
        EXPECT_LE(quote[k], static_cast<int>(std::ceil(ticks)) + 1) << pressMs[k] << " ms";
    }
    EXPECT_EQ(HeldRuns(2), std::vector<int>{1}) << "left button";
}

namespace {

// The tick count as each frame began; the first frame takes long, as a start's first
// picture does on a busy machine.
std::vector<int64_t> TicksAtFrame;
void SlowFirstFrame() {
    MorvaneLibrary& e = Engine();
    TicksAtFrame.push_back(e.MorvaneTickCount());
    if (TicksAtFrame.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(600));
    if (TicksAtFrame.size() == 4) e.QuitEngine();
}

} // namespace

// The simulation's clock starts once the first frame is on the screen: no tick runs
// before it, and the time the first frame took is not caught up afterwards.
TEST(WindowBackend, NoTickBeforeTheFirstFrameIsShown) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MorvaneLibrary& e = Engine();
    ASSERT_TRUE(e.Handle) << e.Missing;
    TicksAtFrame.clear();
    ASSERT_NO_FATAL_FAILURE(SetUpBareWindowRun(e, Process, SlowFirstFrame));
    e.StartEngine();
    ASSERT_EQ(TicksAtFrame.size(), 4u);
    EXPECT_EQ(TicksAtFrame[0], 0) << "a tick ran before the first frame";
    // The second frame follows the first at once; 600 ms caught up would be 10 ticks
    // (the catch-up's limit), a busy machine's delay a few.
    EXPECT_LE(TicksAtFrame[1], 4) << "the first frame's time was caught up";
}
