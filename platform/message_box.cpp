#include "platform/message_box.h"

#include "platform/sdl_calls.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool headlessRun = false;
TMessageBoxHandler replacement = nullptr;

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The process group of the box on screen, for the signal handler: 0 when none.
volatile pid_t boxGroup = 0;

// SIGTERM or SIGINT while a box waits: the box goes, and the program ends by the signal.
void EndWithTheBox(int signal) {
    if (boxGroup > 0) kill(-boxGroup, SIGKILL);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// The box is shown by a child of its own process group (the window library may fork
// again to draw it), which the signal handler can take down whole; meanwhile the
// program only waits. The window library's own handlers would turn the signals into a
// quit event that nobody reads while the box is up.
void ShowBoxAndWait(const std::string& caption, const std::string& text) {
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        Sdl.SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
        _exit(0);
    }
    if (child < 0) return; // no box, the text is on stderr
    setpgid(child, child);
    boxGroup = child;
    std::signal(SIGTERM, EndWithTheBox);
    std::signal(SIGINT, EndWithTheBox);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    boxGroup = 0;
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
    if (!headlessRun && HasDisplay() && SdlLibrary.Open()) ShowBoxAndWait(caption, console);
}

void SetMessageBoxHeadless(bool headless) {
    headlessRun = headless;
}

void SetMessageBoxHandler(TMessageBoxHandler handler) {
    replacement = handler;
}
