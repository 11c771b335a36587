#include "platform/message_box.h"

#include "platform/sdl_calls.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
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
volatile sig_atomic_t boxGroup = 0;

// SIGTERM or SIGINT from the moment the error is reported: the box goes, if one is up,
// and the program ends by the signal.
void EndWithTheBox(int signal) {
    if (boxGroup > 0) kill(-static_cast<pid_t>(boxGroup), SIGKILL);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Both signals end the program while the error is reported and its box waits: the
// window library's own handlers, in place since the window opened, would turn them into
// a quit event that nobody reads. Set before the line is printed, so that a signal sent
// on seeing the line is never theirs; what was there before is put back afterwards.
class TSignalsEndTheBox {
public:
    TSignalsEndTheBox() {
        struct sigaction action = {};
        action.sa_handler = EndWithTheBox;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGINT);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, &term);
        sigaction(SIGINT, &action, &interrupt);
    }
    ~TSignalsEndTheBox() {
        sigaction(SIGTERM, &term, nullptr);
        sigaction(SIGINT, &interrupt, nullptr);
    }
    TSignalsEndTheBox(const TSignalsEndTheBox&) = delete;
    TSignalsEndTheBox& operator=(const TSignalsEndTheBox&) = delete;

private:
    struct sigaction term = {};
    struct sigaction interrupt = {};
};

// The box is shown by a child of its own process group (the window library may fork
// again to draw it), which the signal handler can take down whole; meanwhile the
// program only waits. The child draws nothing until the program knows its group: a
// signal before that ends the program, and with it the socket the child waits on.
void ShowBoxAndWait(const std::string& caption, const std::string& text) {
    int go[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, go) != 0) return; // no box
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        setpgid(0, 0);
        close(go[1]);
        char c = 0;
        ssize_t got = 0;
        while ((got = read(go[0], &c, 1)) < 0 && errno == EINTR) {}
        if (got == 1)
            Sdl.SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(),
                                         nullptr);
        _exit(0);
    }
    close(go[0]);
    if (child > 0) {
        setpgid(child, child);
        boxGroup = child;
        const char c = 1;
        while (send(go[1], &c, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
    }
    close(go[1]);
    if (child < 0) return;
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
    const TSignalsEndTheBox signalsEndIt;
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
