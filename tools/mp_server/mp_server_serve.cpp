// The serving loop: one thread, non-blocking sockets and a bounded share of every round
// for each connection, so that no player (hung, slow or hostile) holds the others.
#include "tools/mp_server/mp_server.h"

#include "core/net_protocol.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using TServeClock = std::chrono::steady_clock;
using TServeTime = TServeClock::time_point;

// A player with a backlog is served a slice a round, the others between its slices: this
// many bytes read and messages handled. New connections are taken a few a round too.
constexpr size_t kReadPerRound = 4096;
constexpr size_t kMessagesPerRound = 64;
constexpr int kAcceptsPerRound = 16;
constexpr int kIdlePollMs = 100;

struct TOutgoing {
    std::vector<uint8_t> Bytes;
    size_t Sent = 0;
    TServeTime Due;      // not sent before; its wait is reckoned from then
    bool Counted = true; // against OutputBytes; the noise we are told to send is not
};

struct TPlayer {
    int Socket = -1;
    std::string Peer; // address:port, to name the player by
    TServeTime Connected;
    TServeTime Heard; // the last whole message taken
    std::vector<uint8_t> Input;
    size_t InputUsed = 0; // bytes of Input handled
    bool Backlog = false; // whole messages left over for the next round
    bool HelloSeen = false;
    bool Greeted = false;
    TNetHello Hello;
    bool Placed = false;
    TNetPosition Position;
    int StateMessages = 0;
    std::deque<TOutgoing> Output;
    size_t Unsent = 0; // counted bytes in Output
    TServeTime LastDue;
};

std::string PeerName(int socket) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    char text[INET_ADDRSTRLEN] = "?";
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&a), &length) != 0 ||
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text) == nullptr)
        return "?";
    return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

// strerror is not safe beside other threads (the tests run the server on one).
std::string SystemReason(int code) {
    char buffer[128] = {};
    return strerror_r(code, buffer, sizeof buffer);
}

std::string SecondsText(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
    return text;
}

size_t MessageBody(uint8_t type) {
    return type == kNetHelloType      ? kNetHelloBodySize
           : type == kNetPositionType ? kNetPositionBodySize
           : type == kNetByeType      ? kNetByeBodySize
                                      : 0;
}

class TServer {
public:
    TServer(int listenSocket, const TMpServerOptions& options)
        : listen_(listenSocket), options_(options) {}

