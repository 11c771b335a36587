// The program in a window on a bare X server (no window manager), as in CI or a remote
// session: run under xvfb-run; without a display the tests are skipped.
#include "run_program.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <utility>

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

// A window run that cannot show its window is refused at its start, with one line that
// says why and how to run without a window, and the errors file; it never settles on a
// driver without a display and runs on unseen. Asked for by name, such a driver is taken
// (the engine's own tests ask for the off-screen one).
TEST_F(RunFolderTest, AWindowRunWithoutADisplayIsRefused) {
    CopyDemo();
    const struct {
        const char* Name;
        std::vector<std::string> Env;
        bool Refused;
    } cases[] = {
        {"no DISPLAY", {}, true},
        {"a DISPLAY no server answers", {"DISPLAY=:65534"}, true},
        {"SDL_VIDEODRIVER=x11 without a display", {"SDL_VIDEODRIVER=x11"}, true},
        {"SDL_VIDEODRIVER=offscreen", {"SDL_VIDEODRIVER=offscreen"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(dir / "errors.log");
        std::vector<std::string> env = c.Env;
        env.push_back("ALSOFT_DRIVERS=null");
        const TRunResult run = Run({"--until", "1", "--trace", (dir / "t.csv").string()}, env);
        const std::vector<std::string> trace = TextLines(Read("t.csv"));
        if (!c.Refused) {
            EXPECT_TRUE(run.Exited && run.ExitCode == 0) << run.Stderr;
            EXPECT_GE(trace.size(), 2u);
            continue;
        }
        EXPECT_TRUE(run.Exited && run.ExitCode == 1) << run.Stderr;
        const std::vector<std::string> lines = TextLines(run.Stderr);
        EXPECT_EQ(lines.size(), 1u) << run.Stderr;
        EXPECT_NE(run.Stderr.find("--headless"), std::string::npos) << run.Stderr;
        // The header alone: no tick ran.
        EXPECT_LE(trace.size(), 1u) << "the run went on unseen";
        EXPECT_TRUE(Exists("errors.log"));
    }
}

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

namespace {

// The moments after the start error's line that SIGTERM is sent at: the instant the line
// is read, many times over (the signal can come before the box is set up), and once the
// box is up.
constexpr int kSigtermAfterLineMs[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 500};

// Reads the program's stderr from `fd` until `text` is in it or `seconds` pass.
bool ReadUntil(int fd, const std::string& text, double seconds, std::string& err) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (err.find(text) == std::string::npos && Clock::now() < until) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 50) != 1) continue;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) err.append(buffer, static_cast<size_t>(got));
    }
    return err.find(text) != std::string::npos;
}

} // namespace

