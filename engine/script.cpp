/*
 * Turns an input script into timed steps for the frame loop. LoadScript refuses anything but a
 * plain file within kMaxScriptBytes, reads it whole and hands the text to ParseScript. ParseScript
 * passes each line to ParseScriptLine and keeps either every action or none. PlanScript then maps
 * each action's seconds to a tick with TickOfTime and expands taps, holds and clicks into down and
 * up steps. It sorts them so that, within a tick, input steps come before the steps that wait for
 * drawing.
 */
#include "engine/script.h"

#include "engine/engine_internal.h"
#include "engine/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

namespace {

// Splits a line on spaces, tabs and line ends, dropping everything from the first '#', even inside
// a word: "2 key A tap #x" gives four words, and "2#x" gives just "2".
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Locale-independent decimal reading of a whole word.
bool ReadNumber(const std::string& word, double& value) {
    if (word.empty()) return false;
    size_t i = 0;
    bool neg = false;
    // An optional sign comes first; a lone "-" then has no digits and fails below.
    if (word[i] == '+' || word[i] == '-') neg = word[i++] == '-';
    double v = 0;
    bool digits = false;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
        v = v * 10 + (word[i++] - '0');
        digits = true;
    }
    if (i < word.size() && word[i] == '.') {
        ++i;
        double f = 0.1;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
            v += (word[i++] - '0') * f;
            f /= 10;
            digits = true;
        }
    }
    // Only a sign, digits and one optional point are read, with no exponent, so ".5" and "5." pass
    // while "1e3" or "5x" leave characters unread and fail; magnitudes above 1e9 are refused too.
    if (!digits || i != word.size() || v > 1e9) return false;
    value = neg ? -v : v;
    return true;
}

bool ReadInt(const std::string& word, int32_t& value) {
    double v;
    // Accepts only whole values within a million either way, so "3.0" gives 3 but "3.5" and
    // "2000000" fail.
    if (!ReadNumber(word, v) || v != std::floor(v) || std::fabs(v) > 1e6) return false;
    value = static_cast<int32_t>(v);
    return true;
}

} // namespace

bool ParseScriptLine(const std::string& text, int line, ScriptAction& a, bool& has,
                     std::string& error) {
    // Cleared first so that a blank or comment-only line returns true with nothing to add.
    has = false;
    const std::vector<std::string> w = Words(text);
    if (w.empty()) return true;
    auto fail = [&](const std::string& why) {
        error = "input line " + std::to_string(line) + ": " + why + ": " + text;
        return false;
    };
    // Reset so that no field of a previous line's action carries over into this one.
    a = ScriptAction{};
    a.Line = line;
    // The time must be a non-negative number of seconds; it is not compared with earlier lines,
    // since PlanScript sorts by tick.
    if (!ReadNumber(w[0], a.Time) || a.Time < 0) return fail("bad time");
    if (w.size() < 2) return fail("missing action");
    const std::string& verb = w[1];
    const size_t n = w.size();
    if (verb == "key") {
        if (n != 4) return fail("expected: key NAME down|up|tap");
        // VkFromName returning 0 is taken as an unknown key name.
        a.Key = VkFromName(w[2]);
        if (a.Key == 0) return fail("unknown key " + w[2]);
        if (w[3] == "down")
            a.Kind = ScriptKind::KeyDown;
        else if (w[3] == "up")
            a.Kind = ScriptKind::KeyUp;
        else if (w[3] == "tap")
            a.Kind = ScriptKind::KeyTap;
        else
            return fail("expected down, up or tap");
    } else if (verb == "hold") {
        if (n != 4) return fail("expected: hold NAME SECONDS");
        a.Kind = ScriptKind::Hold;
        a.Key = VkFromName(w[2]);
        if (a.Key == 0) return fail("unknown key " + w[2]);
        if (!ReadNumber(w[3], a.Seconds) || a.Seconds < 0) return fail("bad hold time");
    } else if (verb == "mouse") {
        a.Kind = ScriptKind::Mouse;
        if (n != 4 || !ReadInt(w[2], a.X) || !ReadInt(w[3], a.Y))
            return fail("expected: mouse X Y");
    } else if (verb == "click") {
        a.Kind = ScriptKind::Click;
        if (n != 3 || (w[2] != "left" && w[2] != "right"))
            return fail("expected: click left|right");
        // Click keeps its button in Key: 1 for left, 2 for right.
        a.Key = w[2] == "left" ? 1 : 2;
    } else if (verb == "wheel") {
        a.Kind = ScriptKind::Wheel;
        // The wheel's signed step count goes in X.
        if (n != 3 || !ReadInt(w[2], a.X)) return fail("expected: wheel N");
    } else if (verb == "dump") {
        a.Kind = ScriptKind::Dump;
        if (n != 2) return fail("dump takes no arguments");
    } else if (verb == "screenshot") {
        a.Kind = ScriptKind::Screenshot;
        if (n != 3) return fail("expected: screenshot FILE");
        a.File = w[2];
    } else if (verb == "quit") {
        a.Kind = ScriptKind::Quit;
        if (n != 2) return fail("quit takes no arguments");
    } else {
        return fail("unknown action " + verb);
    }
    has = true;
    return true;
}

