// The server holds each player to what the other player's client takes, names the player
// it refuses or drops, and lets no connection hold the others.
#include "tools/mp_server/mp_server.h"

#include "base/settings.h"
#include "core/net_protocol.h"
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<uint8_t> Bytes(const TNetHello& hello, const TNetPosition* place = nullptr) {
    const auto h = EncodeHello(hello);
    std::vector<uint8_t> bytes(h.begin(), h.end());
    if (place) {
        const auto p = EncodePosition(*place);
        bytes.insert(bytes.end(), p.begin(), p.end());
    }
    return bytes;
}

// Our server on a free loopback port: three signals, 100 segments on track 1 and 80 on
// track 2, its lines kept.
class MpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.BindAddress = "127.0.0.1";
        options.Port = 0;
        options.Track1Signals = {5, 20};
        options.Track2Signals = {30};
        options.SignalsKnown = true;
        options.Track1Segments = 100;
        options.Track2Segments = 80;
        options.Log = [this](const std::string& line) {
            {
                std::lock_guard lock(mutex);
                lines.push_back(line);
            }
            said.notify_all();
        };
        Start();
    }
    void TearDown() override { Stop(); }
    void Start() {
        std::string error;
        lines.clear();
        listener = MpServerListen(options, error);
        ASSERT_GE(listener, 0) << error;
        stop = false;
        thread = std::thread([this] { MpServerRun(listener, options, stop); });
    }
    void Stop() {
        stop = true;
        if (thread.joinable()) thread.join();
        if (listener >= 0) close(listener);
        listener = -1;
    }
    // A new connection to the server; -1 (and a failure) when there is none.
    int Connect() {
        std::string error;
        const int s = TcpConnect("127.0.0.1", MpServerPort(listener), 1000, error);
        EXPECT_GE(s, 0) << error;
        return s;
    }
    // A connection whose hello was taken (200 and the time read); -1 otherwise.
    int Greeted(const TNetHello& hello) {
        const int s = Connect();
        if (s < 0) return -1;
        const auto bytes = EncodeHello(hello);
        uint8_t reply[3] = {};
        if (TcpSendAll(s, bytes.data(), bytes.size()) &&
            TcpReceiveExact(s, reply, sizeof reply, 1000) && reply[0] == kNetReplyAccepted)
            return s;
        ADD_FAILURE() << "hello of train " << hello.TrainNumber << " not taken: " << int(reply[0]);
        close(s);
        return -1;
    }
    // Sends `bytes` on a new connection and returns what comes back, up to `want` bytes
    // within a second or until the server closes it (`closed`).
    std::vector<uint8_t> Exchange(const std::vector<uint8_t>& bytes, size_t want, bool& closed) {
        std::string error;
        const int s = TcpConnect("127.0.0.1", MpServerPort(listener), 1000, error);
        EXPECT_GE(s, 0) << error;
        if (s < 0) return {};
        EXPECT_TRUE(TcpSendAll(s, bytes.data(), bytes.size()));
        std::vector<uint8_t> got(want);
        const TTcpReceive r = TcpReceiveWithin(s, got.data(), got.size(), 1000);
        got.resize(r.Got);
        closed = r.End == TTcpWait::Closed;
        close(s);
        return got;
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    // Waits up to timeoutMs for a line that contains `part`; the line, or "" without one.
    std::string WaitForLine(const std::string& part, int timeoutMs) {
        std::unique_lock lock(mutex);
        std::string found;
        said.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const std::string& line : lines)
                if (line.find(part) != std::string::npos) found = line;
            return !found.empty();
        });
        return found;
    }

    TMpServerOptions options;
    int listener = -1;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex mutex;
    std::condition_variable said;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(MpServerTest, APlayerIsHeldToWhatTheOtherClientTakes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TNetHello good{31, 2, 3, kChs8, 0, 10};
    const TNetPosition fine{31, 60, 62, -8.0f};
    struct Case {
        const char* What;
        TNetHello Hello;
        TNetPosition Place;
        uint8_t Reply;
        const char* Line; // after "player 127.0.0.1:<port> (train N) "
    };
    const Case cases[] = {
        {"route 255", {31, 255, 3, kChs8, 0, 10}, fine, 3, "refused with 3: route 255"},
        {"route 0", {31, 0, 3, kChs8, 0, 10}, fine, 3, "refused with 3: route 0"},
        {"unit type 65535",
         {31, 2, 3, 65535, 0, 10},
         fine,
         3,
         "refused with 3: unknown locomotive type 65535"},
        {"freight flag 2", {31, 2, 3, kChs8, 2, 10}, fine, 3, "refused with 3: freight flag 2"},
        {"101 wagons", {31, 2, 3, kChs8, 0, 101}, fine, 3, "refused with 3: 101 wagons"},
        {"train number 0", {0, 2, 3, kChs8, 0, 10}, fine, 3, "refused with 3: train number 0"},
        {"signals",
         {31, 2, 4, kChs8, 0, 10},
         fine,
         2,
         "refused with 2: 4 signals, the route has 3"},
        {"speed NaN", good, {31, 60, 62, nan}, 200, "dropped: speed nan m/s"},
        {"speed 1e9", good, {31, 60, 62, 1e9f}, 200, "dropped: speed 1000000000.000000 m/s"},
        {"segment past track 2",
         good,
         {31, 81, 62, -8.0f},
         200,
         "dropped: segment 81 outside 1..80"},
        {"segment 65535",
         good,
         {31, 65535, 62, -8.0f},
         200,
         "dropped: segment 65535 outside 1..80"},
        {"segment 0", good, {31, 0, 62, -8.0f}, 200, "dropped: segment 0 outside 1..80"},
        {"tail off the track",
         good,
         {31, 60, 0, -8.0f},
         200,
         "dropped: tail segment 0 outside 1..80"},
        {"another train's number", good, {32, 60, 62, -8.0f}, 200, "dropped: position of train 32"},
        // Track 1 is the longer one: the player's own route decides.
        {"segment 90 on route 1", {31, 1, 3, kChs8, 0, 10}, {31, 90, 88, 2.0f}, 200, nullptr},
        {"a good player", good, fine, 200, nullptr},
    };
    for (const Case& c : cases) {
        const size_t before = Lines().size();
        bool closed = false;
        // Taken: the reply, the time and a state message of three aspects and the record.
        // Refused: the reply (and the time after 200), then the close, no state message.
        const size_t taken = 3 + 3 + kNetRemoteTrainSize;
        const size_t refused = c.Reply == 200 ? 3 : 1;
        const std::vector<uint8_t> got =
            Exchange(Bytes(c.Hello, &c.Place), c.Line ? refused + 1 : taken, closed);
        ASSERT_FALSE(got.empty()) << c.What;
        EXPECT_EQ(got[0], c.Reply) << c.What;
        const std::vector<std::string> now = Lines();
        if (!c.Line) {
            EXPECT_EQ(got.size(), taken) << c.What;
            EXPECT_FALSE(closed) << c.What;
            EXPECT_EQ(now.size(), before) << c.What;
            continue;
        }
        EXPECT_TRUE(closed) << c.What;
        EXPECT_EQ(got.size(), refused) << c.What;
        ASSERT_EQ(now.size(), before + 1) << c.What;
        const std::string& line = now.back();
        EXPECT_TRUE(line.starts_with("player 127.0.0.1:")) << line;
        EXPECT_TRUE(line.ends_with("(train " + std::to_string(c.Hello.TrainNumber) + ") " + c.Line))
            << line;
    }

    // A message none of ours: before a hello the connection is named, after it the train.
    for (const bool greeted : {false, true}) {
        std::vector<uint8_t> bytes = greeted ? Bytes(good) : std::vector<uint8_t>{};
        bytes.insert(bytes.end(), {0x7F, 1, 2});
        bool closed = false;
        EXPECT_EQ(Exchange(bytes, 4, closed).size(), greeted ? 3u : 0u);
        EXPECT_TRUE(closed);
        ASSERT_FALSE(Lines().empty());
        const std::string line = Lines().back();
        EXPECT_TRUE(line.starts_with(greeted ? "player 127.0.0.1:" : "connection 127.0.0.1:"))
            << line;
        EXPECT_TRUE(line.ends_with(std::string(greeted ? " (train 31)" : "") +
                                   " dropped: message type 127 is none of ours"))
            << line;
    }
}

