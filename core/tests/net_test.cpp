// The multiplayer client against our server on 127.0.0.1 and against a scripted peer
// that sends what a broken server might.
#include "base/clock.h"
#include "base/load_errors.h"
#include "base/message_log.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/net.h"
#include "core/net_protocol.h"
#include "platform/tcp_socket.h"
#include "tools/mp_server/mp_server.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <limits>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Our server in a thread on a free loopback port.
struct TServerThread {
    TMpServerOptions Options;
    int Listen = -1;
    std::atomic<bool> Stop{false};
    std::thread Thread;
    uint16_t Port = 0;

    void Start() {
        Options.BindAddress = "127.0.0.1";
        Options.Port = 0;
        std::string error;
        Listen = MpServerListen(Options, error);
        ASSERT_GE(Listen, 0) << error;
        Port = MpServerPort(Listen);
        Thread = std::thread([this] { MpServerRun(Listen, Options, Stop); });
    }
    ~TServerThread() {
        Stop = true;
        if (Thread.joinable()) Thread.join();
        if (Listen >= 0) close(Listen);
    }
};

// A loopback listener whose connections the test writes by hand.
struct TRawPeer {
    int Listen = -1;
    uint16_t Port = 0;
    TRawPeer() {
        Listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(Listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(Listen, 4);
        socklen_t length = sizeof a;
        getsockname(Listen, reinterpret_cast<sockaddr*>(&a), &length);
        Port = ntohs(a.sin_port);
    }
    ~TRawPeer() { close(Listen); }
    int Accept() const {
        if (TcpWaitReadable(Listen, 3000) != TTcpWait::Readable) return -1;
        return accept(Listen, nullptr, nullptr);
    }
    static std::vector<uint8_t> Take(int s, size_t n) {
        std::vector<uint8_t> bytes(n);
        if (!TcpReceiveExact(s, bytes.data(), n, 3000)) bytes.clear();
        return bytes;
    }
    static void Send(int s, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(TcpSendAll(s, bytes.data(), bytes.size()));
    }
};

void Set(const std::string& line) {
    Settings.push_back(ParseSettingLine(line));
    SettingCount = static_cast<uint16_t>(Settings.size() - 1);
}

bool LogHas(const std::string& text) {
    for (const std::string& line : LogLinesSnapshot())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Polls `done` every 10 ms for up to three seconds.
template <typename Done> bool Eventually(Done done) {
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNet();
        ResetSettings();
        ResetClock();
        ResetMessageLog();
        ResetSvetofors();
        ResetTraffic();
        NetReplyTimeoutMs = 1000;
        NetReconnectDelayMs = 50;
        Set("IP=127.0.0.1");
        Set("TrainNum=70000");
        Route = 1;
        LocomotiveType = kChs4;
        WagonsAmount = 57;
        Freight = 1;
        MultiPlayer = 1;
        SvetoforCount = 3;
        for (int i = 1; i <= 3; ++i) Svetofors[static_cast<size_t>(i)].Aspect = 1;
        TrackSegmentCounts[2] = 100;
    }
    void TearDown() override {
        ResetNet();
        ResetSettings();
        ResetSvetofors();
        TrackSegmentCounts.fill(0);
    }
    void Port(uint16_t port) { Set("NetPort=" + std::to_string(port)); }
    std::vector<int> Aspects() const {
        return {Svetofors[1].Aspect, Svetofors[2].Aspect, Svetofors[3].Aspect};
    }
};

} // namespace

