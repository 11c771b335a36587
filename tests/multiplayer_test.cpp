// The program in multiplayer: what goes over the wire during a run, and two simulators
// seeing each other through our server on loopback.
#include "run_program.h"

#include "core/net_protocol.h"
#include "platform/tcp_socket.h"
#include "tools/mp_server/mp_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>

namespace {

struct TSignalRow {
    double Time = 0;
    int Segment = 0, Other = 0;
    std::vector<int> Aspects;
};

std::vector<TSignalRow> SignalRows(const std::string& text) {
    std::vector<TSignalRow> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
        if (f.size() < 5) continue;
        TSignalRow row{std::stod(f[0]), std::stoi(f[1]), std::stoi(f[2]), {}};
        std::istringstream aspects(f[4]);
        for (int a; aspects >> a;) row.Aspects.push_back(a);
        rows.push_back(row);
    }
    return rows;
}

class MultiplayerTest : public RunFolderTest {
protected:
    void SetUp() override {
        RunFolderTest::SetUp();
        CopyDemo();
    }
    // A scripted peer's socket on a free loopback port, and the run set to play there as
    // train `train`; -1 when no socket could be bound.
    int ScriptedPeer(int backlog, int train) const {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
        listen(listener, backlog);
        socklen_t length = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
        AddSettings("MultiPlayer=1\r\nTrainNum=" + std::to_string(train) +
                    "\r\nNetPort=" + std::to_string(ntohs(a.sin_port)) + "\r\n");
        return listener;
    }
};

} // namespace

TEST_F(MultiplayerTest, ARunSaysHelloReportsOnceASecondAndSaysGoodbye) {
    const int listener = ScriptedPeer(1, 70001);
    ASSERT_GE(listener, 0);

    std::vector<uint8_t> received;
    std::thread server([&] {
        ASSERT_EQ(TcpWaitReadable(listener, 20000), TTcpWait::Readable);
        const int s = accept(listener, nullptr, nullptr);
        uint8_t hello[13];
        ASSERT_TRUE(TcpReceiveExact(s, hello, 13, 5000));
        received.assign(hello, hello + 13);
        const uint8_t reply[3] = {200, 16, 45};
        TcpSendAll(s, reply, 3);
        uint8_t byte;
        while (TcpReceiveExact(s, &byte, 1, 20000)) received.push_back(byte);
        close(s);
    });
    // In real time: the greeting runs beside the simulation, which does not wait for it.
    const TRunResult run = Run({"--headless", "--realtime", "--until", "5"});
    server.join();
    close(listener);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;

    ASSERT_EQ(received.size(), 13u + 4 * 13u + 3u);
    const uint16_t train = 4465; // 70001 is sent as its low 16 bits
    const TNetHello hello = DecodeHello(&received[1]);
    EXPECT_EQ(received[0], kNetHelloType);
    EXPECT_EQ(hello.TrainNumber, train);
    EXPECT_EQ(hello.Route, 1);
    EXPECT_EQ(hello.LocomotiveType, 523);
    EXPECT_EQ(hello.WagonsAmount, 10);
    EXPECT_GT(hello.SvetoforCount, 0);
    // Ticks 41, 82, 123 and 164 of the 200: one position a second.
    for (int k = 0; k < 4; ++k) {
        const uint8_t* m = &received[13 + 13 * k];
        EXPECT_EQ(m[0], kNetPositionType);
        const TNetPosition p = DecodePosition(m + 1);
        EXPECT_EQ(p.TrainNumber, train);
        EXPECT_EQ(p.Segment, 11);
        EXPECT_GE(p.TailSegment, 1);
        EXPECT_LE(p.TailSegment, 11);
        EXPECT_EQ(m[7], 0);
        EXPECT_EQ(m[8], 0);
        EXPECT_EQ(p.Speed, 0.0f);
    }
    const uint8_t* bye = &received[13 + 4 * 13];
    EXPECT_EQ(bye[0], kNetByeType);
    EXPECT_EQ(DecodeBye(bye + 1), train);
}

// A server that drops the first greeting unanswered leaves the run in multiplayer with
// no connection (the next try would be 10 s later); F11 greets it again at once, and the
// run then reports its position.
TEST_F(MultiplayerTest, F11ConnectsAgainAfterAnUnansweredGreeting) {
    const int listener = ScriptedPeer(2, 70002);
    ASSERT_GE(listener, 0);
    Write("f11.txt", "2.0 key F11 tap\n");

    int greetings = 0;
    std::vector<uint8_t> afterSecond;
    std::thread server([&] {
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(TcpWaitReadable(listener, 20000), TTcpWait::Readable) << k;
            const int s = accept(listener, nullptr, nullptr);
            uint8_t hello[13];
            ASSERT_TRUE(TcpReceiveExact(s, hello, 13, 5000)) << k;
            ++greetings;
            if (k == 0) {
                close(s);
                continue;
            }
            const uint8_t reply[3] = {200, 16, 45};
            TcpSendAll(s, reply, 3);
            uint8_t byte;
            while (TcpReceiveExact(s, &byte, 1, 20000)) afterSecond.push_back(byte);
            close(s);
        }
    });
    const TRunResult run =
        Run({"--headless", "--realtime", "--until", "5", "--input", (dir / "f11.txt").string()});
    server.join();
    close(listener);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(greetings, 2);
    // Positions once a second from the reconnect at 2 s to the end at 5 s, then goodbye.
    ASSERT_GE(afterSecond.size(), 2 * 13u + 3u);
    const size_t positions = (afterSecond.size() - 3) / 13;
    EXPECT_GE(positions, 2u);
    EXPECT_LE(positions, 3u);
    for (size_t k = 0; k < positions; ++k) EXPECT_EQ(afterSecond[13 * k], kNetPositionType);
    EXPECT_EQ(afterSecond[13 * positions], kNetByeType);
}

