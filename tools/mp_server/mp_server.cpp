// Our multiplayer server's route: the signals and tracks it reads, the block it runs,
// its listening socket.
#include "tools/mp_server/mp_server.h"

#include "base/field_table.h"
#include "base/files.h"
#include "base/text.h"
#include "core/net_protocol.h"
#include "world/field_reading.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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
    // Room in the queue for a whole cap of players connecting at once: beyond the cap the
    // server refuses them itself, and names it.
    const int backlog = std::clamp(options.MaxPlayers, 1, SOMAXCONN);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(s, backlog) != 0) {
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
