#include "platform/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sdl_calls.h"

namespace {

// Xlib is opened at the first window look-up.
#define X11_ENTRIES(X, api)                                                                        \
    X(api, XFetchName)                                                                             \
    X(api, XFree)                                                                                  \
    X(api, XGetWindowProperty)                                                                     \
    X(api, XInternAtom)                                                                            \
    X(api, XOpenDisplay)                                                                           \
    X(api, XQueryTree)                                                                             \
    X(api, XSetErrorHandler)                                                                       \
    X(api, XSync)
struct {
    X11_ENTRIES(LAZY_CELL, )
} Xlib;
LazyLibrary XlibLibrary({"libX11.so.6"}, {X11_ENTRIES(LAZY_ENTRY, Xlib)});
// Newer Xlibs only: the run goes on when our connection's server goes away.
#define X11_EXIT_ENTRIES(X, api) X(api, XSetIOErrorExitHandler)
struct {
    X11_EXIT_ENTRIES(LAZY_CELL, )
} XlibExit;
LazyLibrary XlibExitLibrary({"libX11.so.6"}, {X11_EXIT_ENTRIES(LAZY_ENTRY, XlibExit)});

TClipboardHooks hooks;

// Our own connection to the X server, opened at the first look-up; none without a
// display.
Display* display = nullptr;
bool displayTried = false;
XErrorHandler previousHandler = nullptr;

// A window can vanish between listing it and reading its title; such errors on our
// connection are expected, the others go to whoever handled them before.
int IgnoreOurErrors(Display* d, XErrorEvent* event) {
    if (d == display) return 0;
    return previousHandler ? previousHandler(d, event) : 0;
}

bool TitleIs(Window window, const std::string& title) {
    const Atom netName = Xlib.XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = Xlib.XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool same = false;
    if (Xlib.XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format,
                                &count, &after, &data) == Success &&
        data) {
        same = format == 8 && std::string(reinterpret_cast<char*>(data), count) == title;
        Xlib.XFree(data);
    }
    if (same) return true;
    char* name = nullptr;
    if (Xlib.XFetchName(display, window, &name) && name) {
        same = title == name;
        Xlib.XFree(name);
    }
    return same;
}

// Top-level windows are the root's children, or their children under a window
// manager that frames them.
bool FindUnder(Window parent, const std::string& title, int depth) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!Xlib.XQueryTree(display, parent, &root, &up, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found =
            TitleIs(children[i], title) || (depth > 1 && FindUnder(children[i], title, depth - 1));
    if (children) Xlib.XFree(children);
    return found;
}

// The clipboard lives in SDL's video subsystem, started by the window backend; without
// it (or without SDL loaded at all) there is no clipboard.
bool SdlVideoRunning() {
    return SdlLibrary.Mapped() && SdlLibrary.Open() && Sdl.SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool FindX11Window(const std::string& title) {
    if (!displayTried) {
        displayTried = true;
        display = XlibLibrary.Open() ? Xlib.XOpenDisplay(nullptr) : nullptr;
        if (display) previousHandler = Xlib.XSetErrorHandler(IgnoreOurErrors);
        // The server gone, Xlib would end the process inside the simulation's step: our
        // look-ups fail from then on instead, and a window run learns of the loss through
        // its own connection and ends in order.
        if (display && XlibExitLibrary.Open())
            XlibExit.XSetIOErrorExitHandler(
                display, [](Display*, void*) {}, nullptr);
    }
    if (!display) return false;
    const bool found = FindUnder(DefaultRootWindow(display), title, 2);
    Xlib.XSync(display, False);
    return found;
}

} // namespace

std::string GetClipboardText() {
    if (hooks.Get) return hooks.Get();
    if (!SdlVideoRunning()) return {};
    char* text = Sdl.SDL_GetClipboardText();
    if (!text) return {};
    std::string result(text);
    Sdl.SDL_free(text);
    return result;
}

bool SetClipboardText(const std::string& text) {
    if (hooks.Set) return hooks.Set(text);
    if (!SdlVideoRunning()) return false;
    return Sdl.SDL_SetClipboardText(text.c_str()) == 0;
}

bool FindWindowByTitle(const std::string& title) {
    if (hooks.Find) return hooks.Find(title);
    return FindX11Window(title);
}

void SetClipboardHooks(const TClipboardHooks& replacement) {
    hooks = replacement;
}