    void Run(const std::atomic<bool>& stop) {
        fcntl(listen_, F_SETFL, fcntl(listen_, F_GETFL, 0) | O_NONBLOCK);
        std::vector<pollfd> polls;
        while (!stop.load()) {
            TServeTime now = TServeClock::now();
            const bool listening = now >= acceptRestsUntil_;
            int timeout =
                listening ? kIdlePollMs : std::min(kIdlePollMs, MsUntil(acceptRestsUntil_, now));
            polls.assign(1, pollfd{listening ? listen_ : -1, POLLIN, 0});
            for (const TPlayer& p : players_) {
                short events = 0;
                if (p.Input.size() - p.InputUsed < kReadPerRound) events |= POLLIN;
                if (!p.Output.empty()) {
                    if (p.Output.front().Due <= now)
                        events |= POLLOUT;
                    else
                        timeout = std::min(timeout, MsUntil(p.Output.front().Due, now));
                }
                if (p.Backlog) timeout = 0;
                polls.push_back({p.Socket, events, 0});
            }
            if (poll(polls.data(), polls.size(), timeout) < 0) {
                if (errno != EINTR) Rest(); // not seen; never spin on it
                continue;
            }
            now = TServeClock::now();
            for (size_t i = 0; i + 1 < polls.size(); ++i) {
                TPlayer& p = players_[i];
                const pollfd& f = polls[i + 1];
                if ((f.events & POLLIN) && (f.revents & (POLLIN | POLLHUP | POLLERR))) Read(p);
                if (p.Socket >= 0) Handle(p, now);
                if (p.Socket >= 0 && !Flush(p, now)) Drop(p);
                if (p.Socket >= 0) Watch(p, now);
            }
            if (listening && (polls[0].revents & POLLIN)) Accept(now);
            std::erase_if(players_, [](const TPlayer& p) { return p.Socket < 0; });
        }
        for (TPlayer& p : players_) close(p.Socket);
        players_.clear();
    }

private:
    static int MsUntil(TServeTime when, TServeTime now) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
        return static_cast<int>(std::clamp<long long>(ms, 0, kIdlePollMs));
    }

    static void Rest() { poll(nullptr, 0, kIdlePollMs); }

    void Accept(TServeTime now) {
        for (int k = 0; k < kAcceptsPerRound; ++k) {
            const int s = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (s < 0) {
                const int e = errno;
                if (e == EINTR || e == ECONNABORTED) continue;
                if (e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM) {
                    // The connection stays queued and the listener readable: poll it
                    // again only after a rest.
                    acceptRestsUntil_ = now + std::chrono::milliseconds(options_.AcceptPauseMs);
                    if (!outOfDescriptors_)
                        Say("cannot take new connections (" + SystemReason(e) +
                            "): they wait, tried again every " +
                            SecondsText(options_.AcceptPauseMs));
                    outOfDescriptors_ = true;
                }
                return;
            }
            outOfDescriptors_ = false;
            const auto live = std::count_if(players_.begin(), players_.end(),
                                            [](const TPlayer& p) { return p.Socket >= 0; });
            if (live >= options_.MaxPlayers) {
                if (!full_)
                    Say("connection " + PeerName(s) +
                        " refused: " + std::to_string(options_.MaxPlayers) +
                        " connections already (further refusals unnamed until one closes)");
                full_ = true;
                close(s);
                continue;
            }
            full_ = false;
            const int one = 1;
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            TPlayer player;
            player.Socket = s;
            player.Peer = PeerName(s);
            player.Connected = now;
            players_.push_back(std::move(player));
        }
    }

    static void Drop(TPlayer& p) {
        close(p.Socket);
        p.Socket = -1;
        p.Output.clear();
        p.Backlog = false;
    }

    void Say(const std::string& line) const {
        if (options_.Log)
            options_.Log(line);
        else
            std::fprintf(stderr, "mp_server: %s\n", line.c_str());
    }

    static std::string Named(const TPlayer& p) {
        return "player " + p.Peer + " (train " + std::to_string(p.Hello.TrainNumber) + ")";
    }

    // Before its hello is taken a connection has no train to name it by.
    static std::string PlayerOrConnection(const TPlayer& p) {
        return p.Greeted ? Named(p) : "connection " + p.Peer;
    }

    void Read(TPlayer& p) {
        p.Input.erase(p.Input.begin(), p.Input.begin() + static_cast<long>(p.InputUsed));
        p.InputUsed = 0;
        uint8_t buffer[kReadPerRound];
        const ssize_t got = recv(p.Socket, buffer, kReadPerRound - p.Input.size(), 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (got <= 0) {
            Drop(p);
            return;
        }
        p.Input.insert(p.Input.end(), buffer, buffer + got);
    }

    // Up to kMessagesPerRound whole messages of the player's input.
    void Handle(TPlayer& p, TServeTime now) {
        p.Backlog = false;
        for (size_t handled = 0; p.Socket >= 0 && p.InputUsed < p.Input.size(); ++handled) {
            if (handled == kMessagesPerRound) {
                p.Backlog = true;
                return;
            }
            const uint8_t type = p.Input[p.InputUsed];
            const size_t body = MessageBody(type);
            if (body == 0) { // not our protocol
                Say(PlayerOrConnection(p) + " dropped: message type " + std::to_string(type) +
                    " is none of ours");
                Leave(p, now);
                return;
            }
            if (p.Input.size() - p.InputUsed < 1 + body) return;
            const uint8_t* message = &p.Input[p.InputUsed + 1];
            p.InputUsed += 1 + body;
            p.Heard = now;
            if (type == kNetHelloType)
                Hello(p, DecodeHello(message), now);
            else if (type == kNetPositionType && p.Greeted)
                Position(p, DecodePosition(message), now);
            else if (type == kNetByeType)
                Leave(p, now);
        }
    }

    void Queue(TPlayer& p, std::vector<uint8_t> bytes, TServeTime due, bool counted = true) {
        if (counted) p.Unsent += bytes.size();
        p.LastDue = due;
        p.Output.push_back({std::move(bytes), 0, due, counted});
    }

    // Sends what is due until the socket takes no more; false when the player is gone.
    static bool Flush(TPlayer& p, TServeTime now) {
        while (!p.Output.empty() && p.Output.front().Due <= now) {
            TOutgoing& o = p.Output.front();
            const ssize_t sent =
                send(p.Socket, o.Bytes.data() + o.Sent, o.Bytes.size() - o.Sent, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR) continue;
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
            o.Sent += static_cast<size_t>(sent);
            if (o.Sent < o.Bytes.size()) return true;
            if (o.Counted) p.Unsent -= o.Bytes.size();
            p.Output.pop_front();
        }
        return true;
    }

    // Closes a player that ends itself or is refused, after what it is due that the
    // socket takes now (its reply before the close).
    static void Leave(TPlayer& p, TServeTime now) {
        Flush(p, now);
        Drop(p);
    }

    // The time limits and the bound on unread replies.
    void Watch(TPlayer& p, TServeTime now) {
        const auto ms = [](int n) { return std::chrono::milliseconds(n); };
        if (!p.HelloSeen && now - p.Connected >= ms(options_.HelloTimeoutMs)) {
            Say("connection " + p.Peer + " closed: no hello within " +
                SecondsText(options_.HelloTimeoutMs));
            Drop(p);
        } else if (p.Greeted && now - p.Heard >= ms(options_.SilentMs)) {
            // Frozen or cut off without a close: its train would stand in the others' view
            // and its place stay taken for ever.
            Say(Named(p) + " dropped: nothing from it for " + SecondsText(options_.SilentMs));
            Drop(p);
        } else if (p.Unsent > options_.OutputBytes) {
            Say(Named(p) + " dropped: it leaves its replies unread (" + std::to_string(p.Unsent) +
                " bytes waiting)");
            Drop(p);
        } else if (!p.Output.empty() && now - p.Output.front().Due > ms(options_.StallMs)) {
            Say(Named(p) + " dropped: its replies waited more than " +
                SecondsText(options_.StallMs) + " unread");
            Drop(p);
        }
    }

    // The reply to a hello, with why when it is a refusal.
    uint8_t ReplyTo(const TNetHello& hello, const TPlayer& self, std::string& why) const {
        if (options_.ForcedReply >= 0) return static_cast<uint8_t>(options_.ForcedReply);
        const size_t routeSignals = options_.Track1Signals.size() + options_.Track2Signals.size();
        if (options_.SignalsKnown && hello.SvetoforCount != routeSignals) {
            why = std::to_string(hello.SvetoforCount) + " signals, the route has " +
                  std::to_string(routeSignals);
            return kNetReplyWrongSignals;
        }
        for (const TPlayer& other : players_) {
            if (&other == &self || !other.Greeted || other.Socket < 0) continue;
            if (!options_.SignalsKnown && other.Hello.SvetoforCount != hello.SvetoforCount) {
                why = std::to_string(hello.SvetoforCount) + " signals, train " +
                      std::to_string(other.Hello.TrainNumber) + " has " +
                      std::to_string(other.Hello.SvetoforCount);
                return kNetReplyWrongSignals;
            }
            if (other.Hello.TrainNumber == hello.TrainNumber) {
                why = "train number in use";
                return kNetReplyWrongTrain;
            }
        }
        // What the other player's client would refuse in the record it gets of this train.
        why = NetHelloFault(hello);
        if (why.empty()) return kNetReplyAccepted;
        return hello.TrainNumber != 0 && hello.SvetoforCount > kNetMaxSignals
                   ? kNetReplyWrongSignals
                   : kNetReplyWrongTrain;
    }

    void Hello(TPlayer& p, const TNetHello& hello, TServeTime now) {
        p.HelloSeen = true;
        if (options_.CloseOnHello) {
            Drop(p);
            return;
        }
        if (options_.SilentReply) return;
        std::string why;
        const uint8_t reply = ReplyTo(hello, p, why);
        if (reply == kNetReplyAccepted) {
            Queue(
                p,
                {reply, static_cast<uint8_t>(options_.Hour), static_cast<uint8_t>(options_.Minute)},
                now);
            p.Greeted = true;
            p.Hello = hello;
            if (options_.NoiseBytes > 0) Noise(p, now);
            return;
        }
        Queue(p, {reply}, now);
        if (reply == kNetReplyWrongSignals || reply == kNetReplyWrongTrain) {
            p.Hello.TrainNumber = hello.TrainNumber; // to name it by
            Say(Named(p) + " refused with " + std::to_string(reply) + ": " + why);
            Leave(p, now);
        } else {
            p.Greeted = true;
            p.Hello = hello;
        }
    }

    void Noise(TPlayer& p, TServeTime now) {
        uint32_t state = 12345;
        for (size_t left = options_.NoiseBytes; left > 0;) {
            std::vector<uint8_t> chunk(std::min<size_t>(left, 65536));
            for (uint8_t& b : chunk) {
                state = state * 1664525u + 1013904223u;
                b = static_cast<uint8_t>(state >> 24);
            }
            left -= chunk.size();
            Queue(p, std::move(chunk), now, false);
        }
    }

    // What the other player's client would refuse in the record it gets of this train, and
    // what no honest client sends: another train's number, a tail off the track.
    std::string PositionFault(const TPlayer& p, const TNetPosition& position) const {
        if (position.TrainNumber != p.Hello.TrainNumber)
            return "position of train " + std::to_string(position.TrainNumber);
        const int32_t known =
            p.Hello.Route == 2 ? options_.Track2Segments : options_.Track1Segments;
        // Without the route's tracks: any segment a position can carry.
        const int32_t segments = known > 0 ? known : std::numeric_limits<uint16_t>::max();
        std::string fault = NetTrainPlaceFault(position.Segment, position.Speed, segments);
        if (fault.empty() && (position.TailSegment < 1 || position.TailSegment > segments))
            fault = "tail segment " + std::to_string(position.TailSegment) + " outside 1.." +
                    std::to_string(segments);
        return fault;
    }

    void Position(TPlayer& p, const TNetPosition& position, TServeTime now) {
        const std::string fault = PositionFault(p, position);
        if (!fault.empty()) {
            Say(Named(p) + " dropped: " + fault);
            Leave(p, now);
            return;
        }
        p.Placed = true;
        p.Position = position;
        std::vector<TServerTrain> trains;
        for (const TPlayer& o : players_)
            if (o.Socket >= 0 && o.Greeted && o.Placed)
                trains.push_back({o.Hello.Route, o.Position.Segment, o.Position.TailSegment});
        std::vector<uint8_t> message = BlockAspects(options_, trains);
        message.resize(p.Hello.SvetoforCount, 1);
        TNetRemoteTrain peer;
        for (const TPlayer& o : players_) {
            if (&o == &p || o.Socket < 0 || !o.Greeted || !o.Placed) continue;
            peer.Id = o.Hello.TrainNumber;
            peer.LocomotiveType = static_cast<int16_t>(o.Hello.LocomotiveType);
            peer.Freight = o.Hello.Freight;
            peer.Segment = o.Position.Segment;
            peer.Speed = o.Position.Speed;
            peer.WagonCount = o.Hello.WagonsAmount;
            break;
        }
        const auto record = EncodeRemoteTrain(peer);
        message.insert(message.end(), record.begin(), record.end());
        if (options_.ByteMs > 0) {
            // A slow line: the player must time the whole message out, not each byte.
            const std::chrono::milliseconds step(options_.ByteMs);
            for (const uint8_t b : message) Queue(p, {b}, std::max(now, p.LastDue + step));
        } else if (options_.SplitMs > 0) {
            const auto half = message.begin() + static_cast<long>(message.size() / 2);
            Queue(p, {message.begin(), half}, now);
            Queue(p, {half, message.end()}, now + std::chrono::milliseconds(options_.SplitMs));
        } else {
            Queue(p, std::move(message), now);
        }
        // An aspect, so only the framing can give it away.
        if (++p.StateMessages == options_.StrayAfter) Queue(p, {1}, now);
    }

    int listen_;
    const TMpServerOptions& options_;
    std::vector<TPlayer> players_;
    TServeTime acceptRestsUntil_;
    bool outOfDescriptors_ = false;
    bool full_ = false;
};

} // namespace

void MpServerRun(int listenSocket, const TMpServerOptions& options, const std::atomic<bool>& stop) {
    TServer(listenSocket, options).Run(stop);
}
