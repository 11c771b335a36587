#include "platform/message_box.h"

#include "platform/sdl_calls.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool headlessRun = false;
TMessageBoxHandler replacement = nullptr;

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

void ShowErrorBox(const std::string& caption, const std::string& text) {
    if (replacement) {
        replacement(caption, text);
        return;
    }
    // A carriage return inside a box text starts a new line; on a terminal it would
    // overwrite the line.
    std::string console = text;
    for (char& c : console)
        if (c == '\r') c = '\n';
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), console.c_str());
    std::fflush(stderr);
    if (!headlessRun && HasDisplay() && SdlLibrary.Open())
        Sdl.SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), console.c_str(),
                                     nullptr);
}

void SetMessageBoxHeadless(bool headless) {
    headlessRun = headless;
}

void SetMessageBoxHandler(TMessageBoxHandler handler) {
    replacement = handler;
}
