#include "platform/clipboard.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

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
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool same = false;
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        same = format == 8 && std::string(reinterpret_cast<char*>(data), count) == title;
        XFree(data);
    }
    if (same) return true;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        same = title == name;
        XFree(name);
    }
    return same;
}

// Top-level windows are the root's children, or their children under a window
// manager that frames them.
bool FindUnder(Window parent, const std::string& title, int depth) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found =
            TitleIs(children[i], title) || (depth > 1 && FindUnder(children[i], title, depth - 1));
    if (children) XFree(children);
    return found;
}

bool FindX11Window(const std::string& title) {
    if (!displayTried) {
        displayTried = true;
        display = XOpenDisplay(nullptr);
        if (display) previousHandler = XSetErrorHandler(IgnoreOurErrors);
    }
    if (!display) return false;
    const bool found = FindUnder(DefaultRootWindow(display), title, 2);
    XSync(display, False);
    return found;
}

} // namespace

std::string GetClipboardText() {
    if (hooks.Get) return hooks.Get();
    // Without an initialised video subsystem there is no clipboard to read.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string result(text);
    SDL_free(text);
    return result;
}

bool SetClipboardText(const std::string& text) {
    if (hooks.Set) return hooks.Set(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool FindWindowByTitle(const std::string& title) {
    if (hooks.Find) return hooks.Find(title);
    return FindX11Window(title);
}

void SetClipboardHooks(const TClipboardHooks& replacement) {
    hooks = replacement;
}
