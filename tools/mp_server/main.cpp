// mp_server: the multiplayer server for two simulators.
//   mp_server [--bind ADDR] [--port N] [--route DIR] [--time HH:MM]
//             [--reply N|silent|close] [--noise BYTES] [--split-ms N]
// Prints "listening on port N" once ready; runs until SIGINT or SIGTERM.
#include "tools/mp_server/mp_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::atomic<bool> stopServer{false};
void Stop(int) {
    stopServer.store(true);
}
} // namespace

int main(int argc, char** argv) {
    TMpServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            std::fprintf(stderr, "mp_server: %s needs a value\n", a.c_str());
            return 2;
        }
        ++i;
        if (a == "--bind") {
            options.BindAddress = value;
        } else if (a == "--port") {
            options.Port = static_cast<uint16_t>(std::atoi(value));
        } else if (a == "--route") {
            std::string error;
            if (!LoadServerSignals(value, options, error)) {
                std::fprintf(stderr, "mp_server: %s\n", error.c_str());
                return 1;
            }
        } else if (a == "--time") {
            if (std::sscanf(value, "%d:%d", &options.Hour, &options.Minute) != 2 ||
                options.Hour < 0 || options.Hour > 23 || options.Minute < 0 ||
                options.Minute > 59) {
                std::fprintf(stderr, "mp_server: --time wants HH:MM\n");
                return 2;
            }
        } else if (a == "--reply") {
            const std::string v = value;
            if (v == "silent")
                options.SilentReply = true;
            else if (v == "close")
                options.CloseOnHello = true;
            else
                options.ForcedReply = std::atoi(value) & 0xFF;
        } else if (a == "--noise") {
            options.NoiseBytes = static_cast<size_t>(std::atoll(value));
        } else if (a == "--split-ms") {
            options.SplitMs = std::atoi(value);
        } else {
            std::fprintf(stderr, "mp_server: unknown option %s\n", a.c_str());
            return 2;
        }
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
