#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback listener on a free port; Accept() takes the one client.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 1);
        socklen_t length = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }
    int Accept() const { return accept(fd, nullptr, nullptr); }
    ~Listener() { close(fd); }
};

} // namespace

TEST(TcpSocket, ExchangesExactByteCountsWithALoopbackPeer) {
    Listener listener;
    std::string error;
    const int client = TcpConnect("127.0.0.1", listener.port, 1000, error);
    ASSERT_GE(client, 0) << error;
    const int server = listener.Accept();
    ASSERT_GE(server, 0);

    const unsigned char hello[3] = {0x01, 0x10, 0x00};
    ASSERT_TRUE(TcpSendAll(client, hello, sizeof hello));
    unsigned char got[3] = {};
    ASSERT_TRUE(TcpReceiveExact(server, got, 3, 1000));
    EXPECT_EQ(0, std::memcmp(hello, got, 3));

    // A reply that arrives in two parts is still read whole.
    ASSERT_EQ(write(server, "ab", 2), 2);
    ASSERT_EQ(write(server, "c", 1), 1);
    char reply[3] = {};
    ASSERT_TRUE(TcpReceiveExact(client, reply, 3, 1000));
    EXPECT_EQ(std::string(reply, 3), "abc");

    TcpClose(server);
    TcpClose(client);
}

TEST(TcpSocket, WaitTimesOutWithoutDataAndSeesThePeerClose) {
    Listener listener;
    std::string error;
    const int client = TcpConnect("127.0.0.1", listener.port, 1000, error);
    ASSERT_GE(client, 0) << error;
    const int server = listener.Accept();
    EXPECT_EQ(TcpWaitReadable(client, 30), TTcpWait::Timeout);

    // A short message followed by the close is refused as incomplete.
    ASSERT_EQ(write(server, "x", 1), 1);
    close(server);
    char buffer[4];
    EXPECT_FALSE(TcpReceiveExact(client, buffer, 4, 1000));

    // Sending to a closed peer fails instead of raising SIGPIPE.
    const std::string big(1 << 20, 'z');
    bool sent = true;
    for (int i = 0; i < 8 && sent; ++i) sent = TcpSendAll(client, big.data(), big.size());
    EXPECT_FALSE(sent);
    TcpClose(client);
}

TEST(TcpSocket, ConnectFailuresAreReported) {
    std::string error;
    EXPECT_EQ(TcpConnect("not.an.ip", 7691, 100, error), -1);
    EXPECT_NE(error.find("address not resolved"), std::string::npos);

    uint16_t port;
    {
        Listener closed; // the port is free again once the listener is gone
        port = closed.port;
    }
    error.clear();
    EXPECT_EQ(TcpConnect("127.0.0.1", port, 500, error), -1);
    EXPECT_FALSE(error.empty());
}