TEST(NetProtocol, RecordsRoundTripAndNoiseIsRefused) {
    const TNetRemoteTrain train{4464, kVl80t, 1, 77, -12.5f, 40};
    const auto bytes = EncodeRemoteTrain(train);
    const std::array<uint8_t, 16> expected = {0x70, 0x11, 0x70, 0x03, 1,  0, 77, 0,
                                              0,    0,    0x48, 0xC1, 40, 0, 0,  0};
    EXPECT_EQ(bytes, expected);
    TNetRemoteTrain back;
    ASSERT_TRUE(DecodeRemoteTrain(bytes.data(), 100, back));
    EXPECT_EQ(back.Id, 4464);
    EXPECT_EQ(back.LocomotiveType, kVl80t);
    EXPECT_EQ(back.Segment, 77);
    EXPECT_EQ(back.Speed, -12.5f);
    EXPECT_EQ(back.WagonCount, 40);

    struct Case {
        const char* What;
        TNetRemoteTrain Train;
        bool Taken;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no train, whatever else it says", {0, 999, 7, 9999, nan, 255}, true},
        {"unknown unit", {5, 999, 0, 10, 1.0f, 3}, false},
        {"freight flag 2", {5, kChs4, 2, 10, 1.0f, 3}, false},
        {"segment 0", {5, kChs4, 0, 0, 1.0f, 3}, false},
        {"segment past the other track", {5, kChs4, 0, 101, 1.0f, 3}, false},
        {"last segment", {5, kChs4, 0, 100, 1.0f, 3}, true},
        {"speed NaN", {5, kChs4, 0, 10, nan, 3}, false},
        {"speed 1e9", {5, kChs4, 0, 10, 1e9f, 3}, false},
        {"101 wagons", {5, kChs4, 0, 10, 1.0f, 101}, false},
    };
    for (const Case& c : cases) {
        TNetRemoteTrain out{9, kChs8, 1, 50, 3.0f, 7};
        const auto raw = EncodeRemoteTrain(c.Train);
        EXPECT_EQ(DecodeRemoteTrain(raw.data(), 100, out), c.Taken) << c.What;
        if (!c.Taken) {
            EXPECT_EQ(out.Id, 9) << c.What; // left as it was
        }
    }
    for (int a = 0; a < 256; ++a) {
        const bool valid = a <= 4 || a == 20 || a == 21 || a == 22;
        EXPECT_EQ(IsValidAspect(static_cast<uint8_t>(a)), valid) << a;
    }
}

TEST_F(NetTest, HelloPositionAndGoodbyeGoOutByteForByte) {
    TRawPeer peer;
    Port(peer.Port);
    Route = 2;
    SvetoforCount = 300;
    std::thread server([&] {
        const int s = peer.Accept();
        ASSERT_GE(s, 0);
        // TrainNum 70000 goes out as its low 16 bits, 4464.
        const std::vector<uint8_t> hello = {0x01, 0x70, 0x11, 0x02, 0x00, 0x2C, 0x01,
                                            0x00, 0x00, 0x0B, 0x02, 0x01, 57};
        EXPECT_EQ(TRawPeer::Take(s, 13), hello);
        TRawPeer::Send(s, {200, 9, 5});
        const std::vector<uint8_t> position = {0x03, 0x70, 0x11, 0x39, 0x30, 0x34, 0x30,
                                               0x00, 0x00, 0x00, 0x00, 0x48, 0xC1};
        EXPECT_EQ(TRawPeer::Take(s, 13), position);
        EXPECT_EQ(TRawPeer::Take(s, 3), (std::vector<uint8_t>{0x02, 0x70, 0x11}));
        close(s);
    });
    NetConnect();
    ASSERT_TRUE(Eventually([] { return NetConnected(); }));
    CurrentSegment = 0x13039; // only the low 16 bits go out
    TailSegment = 0x3034;
    TrainSpeedMs = -12.5;
    NetSendPosition();
    NetSendBye();
    EXPECT_FALSE(NetConnected());
    server.join();
    NetTakeState(); // the server's time is set on the engine thread
    EXPECT_EQ(ClockSeconds, 9 * 3600 + 5 * 60);
    CurrentSegment = TailSegment = 0;
    TrainSpeedMs = 0;
}

