#include "tools/mp_server/mp_server.h"

#include "base/field_table.h"
#include "base/files.h"
#include "base/text.h"
#include "core/net_protocol.h"
#include "world/field_reading.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

struct TClient {
    int Socket = -1;
    std::string Peer; // address:port, to name the player by
    std::vector<uint8_t> Input;
    bool Greeted = false;
    TNetHello Hello;
    bool Placed = false;
    TNetPosition Position;
    int StateMessages = 0;
};

// The segment of every signal line, read as the simulator reads it (leniently, so no line
// is left out: the signals are numbered by their lines).
bool ReadSignalSegments(const std::string& path, std::vector<int32_t>& segments,
                        std::string& error) {
    static const TFieldRow& kSegment = FieldRow("svetofor*.dat", "segment");
    std::vector<std::string> lines;
    if (!ReadRouteLines(path, lines)) {
        error = "cannot read " + path;
        return false;
    }
    try {
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.empty() || line[0] == ';') continue;
            int position = 1;
            segments.push_back(LineFieldIntValue(kSegment, path, static_cast<int>(i + 1),
                                                 NextToken(line, '\t', position)));
        }
    } catch (const std::runtime_error& refused) {
        error = refused.what();
        return false;
    }
    return true;
}

// The segment count of a track file, as the simulator counts it: one segment a line.
bool CountTrackSegments(const std::string& path, int32_t& count, std::string& error) {
    TTextLines text;
    TFileRead read = TFileRead::Ok;
    if (!ReadRouteLineViews(path, text, &read)) {
        error = "cannot read " + path + ": " + FileReadReason(read);
        return false;
    }
    count = static_cast<int32_t>(text.Lines.size());
    return true;
}

std::string PeerName(int socket) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    char text[INET_ADDRSTRLEN] = "?";
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&a), &length) != 0 ||
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text) == nullptr)
        return "?";
    return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

uint8_t AspectBehind(uint8_t ahead) {
    return ahead == 1 ? 2 : ahead == 2 ? 3 : 4;
}

void TrackAspects(const std::vector<int32_t>& signals, uint8_t route,
                  const std::vector<TServerTrain>& trains, std::vector<uint8_t>& out) {
    const size_t n = signals.size();
    std::vector<uint8_t> aspects(n, 1);
    for (size_t k = n - std::min<size_t>(n, 1); k-- > 0;) {
        // Signal k's block: from its own segment up to the next signal's, either way.
        // A file's segment may be any 32-bit value: the ends are reckoned in 64 bits.
        const int64_t own = signals[k], next = signals[k + 1];
        const int64_t low = own <= next ? own : next + 1;
        const int64_t high = own <= next ? next - 1 : own;
        bool occupied = false;
        for (const TServerTrain& t : trains) {
            if (t.Route != route) continue;
            const int64_t a = std::min(t.Segment, t.TailSegment);
            const int64_t b = std::max(t.Segment, t.TailSegment);
            if (a <= high && b >= low) occupied = true;
        }
        aspects[k] = occupied ? 1 : AspectBehind(aspects[k + 1]);
    }
    out.insert(out.end(), aspects.begin(), aspects.end());
}

void SendAll(int socket, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
}

class TServer {
public:
    TServer(int listenSocket, const TMpServerOptions& options)
        : listen_(listenSocket), options_(options) {}

    void Run(const std::atomic<bool>& stop) {
        while (!stop.load()) {
            std::vector<pollfd> polls{{listen_, POLLIN, 0}};
            for (const TClient& c : clients_) polls.push_back({c.Socket, POLLIN, 0});
            if (poll(polls.data(), polls.size(), 100) <= 0) continue;
            if (polls[0].revents & POLLIN) Accept();
            for (size_t i = 1; i < polls.size(); ++i)
                if (polls[i].revents) Receive(polls[i].fd);
            std::erase_if(clients_, [](const TClient& c) { return c.Socket < 0; });
        }
        for (TClient& c : clients_) close(c.Socket);
        clients_.clear();
    }

private:
    void Accept() {
        const int s = accept(listen_, nullptr, nullptr);
        if (s < 0) return;
        const int one = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval t{2, 0};
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
        clients_.push_back(TClient{s, PeerName(s), {}, false, {}, false, {}, 0});
    }

