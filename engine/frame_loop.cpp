// The frame loop of both backends, the run options and the scripted input player.
#include "engine/engine_internal.h"
#include "engine/held_draws.h"
#include "engine/script.h"

#include "engine/window_calls.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <thread>

EngineConfig Config;
std::string LastError;
std::string LoadError;
std::atomic<bool> QuitRequested{false};
std::atomic<int64_t> TickCount{0};
std::atomic<int32_t> FramesPerSecond{0};
bool GlActive = false;

namespace {

std::vector<ScriptAction> ScriptActions;
std::vector<ScriptStep> BeforeSteps, AfterSteps;
size_t NextBefore = 0, NextAfter = 0;
bool DumpPending = false;
std::string ScreenshotPending;
std::vector<std::string> DumpLines;
bool Collecting = false;

SDL_Window* Window = nullptr;
SDL_GLContext Context = nullptr;
bool ScanDown[SDL_NUM_SCANCODES] = {};
int32_t NoScreen = 0; // MorvaneNoScreen
constexpr const char* kLostError = "the connection to the X server was lost; the run ended there";

bool ParseSeconds(const char* text, double& out) {
    // Locale-independent: digits, one '.', optional sign.
    if (!text || !*text) return false;
    const char* p = text;
    bool neg = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    double v = 0, f = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p, digits = true) v = v * 10 + (*p - '0');
    if (*p == '.')
        for (f = 0.1, ++p; *p >= '0' && *p <= '9'; ++p, f /= 10, digits = true) v += (*p - '0') * f;
    if (*p || !digits) return false;
    out = neg ? -v : v;
    return true;
}

double TickSeconds() {
    return Config.IntervalMs / 1000.0;
}

// Script steps up to a tick, of one phase.
void ApplySteps(int64_t tick, ScriptPhase phase) {
    std::vector<ScriptStep>& steps = phase == ScriptPhase::BeforeProcess ? BeforeSteps : AfterSteps;
    size_t& next = phase == ScriptPhase::BeforeProcess ? NextBefore : NextAfter;
    while (next < steps.size() && steps[next].Tick <= tick) {
        const ScriptStep& s = steps[next++];
        switch (s.Kind) {
        case ScriptKind::KeyDown:
            SetKey(s.Key, true);
            break;
        case ScriptKind::KeyUp:
            SetKey(s.Key, false);
            break;
        case ScriptKind::Mouse:
            Mouse.X.store(s.X);
            Mouse.Y.store(s.Y);
            break;
        case ScriptKind::Click:
            (s.Key == 1 ? Mouse.Left : Mouse.Right).store(s.Down);
            break;
        case ScriptKind::Wheel:
            Mouse.WheelPending.fetch_add(s.X);
            break;
        case ScriptKind::Dump:
            DumpPending = true;
            break;
        case ScriptKind::Screenshot:
            ScreenshotPending = s.File;
            break;
        case ScriptKind::Quit:
            QuitRequested.store(true);
            break;
        default:
            break;
        }
    }
}

void RunProcess() {
    const int64_t tick = TickCount.load();
    ApplySteps(tick, ScriptPhase::BeforeProcess);
    // One wheel step per tick; further steps wait for the next ticks.
    const int32_t pending = Mouse.WheelPending.load();
    Mouse.WheelTick = pending > 0 ? 1 : pending < 0 ? -1 : 0;
    Mouse.WheelPending.fetch_sub(Mouse.WheelTick);
    if (Config.Procs[MORVANE_PROC_PROCESS]) Config.Procs[MORVANE_PROC_PROCESS]();
    TickCount.fetch_add(1);
}

bool UntilReached() {
    if (Config.UntilSeconds < 0) return false;
    return TickCount.load() >=
           static_cast<int64_t>(std::llround(Config.UntilSeconds / TickSeconds()));
}