TEST_F(NetTest, EveryReplyHasItsLogLineAndItsOutcome) {
    struct Case {
        const char* What;
        void (*Configure)(TMpServerOptions&);
        uint16_t TrainNum;
        const char* Line;
        uint8_t MultiPlayerAfter;
        bool Connected;
    };
    const Case cases[] = {
        {"accepted", [](TMpServerOptions& o) { o.Hour = 14, o.Minute = 30; }, 12,
         "200 Connection is successful", 1, true},
        {"signal count differs from the route's",
         [](TMpServerOptions& o) {
             o.Track1Signals = {5, 20};
             o.SignalsKnown = true;
         },
         12, "2 WRONG_SVETOFOR_NUMBERS", 0, false},
        {"train number 0", [](TMpServerOptions&) {}, 0, "3 WRONG_TRAIN_NUMBER", 0, false},
        {"silence", [](TMpServerOptions& o) { o.SilentReply = true; }, 12,
         "0 The server doesnt answer", 1, false},
        {"closed at once", [](TMpServerOptions& o) { o.CloseOnHello = true; }, 12,
         "0 The server doesnt answer", 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Set("TrainNum=" + std::to_string(c.TrainNum));
        TServerThread server;
        c.Configure(server.Options);
        server.Start();
        Port(server.Port);
        NetConnect();
        EXPECT_TRUE(Eventually([&] { return LogHas(c.Line); })) << c.What;
        EXPECT_TRUE(Eventually([&] {
            NetTakeState();
            return MultiPlayer == c.MultiPlayerAfter && NetConnected() == c.Connected;
        })) << c.What;
        if (c.Connected) {
            EXPECT_EQ(ClockSeconds, 52200.0);
            EXPECT_EQ(ClockHour, 14);
        }
        ResetNet();
    }

    // Nobody listening: the connect fails, then the reply is missing; the log says where
    // and why.
    SetUp();
    uint16_t gonePort;
    {
        TRawPeer gone;
        gonePort = gone.Port;
    }
    Port(gonePort);
    NetConnect();
    EXPECT_TRUE(Eventually([] { return LogHas("0 The server doesnt answer"); }));
    EXPECT_TRUE(LogHas("WSA ERROR_CONNECT"));
    EXPECT_TRUE(
        LogHas("127.0.0.1:" + std::to_string(gonePort) + ": connection refused, next try in 50 ms"))
        << LogLinesSnapshot().front();
    EXPECT_EQ(MultiPlayer, 1);
}

// The greeting waits on the receiver thread: NetConnect returns at once however slow
// the server, and each failure says why, with the address and port.
TEST_F(NetTest, GreetingNeverStopsTheCallerAndSaysWhyItFailed) {
    struct Case {
        const char* What;
        void (*Configure)(TMpServerOptions&);
        const char* Why;
    };
    const Case cases[] = {
        {"silence", [](TMpServerOptions& o) { o.SilentReply = true; }, ": no reply within 1 s"},
        {"closed at once", [](TMpServerOptions& o) { o.CloseOnHello = true; },
         ": closed without a reply"},
        {"unknown reply", [](TMpServerOptions& o) { o.ForcedReply = 77; },
         ": unknown reply byte 77"},
    };
    for (const Case& c : cases) {
        SetUp();
        TServerThread server;
        c.Configure(server.Options);
        server.Start();
        Port(server.Port);
        const auto start = std::chrono::steady_clock::now();
        NetConnect();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
            << c.What;
        const std::string where = "127.0.0.1:" + std::to_string(server.Port);
        EXPECT_TRUE(Eventually([&] { return LogHas(where + c.Why); })) << c.What;
        ResetNet();
    }
    SetUp();
    Set("IP=station.example");
    NetConnect();
    EXPECT_TRUE(Eventually([] { return LogHas("station.example:7691: address not resolved"); }));
}

// A first greeting that fails is tried again, as after a broken session, until a
// server answers.
TEST_F(NetTest, AFailedFirstGreetingIsTriedAgain) {
    TRawPeer peer;
    Port(peer.Port);
    std::thread server([&] {
        const int first = peer.Accept();
        ASSERT_GE(first, 0);
        close(first); // not ready yet: closed before any reply
        const int second = peer.Accept();
        ASSERT_GE(second, 0);
        EXPECT_EQ(TRawPeer::Take(second, 13).at(0), 0x01);
        TRawPeer::Send(second, {200, 6, 30});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(second);
    });
    NetConnect();
    EXPECT_TRUE(Eventually([] { return LogHas("closed without a reply, next try in 50 ms"); }));
    EXPECT_TRUE(Eventually([] {
        NetTakeState();
        return ClockSeconds == 6 * 3600 + 30 * 60;
    }));
    EXPECT_TRUE(LogHas("200 Connection is successful"));
    EXPECT_EQ(MultiPlayer, 1);
    server.join();
}

TEST_F(NetTest, StateMessagesSetAspectsAndThePeerWholeOrSplit) {
    for (int splitMs : {0, 150}) {
        SetUp();
        TServerThread server;
        server.Options.Track1Signals = {5, 20, 40};
        server.Options.SignalsKnown = true;
        server.Options.SplitMs = splitMs;
        server.Start();
        Port(server.Port);
        NetConnect();
        ASSERT_TRUE(Eventually([] { return NetConnected(); }));

        // The other player, by hand: hello and a place on track 2.
        std::string error;
        const int other = TcpConnect("127.0.0.1", server.Port, 1000, error);
        ASSERT_GE(other, 0) << error;
        TNetHello h{31, 2, 3, kChs8, 0, 10};
        const auto hello = EncodeHello(h);
        ASSERT_TRUE(TcpSendAll(other, hello.data(), hello.size()));
        uint8_t reply[3];
        ASSERT_TRUE(TcpReceiveExact(other, reply, 3, 1000));
        EXPECT_EQ(reply[0], 200);
        const auto place = EncodePosition({31, 60, 62, -8.0f});
        ASSERT_TRUE(TcpSendAll(other, place.data(), place.size()));

        // Our train in the first signal's block holds it at red; the second, free, shows
        // what the red last signal calls for behind it.
        CurrentSegment = 12;
        TailSegment = 8;
        // Reported again now and then, as the process tick does once a second, until
        // the server has taken the other's place as well.
        int polls = 0;
        TNetRemoteTrain peer;
        ASSERT_TRUE(Eventually([&] {
            if (polls++ % 40 == 0) NetSendPosition();
            peer = NetTakeState();
            return peer.Id == 31;
        })) << splitMs;
        EXPECT_EQ(Aspects(), (std::vector<int>{1, 2, 1})) << splitMs;
        EXPECT_EQ(peer.LocomotiveType, kChs8);
        EXPECT_EQ(peer.Segment, 60);
        EXPECT_EQ(peer.Speed, -8.0f);
        EXPECT_EQ(peer.WagonCount, 10);
        EXPECT_FALSE(LogHas("Error recv signals")) << splitMs;
        close(other);
        ResetNet();
    }
    CurrentSegment = TailSegment = 0;
}

// One bad player beside an honest one on our server. Whatever the bad one says, the
// honest one stays on its first connection, takes every state message in step (its
// aspects follow its own moves) and never shows the bad train.
TEST_F(NetTest, ABadPlayerLeavesTheHonestOneInStepAndUnaware) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TNetHello good{31, 2, 3, kChs8, 0, 10};
    struct Case {
        const char* What;
        TNetHello Hello;
        TNetPosition Place;
    };
    const Case cases[] = {
        {"route 255", {31, 255, 3, kChs8, 0, 10}, {31, 60, 62, -8.0f}},
        {"unit type 65535", {31, 2, 3, 65535, 0, 10}, {31, 60, 62, -8.0f}},
        {"freight flag 7", {31, 2, 3, kChs8, 7, 10}, {31, 60, 62, -8.0f}},
        {"speed NaN", good, {31, 60, 62, nan}},
        // Without the route's tracks the server cannot know this is past the end: the
        // honest client refuses the record and keeps the stream.
        {"segment 65535", good, {31, 65535, 62, -8.0f}},
    };
    for (const Case& c : cases) {
        SetUp();
        TServerThread server;
        server.Options.Track1Signals = {5, 20, 40};
        server.Options.SignalsKnown = true;
        server.Start();
        Port(server.Port);
        NetConnect();
        ASSERT_TRUE(Eventually([] { return NetConnected(); })) << c.What;

        // The bad player says all it has at once and reads until the server has dealt
        // with its position (a state message back) or with it (the close).
        std::string error;
        const int bad = TcpConnect("127.0.0.1", server.Port, 1000, error);
        ASSERT_GE(bad, 0) << error;
        const auto hello = EncodeHello(c.Hello);
        const auto place = EncodePosition(c.Place);
        std::vector<uint8_t> out(hello.begin(), hello.end());
        out.insert(out.end(), place.begin(), place.end());
        ASSERT_TRUE(TcpSendAll(bad, out.data(), out.size()));
        uint8_t in[3 + 3 + kNetRemoteTrainSize];
        TcpReceiveWithin(bad, in, sizeof in, 1000);

        // The honest train between two blocks and back: each state message shows.
        TrainSpeedMs = 0;
        bool sawBad = false;
        for (int k = 0; k < 6; ++k) {
            CurrentSegment = k % 2 ? 25 : 12;
            TailSegment = k % 2 ? 22 : 8;
            const std::vector<int> expected =
                k % 2 ? std::vector<int>{2, 1, 1} : std::vector<int>{1, 2, 1};
            NetSendPosition();
            const bool inStep = Eventually([&] {
                sawBad = NetTakeState().Id == 31 || sawBad;
                return Aspects() == expected;
            });
            EXPECT_TRUE(inStep) << c.What << ", move " << k;
            if (!inStep) break;
        }
        EXPECT_FALSE(sawBad) << c.What;
        EXPECT_TRUE(NetConnected()) << c.What;
        EXPECT_FALSE(LogHas("Lost the state stream's framing")) << c.What;
        int greetings = 0;
        for (const std::string& line : LogLinesSnapshot())
            greetings += line.find("200 Connection is successful") != std::string::npos;
        EXPECT_EQ(greetings, 1) << c.What;
        close(bad);
        ResetNet();
    }
    CurrentSegment = TailSegment = 0;
}

