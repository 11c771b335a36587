#include "core/net.h"

#include "base/clock.h"
#include "base/message_log.h"
#include "base/settings.h"
#include "base/settings_checks.h"
#include "base/sim_state.h"
#include "core/net_protocol.h"
#include "platform/tcp_socket.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

int32_t NetReplyTimeoutMs = 2000;
int32_t NetReconnectDelayMs = 10000;

namespace {

using TSteadyClock = std::chrono::steady_clock;

// What one connection attempt came to.
struct TGreeting {
    int Socket = -1;
    uint8_t Reply = 0;
    bool ClockGiven = false;
    int32_t Hour = 0, Minute = 0;
};

// Everything below is guarded by netMutex. Only the receiver thread closes a socket
// while it runs: a replaced or closed connection is shut down at once (which wakes the
// thread) and queued in `retired`.
std::mutex netMutex;
std::condition_variable netWake;
std::thread receiver;
bool receiverRunning = false;
bool stopReceiver = false;
int activeSocket = -1;
std::vector<int> retired;
// Changed by every connect and close of the engine thread, so a reconnect of the
// receiver thread that finishes after one of them is dropped.
uint64_t engineGeneration = 0;
bool reconnectDue = false;
TSteadyClock::time_point reconnectAt;

// The connection's parameters, fixed by the engine thread's NetConnect.
TNetHello hello;
std::string address;
uint16_t port = kNetPort;
int32_t signalCount = 0;
int32_t otherTrackSegments = 0;

// The receiver's latest, handed to the engine thread by NetTakeState.
std::array<uint8_t, kNetMaxSignals + 1> aspects{};
uint64_t stateSerial = 0;
uint64_t takenSerial = 0;
TNetRemoteTrain remoteTrain;
bool pendingClock = false;
int32_t pendingHour = 0, pendingMinute = 0;
bool pendingRefusal = false;
// The present connection's state messages, and how many refused records the log has
// shown in this run: a server that sends nothing else must not flood it.
TNetStreamCheck streamCheck;
int32_t refusalsLogged = 0;
constexpr int32_t kRefusalsShown = 10;
bool portChecked = false; // engine thread only

void RetireLocked(int socket) {
    if (socket < 0) return;
    TcpShutdown(socket);
    if (receiverRunning)
        retired.push_back(socket);
    else
        TcpClose(socket);
}

std::string Seconds(int32_t ms) {
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Connect, hello, reply: the log lines of the exchange, each failure with the server's
// address and port and why, and the socket still open only for the replies that keep it
// (200 and the unknown ones). Receiver thread: the simulation goes on meanwhile.
TGreeting Greet(const TNetHello& h, const std::string& ip, uint16_t p) {
    TGreeting g;
    const std::string server = ip + ":" + std::to_string(p);
    const std::string retry = ", next try in " + Seconds(NetReconnectDelayMs);
    std::string error;
    g.Socket = TcpConnect(ip, p, NetReplyTimeoutMs, error);
    if (g.Socket < 0) {
        AddLogLine("WSA ERROR_CONNECT");
        AddLogLine(server + ": " + error + retry);
    } else {
        TcpSetSendTimeout(g.Socket, NetReplyTimeoutMs);
        const auto message = EncodeHello(h);
        if (!TcpSendAll(g.Socket, message.data(), message.size()))
            AddLogLine(server + ": the hello could not be sent" + retry);
        else if (TcpWaitReadable(g.Socket, NetReplyTimeoutMs) == TTcpWait::Timeout)
            AddLogLine(server + ": no reply within " + Seconds(NetReplyTimeoutMs) + retry);
        else if (!TcpReceiveExact(g.Socket, &g.Reply, 1, NetReplyTimeoutMs))
            AddLogLine(server + ": closed without a reply" + retry);
    }
    switch (g.Reply) {
    case kNetReplyWrongSignals:
        AddLogLine("2 WRONG_SVETOFOR_NUMBERS");
        break;
    case kNetReplyWrongTrain:
        AddLogLine("3 WRONG_TRAIN_NUMBER");
        break;
    case kNetReplyAccepted: {
        AddLogLine("200 Connection is successful");
        uint8_t time[2] = {};
        // A time of day that is not one is not taken, and the log says so.
        std::string why = "no time of day within " + Seconds(NetReplyTimeoutMs);
        if (TcpReceiveExact(g.Socket, time, 2, NetReplyTimeoutMs))
            g.ClockGiven = DecodeServerTime(time, g.Hour, g.Minute, why);
        if (!g.ClockGiven) AddLogLine(server + ": " + why + ", the clock is kept");
        break;
    }
    case 0:
        AddLogLine("0 The server doesnt answer");
        break;
    default:
        AddLogLine(server + ": unknown reply byte " + std::to_string(g.Reply));
        break;
    }
    if (g.Reply == 0 || g.Reply == kNetReplyWrongSignals || g.Reply == kNetReplyWrongTrain) {
        TcpClose(g.Socket);
        g.Socket = -1;
    }
    return g;
}

void SetClock(int32_t hour, int32_t minute) {
    ClockHour = hour;
    ClockMinute = minute;
    ClockSeconds = hour * 3600.0 + minute * 60.0;
    PublishClock();
}

// Multiplayer ends for the run; the single-player logic that takes over needs the
// traffic train that the start did not build.
void TurnMultiplayerOff() {
    MultiPlayer = 0;
    if (TrafficTrainCount == 0 && TrackSegmentCounts[3] > 0) ResetTrafficTrain();
}

void ReconnectFromReceiver() {
    TNetHello h;
    std::string ip;
    uint16_t p;
    uint64_t generation;
    {
        std::lock_guard lock(netMutex);
        reconnectDue = false;
        h = hello;
        ip = address;
        p = port;
        generation = engineGeneration;
    }
    const TGreeting g = Greet(h, ip, p);
    std::lock_guard lock(netMutex);
    if (generation != engineGeneration || stopReceiver) {
        TcpClose(g.Socket);
        return;
    }
    if (g.Reply == kNetReplyWrongSignals || g.Reply == kNetReplyWrongTrain) pendingRefusal = true;
    if (g.ClockGiven) {
        pendingClock = true;
        pendingHour = g.Hour;
        pendingMinute = g.Minute;
    }
    activeSocket = g.Socket;
    streamCheck = {};
    // A server that does not answer is tried again later.
    if (g.Reply == 0) {
        reconnectDue = true;
        reconnectAt = TSteadyClock::now() + std::chrono::milliseconds(NetReconnectDelayMs);
    }
}

// The connection is given up as after any receive error; the next try comes later.
void DropForReconnectLocked(int own) {
    RetireLocked(own);
    activeSocket = -1;
    reconnectDue = true;
    reconnectAt = TSteadyClock::now() + std::chrono::milliseconds(NetReconnectDelayMs);
}

void ReceiverLoop() {
    std::vector<uint8_t> message;
    for (;;) {
        int own;
        size_t count;
        {
            std::unique_lock lock(netMutex);
            if (stopReceiver) break;
            for (int s : retired) TcpClose(s);
            retired.clear();
            own = activeSocket;
            count = static_cast<size_t>(signalCount);
            if (own < 0) {
                if (reconnectDue && TSteadyClock::now() >= reconnectAt) {
                    lock.unlock();
                    ReconnectFromReceiver();
                    continue;
                }
                netWake.wait_for(lock, std::chrono::milliseconds(kTcpEventWaitMs));
                continue;
            }
        }
        if (TcpWaitReadable(own, kTcpEventWaitMs) == TTcpWait::Timeout) continue;
        // Exactly one state message within the reply time, or the connection is given up:
        // a server that trickles its bytes would otherwise hold the client for ever.
        message.resize(count + kNetRemoteTrainSize);
        const TTcpReceive received =
            TcpReceiveWithin(own, message.data(), message.size(), NetReplyTimeoutMs);
        const bool whole = received.End == TTcpWait::Readable;
        std::lock_guard lock(netMutex);
        if (activeSocket != own) continue; // replaced or closed meanwhile
        TNetRemoteTrain train;
        std::string why;
        const TNetVerdict verdict =
            whole ? streamCheck.Check(message.data(), static_cast<int32_t>(count),
                                      otherTrackSegments, train, why)
                  : TNetVerdict::FramingLost;
        if (verdict == TNetVerdict::FramingLost) {
            if (whole)
                AddLogLine("Lost the state stream's framing (" + why + "), reconnecting");
            else if (received.End == TTcpWait::Timeout)
                AddLogLine("Error recv signals: " + std::to_string(received.Got) + " of " +
                           std::to_string(message.size()) + " bytes of a state message in " +
                           Seconds(NetReplyTimeoutMs) + ", reconnecting");
            else
                AddLogLine("Error recv signals");
            DropForReconnectLocked(own);
            continue;
        }
        if (verdict != TNetVerdict::Apply) {
            if (refusalsLogged < kRefusalsShown)
                AddLogLine((verdict == TNetVerdict::AspectsOnly ? "Refused train record, "
                                                                : "Refused state message, ") +
                           why);
            else if (refusalsLogged == kRefusalsShown)
                AddLogLine("Further refused state messages are not shown");
            ++refusalsLogged;
            if (verdict == TNetVerdict::RecordRefused) continue;
        }
        // The other player's bad place leaves its last good record.
        std::copy(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(count),
                  aspects.begin() + 1);
        if (verdict == TNetVerdict::Apply) remoteTrain = train;
        ++stateSerial;
    }
}

void StartReceiverLocked() {
    if (receiverRunning) return;
    stopReceiver = false;
    receiverRunning = true;
    receiver = std::thread(ReceiverLoop);
}

} // namespace

void NetConnect() {
    TNetHello h;
    h.TrainNumber = static_cast<uint16_t>(GetSetting("TrainNum").IntValue);
    h.Route = static_cast<uint8_t>(Route);
    h.SvetoforCount = static_cast<uint16_t>(std::max<int16_t>(SvetoforCount, 0));
    h.LocomotiveType = LocomotiveType;
    h.Freight = Freight;
    h.WagonsAmount = static_cast<uint8_t>(WagonsAmount);
    // A port no socket can have is named once a run, with the one used instead.
    const int32_t settingPort =
        portChecked ? GetSetting("NetPort").IntValue : CheckedIntSetting("NetPort");
    portChecked = true;
    std::lock_guard lock(netMutex);
    hello = h;
    address = GetSetting("IP").Value;
    port = settingPort > 0 && settingPort <= 65535 ? static_cast<uint16_t>(settingPort) : kNetPort;
    signalCount = std::clamp<int32_t>(SvetoforCount, 0, kNetMaxSignals);
    otherTrackSegments =
        Route == 1 || Route == 2 ? TrackSegmentCounts[static_cast<size_t>(3 - Route)] : 0;
    // The receiver thread greets at once (a server that is slow to answer must not stop
    // the simulation) and tries again every NetReconnectDelayMs until one answers.
    ++engineGeneration;
    RetireLocked(activeSocket);
    activeSocket = -1;
    reconnectDue = true;
    reconnectAt = TSteadyClock::now();
    StartReceiverLocked();
    netWake.notify_all();
}

void NetSendPosition() {
    TNetPosition position;
    position.TrainNumber = hello.TrainNumber;
    position.Segment = static_cast<uint16_t>(CurrentSegment);
    position.TailSegment = static_cast<uint16_t>(TailSegment);
    position.Speed = static_cast<float>(TrainSpeedMs);
    const auto message = EncodePosition(position);
    std::lock_guard lock(netMutex);
    if (activeSocket >= 0) TcpSendAll(activeSocket, message.data(), message.size());
}

void NetSendBye() {
    {
        std::lock_guard lock(netMutex);
        const auto message = EncodeBye(hello.TrainNumber);
        if (activeSocket >= 0) TcpSendAll(activeSocket, message.data(), message.size());
    }
    NetClose();
}

void NetClose() {
    std::lock_guard lock(netMutex);
    ++engineGeneration;
    reconnectDue = false;
    RetireLocked(activeSocket);
    activeSocket = -1;
}

TNetRemoteTrain NetTakeState() {
    bool refused = false;
    bool clock = false;
    int32_t hour = 0, minute = 0;
    TNetRemoteTrain train;
    {
        std::lock_guard lock(netMutex);
        if (stateSerial != takenSerial) {
            takenSerial = stateSerial;
            ApplyNetAspects(aspects.data() + 1, signalCount);
        }
        std::swap(refused, pendingRefusal);
        std::swap(clock, pendingClock);
        hour = pendingHour;
        minute = pendingMinute;
        train = remoteTrain;
    }
    if (clock) SetClock(hour, minute);
    if (refused) TurnMultiplayerOff();
    return train;
}

void ApplyNetAspects(const uint8_t* bytes, int32_t count) {
    const int32_t n = std::min<int32_t>({count, SvetoforCount, kNetMaxSignals});
    for (int32_t i = 1; i <= n; ++i)
        if (IsValidAspect(bytes[i - 1])) Svetofors[static_cast<size_t>(i)].Aspect = bytes[i - 1];
}

bool NetConnected() {
    std::lock_guard lock(netMutex);
    return activeSocket >= 0;
}

void ResetNet() {
    {
        std::lock_guard lock(netMutex);
        stopReceiver = true;
        TcpShutdown(activeSocket);
    }
    netWake.notify_all();
    if (receiver.joinable()) receiver.join();
    std::lock_guard lock(netMutex);
    receiverRunning = false;
    stopReceiver = false;
    for (int s : retired) TcpClose(s);
    retired.clear();
    TcpClose(activeSocket);
    activeSocket = -1;
    engineGeneration = 0;
    reconnectDue = false;
    hello = {};
    address.clear();
    port = kNetPort;
    signalCount = otherTrackSegments = 0;
    aspects.fill(0);
    stateSerial = takenSerial = 0;
    remoteTrain = {};
    streamCheck = {};
    refusalsLogged = 0;
    portChecked = false;
    pendingClock = pendingRefusal = false;
    pendingHour = pendingMinute = 0;
    NetReplyTimeoutMs = 2000;
    NetReconnectDelayMs = 10000;
}