void WriteDump() {
    std::printf("dump %.3f\n", static_cast<double>(TickCount.load() - 1) * TickSeconds());
    for (const std::string& line : DumpLines) std::printf("%s\n", line.c_str());
    std::printf("end\n");
    std::fflush(stdout);
}

// The after-draw steps of this frame include a dump, so the frame's texts are kept.
bool DumpDue(int64_t tick) {
    for (size_t k = NextAfter; k < AfterSteps.size() && AfterSteps[k].Tick <= tick; ++k)
        if (AfterSteps[k].Kind == ScriptKind::Dump) return true;
    return false;
}

// A scripted dump, screenshot or quit is due after this tick's frame.
bool AfterDrawDue(int64_t tick) {
    return NextAfter < AfterSteps.size() && AfterSteps[NextAfter].Tick <= tick;
}

void RunDraw() {
    DumpLines.clear();
    Collecting = DumpDue(TickCount.load() - 1);
    Render.TrackMatrix = Collecting;
    ResetMatrix();
    if (GlActive) GlBeginFrame();
    HoldFrame();
    if (Config.Procs[MORVANE_PROC_DRAW]) Config.Procs[MORVANE_PROC_DRAW]();
    FlushHeldDraws();
    Collecting = false;
    // The frame's after-draw steps are those of the last tick processed.
    ApplySteps(TickCount.load() - 1, ScriptPhase::AfterDraw);
    if (DumpPending) {
        WriteDump();
        DumpPending = false;
    }
    if (!ScreenshotPending.empty()) {
        std::string error;
        if (!GlActive)
            std::fprintf(stderr, "screenshot %s: needs the window backend\n",
                         ScreenshotPending.c_str());
        else if (!SavePng(ScreenshotPending, error))
            std::fprintf(stderr, "%s\n", error.c_str());
        ScreenshotPending.clear();
    }
}

// Frames per second of the clock it is given: wall time in a window, simulated time
// headless, so a headless run's smoothed needles and slides are the same on every
// machine and in every build.
struct FpsCounter {
    int64_t StartMs = 0;
    int32_t Frames = 0;
    explicit FpsCounter(int64_t nowMs) : StartMs(nowMs) {}
    void Frame(int64_t nowMs) {
        ++Frames;
        if (nowMs - StartMs >= 1000) {
            FramesPerSecond.store(Frames);
            Frames = 0;
            StartMs = nowMs;
        }
    }
};

int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t SimulatedMs() {
    return TickCount.load() * Config.IntervalMs;
}

void RunHeadless() {
    FpsCounter fps(SimulatedMs());
    const auto start = std::chrono::steady_clock::now();
    while (!QuitRequested.load()) {
        RunProcess();
        RunDraw();
        fps.Frame(SimulatedMs());
        if (UntilReached()) break;
        if (Config.Realtime) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(Config.IntervalMs) *
                                                      TickCount.load());
        }
    }
}

// Software renderers allocate and free large buffers every frame; with glibc's default
// thresholds each is a fresh mapping that page-faults again. Keep freed memory instead.
void KeepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

// SDL's drivers that show a window, in SDL's order, as an SDL_VIDEODRIVER list; "" when
// SDL_VIDEODRIVER asks for drivers itself (the engine's tests ask for offscreen). Left to
// itself SDL settles on one without a display, and the run goes on unseen.
std::string ShowingDrivers(bool& asked) {
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    asked = wanted != nullptr && *wanted != 0;
    std::string list;
    for (int k = 0; !asked && k < WindowLib.SDL_GetNumVideoDrivers(); ++k) {
        const std::string name = WindowLib.SDL_GetVideoDriver(k);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // Without either the Wayland library cannot connect, and says so on stderr.
        if (name == "wayland" && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("XDG_RUNTIME_DIR"))
            continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

// Why no display could be reached, for a start that found no driver to show a window.
std::string NoDisplayError() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0)
        return "no display to open the window on (DISPLAY is not set)";
    return std::string("no display to open the window on (DISPLAY=") + display +
           " cannot be reached)";
}