// A start error waits in its box until the user closes it; SIGTERM ends the program
// there too, and the errors file is already written. The signal may come at any moment
// of the error, the one its line is seen at as well: the program's stderr is a pipe
// (a FIFO in place of the file the run's stderr goes to), read as the line comes.
TEST_F(WindowRunTest, SigtermEndsAProgramWaitingAtItsStartErrorBox) {
    CopyDemo();
    const std::filesystem::path track = dir / "routes" / "demo" / "route1.trk";
    ASSERT_TRUE(std::filesystem::exists(track));
    std::filesystem::remove(track);
    Write("routes/demo/route1.trk", "");
    const std::filesystem::path errPath = dir.string() + ".stderr";
    for (const int afterMs : kSigtermAfterLineMs) {
        SCOPED_TRACE("SIGTERM " + std::to_string(afterMs) + " ms after the line");
        std::filesystem::remove(errPath);
        ASSERT_EQ(mkfifo(errPath.c_str(), 0600), 0);
        // Read and written here too: never blocks the program's opening, never an end.
        const int fd = open(errPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const pid_t pid = Start(dir, {"--until", "60"}, env);
        std::string err;
        const bool said = ReadUntil(fd, "Magistral: ", 60.0, err);
        if (said && afterMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        int status = 0;
        if (said && afterMs > 0 && waitpid(pid, &status, WNOHANG) == pid) {
            close(fd);
            std::filesystem::remove(errPath);
            GTEST_SKIP() << "the X server could not show a box (core fonts missing?)";
        }
        kill(pid, SIGTERM);
        const bool ended = EndsWithin(pid, 5.0, status);
        close(fd);
        std::filesystem::remove(errPath);
        ASSERT_TRUE(said) << "no start error: " << err;
        EXPECT_TRUE(ended) << "SIGTERM did not end the program at its box";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << err;
        EXPECT_TRUE(Exists("errors.log"));
    }
    // No box went on living without its program.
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
    pid_t pid = Start(dir, {"--until", "8", "--trace", (dir / "t.csv").string()}, env);
    // However the test ends, the program it started does not outlive it: SIGTERM takes a
    // start error's box with it, which SIGKILL would leave on the screen.
    const auto endProgram = [](pid_t* p) {
        if (*p <= 0) return;
        kill(*p, SIGTERM);
        int status = 0;
        EndsWithin(*p, 5.0, status);
    };
    const std::unique_ptr<pid_t, decltype(endProgram)> program(&pid, endProgram);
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
    ASSERT_NE(window, 0u) << "no window titled Magistral";
    // The window shows before the start loads, which a busy machine makes long: the
    // drive's time counts from its first second in the trace.
    const auto loaded = Clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool ended = false;
    const auto began = [this] { return TextLines(Read("t.csv")).size() >= 2; }; // the header too
    while (!began() && Clock::now() < loaded && !ended) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (ended) pid = -1;
    ASSERT_TRUE(began()) << "the drive never began: " << [this] {
        std::ifstream in(dir.string() + ".stderr");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    if (!ended) ended = EndsWithin(pid, 30.0, status);
    pid = -1;
    ASSERT_TRUE(ended) << "8 s of the drive took longer than 30 s";
    std::filesystem::remove(dir.string() + ".stderr");
    const std::vector<std::string> trace = TextLines(Read("t.csv"));
    ASSERT_GE(trace.size(), 8u);
    // Left in position I the reservoir would pass 6 by now.
    const std::vector<std::string> last = SplitFields(trace.back(), ',');
    EXPECT_LT(std::stod(last.at(6)), 5.6) << trace.back();
}

namespace {

// A process the test started: killed and reaped however the test ends, so a failed
// assertion leaves no program or X server behind.
struct TChild {
    pid_t Pid = -1;
    TChild() = default;
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    ~TChild() { Stop(SIGKILL); }
    void Stop(int signal) {
        if (Pid <= 0) return;
        kill(Pid, signal);
        waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
};

// An X server of the test's own, to take away, with a black root (-br), so the window
// is black until its first picture: its display's number, or "" when none started
// (what it said, and the clients it took, are in `log`). It once failed to start beside a full
// load: it is tried three times.
std::string StartXvfb(TChild& server, const std::filesystem::path& log) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int ready[2];
        if (pipe(ready) != 0) return "";
        server.Pid = fork();
        if (server.Pid == 0) {
            close(ready[0]);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) dup2(out, 2);
            const std::string fd = std::to_string(ready[1]);
            // -audit 4: each client's connection is logged with its process.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-br",
                   "-nolisten", "tcp", "-audit", "4", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        for (char c = 0; c != '\n' && poll(&wait, 1, 30000) == 1 && read(ready[0], &c, 1) == 1;)
            if (c >= '0' && c <= '9') number += c;
        close(ready[0]);
        if (!number.empty()) return number;
        server.Stop(SIGKILL);
    }
    return "";
}

bool XvfbInstalled() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/Xvfb").c_str(), X_OK) == 0) return true;
    return false;
}

// True once a row across the window's top, middle or bottom quarter is no longer black.
bool ShowsAPicture(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    for (const int y : {a.height / 4, a.height / 2, 3 * a.height / 4}) {
        XImage* image = XGetImage(d, w, 0, y, a.width, 1, AllPlanes, ZPixmap);
        if (image == nullptr) continue;
        bool lit = false;
        for (int x = 0; x < a.width && !lit; ++x) lit = XGetPixel(image, x, 0) != 0;
        XDestroyImage(image);
        if (lit) return true;
    }
    return false;
}

// What a round waits for before its delay: the program's first connection to its server
// (the server logs it), the window made, the start under way (the trip record opens), or
// the window's first picture. Moments that follow the program, not the clock, stay spread
// over its start however busy the machine is.
enum class TAfter { Connection, Window, Record, Picture };

// One run whose server is killed at a chosen moment.
struct TLossRound {
    TAfter After = TAfter::Connection;
    int Ms = 0;
    std::filesystem::path Folder;
    std::filesystem::path ServerLog;
    std::string Number; // its server's display
    TChild Server, Program;
    Display* Watch = nullptr; // the test's own connection, to see the window
    Clock::time_point From{};
    bool Seen = false; // what the round waits for happened, at From
    bool Killed = false;

    std::string Moment() const {
        static const char* const after[] = {"its first connection", "its window was made",
                                            "its trip record opened", "its first picture"};
        return "killed " + std::to_string(Ms) + " ms after " + after[static_cast<int>(After)];
    }
    std::filesystem::path Record() const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Folder / "strips", ec))
            return e.path();
        return {};
    }
    bool Happened() {
        if (After == TAfter::Connection) {
            std::ifstream in(ServerLog);
            const std::string log(std::istreambuf_iterator<char>(in), {});
            return log.find("pid=" + std::to_string(Program.Pid) + " ") != std::string::npos;
        }
        if (After == TAfter::Record) return !Record().empty();
        if (Watch == nullptr) Watch = XOpenDisplay((":" + Number).c_str());
        if (Watch == nullptr) return false;
        const Window window = FindTitled(Watch, "Magistral");
        return window != 0 && (After == TAfter::Window || ShowsAPicture(Watch, window));
    }
    // Advances the round one look; true once its server is killed.
    bool Look() {
        if (Killed) return true;
        if (!Seen) {
            if (!Happened()) return false;
            Seen = true;
            From = Clock::now();
        }
        if (Clock::now() < From + std::chrono::milliseconds(Ms)) return false;
        // Our own connection goes first, or the loss would be this process's.
        if (Watch != nullptr) XCloseDisplay(Watch);
        Watch = nullptr;
        Server.Stop(SIGTERM);
        Killed = true;
        return true;
    }
};

} // namespace