bool ParseScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error) {
    actions.clear();
    std::istringstream in(text);
    std::string line;
    // Every line, blank or not, counts toward number, so messages match the file's own line
    // numbers.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptAction a;
        bool has = false;
        // A failure clears actions, so a caller gets the whole script or nothing.
        if (!ParseScriptLine(line, number, a, has, error)) {
            actions.clear();
            return false;
        }
        if (has) actions.push_back(a);
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& error) {
    // Named before it is opened: a FIFO would wait for a writer, a device never end.
    struct stat st {};
    // A path that stat cannot see falls through to Open, which then reports it as not openable.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const char* kind = S_ISDIR(st.st_mode)                          ? "a folder"
                           : S_ISFIFO(st.st_mode)                       ? "a FIFO"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                        : "not a regular file";
        error = "input script " + path + " is " + kind + ", not a file";
        return false;
    }
    RegularFile in;
    if (in.Open(path) != RegularFileOpen::Ok) {
        error = "cannot open input script " + path;
        return false;
    }
    // The size comes from fstat at open, so the limit is checked before any byte is read.
    if (in.Size() > kMaxScriptBytes) {
        error = "input script " + path + " has " + std::to_string(in.Size()) +
                " bytes, more than " + std::to_string(kMaxScriptBytes);
        return false;
    }
    std::string text(static_cast<size_t>(in.Size()), '\0');
    // A short read, such as from a file that shrank after its size was taken, counts as a failure.
    if (in.Read(text.data(), text.size()) != static_cast<long>(text.size())) {
        error = "cannot read input script " + path;
        return false;
    }
    if (!ParseScript(text, actions, error)) {
        // The path is put in front of the line-numbered message from ParseScriptLine.
        error = path + ": " + error;
        return false;
    }
    return true;
}

int64_t TickOfTime(double seconds, double tickSeconds) {
    // A non-positive tick length maps every time to tick 0.
    if (tickSeconds <= 0) return 0;
    // When floating error puts a quotient just above a whole number, as with 7.000000000000001,
    // ceil alone would give 8; the small subtraction keeps it at 7, while 7.5 still gives 8.
    return static_cast<int64_t>(std::ceil(seconds / tickSeconds - 1e-6));
}

std::vector<ScriptStep> PlanScript(const std::vector<ScriptAction>& actions, double tickSeconds) {
    std::vector<ScriptStep> steps;
    for (const ScriptAction& a : actions) {
        const int64_t t = TickOfTime(a.Time, tickSeconds);
        ScriptStep s;
        // Every step starts at the action's tick and key; the cases below set the rest.
        s.Tick = t;
        s.Key = a.Key;
        switch (a.Kind) {
        case ScriptKind::KeyDown:
        case ScriptKind::KeyUp:
            s.Kind = a.Kind;
            steps.push_back(s);
            break;
        case ScriptKind::KeyTap:
        case ScriptKind::Hold: {
            s.Kind = ScriptKind::KeyDown;
            steps.push_back(s);
            // A tap lasts one tick; a hold lasts its seconds rounded to ticks, but at least one,
            // so the release always falls on a later tick: 0.5 s at 60 ticks a second gives an up
            // 30 ticks on, and 0.001 s gives 1.
            const int64_t len =
                a.Kind == ScriptKind::KeyTap
                    ? 1
                    : std::max<int64_t>(
                          1, static_cast<int64_t>(std::llround(a.Seconds / tickSeconds)));
            s.Kind = ScriptKind::KeyUp;
            s.Tick = t + len;
            steps.push_back(s);
            break;
        }
        case ScriptKind::Mouse:
            s.Kind = ScriptKind::Mouse;
            s.X = a.X;
            s.Y = a.Y;
            steps.push_back(s);
            break;
        // A click becomes a button down at t and a button up at t + 1, with the button taken from
        // Key.
        case ScriptKind::Click:
            s.Kind = ScriptKind::Click;
            s.Down = true;
            steps.push_back(s);
            s.Down = false;
            s.Tick = t + 1;
            steps.push_back(s);
            break;
        case ScriptKind::Wheel:
            s.Kind = ScriptKind::Wheel;
            s.X = a.X;
            steps.push_back(s);
            break;
        case ScriptKind::Dump:
        case ScriptKind::Screenshot:
        case ScriptKind::Quit:
            s.Kind = a.Kind;
            // Dump, screenshot and quit wait until the frame after their tick is drawn.
            s.Phase = ScriptPhase::AfterDraw;
            s.File = a.File;
            steps.push_back(s);
            break;
        }
    }
    // Stable sorting keeps file order among steps of the same tick and phase; BeforeProcess sorts
    // before AfterDraw, so a quit at the same tick as a key press comes after that press is
    // processed.
    std::stable_sort(steps.begin(), steps.end(), [](const ScriptStep& x, const ScriptStep& y) {
        if (x.Tick != y.Tick) return x.Tick < y.Tick;
        return x.Phase < y.Phase;
    });
    return steps;
}