// The window's making, run by RunGuarded: only trivially destructible state, since a
// loss inside a call leaves it by a jump. Each step is taken only while the server is
// there, and one that failed because it went is the loss, not the step's error.
struct TMaking {
    const char* Drivers; // SDL_VIDEODRIVER's list, or nullptr for SDL_VIDEODRIVER itself
    Uint32 Flags;
    int Width, Height;
    bool Started; // SDL_Init passed
    SDL_Window* Window;
    SDL_GLContext Context;
    char Failed[256]; // what failed, "" when nothing did
};

void MakingFailed(TMaking& m, const char* what) {
    std::snprintf(m.Failed, sizeof m.Failed, "%s%s", what, WindowLib.SDL_GetError());
}

void MakeWindow(void* data) {
    TMaking& m = *static_cast<TMaking*>(data);
    StartXWatch();
    if (m.Drivers) WindowLib.SDL_SetHint(SDL_HINT_VIDEODRIVER, m.Drivers);
    if (WindowLib.SDL_Init(SDL_INIT_VIDEO) != 0) {
        MakingFailed(m, "cannot start video: ");
        return;
    }
    m.Started = true;
    if (XServerGone()) return;
    WindowLib.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    WindowLib.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    WindowLib.SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The occluder's mask (MorvaneOccluder); a window without one draws in order.
    WindowLib.SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    WindowLib.SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m.Window = WindowLib.SDL_CreateWindow("Magistral", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, m.Width, m.Height, m.Flags);
    if (!m.Window && (m.Flags & SDL_WINDOW_FULLSCREEN) && !XServerGone()) {
        // A mode the screen cannot show: run in a window rather than not at all.
        m.Flags &= ~Uint32(SDL_WINDOW_FULLSCREEN);
        m.Window = WindowLib.SDL_CreateWindow("Magistral", SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, m.Width, m.Height, m.Flags);
    }
    if (XServerGone()) return;
    if (!m.Window) {
        MakingFailed(m, "cannot open the window: ");
        WindowLib.SDL_Quit();
        return;
    }
    WatchForLostDisplay(m.Window);
    m.Context = WindowLib.SDL_GL_CreateContext(m.Window);
    if (XServerGone()) return;
    if (!m.Context) {
        MakingFailed(m, "cannot create a GL context: ");
        WindowLib.SDL_DestroyWindow(m.Window);
        m.Window = nullptr;
        WindowLib.SDL_Quit();
        return;
    }
    // Without a window manager nobody hands the new window the keyboard: take it.
    WindowLib.SDL_RaiseWindow(m.Window);
    WindowLib.SDL_SetWindowInputFocus(m.Window);
    WindowLib.SDL_GL_SetSwapInterval(Config.Vsync ? 1 : 0);
    // For the input events' own times (PumpEvents).
    WindowLib.SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool OpenWindow() {
    KeepFreedMemory();
    NoScreen = 0;
    std::string missing;
    if (!OpenWindowLibraries(missing)) {
        LastError = "cannot load the window's libraries: " + missing;
        return false;
    }
    bool asked = false;
    const std::string drivers = ShowingDrivers(asked);
    if (!asked && drivers.empty()) {
        NoScreen = MORVANE_SCREEN_UNREACHED;
        LastError = NoDisplayError();
        return false;
    }
    TMaking m = {};
    m.Drivers = asked ? nullptr : drivers.c_str();
    m.Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (Config.FullScreen == 1) m.Flags |= SDL_WINDOW_FULLSCREEN;
    m.Width = Config.Width;
    m.Height = Config.Height;
    const bool whole = RunGuarded(MakeWindow, &m);
    // A step that failed may have found the loss a moment before the server's end.
    // Nothing of SDL's is touched after a loss: the making may have been left halfway.
    const bool failed = !m.Started || m.Failed[0] != 0;
    if (!whole || XServerGone(failed ? 1000 : 0)) {
        NoScreen = MORVANE_SCREEN_LOST;
        LastError = kLostError;
        return false;
    }
    if (!m.Started) {
        NoScreen = MORVANE_SCREEN_UNREACHED;
        LastError = asked ? std::string(m.Failed) : NoDisplayError();
        return false;
    }
    if (m.Failed[0] != 0) {
        LastError = m.Failed;
        return false;
    }
    Window = m.Window;
    Context = m.Context;
    // Outside until SDL reports it in: the window opens under it or it moves in.
    Mouse.X.store(kPointerOutside);
    Mouse.Y.store(kPointerOutside);
    GlActive = true;
    GlDefaultState();
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    SetStencilAvailable(stencilBits > 0);
    return true;
}

void CloseSdl(void*) {
    if (Context) WindowLib.SDL_GL_DeleteContext(Context);
    if (Window) WindowLib.SDL_DestroyWindow(Window);
    WindowLib.SDL_Quit();
}

// False when the server went away as the window closed.
bool CloseWindow() {
    GlFreeAll();
    GlActive = false;
    const bool whole = RunGuarded(CloseSdl, nullptr);
    Context = nullptr;
    Window = nullptr;
    if (whole) EndXWatch();
    return whole && !DisplayLost();
}

// Takes the input that came up to now; its moment on SDL's clock goes to `pumpMs`.
void PumpSdlEvents(void* pumpMsOut) {
    const uint32_t pumpMs = WindowLib.SDL_GetTicks();
    *static_cast<uint32_t*>(pumpMsOut) = pumpMs;
    BeginPumpedInput(pumpMs);
    // The server's time of the next input event, when the window system gave one.
    uint32_t serverKind = 0, serverMs = 0;
    SDL_Event e;
    while (WindowLib.SDL_PollEvent(&e)) {
        if (ServerEventTime(e, serverKind, serverMs)) continue;
        const uint32_t when =
            serverKind == e.type ? ServerTimeToTicks(serverMs, pumpMs) : e.common.timestamp;
        serverKind = 0;
        switch (e.type) {
        case SDL_QUIT:
            QuitRequested.store(true);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The server's own repeats: the key is down already.
            if (e.key.repeat) break;
            QueueInput(when, VkFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            QueuePointer(when, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
                QueueButton(when, e.button.button == SDL_BUTTON_LEFT ? kLeftButton : kRightButton,
                            e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
            break;
        case SDL_MOUSEWHEEL:
            Mouse.WheelPending.fetch_add(e.wheel.y > 0 ? 1 : e.wheel.y < 0 ? -1 : 0);
            break;
        case SDL_WINDOWEVENT:
            // SDL's last motion before the pointer left lies on the window's edge, where
            // the program would look and scroll for as long as it stays out.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE)
                QueuePointer(when, kPointerOutside, kPointerOutside);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAllKeys();
                std::fill(std::begin(ScanDown), std::end(ScanDown), false);
            }
            break;
        default:
            break;
        }
    }
}

// SDL reads what Xlib's calls answer on a connection the server broke without looking
// (an atom's name: null), and Xlib's queue keeps the events that came before the break:
// the window's calls run guarded as its making did, and not at all once the server is gone.
// The moment the input was taken, on SDL's clock.
uint32_t PumpEvents() {
    uint32_t pumpMs = 0;
    if (!DisplayLost()) RunGuarded(PumpSdlEvents, &pumpMs);
    return pumpMs;
}

void SwapSdlWindow(void*) {
    WindowLib.SDL_GL_SwapWindow(Window);
}

// Draws a frame and puts it on the screen; true when the run ends with it.
bool ShowFrame() {
    RunDraw();
    const bool stop = QuitRequested.load() || UntilReached();
    if (stop && !Config.Screenshot.empty()) {
        std::string error;
        if (!SavePng(Config.Screenshot, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    // A picture for a server that is gone would only meet the loss inside the GL driver.
    if (DisplayLost() || !RunGuarded(SwapSdlWindow, nullptr)) return true;
    return stop;
}

void RunWindow() {
    using clock = std::chrono::steady_clock;
    // The simulation's clock starts once the first frame is on the screen: a start whose
    // first picture is slow to come (a busy machine) does not run the train unseen.
    PumpEvents();
    bool stop = DisplayLost() || ShowFrame();
    glFinish();
    FpsCounter fps(WallMs());
    const auto tick = std::chrono::milliseconds(Config.IntervalMs);
    auto last = clock::now();
    clock::duration pending{0};
    while (!stop) {
        // The ticks run up to the moment the input was taken, not to a later one: what
        // came after it (the thread held up after the pump) waits for the ticks it
        // belongs to rather than reaching the next frame's first tick, late.
        const auto now = clock::now();
        const uint32_t nowMs = PumpEvents();
        // The X server gone: the run ends here as a quit ends it (StartEngine).
        if (DisplayLost()) break;
        pending += now - last;
        last = now;
        // After a stall, catch up at most a second rather than spiral. A loaded machine's
        // frames at a few a second often take longer than a quarter second: each of
        // those must still run its ticks, or the train's clock falls behind the driver's.
        if (pending > std::chrono::milliseconds(1000)) pending = std::chrono::milliseconds(1000);
        bool ticked = false;
        // Catching up stops at a tick that has a scripted after-draw step, so its frame
        // is drawn then however slow the frames are; the rest waits for the next frame.
        while (pending >= tick && !QuitRequested.load()) {
            pending -= tick;
            // This tick stands for the moment `pending` before now.
            ApplyInputUpTo(
                nowMs -
                static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(pending).count()));
            RunProcess();
            ticked = true;
            if (UntilReached() || AfterDrawDue(TickCount.load() - 1)) break;
        }
        stop = ShowFrame();
        fps.Frame(WallMs());
        if (!ticked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

void NoteText(int32_t font, const char* text) {
    if (!Collecting || !text) return;
    char pos[160];
    int n = std::snprintf(pos, sizeof pos, "3d %.2f %.2f %.2f ", Render.Matrix[12],
                          Render.Matrix[13], Render.Matrix[14]);
    TTextInk ink;
    int32_t box[4];
    double depth = 0;
    if (TextInk3D(font, text, ink) && InkOnWindow(ink, box, depth))
        std::snprintf(pos + n, sizeof pos - n, "box %d %d %d %d at %.2f ", box[0], box[1], box[2],
                      box[3], depth);
    DumpLines.push_back(std::string(pos) + "\"" + text + "\"");
}

void NoteText(int32_t font, int32_t x, int32_t y, const char* text, double scale) {
    if (!Collecting || !text) return;
    char pos[96];
    std::snprintf(pos, sizeof pos, "2d %d %d %d %d ", x, y, TextWidth(font, text, scale),
                  TextHeight(font, text, scale));
    DumpLines.push_back(std::string(pos) + "\"" + text + "\"");
}

extern "C" {

uint8_t DLL_ver() {
    return VariantVersion;
}
void PleaseNoLogo() {}
void SetViewAngle(float degrees) {
    if (std::isfinite(degrees) && degrees > 1 && degrees < 179) Config.ViewAngle = degrees;
}
void SetCutingPlanes(float nearPlane, float farPlane) {
    if (std::isfinite(nearPlane) && std::isfinite(farPlane) && nearPlane > 0 &&
        farPlane > nearPlane) {
        Config.NearPlane = nearPlane;
        Config.FarPlane = farPlane;
    }
}
void SetGameProcessInterval(int32_t ms) {
    if (ms >= 1 && ms <= 10000) Config.IntervalMs = ms;
}
void RegProcedure(int32_t kind, MorvaneProc proc) {
    if (kind >= 0 && kind <= 3) Config.Procs[kind] = proc;
}
void SetEngineInitParametrs(int32_t width, int32_t height, int32_t bits, int32_t hertz,
                            int32_t fullScreen, int32_t vsync, int32_t, int32_t) {
    if (width >= kMorvaneWindowMin && width <= kMorvaneWindowMax && height >= kMorvaneWindowMin &&
        height <= kMorvaneWindowMax) {
        Config.Width = width;
        Config.Height = height;
    }
    Config.FullScreen = fullScreen;
    Config.Vsync = vsync;
}

void StartEngine() {
    NoScreen = 0;
    QuitRequested.store(false);
    TickCount.store(0);
    FramesPerSecond.store(0);
    NextBefore = NextAfter = 0;
    BeforeSteps.clear();
    AfterSteps.clear();
    for (ScriptStep& step : PlanScript(ScriptActions, TickSeconds()))
        (step.Phase == ScriptPhase::BeforeProcess ? BeforeSteps : AfterSteps).push_back(step);
    // No pointer until one comes in: headless, only a script's `mouse` places it; a
    // pointer at (0, 0) would stand on the window's corner, where the program turns the
    // view and pans the sheets.
    Mouse.X.store(kPointerOutside);
    Mouse.Y.store(kPointerOutside);
    // The program says why (MorvaneLastError, MorvaneNoScreen).
    if (!Config.Headless && !OpenWindow()) return;
    if (Config.Procs[MORVANE_PROC_INIT]) Config.Procs[MORVANE_PROC_INIT]();
    if (!QuitRequested.load()) {
        if (Config.Headless)
            RunHeadless();
        else
            RunWindow();
    }
    // Without its server the window and its context are gone already: nothing more goes
    // to them, and the program learns the run did not end normally.
    const bool lost = !Config.Headless && DisplayLost();
    if (lost) {
        GlActive = false;
        NoScreen = MORVANE_SCREEN_LOST;
        LastError = kLostError;
    }
    if (Config.Procs[MORVANE_PROC_FREE]) Config.Procs[MORVANE_PROC_FREE]();
    if (!Config.Headless && !lost && !CloseWindow()) {
        NoScreen = MORVANE_SCREEN_LOST;
        LastError = kLostError;
    }
    ReleaseAllKeys();
}

void QuitEngine() {
    QuitRequested.store(true);
}
int32_t GetFPS() {
    return FramesPerSecond.load();
}
void DirectSoundInit() {}

int32_t MorvaneSetOption(const char* name, const char* value) {
    const std::string n = name ? name : "", v = value ? value : "";
    LastError.clear();
    if (n == "backend") {
        if (v == "window")
            Config.Headless = false;
        else if (v == "headless")
            Config.Headless = true;
        else
            LastError = "backend must be window or headless, not " + v;
    } else if (n == "until") {
        double s;
        // As far as a script's times go: far beyond it the tick count would not hold the
        // end, and the run would end at its first tick.
        if (!ParseSeconds(value, s) || s < 0 || s > 1e9)
            LastError = "until needs seconds from 0 to 1000000000, not " + v;
        else
            Config.UntilSeconds = s;
    } else if (n == "realtime") {
        if (v == "1" || v == "0")
            Config.Realtime = v == "1";
        else
            LastError = "realtime must be 0 or 1";
    } else if (n == "input") {
        std::vector<ScriptAction> actions;
        if (!LoadScript(v, actions, LastError)) return 0;
        ScriptActions = std::move(actions);
    } else if (n == "screenshot") {
        Config.Screenshot = v;
    } else {
        LastError = "unknown option " + n;
    }
    return LastError.empty() ? 1 : 0;
}

const char* MorvaneLastError() {
    return LastError.c_str();
}

const char* MorvaneLastLoadError() {
    return LoadError.c_str();
}
int64_t MorvaneTickCount() {
    return TickCount.load();
}
int32_t MorvaneIsHeadless() {
    return Config.Headless ? 1 : 0;
}
int32_t MorvaneNoScreen() {
    return NoScreen;
}
int32_t MorvaneDrawingSeen() {
    return GlActive || Collecting ? 1 : 0;
}

} // extern "C"