    TClient* Find(int socket) {
        for (TClient& c : clients_)
            if (c.Socket == socket) return &c;
        return nullptr;
    }

    void Drop(TClient& c) {
        close(c.Socket);
        c.Socket = -1;
    }

    void Say(const std::string& line) const {
        if (options_.Log)
            options_.Log(line);
        else
            std::fprintf(stderr, "mp_server: %s\n", line.c_str());
    }

    static std::string Named(const TClient& c, uint16_t train) {
        return "player " + c.Peer + " (train " + std::to_string(train) + ")";
    }

    void Receive(int socket) {
        TClient* c = Find(socket);
        if (!c) return;
        uint8_t buffer[4096];
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) {
            Drop(*c);
            return;
        }
        c->Input.insert(c->Input.end(), buffer, buffer + got);
        while (c->Socket >= 0 && !c->Input.empty()) {
            const uint8_t type = c->Input[0];
            const size_t body = type == kNetHelloType      ? kNetHelloBodySize
                                : type == kNetPositionType ? kNetPositionBodySize
                                : type == kNetByeType      ? kNetByeBodySize
                                                           : 0;
            if (body == 0) { // not our protocol
                Say("player " + c->Peer + " dropped: message type " + std::to_string(type) +
                    " is none of ours");
                Drop(*c);
                return;
            }
            if (c->Input.size() < 1 + body) return;
            const std::vector<uint8_t> message(c->Input.begin(),
                                               c->Input.begin() + static_cast<long>(1 + body));
            c->Input.erase(c->Input.begin(), c->Input.begin() + static_cast<long>(1 + body));
            if (type == kNetHelloType)
                Hello(*c, DecodeHello(&message[1]));
            else if (type == kNetPositionType && c->Greeted)
                Position(*c, DecodePosition(&message[1]));
            else if (type == kNetByeType)
                Drop(*c);
        }
    }

    // The reply to a hello, with why when it is a refusal.
    uint8_t ReplyTo(const TNetHello& hello, const TClient& self, std::string& why) const {
        if (options_.ForcedReply >= 0) return static_cast<uint8_t>(options_.ForcedReply);
        const size_t routeSignals = options_.Track1Signals.size() + options_.Track2Signals.size();
        if (options_.SignalsKnown && hello.SvetoforCount != routeSignals) {
            why = std::to_string(hello.SvetoforCount) + " signals, the route has " +
                  std::to_string(routeSignals);
            return kNetReplyWrongSignals;
        }
        for (const TClient& other : clients_) {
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

    void Hello(TClient& c, const TNetHello& hello) {
        if (options_.CloseOnHello) {
            Drop(c);
            return;
        }
        if (options_.SilentReply) return;
        std::string why;
        const uint8_t reply = ReplyTo(hello, c, why);
        if (reply == kNetReplyAccepted) {
            const uint8_t answer[3] = {reply, static_cast<uint8_t>(options_.Hour),
                                       static_cast<uint8_t>(options_.Minute)};
            SendAll(c.Socket, answer, sizeof answer);
            c.Greeted = true;
            c.Hello = hello;
            if (options_.NoiseBytes > 0) Noise(c);
            return;
        }
        SendAll(c.Socket, &reply, 1);
        if (reply == kNetReplyWrongSignals || reply == kNetReplyWrongTrain) {
            Say(Named(c, hello.TrainNumber) + " refused with " + std::to_string(reply) + ": " +
                why);
            Drop(c);
        } else {
            c.Greeted = true;
            c.Hello = hello;
        }
    }

    void Noise(TClient& c) {
        uint32_t state = 12345;
        std::vector<uint8_t> chunk(65536);
        for (size_t left = options_.NoiseBytes; left > 0 && c.Socket >= 0;) {
            for (uint8_t& b : chunk) {
                state = state * 1664525u + 1013904223u;
                b = static_cast<uint8_t>(state >> 24);
            }
            const size_t n = std::min(left, chunk.size());
            SendAll(c.Socket, chunk.data(), n);
            left -= n;
        }
    }

    // What the other player's client would refuse in the record it gets of this train, and
    // what no honest client sends: another train's number, a tail off the track.
    std::string PositionFault(const TClient& c, const TNetPosition& position) const {
        if (position.TrainNumber != c.Hello.TrainNumber)
            return "position of train " + std::to_string(position.TrainNumber);
        const int32_t known =
            c.Hello.Route == 2 ? options_.Track2Segments : options_.Track1Segments;
        // Without the route's tracks: any segment a position can carry.
        const int32_t segments = known > 0 ? known : std::numeric_limits<uint16_t>::max();
        std::string fault = NetTrainPlaceFault(position.Segment, position.Speed, segments);
        if (fault.empty() && (position.TailSegment < 1 || position.TailSegment > segments))
            fault = "tail segment " + std::to_string(position.TailSegment) + " outside 1.." +
                    std::to_string(segments);
        return fault;
    }

    void Position(TClient& c, const TNetPosition& position) {
        const std::string fault = PositionFault(c, position);
        if (!fault.empty()) {
            Say(Named(c, c.Hello.TrainNumber) + " dropped: " + fault);
            Drop(c);
            return;
        }
        c.Placed = true;
        c.Position = position;
        std::vector<TServerTrain> trains;
        for (const TClient& o : clients_)
            if (o.Socket >= 0 && o.Greeted && o.Placed)
                trains.push_back({o.Hello.Route, o.Position.Segment, o.Position.TailSegment});
        std::vector<uint8_t> message = BlockAspects(options_, trains);
        message.resize(c.Hello.SvetoforCount, 1);
        TNetRemoteTrain peer;
        for (const TClient& o : clients_) {
            if (&o == &c || o.Socket < 0 || !o.Greeted || !o.Placed) continue;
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
            for (size_t i = 0; i < message.size() && c.Socket >= 0; ++i) {
                if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.ByteMs));
                if (send(c.Socket, message.data() + i, 1, MSG_NOSIGNAL) != 1) break;
            }
        } else if (options_.SplitMs > 0) {
            const size_t half = message.size() / 2;
            SendAll(c.Socket, message.data(), half);
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.SplitMs));
            SendAll(c.Socket, message.data() + half, message.size() - half);
        } else {
            SendAll(c.Socket, message.data(), message.size());
        }
        if (++c.StateMessages == options_.StrayAfter) {
            const uint8_t stray = 1; // an aspect, so only the framing can give it away
            SendAll(c.Socket, &stray, 1);
        }
    }

    int listen_;
    const TMpServerOptions& options_;
    std::vector<TClient> clients_;
};

} // namespace

