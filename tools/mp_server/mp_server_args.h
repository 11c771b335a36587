// The command line of mp_server.
#pragma once

#include "tools/mp_server/mp_server.h"

#include <string>
#include <vector>

inline constexpr const char* kMpServerUsage =
    "usage: mp_server [--bind ADDR] [--port N] [--route DIR] [--time HH:MM]\n"
    "                 [--reply N|silent|close] [--noise BYTES] [--split-ms N] [--byte-ms N]\n"
    "                 [--stray N]\n"
    "  --port N      TCP port to listen on, 1..65535 (0: any free port); 7691 by default\n"
    "  --bind ADDR   address to listen on; 0.0.0.0 by default\n"
    "  --route DIR   route folder whose svetofor1.dat and svetofor2.dat give the signals,\n"
    "                route1.trk and route2.trk the tracks' lengths (a position past its\n"
    "                track's end drops the player)\n"
    "  --time HH:MM  time of day sent to the players; 12:00 by default\n"
    "  --reply, --noise, --split-ms, --byte-ms, --stray   misbehave, for trying clients out\n"
    "                (--byte-ms N: state messages one byte every N ms; --stray N: one byte\n"
    "                too many after each player's N-th state message)\n";

// Reads the arguments (without the program name) into `options`. Returns -1 to go on
// and serve; otherwise the exit code, with what to print in `message` (the usage for
// --help, exit 0; the reason for a bad argument, exit 1 or 2).
int ParseMpServerArgs(const std::vector<std::string>& args, TMpServerOptions& options,
                      std::string& message);