// A state message of three aspects and a record of the other train.
std::vector<uint8_t> State(std::vector<uint8_t> aspects, const TNetRemoteTrain& train) {
    const auto record = EncodeRemoteTrain(train);
    aspects.insert(aspects.end(), record.begin(), record.end());
    return aspects;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// After one good message, what a broken server sends next: a record that is refused
// alone keeps the connection, anything that shows the stream lost its framing drops it
// and the receiver connects again by itself. Nothing of a refused or shifted message is
// taken.
TEST_F(NetTest, BadStateMessagesAreRefusedOrDropTheConnection) {
    const auto good = State({4, 20, 22}, {45, kChs4, 0, 30, 10.0f, 2});
    const auto next = State({2, 3, 4}, {46, kChs4, 0, 31, 10.0f, 2});
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        bool Close;
        const char* Line;
        bool Reconnects;
    };
    const Case cases[] = {
        {"aspects outside the block's", State({7, 3, 255}, {45, kChs4, 0, 30, 10.0f, 2}), false,
         "Lost the state stream's framing (aspect 7 for signal 1), reconnecting", true},
        // Every later message reads as valid aspects [1,2,3], [0,2,3]: only the records,
        // shifted across their fields, give it away.
        {"one stray byte", Joined({{1}, next, next, next, next}), false,
         "Lost the state stream's framing (3 train records refused in a row, the last train "
         "11780: unknown locomotive type",
         true},
        // The other player's place, not the stream: its aspects are taken, the record
        // not, however many come in a row.
        {"records off the other track or too fast, then a good message",
         Joined({State({2, 3, 4}, {44, kChs4, 0, 5000, 10.0f, 2}),
                 State({2, 3, 4}, {44, kChs4, 0, 0, 10.0f, 2}),
                 State({2, 3, 4}, {44, kChs4, 0, 30, 1e9f, 2}),
                 State({2, 3, 4}, {44, kChs4, 0, 30, -std::numeric_limits<float>::infinity(), 2}),
                 next}),
         false, "Refused train record, train 44: segment 5000 outside 1..100", false},
        {"half a message, then the close", {4, 4}, true, "Error recv signals", true},
    };
    for (const Case& c : cases) {
        SetUp();
        TRawPeer peer;
        Port(peer.Port);
        int first = -1;
        std::thread server([&] {
            first = peer.Accept();
            TRawPeer::Take(first, 13);
            TRawPeer::Send(first, {200, 25, 99}); // a time that is none
            TRawPeer::Send(first, good);
        });
        ResetClock();
        const double clockBefore = ClockSeconds;
        NetConnect();
        server.join();
        ASSERT_GE(first, 0) << c.What;
        ASSERT_TRUE(Eventually([&] { return NetTakeState().Id == 45; })) << c.What;
        EXPECT_EQ(ClockSeconds, clockBefore) << c.What;
        EXPECT_TRUE(LogHas("127.0.0.1:" + std::to_string(peer.Port) +
                           ": server time 25:99 is no time of day, the clock is kept"))
            << c.What;
        EXPECT_EQ(Aspects(), (std::vector<int>{4, 20, 22})) << c.What;

        TRawPeer::Send(first, c.Bytes);
        if (c.Close) close(first);
        if (!c.Reconnects) {
            ASSERT_TRUE(Eventually([&] { return NetTakeState().Id == 46; })) << c.What;
            EXPECT_EQ(Aspects(), (std::vector<int>{2, 3, 4})) << c.What;
            EXPECT_TRUE(LogHas(c.Line)) << c.What;
            EXPECT_TRUE(NetConnected()) << c.What;
            close(first);
            ResetNet();
            continue;
        }
        const int second = peer.Accept();
        ASSERT_GE(second, 0) << c.What;
        EXPECT_EQ(TRawPeer::Take(second, 13).at(0), 0x01) << c.What;
        EXPECT_TRUE(LogHas(c.Line)) << c.What;
        EXPECT_EQ(NetTakeState().Id, 45) << c.What;
        EXPECT_EQ(Aspects(), (std::vector<int>{4, 20, 22})) << c.What;
        TRawPeer::Send(second, {200, 7, 45});
        TRawPeer::Send(second, State({0, 21, 22}, {47, kChs4, 0, 30, 10.0f, 2}));
        ASSERT_TRUE(Eventually([&] { return NetTakeState().Id == 47; })) << c.What;
        EXPECT_EQ(Aspects(), (std::vector<int>{0, 21, 22})) << c.What;
        // The reconnect's clock is set on the engine thread.
        EXPECT_EQ(ClockSeconds, 7 * 3600 + 45 * 60) << c.What;
        if (!c.Close) close(first);
        close(second);
        ResetNet();
    }
}

