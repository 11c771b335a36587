/*
 * Implements a blocking TCP client over POSIX sockets. TcpConnect makes the socket non-blocking
 * only for the connect, so that poll can bound it, then restores blocking mode and turns on
 * TCP_NODELAY. TcpReceiveWithin waits with TcpWaitReadable on the time left before one deadline
 * and reads what has arrived. TcpReceiveExact reduces that result to yes or no. Errors become
 * short texts through ErrnoText.
 */
#include "platform/tcp_socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// strerror is not safe beside other threads; the common causes in plain words.
std::string ErrnoText(int code) {
    // Four connect outcomes get fixed wording. Any other code goes through strerror_r, and its
    // text is copied into the result before the buffer goes out of scope.
    switch (code) {
    case ECONNREFUSED:
        return "connection refused";
    case EHOSTUNREACH:
        return "host unreachable";
    case ENETUNREACH:
        return "network unreachable";
    case ETIMEDOUT:
        return "connection timed out";
    default: {
        char buffer[128] = {};
        return strerror_r(code, buffer, sizeof buffer);
    }
    }
}

} // namespace

int TcpConnect(const std::string& ipv4, uint16_t port, int timeoutMs, std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton accepts only dotted IPv4 text, so a host name such as "not.an.ip" fails here,
    // before any socket exists.
    if (inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1) {
        error = "address not resolved (\"" + ipv4 + "\" is no dotted IPv4 address)";
        return -1;
    }
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        error = ErrnoText(errno);
        return -1;
    }
    const int flags = fcntl(s, F_GETFL, 0);
    fcntl(s, F_SETFL, flags | O_NONBLOCK);
    int result = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // A non-blocking connect usually reports EINPROGRESS. The socket becomes writable once the
    // handshake ends either way, and SO_ERROR then tells success (0) from refusal.
    if (result != 0 && errno == EINPROGRESS) {
        pollfd p{s, POLLOUT, 0};
        int ready;
        do ready = poll(&p, 1, timeoutMs);
        while (ready < 0 && errno == EINTR);
        // A return of 0 means timeoutMs passed with no outcome.
        if (ready == 0) {
            error = "connection timed out";
            close(s);
            return -1;
        }
        int soError = 0;
        socklen_t length = sizeof soError;
        getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &length);
        if (ready < 0 || soError != 0) {
            error = ErrnoText(ready < 0 ? errno : soError);
            close(s);
            return -1;
        }
        result = 0;
    }
    if (result != 0) {
        error = ErrnoText(errno);
        close(s);
        return -1;
    }
    fcntl(s, F_SETFL, flags & ~O_NONBLOCK);
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}

bool TcpSendAll(int socket, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        // Thanks to MSG_NOSIGNAL, a send to a closed peer fails with an error instead of raising
        // SIGPIPE. A send interrupted by a signal is retried, and a short send moves past the
        // bytes already taken.
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

TTcpWait TcpWaitReadable(int socket, int timeoutMs) {
    pollfd p{socket, POLLIN, 0};
    int ready;
    do ready = poll(&p, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return TTcpWait::Timeout;
    // A failed poll, POLLERR, or POLLNVAL (for example, a descriptor that is not open) all count
    // as a closed link.
    if (ready < 0 || (p.revents & (POLLERR | POLLNVAL))) return TTcpWait::Closed;
    // POLLHUP with data still queued is readable; the read then sees the close.
    return TTcpWait::Readable;
}

TTcpReceive TcpReceiveWithin(int socket, void* data, size_t size, int timeoutMs) {
    using TClock = std::chrono::steady_clock;
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    char* bytes = static_cast<char*>(data);
    TTcpReceive result;
    while (result.Got < size) {
        // The wait shrinks on each pass and is rounded up, so 0.4 ms left still waits 1 ms. A
        // passed deadline clamps to 0, which polls without waiting and yields Timeout when nothing
        // is queued.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
        result.End = TcpWaitReadable(socket, static_cast<int>(std::max<int64_t>(left, 0)));
        if (result.End != TTcpWait::Readable) return result;
        const ssize_t got = recv(socket, bytes + result.Got, size - result.Got, 0);
        if (got < 0 && errno == EINTR) continue;
        // recv returning 0 means the peer closed; the bytes read so far stay counted in Got.
        if (got <= 0) {
            result.End = TTcpWait::Closed;
            return result;
        }
        result.Got += static_cast<size_t>(got);
    }
    result.End = TTcpWait::Readable;
    return result;
}

bool TcpReceiveExact(int socket, void* data, size_t size, int timeoutMs) {
    return TcpReceiveWithin(socket, data, size, timeoutMs).End == TTcpWait::Readable;
}

void TcpSetSendTimeout(int socket, int timeoutMs) {
    timeval t{};
    t.tv_sec = timeoutMs / 1000;
    // Splits milliseconds into a timeval: 2500 becomes 2 s and 500000 µs.
    t.tv_usec = (timeoutMs % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

void TcpShutdown(int socket) {
    if (socket >= 0) shutdown(socket, SHUT_RDWR);
}

void TcpClose(int socket) {
    if (socket >= 0) close(socket);
}