bool LoadServerSignals(const std::string& routeFolder, TMpServerOptions& options,
                       std::string& error) {
    options.Track1Signals.clear();
    options.Track2Signals.clear();
    options.Track1Segments = options.Track2Segments = 0;
    for (int track : {1, 2}) {
        const std::string path = routeFolder + "/svetofor" + std::to_string(track) + ".dat";
        if (!ReadSignalSegments(path, track == 1 ? options.Track1Signals : options.Track2Signals,
                                error))
            return false;
    }
    if (options.Track1Signals.size() + options.Track2Signals.size() > kNetMaxSignals) {
        error = "more than " + std::to_string(kNetMaxSignals) + " signals";
        return false;
    }
    if (!CountTrackSegments(routeFolder + "/route1.trk", options.Track1Segments, error) ||
        !CountTrackSegments(routeFolder + "/route2.trk", options.Track2Segments, error))
        return false;
    options.SignalsKnown = true;
    return true;
}

std::vector<uint8_t> BlockAspects(const TMpServerOptions& options,
                                  const std::vector<TServerTrain>& trains) {
    std::vector<uint8_t> aspects;
    TrackAspects(options.Track1Signals, 1, trains, aspects);
    TrackAspects(options.Track2Signals, 2, trains, aspects);
    return aspects;
}

int MpServerListen(const TMpServerOptions& options, std::string& error) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(options.Port);
    if (inet_pton(AF_INET, options.BindAddress.c_str(), &a.sin_addr) != 1) {
        error = "bad address " + options.BindAddress;
        return -1;
    }
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    if (s >= 0) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0) {
        error = std::strerror(errno);
        if (s >= 0) close(s);
        return -1;
    }
    return s;
}

uint16_t MpServerPort(int listenSocket) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(listenSocket, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

void MpServerRun(int listenSocket, const TMpServerOptions& options, const std::atomic<bool>& stop) {
    TServer(listenSocket, options).Run(stop);
}