// A server that trickles its state message, each byte well within the reply time but
// the message not, is timed out once the message is late, with a line that says so, and
// the link is tried again.
TEST_F(NetTest, ATrickledStateMessageIsTimedOutAsAWhole) {
    TServerThread server;
    server.Options.Track1Signals = {5, 20, 40};
    server.Options.SignalsKnown = true;
    server.Options.ByteMs = 100; // 19 bytes take 1.8 s; the reply time is 1 s
    server.Start();
    Port(server.Port);
    NetConnect();
    ASSERT_TRUE(Eventually([] { return NetConnected(); }));
    CurrentSegment = 12;
    TailSegment = 8;
    NetSendPosition();
    CurrentSegment = TailSegment = 0;
    std::string line;
    ASSERT_TRUE(Eventually([&] {
        for (const std::string& l : LogLinesSnapshot())
            if (l.find("Error recv signals: ") != std::string::npos) line = l;
        return !line.empty();
    }));
    EXPECT_TRUE(line.ends_with(" of 19 bytes of a state message in 1 s, reconnecting")) << line;
    NetTakeState();
    EXPECT_EQ(Aspects(), (std::vector<int>{1, 1, 1})); // nothing of the late message is taken
}

// A port no socket can have is named, with the one used instead.
TEST_F(NetTest, APortOutOfRangeIsNamed) {
    for (const char* port : {"99999", "-1"}) {
        SetUp();
        ResetLoadErrors();
        Set(std::string("NetPort=") + port);
        NetConnect();
        NetConnect(); // F11 again: named once
        EXPECT_EQ(LoadErrorsSnapshot(),
                  std::vector<std::string>{"Settings.ini: NetPort=" + std::string(port) +
                                           " вне 1..65535, взято 7691"});
        ResetNet();
    }
}