// The X server going away, from the program's first connection to it to its first frame
// and under a running window (killed, or the session cut), ends the run as a quit ends it:
// the one line that says so, exit 1, the errors file written and a trip record that was
// opened closed; not Xlib's own exit from inside the call that found it, with the threads
// still running ("terminate called"), nor a crash in the GL driver (which reads a reply
// the broken connection never gave while the window is made). The driver can also report
// the broken connection as a refused swap before Xlib sees the break. The moments are
// spread over the whole start, side by side, and the rounds repeated.
TEST_F(WindowRunTest, LosingTheXServerEndsTheRunInOrder) {
    if (!XvfbInstalled()) GTEST_SKIP() << "no Xvfb to start";
    CopyDemo();
    AddSettings("IsWriteStrip=1\r\n");
    const std::pair<TAfter, int> moments[] = {
        {TAfter::Connection, 0},  {TAfter::Connection, 15},  {TAfter::Connection, 40},
        {TAfter::Connection, 80}, {TAfter::Connection, 150}, {TAfter::Connection, 300},
        {TAfter::Window, 0},      {TAfter::Record, 0},       {TAfter::Record, 40},
        {TAfter::Record, 120},    {TAfter::Picture, 0},      {TAfter::Picture, 150}};
    const std::string lost =
        "magistral: the connection to the X server was lost; the run ended there";
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<TLossRound> rounds(std::size(moments));
        for (size_t k = 0; k < rounds.size(); ++k) {
            TLossRound& round = rounds[k];
            std::tie(round.After, round.Ms) = moments[k];
            // Each round a folder of its own beside the copied one, its outputs its own.
            round.Folder = dir / ("round" + std::to_string(pass) + "_" + std::to_string(k));
            std::filesystem::create_directories(round.Folder);
            for (const auto& e : std::filesystem::directory_iterator(dir))
                if (e.path().filename() != "strips" &&
                    !e.path().filename().string().starts_with("round"))
                    std::filesystem::create_symlink(e.path(), round.Folder / e.path().filename());
            round.ServerLog = round.Folder.string() + ".xvfb";
            round.Number = StartXvfb(round.Server, round.ServerLog);
            std::ifstream in(round.ServerLog);
            ASSERT_FALSE(round.Number.empty())
                << "Xvfb did not start: " << std::string(std::istreambuf_iterator<char>(in), {});
        }
        // All at once once the servers are up, and watched from then on: a connection seen
        // late would put the moments after it late. One drawing thread each, so that a
        // dozen first frames leave the tests beside them some of the machine.
        for (TLossRound& round : rounds)
            round.Program.Pid =
                Start(round.Folder, {"--until", "600"},
                      {"DISPLAY=:" + round.Number, "ALSOFT_DRIVERS=null", "LP_NUM_THREADS=1"});
        const auto until = Clock::now() + std::chrono::seconds(120);
        for (bool all = false; !all && Clock::now() < until;) {
            all = true;
            for (TLossRound& round : rounds) all = round.Look() && all;
            if (!all) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (TLossRound& round : rounds) {
            SCOPED_TRACE(round.Moment());
            if (round.Watch != nullptr) XCloseDisplay(round.Watch);
            round.Server.Stop(SIGTERM);
            int status = 0;
            const bool ended = EndsWithin(round.Program.Pid, 60.0, status);
            round.Program.Pid = -1;
            const std::filesystem::path errPath = round.Folder.string() + ".stderr";
            std::string err;
            {
                std::ifstream in(errPath);
                err.assign(std::istreambuf_iterator<char>(in), {});
            }
            std::filesystem::remove(errPath);
            EXPECT_TRUE(round.Killed) << "the run never came so far: " << err;
            EXPECT_TRUE(ended) << "the run went on without its server: " << err;
            EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << err;
            EXPECT_EQ(WEXITSTATUS(status), 1) << err;
            EXPECT_EQ(TextLines(err), std::vector<std::string>{lost});
            EXPECT_TRUE(std::filesystem::exists(round.Folder / "errors.log"));
            // Closed: the header's six lines, the lines of the steps run (none when the
            // server went before the first frame), and the trailer's two lines without a
            // line end. A start the loss ended before the record opened has none.
            const std::filesystem::path record = round.Record();
            if (record.empty()) {
                EXPECT_LT(round.After, TAfter::Record) << "no trip record: " << err;
                continue;
            }
            std::ifstream in(record, std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            const std::vector<std::string> lines = TextLines(text);
            if (lines.size() < 8) {
                ADD_FAILURE() << "the record is not closed: " << text;
                continue;
            }
            EXPECT_FALSE(text.ends_with("\n"));
            const std::regex form(R"(-?\d+\.\d\d;-?\d+;\d+;\d+;\d+;-?\d+\.\d\d;\d;-?\d+;)");
            EXPECT_FALSE(std::regex_match(lines.back(), form)) << lines.back();
        }
    }
}