// A server that takes the hello and never answers must not hold the start or the ticks:
// five simulated seconds take no longer than beside a server that refuses at once.
TEST_F(MultiplayerTest, ASilentServerNeverHoldsTheRun) {
    const int listener = ScriptedPeer(1, 70003);
    ASSERT_GE(listener, 0);
    const std::string settings = Read("Settings.ini");
    std::atomic<bool> done{false};
    std::thread server([&] {
        int s = -1;
        while (!done) { // takes the connection, if the run comes to it, and stays silent
            if (s < 0 && TcpWaitReadable(listener, 20) == TTcpWait::Readable)
                s = accept(listener, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (s >= 0) close(s);
    });
    const auto timedRun = [&] {
        const auto start = std::chrono::steady_clock::now();
        const TRunResult run =
            Run({"--headless", "--until", "5", "--trace", (dir / "t.csv").string()});
        EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
        const std::string trace = Read("t.csv");
        EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 6); // header and five seconds
        return std::chrono::steady_clock::now() - start;
    };
    const auto silent = timedRun();
    done = true;
    server.join();
    close(listener);
    Write("Settings.ini", settings); // the same port, now refused at once
    const auto refused = timedRun();
    // The reply time-out is 2 s; the run never waits for it.
    EXPECT_LT(silent - refused, std::chrono::milliseconds(1000));
}

TEST_F(MultiplayerTest, TwoSimulatorsThroughOurServerSeeEachOther) {
    TMpServerOptions options;
    options.BindAddress = "127.0.0.1";
    options.Port = 0;
    std::string error;
    ASSERT_TRUE(LoadServerSignals((buildDir / "demo" / "routes" / "demo").string(), options, error))
        << error;
    const int listener = MpServerListen(options, error);
    ASSERT_GE(listener, 0) << error;
    std::atomic<bool> stop{false};
    std::thread server([&] { MpServerRun(listener, options, stop); });
    const std::string port = std::to_string(MpServerPort(listener));

    // The second player: its own run folder on route 2, far down the line.
    const std::filesystem::path other = dir.string() + "_b";
    std::filesystem::remove_all(other);
    std::filesystem::create_directories(other);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::create_symlink(entry.path(), other / entry.path().filename());
    std::filesystem::remove(other / "Settings.ini");
    std::filesystem::copy_file(dir / "Settings.ini", other / "Settings.ini");
    AddSettings("MultiPlayer=1\r\nTrainNum=101\r\nNetPort=" + port + "\r\n");
    {
        std::ofstream out(other / "Settings.ini", std::ios::app | std::ios::binary);
        out << "MultiPlayer=1\r\nTrainNum=202\r\nRoute=2\r\nStartMeter=150\r\nNetPort=" << port
            << "\r\n";
    }
    const std::vector<std::string> common = {"--headless", "--realtime", "--until", "8",
                                             "--signal-trace"};
    auto args = [&](const std::filesystem::path& f) {
        std::vector<std::string> a = common;
        a.push_back((f / "s.csv").string());
        return a;
    };
    const pid_t first = Start(dir, args(dir));
    const pid_t second = Start(other, args(other));
    const TRunResult firstRun = Wait(first, dir);
    const TRunResult secondRun = Wait(second, other);
    stop = true;
    server.join();
    close(listener);
    ASSERT_EQ(firstRun.ExitCode, 0) << firstRun.Stderr;
    ASSERT_EQ(secondRun.ExitCode, 0) << secondRun.Stderr;

    const std::vector<TSignalRow> a = SignalRows(Read("s.csv"));
    std::ifstream in(other / "s.csv", std::ios::binary);
    const std::vector<TSignalRow> b =
        SignalRows(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(a.size(), 8u);
    ASSERT_EQ(b.size(), 8u);
    // Both stand still, so each one's peer column ends on the other's own segment (or
    // the one before it: the peer is put on the start point of its segment).
    EXPECT_LE(std::abs(a.back().Other - b.back().Segment), 1);
    EXPECT_LE(std::abs(b.back().Other - a.back().Segment), 1);
    EXPECT_GT(a.back().Other, 0);
    // The aspects are the server's: a free block shows more than red somewhere.
    for (const auto* rows : {&a, &b}) {
        const std::vector<int>& aspects = rows->back().Aspects;
        ASSERT_FALSE(aspects.empty());
        EXPECT_EQ(aspects.back(), 1);
        EXPECT_TRUE(std::any_of(aspects.begin(), aspects.end(), [](int x) { return x >= 2; }));
    }
    std::filesystem::remove_all(other);
}