// A server that sends a bad record now and then keeps its connection; the log shows ten
// refusals and one line that says more are not shown, then nothing more of them.
TEST_F(NetTest, RefusedRecordsAreLoggedUpToABound) {
    TRawPeer peer;
    Port(peer.Port);
    NetConnect();
    const int s = peer.Accept();
    ASSERT_GE(s, 0);
    TRawPeer::Take(s, 13);
    TRawPeer::Send(s, {200, 8, 0});
    const auto refusedThenGood = [&](uint16_t id) {
        TRawPeer::Send(s, Joined({State({1, 1, 1}, {44, 999, 0, 10, 1.0f, 2}),
                                  State({1, 2, 1}, {id, kChs4, 0, 10, 1.0f, 2})}));
        return Eventually([&] { return NetTakeState().Id == id; });
    };
    for (uint16_t id = 100; id < 112; ++id) ASSERT_TRUE(refusedThenGood(id)) << id;
    const TLogLines log = LogLinesSnapshot();
    EXPECT_EQ(log[kLogLineCount], "Further refused state messages are not shown");
    EXPECT_EQ(log[kLogLineCount - 1],
              "Refused state message, train 44: unknown locomotive type 999");
    ASSERT_TRUE(refusedThenGood(112));
    EXPECT_EQ(LogLinesSnapshot(), log);
    EXPECT_TRUE(NetConnected());
    close(s);
}

