#include "engine/window_calls.h"

// Only here: the X headers define names (Window, Font, None) the engine uses for its own.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

TWindowCalls WindowLib;

namespace {
LazyLibrary SdlLibrary({"libSDL2-2.0.so.0"}, {WINDOW_SDL_ENTRIES(LAZY_ENTRY, WindowLib)});
LazyLibrary GluLibrary({"libGLU.so.1"}, {WINDOW_GLU_ENTRIES(LAZY_ENTRY, WindowLib)});

// The window's connection to the X server, through the libraries SDL has loaded already.
#define WINDOW_SYSWM_ENTRIES(X, api) X(api, SDL_GetWindowWMInfo)
#define WINDOW_XLIB_ENTRIES(X, api)                                                                \
    X(api, XGetErrorText)                                                                          \
    X(api, XSetErrorHandler)                                                                       \
    X(api, XSetIOErrorHandler)                                                                     \
    X(api, XSetIOErrorExitHandler)
struct {
    WINDOW_SYSWM_ENTRIES(LAZY_CELL, )
    WINDOW_XLIB_ENTRIES(LAZY_CELL, )
} Xcalls;
LazyLibrary SyswmLibrary({"libSDL2-2.0.so.0"}, {WINDOW_SYSWM_ENTRIES(LAZY_ENTRY, Xcalls)});
LazyLibrary XlibLibrary({"libX11.so.6"}, {WINDOW_XLIB_ENTRIES(LAZY_ENTRY, Xcalls)});

std::atomic<bool> Lost{false};
std::atomic<bool> ErrorNamed{false};
std::atomic<Display*> Watched{nullptr};
// The error handler before ours, for the other connections' errors.
std::atomic<XErrorHandler> Earlier{nullptr};

// Any connection's loss says the server is gone; only noted here, with the display's
// lock held and the engine anywhere in its frame.
int NoteLostDisplay(Display*) {
    Lost.store(true);
    return 0;
}

// Xlib's own handler prints a refused request and ends the process from inside the call.
// Nothing on the window's connection is meant to fail (SDL and the GL driver catch what
// they probe with handlers of their own and put ours back after), and the GL driver
// reports a swap on a connection that broke under it as a refused request before Xlib
// has seen the break: such an error ends the run as the loss does. Other connections'
// errors go where they went before, until the server is gone.
int NoteWindowError(Display* display, XErrorEvent* event) {
    if (display != Watched.load() && !Lost.load()) {
        const XErrorHandler earlier = Earlier.load();
        return earlier ? earlier(display, event) : 0;
    }
    if (!ErrorNamed.exchange(true)) {
        char text[128] = "";
        Xcalls.XGetErrorText(display, event->error_code, text, sizeof text);
        std::fprintf(stderr, "Morvane: the X server refused a request (%s, request %d.%d)\n", text,
                     event->request_code, event->minor_code);
    }
    Lost.store(true);
    return 0;
}

// Instead of ending the process: the call that found the loss returns, and so does every
// later one on that connection, failed.
void KeepTheProcess(Display*, void*) {}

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

bool WatchForLostDisplay(SDL_Window* window) {
    Lost.store(false);
    ErrorNamed.store(false);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!SyswmLibrary.Open() || !XlibLibrary.Open()) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!Xcalls.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return false;
    Watched.store(info.info.x11.display);
    // Still ours when a window before this one lost its server (nobody put SDL's back).
    const XErrorHandler before = Xcalls.XSetErrorHandler(NoteWindowError);
    if (before != NoteWindowError) Earlier.store(before);
    Xcalls.XSetIOErrorHandler(NoteLostDisplay);
    Xcalls.XSetIOErrorExitHandler(info.info.x11.display, KeepTheProcess, nullptr);
    return true;
#else
    (void)window;
    return false;
#endif
}

bool DisplayLost() {
    return Lost.load();
}
