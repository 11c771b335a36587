/*
 * Checks the argument parser on its exit codes, its messages and the options it fills: help in
 * both spellings, each flag's accepted and refused values, the misbehaviour flags read together,
 * and a route folder written to a temporary directory whose signal and track files are read
 * leniently. Each case starts from fresh default options, so it sees only its own arguments.
 */
#include "tools/mp_server/mp_server_args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(MpServerArgs, HelpPrintsTheUsage) {
    for (const char* help : {"--help", "-h"}) {
        TMpServerOptions options;
        std::string message;
        EXPECT_EQ(ParseMpServerArgs({help}, options, message), 0) << help;
        EXPECT_EQ(message, kMpServerUsage);
    }
}

TEST(MpServerArgs, BadValuesAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> Args;
        int Exit;
        const char* Message; // the start of it
        uint16_t Port;       // when accepted
    };
    // The last case needs no files: a missing route folder ends with exit 1, with the loader's
    // reason after the "mp_server: " prefix.
    const Case cases[] = {
        {{"--port", "7700"}, -1, "", 7700},
        {{"--port", "0"}, -1, "", 0}, // any free port
        {{"--port", "65535"}, -1, "", 65535},
        {{"--port", "99999"}, 2, "mp_server: --port 99999: the port is a whole number 0..65535"},
        {{"--port", "-1"}, 2, "mp_server: --port -1: the port is"},
        {{"--port", "abc"}, 2, "mp_server: --port abc: the port is"},
        {{"--port", "80x"}, 2, "mp_server: --port 80x: the port is"},
        {{"--port"}, 2, "mp_server: --port needs a value"},
        {{"--time", "12:30x"}, 2, "mp_server: --time 12:30x: --time wants HH:MM"},
        {{"--time", "24:00"}, 2, "mp_server: --time 24:00"},
        {{"--reply", "300"}, 2, "mp_server: --reply 300: a reply byte"},
        {{"--noise", "-5"}, 2, "mp_server: --noise -5"},
        {{"--split-ms", "x"}, 2, "mp_server: --split-ms x"},
        {{"--byte-ms", "-3"}, 2, "mp_server: --byte-ms -3"},
        {{"--stray", "-1"}, 2, "mp_server: --stray -1"},
        {{"--frobnicate", "1"}, 2, "mp_server: unknown option --frobnicate"},
        {{"--route", "/nonexistent/route"}, 1, "mp_server: "},
    };
    for (const Case& c : cases) {
        TMpServerOptions options;
        std::string message;
        const int exit = ParseMpServerArgs(c.Args, options, message);
        EXPECT_EQ(exit, c.Exit) << c.Args[0] << " " << message;
        // Only the message's start is compared, so a refusal's full reason need not be spelled out
        // here. Port, 0 where a case omits it, is checked only when the case expects -1.
        EXPECT_TRUE(message.starts_with(c.Message)) << message;
        if (c.Exit == -1) {
            EXPECT_EQ(options.Port, c.Port);
        }
    }
}

TEST(MpServerArgs, MisbehaviourOptionsAreRead) {
    TMpServerOptions options;
    std::string message;
    // All the flags go in one call, each landing in its own field, and "07:05" shows that leading
    // zeros are taken.
    ASSERT_EQ(
        ParseMpServerArgs({"--reply", "3", "--noise", "40", "--split-ms", "250", "--time", "07:05",
                           "--bind", "127.0.0.1", "--stray", "4", "--byte-ms", "500"},
                          options, message),
        -1);
    EXPECT_EQ(options.ForcedReply, 3);
    EXPECT_EQ(options.NoiseBytes, 40u);
    EXPECT_EQ(options.SplitMs, 250);
    EXPECT_EQ(options.StrayAfter, 4);
    EXPECT_EQ(options.ByteMs, 500);
    EXPECT_EQ(options.Hour, 7);
    EXPECT_EQ(options.Minute, 5);
    EXPECT_EQ(options.BindAddress, "127.0.0.1");
    TMpServerOptions quiet;
    ASSERT_EQ(ParseMpServerArgs({"--reply", "silent"}, quiet, message), -1);
    EXPECT_TRUE(quiet.SilentReply);
}

// The server reads the signal files as the simulator does: leniently, every line a
// signal, so its aspects reach the signals the simulator numbered. The track files give
// the tracks' lengths, one segment a line; without one the server does not start.
TEST(MpServerArgs, SignalFilesAreReadByTheSimulatorsRows) {
    // The folder is named after the process id so that test processes running at once do not share
    // it.
    const std::filesystem::path route =
        std::filesystem::temp_directory_path() / ("mp_route_" + std::to_string(::getpid()));
    std::filesystem::create_directories(route);
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(route / name, std::ios::binary) << text;
    };
    // Track 2 keeps one signal throughout, and the tracks are 3 and 2 lines long, so only
    // svetofor1.dat changes between cases.
    write("svetofor2.dat", "8\tab_line\tD\t\r\n");
    write("route1.trk", "a\r\nb\r\nc\r\n");
    write("route2.trk", "a\r\nb\r\n");
    // Each line's leading number is its segment: "6x" gives 6, "32.5" gives 32, and a line with no
    // number gives 0. A last line without a line end still counts, and a value beyond 32 bits is
    // held at INT32_MAX.
    const std::pair<const char*, std::vector<int32_t>> cases[] = {
        {"3\tab_line\tA\t\r\n6\tab_line\tB\t\r\n", {3, 6}},
        {"3\tab_line\tA\t\r\n6x\tab_line\tB\t\r\n", {3, 6}},
        {"3\tab_line\tA\t\r\n32.5\tab_line\tB\t\r\n", {3, 32}},
        {"3\tab_line\tA\t\r\nx\tab_line\tB\t\r\n2\tab_line\tC", {3, 0, 2}},
        // Beyond 32 bits: the nearer end.
        {"3\tab_line\tA\t\r\n70000000000\tab_line\tB\t\r\n", {3, INT32_MAX}},
        {"-2147483648\tab_line\tA\t\r\n-2147483648\tab_line\tB\t\r\n", {INT32_MIN, INT32_MIN}},
    };
    for (const auto& [text, segments] : cases) {
        SCOPED_TRACE(text);
        write("svetofor1.dat", text);
        TMpServerOptions options;
        std::string message;
        const int exit = ParseMpServerArgs({"--route", route.string()}, options, message);
        EXPECT_EQ(exit, -1) << message;
        EXPECT_EQ(options.Track1Signals, segments);
        // The blocks between any two such signals are reckoned without overflow.
        const std::vector<uint8_t> aspects =
            BlockAspects(options, {TServerTrain{.Route = 1, .Segment = 5, .TailSegment = 4}});
        // There is one aspect for each of track 1's signals, plus one for track 2's single signal.
        EXPECT_EQ(aspects.size(), segments.size() + 1);
        EXPECT_EQ(options.Track1Segments, 3);
        EXPECT_EQ(options.Track2Segments, 2);
    }
    // Back to the first signal file, then without route2.trk: the loader must fail with exit 1 and
    // name the missing file.
    write("svetofor1.dat", cases[0].first);
    std::filesystem::remove(route / "route2.trk");
    TMpServerOptions options;
    std::string message;
    EXPECT_EQ(ParseMpServerArgs({"--route", route.string()}, options, message), 1);
    EXPECT_NE(message.find("route2.trk"), std::string::npos) << message;
    std::filesystem::remove_all(route);
}