// Our server's own misbehaviour: one stray byte after its first state message. The
// client sees the lost framing, connects again and never shows a shifted aspect.
TEST_F(NetTest, OurServersStrayByteIsCaughtAndTheLinkComesBack) {
    TServerThread server;
    server.Options.Track1Signals = {5, 20, 40};
    server.Options.SignalsKnown = true;
    server.Options.StrayAfter = 1;
    server.Start();
    Port(server.Port);
    NetConnect();
    CurrentSegment = 12;
    TailSegment = 8;
    int polls = 0;
    bool shifted = false;
    ASSERT_TRUE(Eventually([&] {
        if (polls++ % 5 == 0) NetSendPosition();
        NetTakeState();
        // All red before the first message, then the block's aspects.
        const std::vector<int> now = Aspects();
        shifted = shifted || (now != std::vector<int>{1, 1, 1} && now != std::vector<int>{1, 2, 1});
        return LogHas("Lost the state stream's framing");
    }));
    EXPECT_TRUE(Eventually([&] {
        if (polls++ % 5 == 0) NetSendPosition();
        NetTakeState();
        int greetings = 0;
        for (const std::string& line : LogLinesSnapshot())
            greetings += line.find("200 Connection is successful") != std::string::npos;
        return greetings == 2;
    }));
    EXPECT_FALSE(shifted);
    CurrentSegment = TailSegment = 0;
}

TEST_F(NetTest, MegabytesOfNoiseNeitherCrashNorHang) {
    TServerThread server;
    server.Options.NoiseBytes = 8 << 20;
    server.Start();
    Port(server.Port);
    NetConnect();
    for (int i = 0; i < 50; ++i) {
        const TNetRemoteTrain t = NetTakeState();
        if (t.Id != 0) {
            EXPECT_TRUE(IsKnownUnitType(static_cast<uint16_t>(t.LocomotiveType)));
            EXPECT_GE(t.Segment, 1);
            EXPECT_LE(t.Segment, 100);
        }
        for (int a : Aspects()) EXPECT_TRUE(IsValidAspect(static_cast<uint8_t>(a))) << a;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto start = std::chrono::steady_clock::now();
    ResetNet();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(NetTest, ARefusalOnReconnectTurnsMultiplayerOffOnTheEngineThread) {
    TRawPeer peer;
    Port(peer.Port);
    std::thread server([&] {
        const int s = peer.Accept();
        TRawPeer::Take(s, 13);
        TRawPeer::Send(s, {200, 10, 0});
        close(s); // the receiver sees the close and reconnects
        const int again = peer.Accept();
        TRawPeer::Take(again, 13);
        TRawPeer::Send(again, {3});
        close(again);
    });
    NetConnect();
    server.join();
    ASSERT_TRUE(Eventually([] { return LogHas("3 WRONG_TRAIN_NUMBER"); }));
    EXPECT_EQ(MultiPlayer, 1); // never written by the receiver thread
    EXPECT_TRUE(Eventually([] {
        NetTakeState();
        return MultiPlayer == 0;
    }));
    EXPECT_FALSE(NetConnected());
}