namespace {

using TTestClock = std::chrono::steady_clock;

// A connection whose receive buffer is made small before it connects (so the server's
// replies soon stop leaving once it stops reading), and whose sends give up after 200 ms.
int SmallWindowConnection(uint16_t port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int size = 4096;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    const timeval wait{0, 200000};
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
    close(s);
    return -1;
}

// Sends every byte unless the connection fails or the deadline passes.
bool SendBefore(int s, const std::vector<uint8_t>& bytes, TTestClock::time_point deadline) {
    for (size_t done = 0; done < bytes.size();) {
        if (TTestClock::now() > deadline) return false;
        const ssize_t n = send(s, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    return true;
}

// Sends a position; true when the whole state message of `size` bytes came within 1 s
// (then kept in `state` when given).
bool Answered(int s, const TNetPosition& place, size_t size,
              std::vector<uint8_t>* state = nullptr) {
    const auto p = EncodePosition(place);
    std::vector<uint8_t> message(size);
    const bool whole = TcpSendAll(s, p.data(), p.size()) &&
                       TcpReceiveExact(s, message.data(), message.size(), 1000);
    if (whole && state) *state = std::move(message);
    return whole;
}

} // namespace

// A player that reports positions in batches and never reads holds no one else: the
// other player is answered at once throughout, and the flooder is dropped and named,
// whether its replies pile up or only wait.
TEST_F(MpServerTest, APlayerThatNeverReadsHoldsNoOneElse) {
    struct Case {
        const char* What;
        size_t OutputBytes;
        int StallMs;
        int Batches; // of 300 positions
        const char* Line;
    };
    const Case cases[] = {
        {"replies pile up", 64 * 1024, 60000, 100000, "dropped: it leaves its replies unread ("},
        // 9 MB of replies, more than the kernel holds for it.
        {"replies wait", size_t(1) << 28, 300, 60,
         "dropped: its replies waited more than 0.3 s unread"},
    };
    const size_t stateSize = 500 + kNetRemoteTrainSize;
    for (const Case& c : cases) {
        Stop();
        options.SignalsKnown = false; // so 500 signals: long replies
        options.OutputBytes = c.OutputBytes;
        options.StallMs = c.StallMs;
        Start();
        const int honest = Greeted({11, 2, 500, kChs8, 0, 10});
        const int flooder = SmallWindowConnection(MpServerPort(listener));
        ASSERT_GE(honest, 0) << c.What;
        ASSERT_GE(flooder, 0) << c.What;
        const auto deadline = TTestClock::now() + std::chrono::seconds(5);
        std::thread flood([&] {
            const auto hello = EncodeHello({22, 1, 500, kChs8, 0, 10});
            std::vector<uint8_t> batch;
            for (int k = 0; k < 300; ++k) {
                const auto p = EncodePosition({22, 40, 38, 5.0f});
                batch.insert(batch.end(), p.begin(), p.end());
            }
            if (!SendBefore(flooder, {hello.begin(), hello.end()}, deadline)) return;
            for (int k = 0; k < c.Batches && SendBefore(flooder, batch, deadline); ++k) {}
        });
        // The honest player reports its place again and again until one more reply after
        // the flooder's drop.
        TTestClock::duration slowest{};
        bool answered = true;
        std::string dropped;
        while (answered && TTestClock::now() < deadline) {
            const bool last = !dropped.empty();
            const auto asked = TTestClock::now();
            answered = Answered(honest, {11, 60, 62, -8.0f}, stateSize);
            slowest = std::max(slowest, TTestClock::now() - asked);
            if (last) break;
            dropped = WaitForLine("(train 22) ", 0);
        }
        flood.join();
        close(flooder);
        close(honest);
        EXPECT_TRUE(answered) << c.What;
        EXPECT_LT(slowest, std::chrono::seconds(1)) << c.What;
        EXPECT_TRUE(dropped.starts_with("player 127.0.0.1:")) << c.What << ": " << dropped;
        EXPECT_NE(dropped.find(std::string("(train 22) ") + c.Line), std::string::npos)
            << c.What << ": " << dropped;
        EXPECT_EQ(WaitForLine("(train 11)", 0), "") << c.What;
    }
}

// A connection that says no hello in time is closed and named, a partial hello as none;
// a player that did stays.
TEST_F(MpServerTest, AConnectionWithoutAHelloIsClosedInTime) {
    Stop();
    options.HelloTimeoutMs = 300;
    Start();
    const auto start = TTestClock::now();
    const int silent = Connect();
    const int partial = Connect();
    const int player = Greeted({31, 2, 3, kChs8, 0, 10});
    ASSERT_GE(silent, 0);
    ASSERT_GE(partial, 0);
    ASSERT_GE(player, 0);
    const auto hello = EncodeHello({32, 2, 3, kChs8, 0, 10});
    EXPECT_TRUE(TcpSendAll(partial, hello.data(), 5));
    for (const int s : {silent, partial}) {
        uint8_t byte = 0;
        const TTcpReceive r = TcpReceiveWithin(s, &byte, 1, 3000);
        EXPECT_EQ(r.End, TTcpWait::Closed);
        EXPECT_EQ(r.Got, 0u);
        close(s);
    }
    EXPECT_GE(TTestClock::now() - start, std::chrono::milliseconds(300));
    const std::vector<std::string> said = Lines();
    ASSERT_EQ(said.size(), 2u);
    for (const std::string& line : said) {
        EXPECT_TRUE(line.starts_with("connection 127.0.0.1:")) << line;
        EXPECT_TRUE(line.ends_with(" closed: no hello within 0.3 s")) << line;
    }
    EXPECT_TRUE(Answered(player, {31, 60, 62, -8.0f}, 3 + kNetRemoteTrainSize));
    close(player);
}

// Beyond the cap a new connection is closed at once with no reply, named; once a
// connection is gone there is a place again.
TEST_F(MpServerTest, ConnectionsBeyondTheCapAreClosed) {
    Stop();
    options.MaxPlayers = 2;
    Start();
    const int player = Greeted({31, 2, 3, kChs8, 0, 10});
    const int silent = Connect();
    const int refused = Connect();
    ASSERT_GE(player, 0);
    ASSERT_GE(silent, 0);
    ASSERT_GE(refused, 0);
    uint8_t byte = 0;
    const TTcpReceive r = TcpReceiveWithin(refused, &byte, 1, 2000);
    EXPECT_EQ(r.End, TTcpWait::Closed);
    EXPECT_EQ(r.Got, 0u);
    close(refused);
    const std::string line = WaitForLine(" refused: ", 1000);
    EXPECT_TRUE(line.starts_with("connection 127.0.0.1:")) << line;
    EXPECT_NE(line.find(" refused: 2 connections already"), std::string::npos) << line;
    // The silent one ends with a message none of ours: its line says it is gone.
    const uint8_t stray = 0x7F;
    EXPECT_TRUE(TcpSendAll(silent, &stray, 1));
    EXPECT_NE(WaitForLine("none of ours", 1000), "");
    close(silent);
    const int next = Greeted({32, 2, 3, kChs8, 0, 10});
    EXPECT_GE(next, 0);
    EXPECT_TRUE(Answered(player, {31, 60, 62, -8.0f}, 3 + kNetRemoteTrainSize));
    if (next >= 0) close(next);
    close(player);
}

// A greeted player that falls silent (a frozen simulator, a line cut without a close) is
// dropped and named once its time is up, and its train leaves the other's state messages;
// the other, reporting at a third of the time-out (about as the slowest honest client
// stands to the default: 8 s from its hello to its first position on a loaded machine, 2 s
// between positions at 1 frame a second), stays.
TEST_F(MpServerTest, ASilentPlayerIsDroppedAndLeavesTheOthersView) {
    Stop();
    options.SilentMs = 2000;
    Start();
    const std::chrono::milliseconds timeOut(options.SilentMs), every(options.SilentMs / 3);
    const int honest = Greeted({31, 2, 3, kChs8, 0, 10});
    const int silent = Greeted({32, 1, 3, kChs8, 0, 10});
    ASSERT_GE(honest, 0);
    ASSERT_GE(silent, 0);
    const size_t stateSize = 3 + kNetRemoteTrainSize;
    const auto quiet = TTestClock::now(); // no later than its last message reaches the server
    EXPECT_TRUE(Answered(silent, {32, 40, 38, 5.0f}, stateSize));
    // The other train in each of the honest player's state messages, and whether the
    // silent one's drop was named before the message was asked for.
    struct TSeen {
        uint16_t Train;
        bool AfterTheDrop;
    };
    std::vector<TSeen> seen;
    std::string dropped;
    TTestClock::duration droppedAfter{};
    bool answered = true;
    while (answered && TTestClock::now() - quiet < 2 * timeOut) {
        std::this_thread::sleep_for(every);
        if (dropped.empty()) {
            dropped = WaitForLine("(train 32)", 0);
            droppedAfter = TTestClock::now() - quiet;
        }
        std::vector<uint8_t> state;
        answered = Answered(honest, {31, 60, 62, -8.0f}, stateSize, &state);
        TNetRemoteTrain train;
        if (answered) {
            EXPECT_TRUE(DecodeRemoteTrain(state.data() + 3, 100, train));
            seen.push_back({train.Id, !dropped.empty()});
        }
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(WaitForLine("(train 31)", 0), "");
    EXPECT_TRUE(dropped.starts_with("player 127.0.0.1:")) << dropped;
    EXPECT_TRUE(dropped.ends_with("(train 32) dropped: nothing from it for 2 s")) << dropped;
    // Within the time-out and the round it is noticed in, seen by the next report after.
    EXPECT_GE(droppedAfter, timeOut);
    EXPECT_LT(droppedAfter, timeOut + every + std::chrono::milliseconds(1000));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().Train, 32);
    EXPECT_TRUE(seen.back().AfterTheDrop);
    for (const TSeen& s : seen) {
        if (s.AfterTheDrop) {
            EXPECT_EQ(s.Train, 0);
        }
    }
    uint8_t byte = 0;
    EXPECT_EQ(TcpReceiveWithin(silent, &byte, 1, 1000).End, TTcpWait::Closed);
    close(silent);
    close(honest);
}

// The listener queues a whole cap of players connecting at once, before the server takes
// any: the cap it names is the only limit on them.
TEST(MpServerListener, QueuesAWholeCapOfPlayers) {
    TMpServerOptions options;
    options.BindAddress = "127.0.0.1";
    options.Port = 0;
    options.MaxPlayers = 40;
    std::string error;
    const int listener = MpServerListen(options, error);
    ASSERT_GE(listener, 0) << error;
    std::vector<int> waiting;
    for (int k = 0; k < options.MaxPlayers; ++k) {
        waiting.push_back(TcpConnect("127.0.0.1", MpServerPort(listener), 1000, error));
        EXPECT_GE(waiting.back(), 0) << "connection " << k + 1 << ": " << error;
        if (waiting.back() < 0) break;
    }
    for (const int s : waiting)
        if (s >= 0) close(s);
    close(listener);
}

namespace {

// User and system time of a process so far, in seconds.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string x; fields >> x;) f.push_back(x);
    if (f.size() < 13) return -1;
    // From the state on: utime and stime are the 12th and 13th.
    return double(std::stoll(f[11]) + std::stoll(f[12])) / double(sysconf(_SC_CLK_TCK));
}

// A descriptor limit that leaves this process `room` more descriptors (the lowest free
// ones; those above the limit stay open).
rlim_t LimitWithRoom(int room) {
    int fd = 0;
    for (int free = 0; free <= room; ++fd)
        if (fcntl(fd, F_GETFD) < 0) ++free;
    return static_cast<rlim_t>(fd - 1);
}

} // namespace

// Past the descriptor limit the listener stays readable with connections waiting: the
// server rests instead of spinning on it, and says so once.
TEST(MpServerDescriptors, PastTheLimitWaitingConnectionsCostNoCpu) {
    TMpServerOptions options;
    options.BindAddress = "127.0.0.1";
    options.Port = 0;
    std::string error;
    const int listener = MpServerListen(options, error);
    ASSERT_GE(listener, 0) << error;
    const uint16_t port = MpServerPort(listener);
    int said[2];
    ASSERT_EQ(pipe2(said, O_CLOEXEC), 0);
    const pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) { // the server, with room for two connections
        close(said[0]);
        const rlimit low{LimitWithRoom(2), LimitWithRoom(2)};
        setrlimit(RLIMIT_NOFILE, &low);
        options.Log = [&](const std::string& line) {
            const std::string text = line + "\n";
            [[maybe_unused]] const ssize_t n = write(said[1], text.data(), text.size());
        };
        const std::atomic<bool> never{false};
        MpServerRun(listener, options, never);
        _exit(0);
    }
    close(said[1]);
    close(listener);
    // Idle connections, more than the server can take and fewer than its listener queues.
    std::vector<int> idle;
    for (int k = 0; k < 8; ++k) {
        idle.push_back(TcpConnect("127.0.0.1", port, 1000, error));
        EXPECT_GE(idle.back(), 0) << error;
    }
    // Its line once it is out of descriptors, then a window of its CPU time.
    std::string log;
    const auto readSaid = [&](int timeoutMs) {
        pollfd p{said[0], POLLIN, 0};
        char buffer[4096];
        while (poll(&p, 1, timeoutMs) > 0) {
            const ssize_t n = read(said[0], buffer, sizeof buffer);
            if (n <= 0) break;
            log.append(buffer, static_cast<size_t>(n));
            if (timeoutMs > 0 && log.find('\n') != std::string::npos) break;
        }
    };
    readSaid(2000);
    const double before = ProcessCpuSeconds(server);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double after = ProcessCpuSeconds(server);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    readSaid(0);
    close(said[0]);
    for (const int s : idle)
        if (s >= 0) close(s);
    EXPECT_GE(before, 0);
    EXPECT_LT(after - before, 0.1);
    EXPECT_TRUE(log.starts_with("cannot take new connections (Too many open files): they wait, "
                                "tried again every 1 s\n"))
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}
