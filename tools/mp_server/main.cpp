// mp_server: the multiplayer server for two simulators.
//   mp_server [--bind ADDR] [--port N] [--route DIR] [--time HH:MM]
//             [--reply N|silent|close] [--noise BYTES] [--split-ms N]
// Prints "listening on port N" once ready; runs until SIGINT or SIGTERM. A refused
// hello, a dropped player and a closed or refused connection are named on stderr.
#include "tools/mp_server/mp_server.h"
#include "tools/mp_server/mp_server_args.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {
std::atomic<bool> stopServer{false};
void Stop(int) {
    stopServer.store(true);
}
} // namespace

int main(int argc, char** argv) {
    TMpServerOptions options;
    std::string message;
    const int exitCode =
        ParseMpServerArgs(std::vector<std::string>(argv + 1, argv + argc), options, message);
    if (exitCode >= 0) {
        std::fputs(message.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }
    std::string error;
    const int listenSocket = MpServerListen(options, error);
    if (listenSocket < 0) {
        std::fprintf(stderr, "mp_server: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    std::printf("listening on port %u\n", MpServerPort(listenSocket));
    std::fflush(stdout);
    MpServerRun(listenSocket, options, stopServer);
    return 0;
}
