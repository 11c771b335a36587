// The program in a window on a bare X server (no window manager), as in CI or a remote
// session: run under xvfb-run; without a display the tests are skipped.
#include "run_program.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <regex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The top-level window with this title, or 0.
Window FindTitled(Display* d, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name != nullptr) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

bool IsWithin(Display* d, Window w, Window top) {
    while (w != 0 && w != PointerRoot) {
        if (w == top) return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        w = parent;
    }
    return false;
}

// Waits up to `seconds` for the program to end; false (and the program killed) if not.
bool EndsWithin(pid_t pid, double seconds, int& status) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

class WindowRunTest : public RunFolderTest {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
        env = {std::string("DISPLAY=") + display, "ALSOFT_DRIVERS=null"};
        // A window listed by one request may be gone by the next (the program opens and
        // closes helper windows as it starts): such an error is no failure of the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    std::vector<std::string> env;
};

} // namespace

// Nobody hands a new window the keyboard on a bare X server: the program takes it.
TEST_F(WindowRunTest, TheWindowTakesTheInputFocusWhenItOpens) {
    CopyDemo();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    // A terminal the program was started from holds the keyboard.
    const Window console = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    XStoreName(d, console, "console");
    XSelectInput(d, console, StructureNotifyMask);
    XMapWindow(d, console);
    for (XEvent e; XNextEvent(d, &e), e.type != MapNotify;) {}
    XSetInputFocus(d, console, RevertToParent, CurrentTime);
    XSync(d, False);
    const pid_t pid = Start(dir, {"--until", "20"}, env);
    Window window = 0;
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (window == 0 && Clock::now() < until) {
        window = FindTitled(d, "Magistral");
        if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    bool focused = false;
    // The focus is taken as the window opens; allow the server a moment.
    for (int i = 0; window != 0 && i < 200 && !focused; ++i) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        focused = IsWithin(d, focus, window);
        if (!focused) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(d);
    // The window opens before the start loads; the signal is taken at the first frame,
    // which a sanitised program on a busy machine may reach half a minute later.
    kill(pid, SIGTERM);
    int status = 0;
    EXPECT_TRUE(EndsWithin(pid, 60.0, status)) << "SIGTERM did not end the window run";
    ASSERT_NE(window, 0u) << "no window titled Magistral";
    EXPECT_TRUE(focused) << "the keyboard goes elsewhere";
}

// A start error waits in its box until the user closes it; SIGTERM ends the program
// there too, and the errors file is already written.
TEST_F(WindowRunTest, SigtermEndsAProgramWaitingAtItsStartErrorBox) {
    CopyDemo();
    const std::filesystem::path track = dir / "routes" / "demo" / "route1.trk";
    ASSERT_TRUE(std::filesystem::exists(track));
    std::filesystem::remove(track);
    Write("routes/demo/route1.trk", "");
    const pid_t pid = Start(dir, {"--until", "60"}, env);
    const std::filesystem::path errPath = dir.string() + ".stderr";
    const auto until = Clock::now() + std::chrono::seconds(60);
    std::string err;
    while (err.find("Magistral: ") == std::string::npos && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(errPath);
        err.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(err.find("Magistral: "), std::string::npos) << "no start error: " << err;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        std::filesystem::remove(errPath);
        GTEST_SKIP() << "the X server could not show a box (core fonts missing?)";
    }
    kill(pid, SIGTERM);
    EXPECT_TRUE(EndsWithin(pid, 5.0, status)) << "SIGTERM did not end the program at its box";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    std::filesystem::remove(errPath);
    EXPECT_TRUE(Exists("errors.log"));
    // The box went with the program.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window left = FindTitled(d, "Magistral");
    for (int i = 0; i < 40 && left != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = FindTitled(d, "Magistral");
    }
    XCloseDisplay(d);
    EXPECT_EQ(left, 0u) << "a box is left on screen";
}

// A tap as quick as a remote desktop or a test tool sends it (press and release in the
// same instant) still reaches the simulation: the quote key takes the driver's valve
// from I to II, so the equalising reservoir stops charging toward the main reservoir.
TEST_F(WindowRunTest, AnInstantTapReachesTheSimulation) {
    CopyDemo();
    const pid_t pid = Start(dir, {"--until", "8", "--trace", (dir / "t.csv").string()}, env);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window window = 0;
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (window == 0 && Clock::now() < until) {
        window = FindTitled(d, "Magistral");
        if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (window != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.display = d;
            e.xkey.window = window;
            e.xkey.root = DefaultRootWindow(d);
            e.xkey.time = CurrentTime;
            e.xkey.same_screen = True;
            e.xkey.keycode = XKeysymToKeycode(d, XK_apostrophe);
            XSendEvent(d, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        XFlush(d);
    }
    XCloseDisplay(d);
    int status = 0;
    ASSERT_TRUE(EndsWithin(pid, 30.0, status));
    std::filesystem::remove(dir.string() + ".stderr");
    ASSERT_NE(window, 0u) << "no window titled Magistral";
    const std::vector<std::string> trace = TextLines(Read("t.csv"));
    ASSERT_GE(trace.size(), 8u);
    // Left in position I the reservoir would pass 6 by now.
    const std::vector<std::string> last = SplitFields(trace.back(), ',');
    EXPECT_LT(std::stod(last.at(6)), 5.6) << trace.back();
}

// The X server going away under a running window (killed, or the session cut) ends the
// run as a quit ends it: the trip record closed and the errors file written, with an exit
// code that says the run did not end well and why; not Xlib's own exit from inside the
// call that found it, with the threads still running ("terminate called").
TEST_F(WindowRunTest, LosingTheXServerEndsTheRunInOrder) {
    CopyDemo();
    AddSettings("IsWriteStrip=1\r\n");
    // A server of its own to take away: it writes its display's number once it is ready.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t server = fork();
    if (server == 0) {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    for (char c = 0; c != '\n' && poll(&wait, 1, 30000) == 1 && read(ready[0], &c, 1) == 1;)
        if (c >= '0' && c <= '9') number += c;
    close(ready[0]);
    if (number.empty()) {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        GTEST_SKIP() << "no Xvfb to start";
    }
    const pid_t pid = Start(dir, {"--until", "600"}, {"DISPLAY=:" + number, "ALSOFT_DRIVERS=null"});
    // The record opens as the start ends, in the window; then a few frames go by.
    const auto until = Clock::now() + std::chrono::seconds(90);
    std::filesystem::path record;
    while (record.empty() && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir / "strips", ec))
            record = e.path();
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    int status = 0;
    const bool ended = EndsWithin(pid, 60.0, status);
    const std::filesystem::path errPath = dir.string() + ".stderr";
    TRunResult run;
    {
        std::ifstream in(errPath);
        run.Stderr.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(errPath);
    ASSERT_FALSE(record.empty()) << "no trip record: " << run.Stderr;
    ASSERT_TRUE(ended) << "the run went on without its server: " << run.Stderr;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << run.Stderr;
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(run.Stderr.find("terminate called"), std::string::npos) << run.Stderr;
    EXPECT_NE(run.Stderr.find("X server was lost"), std::string::npos) << run.Stderr;
    // Closed: the header's six lines, the lines of the steps run (none when the server went
    // before the first frame), and the trailer's two lines without a line end.
    const std::string text = Read(std::filesystem::relative(record, dir).string());
    const std::vector<std::string> lines = TextLines(text);
    ASSERT_GE(lines.size(), 8u) << text;
    EXPECT_FALSE(text.ends_with("\n"));
    const std::regex form(R"(-?\d+\.\d\d;-?\d+;\d+;\d+;\d+;-?\d+\.\d\d;\d;-?\d+;)");
    EXPECT_FALSE(std::regex_match(lines.back(), form)) << lines.back();
    EXPECT_TRUE(Exists("errors.log"));
}
