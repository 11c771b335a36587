// TCP client socket for the multiplayer link: connect with a time-out, whole sends
// that never raise SIGPIPE, a readiness wait in steps, exact-size receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kTcpEventWaitMs = 500;

// Connects to a dotted IPv4 address. Returns the socket, or -1 with the reason in
// `error` (bad address, refused, time-out).
int TcpConnect(const std::string& ipv4, uint16_t port, int timeoutMs, std::string& error);
// Sends every byte; false when the peer is gone.
bool TcpSendAll(int socket, const void* data, size_t size);

enum class TTcpWait { Readable, Timeout, Closed };
// Waits up to timeoutMs for data (or the peer's close) on the socket.
TTcpWait TcpWaitReadable(int socket, int timeoutMs);
// How a receive of a whole message ended: `Got` bytes came, all of them when End is
// Readable; otherwise the time ran out (Timeout) or the peer closed or failed (Closed).
struct TTcpReceive {
    size_t Got = 0;
    TTcpWait End = TTcpWait::Readable;
};
// Receives exactly `size` bytes within timeoutMs in all: a peer that trickles a
// message byte by byte is timed out as one that sends nothing.
TTcpReceive TcpReceiveWithin(int socket, void* data, size_t size, int timeoutMs);
// TcpReceiveWithin that only says whether the message came whole (what was read is
// otherwise incomplete and must not be used).
bool TcpReceiveExact(int socket, void* data, size_t size, int timeoutMs);

// Sends give up after timeoutMs when the peer stops reading.
void TcpSetSendTimeout(int socket, int timeoutMs);
// Ends both directions at once: a thread waiting on the socket wakes and sees the close,
// while the descriptor stays valid until TcpClose.
void TcpShutdown(int socket);
void TcpClose(int socket);
