// The server holds each player to what the other player's client takes, and names the
// player it refuses or drops.
#include "tools/mp_server/mp_server.h"

#include "base/settings.h"
#include "core/net_protocol.h"
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>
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
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
        std::string error;
        listener = MpServerListen(options, error);
        ASSERT_GE(listener, 0) << error;
        thread = std::thread([this] { MpServerRun(listener, options, stop); });
    }
    void TearDown() override {
        stop = true;
        if (thread.joinable()) thread.join();
        if (listener >= 0) close(listener);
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

    TMpServerOptions options;
    int listener = -1;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex mutex;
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

    bool closed = false;
    EXPECT_TRUE(Exchange({0x7F, 1, 2}, 1, closed).empty());
    EXPECT_TRUE(closed);
    ASSERT_FALSE(Lines().empty());
    EXPECT_TRUE(Lines().back().ends_with(" dropped: message type 127 is none of ours"))
        << Lines().back();
}
