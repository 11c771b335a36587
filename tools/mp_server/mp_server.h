// Our multiplayer server: accepts the simulators, answers their hello, runs a plain
// automatic block over both tracks from the players' positions and sends each player
// the aspects and the other player's train after every position it reports.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TMpServerOptions {
    std::string BindAddress = "0.0.0.0";
    uint16_t Port = 7691;
    int Hour = 12, Minute = 0;
    // Segments of the signals of svetofor1.dat and svetofor2.dat in file order; without
    // them every signal shows 1 and any signal count is taken.
    std::vector<int32_t> Track1Signals, Track2Signals;
    bool SignalsKnown = false;
    // Segments of route1.trk and route2.trk; 0 when not known, and a position is then held
    // only to what any track allows (segment 1 and up).
    int32_t Track1Segments = 0, Track2Segments = 0;
    // Where a refused hello and a dropped player are named; stderr when empty. Called on
    // the serving thread.
    std::function<void(const std::string&)> Log;
    // Misbehaviour for trying clients out: a fixed reply byte to every hello (-1 none),
    // no reply at all, a close instead of the reply, noise instead of state messages,
    // state messages sent in two parts this many milliseconds apart, or one byte every
    // this many milliseconds, one stray byte after the state message of this number (0
    // none) to each player.
    int ForcedReply = -1;
    bool SilentReply = false;
    bool CloseOnHello = false;
    size_t NoiseBytes = 0;
    int SplitMs = 0;
    int ByteMs = 0;
    int StrayAfter = 0;
    // What keeps one connection from holding the others: a player whose unsent replies
    // pass OutputBytes, or whose oldest reply has waited StallMs, is dropped; a connection
    // with no hello after HelloTimeoutMs is closed; a greeted player with no whole message
    // for SilentMs is dropped (a client reports its place every simulated second: 2 s
    // apart at 1 frame a second, its first report up to 8 s after its hello on a loaded
    // machine); beyond MaxPlayers connections a new one is closed at once (and the
    // listener queues that many); out of descriptors, the listener rests AcceptPauseMs.
    size_t OutputBytes = 64 * 1024;
    int StallMs = 5000;
    int HelloTimeoutMs = 10000;
    int SilentMs = 30000;
    int MaxPlayers = 64;
    int AcceptPauseMs = 1000;
};

// One player's train on its own route's track: front and tail segment.
struct TServerTrain {
    uint8_t Route = 0;
    int32_t Segment = 0, TailSegment = 0;
};

// Reads the signal segments and the track lengths of a route folder; false with the
// reason when a file is missing or holds more signals than a client can take.
bool LoadServerSignals(const std::string& routeFolder, TMpServerOptions& options,
                       std::string& error);
// Aspects of track 1's signals then track 2's: a signal protects the segments from its
// own up to the next one's; it shows 1 when a train stands there, else the aspect that
// the signal ahead calls for (1 gives 2, 2 gives 3, 3 and 4 give 4); the last signal of
// a track shows 1.
std::vector<uint8_t> BlockAspects(const TMpServerOptions& options,
                                  const std::vector<TServerTrain>& trains);

// Listening socket on the options' address and port (0: any free port); -1 with the
// reason in `error`.
int MpServerListen(const TMpServerOptions& options, std::string& error);
uint16_t MpServerPort(int listenSocket);
// Serves until `stop` is set (seen within 100 ms) on one thread that never waits on one
// connection; closes every client, not the listening socket (which it makes
// non-blocking). A player is held to what the other player's client takes (the hello's
// route, unit, freight flag and counts; a position's train number, segments and speed):
// a hello that fails is refused (3, or 2 for its signals), a position that fails drops
// the player, and either is named through the options' Log, as are the limits above.
void MpServerRun(int listenSocket, const TMpServerOptions& options, const std::atomic<bool>& stop);
