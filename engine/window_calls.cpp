#include "engine/window_calls.h"

// Only here: the X headers define names (Window, Font, None) the engine uses for its own.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xext.h>

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

TWindowCalls WindowLib;

namespace {
LazyLibrary SdlLibrary({"libSDL2-2.0.so.0"}, {WINDOW_SDL_ENTRIES(LAZY_ENTRY, WindowLib)});
LazyLibrary GluLibrary({"libGLU.so.1"}, {WINDOW_GLU_ENTRIES(LAZY_ENTRY, WindowLib)});

// The window's connection to the X server, through the libraries SDL has loaded already.
#define WINDOW_SYSWM_ENTRIES(X, api) X(api, SDL_GetWindowWMInfo)
#define WINDOW_XLIB_ENTRIES(X, api)                                                                \
    X(api, XCloseDisplay)                                                                          \
    X(api, XConnectionNumber)                                                                      \
    X(api, XGetErrorText)                                                                          \
    X(api, XOpenDisplay)                                                                           \
    X(api, XSetErrorHandler)                                                                       \
    X(api, XSetIOErrorHandler)                                                                     \
    X(api, XSetIOErrorExitHandler)
struct {
    WINDOW_SYSWM_ENTRIES(LAZY_CELL, )
    WINDOW_XLIB_ENTRIES(LAZY_CELL, )
} Xcalls;
LazyLibrary SyswmLibrary({"libSDL2-2.0.so.0"}, {WINDOW_SYSWM_ENTRIES(LAZY_ENTRY, Xcalls)});
LazyLibrary XlibLibrary({"libX11.so.6"}, {WINDOW_XLIB_ENTRIES(LAZY_ENTRY, Xcalls)});
#define WINDOW_XEXT_ENTRIES(X, api) X(api, XSetExtensionErrorHandler)
struct {
    WINDOW_XEXT_ENTRIES(LAZY_CELL, )
} Xext;
LazyLibrary XextLibrary({"libXext.so.6"}, {WINDOW_XEXT_ENTRIES(LAZY_ENTRY, Xext)});
std::atomic<XextErrorHandler> EarlierMissing{nullptr};

std::atomic<bool> Lost{false};
std::atomic<bool> ErrorNamed{false};
std::atomic<Display*> Watched{nullptr};
// How long a connection that found the loss waits for the probe's to close.
constexpr int kCloseMs = 1000;

// The engine's own connection, and its socket for the signal handler.
std::atomic<Display*> Probe{nullptr};
std::atomic<int> ProbeSocket{-1};
// The error handler before ours, for the other connections' errors.
std::atomic<XErrorHandler> Earlier{nullptr};

// The engine thread's signal mask before the watch.
sigset_t EarlierMask;
bool MaskKept = false;

// The thread in RunGuarded (0: none), and where a loss inside it returns.
std::atomic<pid_t> MakingThread{0};
sigjmp_buf MakingJump;
struct sigaction EarlierFault;

pid_t ThisThread() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// Async-signal-safe: a look at the socket, no request. A server going away closes its
// connections one by one: the probe's may close a moment after the one that found it.
bool ServerClosedTheProbe(int waitMs) {
    pollfd look{ProbeSocket.load(), POLLRDHUP, 0};
    return look.fd >= 0 && poll(&look, 1, waitMs) == 1 &&
           (look.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Any connection's loss says the server is gone; only noted here, with the engine
// anywhere in its frame. Xlib ends the process once this returns, unless the connection's
// exit is ours (KeepTheProcess). Calls that RunGuarded runs are left at once, whichever
// connection found it: a library that goes on would run into what Xlib left of it.
int NoteLostDisplay(Display*) {
    Lost.store(true);
    if (MakingThread.load() == ThisThread()) siglongjmp(MakingJump, 1);
    return 0;
}

// Xlib's own handler prints a refused request and ends the process from inside the call.
// Nothing on the window's connection is meant to fail (SDL and the GL driver catch what
// they probe with handlers of their own and put ours back after), and the GL driver
// reports a swap on a connection that broke under it as a refused request before Xlib
// has seen the break: such an error ends the run as the loss does. Other connections'
// errors go where they went before, until the server is gone.
int NoteWindowError(Display* display, XErrorEvent* event) {
    const bool watched = display == Watched.load();
    const bool gone = Lost.load() || ServerClosedTheProbe(watched ? kCloseMs : 0);
    if (!watched && !gone) {
        const XErrorHandler earlier = Earlier.load();
        return earlier ? earlier(display, event) : 0;
    }
    // A server that is gone has refused nothing: the loss is named once, by the program.
    if (!gone && !ErrorNamed.exchange(true)) {
        char text[128] = "";
        Xcalls.XGetErrorText(display, event->error_code, text, sizeof text);
        std::fprintf(stderr, "Morvane: the X server refused a request (%s, request %d.%d)\n", text,
                     event->request_code, event->minor_code);
    }
    Lost.store(true);
    return 0;
}

// The extension library names an extension it cannot find on the connection: on one the
// server broke, that is the loss, which the program names once.
int NoteMissingExtension(Display* display, const char* name, const char* reason) {
    if (Lost.load() || ServerClosedTheProbe(kCloseMs)) {
        Lost.store(true);
        return 0;
    }
    const XextErrorHandler earlier = EarlierMissing.load();
    return earlier ? earlier(display, name, reason) : 0;
}

// Instead of ending the process: the call that found the loss returns, and so does every
// later one on that connection, failed.
void KeepTheProcess(Display*, void*) {}

// The GL driver reads the replies of its first requests on a connection without looking
// whether one came: on a connection the server broke, a null one (the software driver's
// MIT-SHM query, after it loaded itself for tens of milliseconds). Such a fault inside
// RunGuarded once the server is gone is the loss; any other is the fault it was.
void OnFault(int, siginfo_t*, void*) {
    if (MakingThread.load() == ThisThread() && ServerClosedTheProbe(kCloseMs)) {
        Lost.store(true);
        siglongjmp(MakingJump, 1);
    }
    sigaction(SIGSEGV, &EarlierFault, nullptr);
}

} // namespace

bool OpenWindowLibraries(std::string& error) {
    for (LazyLibrary* library : {&SdlLibrary, &GluLibrary}) {
        if (!library->Open()) {
            error = library->Error();
            return false;
        }
    }
    return true;
}

void StartXWatch() {
    Lost.store(false);
    ErrorNamed.store(false);
    Watched.store(nullptr);
    // A request written to a server that is gone raises SIGPIPE in the thread that wrote
    // it, which would end the process before Xlib sees the loss. The engine's thread is
    // the only one talking to the server: blocked there, the write fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    if (!MaskKept) MaskKept = pthread_sigmask(SIG_BLOCK, &pipe, &EarlierMask) == 0;
    if (!XlibLibrary.Open()) return;
    // Still ours when a window before this one lost its server (SDL puts the one it found
    // back when it quits).
    const XErrorHandler before = Xcalls.XSetErrorHandler(NoteWindowError);
    if (before != NoteWindowError) Earlier.store(before);
    Xcalls.XSetIOErrorHandler(NoteLostDisplay);
    if (XextLibrary.Open()) {
        const XextErrorHandler missing = Xext.XSetExtensionErrorHandler(NoteMissingExtension);
        if (missing != NoteMissingExtension) EarlierMissing.store(missing);
    }
    // A connection the server of an earlier window closed tells nothing of this one's.
    if (Display* old = Probe.load(); old != nullptr && ServerClosedTheProbe(0)) {
        Probe.store(nullptr);
        ProbeSocket.store(-1);
        Xcalls.XCloseDisplay(old);
    }
    const char* name = std::getenv("DISPLAY");
    if (Probe.load() != nullptr || name == nullptr || *name == 0) return;
    if (Display* probe = Xcalls.XOpenDisplay(nullptr)) {
        Xcalls.XSetIOErrorExitHandler(probe, KeepTheProcess, nullptr);
        ProbeSocket.store(Xcalls.XConnectionNumber(probe));
        Probe.store(probe);
    }
}

bool RunGuarded(void (*calls)(void*), void* data) {
    struct sigaction fault = {};
    fault.sa_sigaction = OnFault;
    fault.sa_flags = SA_SIGINFO;
    sigemptyset(&fault.sa_mask);
    sigaction(SIGSEGV, &fault, &EarlierFault);
    volatile bool whole = false;
    if (sigsetjmp(MakingJump, 1) == 0) {
        MakingThread.store(ThisThread());
        calls(data);
        whole = true;
    }
    MakingThread.store(0);
    sigaction(SIGSEGV, &EarlierFault, nullptr);
    return whole;
}

void EndXWatch() {
    if (!MaskKept) return;
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // A write that failed on the way left its signal waiting.
    const timespec now = {0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {}
    pthread_sigmask(SIG_SETMASK, &EarlierMask, nullptr);
    MaskKept = false;
}

bool XServerGone(int waitMs) {
    return ServerClosedTheProbe(waitMs);
}

void WatchForLostDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!SyswmLibrary.Open() || !XlibLibrary.Open()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!Xcalls.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return;
    Xcalls.XSetIOErrorExitHandler(info.info.x11.display, KeepTheProcess, nullptr);
    Watched.store(info.info.x11.display);
#else
    (void)window;
#endif
}

bool DisplayLost() {
    return Lost.load() || ServerClosedTheProbe(0);
}
