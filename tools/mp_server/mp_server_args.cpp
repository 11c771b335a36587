/*
 * Turns the command-line arguments into server options one flag and its value at a time, in the
 * order given, so a repeated flag's last value stands. Numbers go through WholeNumber, which takes
 * the whole text as a decimal within a range. --route reads the route's files at once through
 * LoadServerSignals. The result is -1 to go on serving, or else an exit code with its message: 0
 * for help, 2 for a bad or unknown flag, 1 for a route that cannot be read.
 */
#include "tools/mp_server/mp_server_args.h"

#include <charconv>
#include <cstdio>

namespace {

// The whole text as a decimal number within low..high.
bool WholeNumber(const std::string& text, long long low, long long high, long long& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes an optional minus but no plus or spaces, and it fails on a number beyond
    // long long. The pointer check refuses trailing text, so "80x" stops at 'x' and fails. The
    // empty check keeps an empty value from passing.
    const auto result = std::from_chars(first, last, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == last && value >= low &&
           value <= high;
}

} // namespace

int ParseMpServerArgs(const std::vector<std::string>& args, TMpServerOptions& options,
                      std::string& message) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            message = kMpServerUsage;
            return 0;
        }
        // Every flag but help needs a value, and the value is consumed as given, so in "--bind
        // --help" the help is taken as the address.
        if (i + 1 >= args.size()) {
            message = "mp_server: " + a + " needs a value\n" + kMpServerUsage;
            return 2;
        }
        const std::string& value = args[++i];
        long long number = 0;
        const auto bad = [&](const std::string& wants) {
            message = "mp_server: " + a + " " + value + ": " + wants + "\n";
            return 2;
        };
        if (a == "--bind") {
            options.BindAddress = value;
        } else if (a == "--port") {
            if (!WholeNumber(value, 0, 65535, number))
                return bad("the port is a whole number 0..65535");
            options.Port = static_cast<uint16_t>(number);
        } else if (a == "--route") {
            std::string error;
            if (!LoadServerSignals(value, options, error)) {
                message = "mp_server: " + error + "\n";
                return 1;
            }
        } else if (a == "--time") {
            char rest = 0;
            // The trailing %c makes sscanf return 3 when anything follows the minutes, so "12:30x"
            // fails while "07:05" gives 7 and 5.
            if (std::sscanf(value.c_str(), "%d:%d%c", &options.Hour, &options.Minute, &rest) != 2 ||
                options.Hour < 0 || options.Hour > 23 || options.Minute < 0 || options.Minute > 59)
                return bad("--time wants HH:MM");
        } else if (a == "--reply") {
            if (value == "silent")
                options.SilentReply = true;
            else if (value == "close")
                options.CloseOnHello = true;
            else if (WholeNumber(value, 0, 255, number))
                options.ForcedReply = static_cast<int>(number);
            else
                return bad("a reply byte 0..255, silent or close");
        } else if (a == "--noise") {
            if (!WholeNumber(value, 0, 1 << 24, number)) return bad("a byte count 0..16777216");
            options.NoiseBytes = static_cast<size_t>(number);
        } else if (a == "--split-ms") {
            if (!WholeNumber(value, 0, 60000, number)) return bad("milliseconds 0..60000");
            options.SplitMs = static_cast<int>(number);
        } else if (a == "--byte-ms") {
            if (!WholeNumber(value, 0, 60000, number)) return bad("milliseconds 0..60000");
            options.ByteMs = static_cast<int>(number);
        } else if (a == "--stray") {
            if (!WholeNumber(value, 0, 1 << 30, number)) return bad("a message number 0..2^30");
            options.StrayAfter = static_cast<int>(number);
        } else {
            message = "mp_server: unknown option " + a + "\n" + kMpServerUsage;
            return 2;
        }
    }
    return -1;
}
