#include "engine/window_calls.h"

// Only here: the X headers define names (Window, Font, None) the engine uses for its own.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

TWindowCalls WindowLib;

namespace {
LazyLibrary SdlLibrary({"libSDL2-2.0.so.0"}, {WINDOW_SDL_ENTRIES(LAZY_ENTRY, WindowLib)});
LazyLibrary GluLibrary({"libGLU.so.1"}, {WINDOW_GLU_ENTRIES(LAZY_ENTRY, WindowLib)});

// The window's connection to the X server, through the libraries SDL has loaded already.
#define WINDOW_SYSWM_ENTRIES(X, api) X(api, SDL_GetWindowWMInfo)
#define WINDOW_XLIB_ENTRIES(X, api)                                                                \
    X(api, XSetIOErrorHandler)                                                                     \
    X(api, XSetIOErrorExitHandler)
struct {
    WINDOW_SYSWM_ENTRIES(LAZY_CELL, )
    WINDOW_XLIB_ENTRIES(LAZY_CELL, )
} Xcalls;
LazyLibrary SyswmLibrary({"libSDL2-2.0.so.0"}, {WINDOW_SYSWM_ENTRIES(LAZY_ENTRY, Xcalls)});
LazyLibrary XlibLibrary({"libX11.so.6"}, {WINDOW_XLIB_ENTRIES(LAZY_ENTRY, Xcalls)});

std::atomic<bool> Lost{false};

// Any connection's loss says the server is gone; only noted here, with the display's
// lock held and the engine anywhere in its frame.
int NoteLostDisplay(Display*) {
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
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!SyswmLibrary.Open() || !XlibLibrary.Open()) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!Xcalls.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return false;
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
