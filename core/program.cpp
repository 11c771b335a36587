/*
 * Turns the command line into a TRunOptions and then drives a run through a fixed order: parse and
 * validate the options, change to the run folder, seed the generator, read and check the settings,
 * load the engine, pass it the run options, open the trace files, choose where the jobs run,
 * register the callbacks and start the engine. Paths are made absolute during parsing, before
 * --dir changes the folder, so they still name files relative to where the program was started.
 * StartBegan is shared between the init callback and the error path after StartEngine, and decides
 * whether an engine error goes to a box or to stderr.
 */
#include "core/program.h"

#include "units/dispatch.h"

#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "core/callbacks.h"
#include "core/init.h"
#include "core/trace.h"
#include "core/worker.h"
#include "equipment/sound.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Printed after a parse error; its lines repeat the head of kHelpText.
constexpr const char* kUsage =
    "usage: magistral [--dir DIR] [--headless] [--sound] [--until S] [--realtime] [--seed N]\n"
    "                 [--input FILE] [--trace FILE] [--screenshot FILE] [--signal-trace FILE]\n"
    "                 [--jobs engine|worker|free]";

// The longest run --until takes, as long as a scripted input's times may be: far beyond
// it the tick count would not hold the end, and the run would end at its first tick.
constexpr double kMaxUntilSeconds = 1e9;

// On any filesystem error the path is returned as given, so a bad name still reaches the later
// open, which reports it.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.string();
}

// The engine returns nonzero on success; on failure its last error is printed with the option's
// name, e.g. "magistral: --until: ...".
bool SetEngineOption(const char* name, const std::string& value) {
    if (MorvaneSetOption(name, value.c_str()) != 0) return true;
    std::fprintf(stderr, "magistral: --%s: %s\n", name, MorvaneLastError());
    return false;
}

// A missing file is looked for in the run folder: say which one that was.
std::string WithRunFolder(const std::string& message) {
    // Only the not-found message is extended, e.g. "File not found: X" becomes "File not found: X
    // (folder /run)"; if the current folder cannot be read, the message is left as it is.
    if (!message.starts_with("File not found: ")) return message;
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    return ec ? message : message + " (folder " + folder.string() + ")";
}

// The engine opens the window before the start: an engine error after the start began
// is the X server gone under way, with no screen left for a box.
bool StartBegan = false;
// Registered as the engine's init procedure, so StartBegan turns true only once the engine has
// opened its window and called back.
void StartInWindow() {
    StartBegan = true;
    InitProc();
}

} // namespace

const char* const kHelpText =
    "usage: magistral [--dir DIR] [--headless] [--sound] [--until S] [--realtime] [--seed N]\n"
    "                 [--input FILE] [--trace FILE] [--screenshot FILE] [--signal-trace FILE]\n"
    "                 [--jobs engine|worker|free]\n"
    "\n"
    "Drives the traction unit that Settings.ini in the run folder names.\n"
    "\n"
    "  --dir DIR           the run folder (Settings.ini, lang, routes, Data); default: here\n"
    "  --headless          no window, no sound device; ticks run as fast as they can\n"
    "  --sound             with --headless: open the sound device anyway (ALSOFT_DRIVERS\n"
    "                      and ALSOFT_CONF choose it)\n"
    "  --until S           quit normally after S simulated seconds (up to 1000000000)\n"
    "  --realtime          pace headless ticks at 25 ms\n"
    "  --seed N            fix the random generator's seed (same seed, same run)\n"
    "  --input FILE        scripted input: \"TIME key NAME down|up|tap\", \"TIME hold NAME S\",\n"
    "                      \"TIME mouse X Y\", \"TIME click left|right\", \"TIME wheel N\",\n"
    "                      \"TIME dump\", \"TIME screenshot FILE\", \"TIME quit\"\n"
    "  --trace FILE        one CSV line per simulated second (speed, pressures, signals...)\n"
    "  --screenshot FILE   save the last frame as PNG at exit (window only)\n"
    "  --signal-trace FILE every signal's aspect once per simulated second\n"
    "  --jobs WHERE        headless: where the simulation jobs run: engine (the default),\n"
    "                      worker (the default with --realtime; the same results), free\n"
    "                      (the worker unpaced, as in a window; results vary)\n"
    "  --help              this text\n"
    "\n"
    "In the window: Esc quit or save, F1 information panel, F2 timetable, F3/F4 schematic\n"
    "sheets, numpad / camera, right click panel views, ` (backquote) the console.\n"
    "README.md lists every key and the settings.\n";

// A flag given twice keeps its last value, since each branch overwrites the field.
bool ParseRunOptions(const std::vector<std::string>& args, TRunOptions& options,
                     std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument by moving i past it, so the loop does not read a value as an
        // option; an option in last place fails with "--dir needs a value" and the like.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            options.Help = true;
        else if (a == "--headless")
            options.Headless = true;
        else if (a == "--realtime")
            options.Realtime = true;
        else if (a == "--sound")
            options.Sound = true;
        else if (a == "--dir") {
            if (!value(options.Dir)) return false;
        } else if (a == "--until") {
            if (!value(v)) return false;
            const TRealReading seconds = ReadRealChecked(v);
            // The number must parse whole, be above zero (which also rejects NaN) and be at most
            // 1e9, and it may contain only digits and dots. So "1e3" or "+5" is refused even
            // though it reads as a number, while "90.5" passes and is kept as text for the engine.
            if (!seconds.Number || seconds.Trailing || !(seconds.Value > 0.0) ||
                seconds.Value > kMaxUntilSeconds ||
                v.find_first_not_of("0123456789.") != std::string::npos) {
                error = "--until needs a positive number of seconds up to " +
                        FormatInt(static_cast<int64_t>(kMaxUntilSeconds)) + ", not \"" + v + "\"";
                return false;
            }
            options.Until = v;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // from_chars into a uint64_t rejects a sign, an overflow (out of range) and trailing
            // characters: for "12x" ptr stops at 'x' and the check fails.
            const auto result = std::from_chars(v.data(), v.data() + v.size(), options.Seed);
            if (result.ec != std::errc() || result.ptr != v.data() + v.size()) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return false;
            }
            options.HasSeed = true;
        } else if (a == "--jobs") {
            if (!value(options.Jobs)) return false;
            if (options.Jobs != "engine" && options.Jobs != "worker" && options.Jobs != "free") {
                error = "--jobs needs engine, worker or free, not \"" + options.Jobs + "\"";
                return false;
            }
        } else if (a == "--signal-trace") {
            if (!value(v)) return false;
            options.SignalTrace = Absolute(v);
        } else if (a == "--input" || a == "--trace" || a == "--screenshot") {
            if (!value(v)) return false;
            std::string& target = a == "--input"   ? options.Input
                                  : a == "--trace" ? options.Trace
                                                   : options.Screenshot;
            target = Absolute(v);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop, so --jobs may come before or after --headless.
    if (!options.Jobs.empty() && !options.Headless) {
        error = "--jobs is for headless runs";
        return false;
    }
    return true;
}

TJobMode RunJobMode(const TRunOptions& options) {
    // Traced: a window run is always Free; headless with --jobs free is Free; --jobs worker, or
    // --realtime with no --jobs, is Lockstep; everything else is EngineThread, e.g. --headless
    // --realtime --jobs engine.
    if (!options.Headless || options.Jobs == "free") return TJobMode::Free;
    if (options.Jobs == "worker" || (options.Realtime && options.Jobs.empty()))
        return TJobMode::Lockstep;
    return TJobMode::EngineThread;
}

int ProgramMain(int argc, char** argv) {
    TRunOptions options;
    std::string error;
    // The exit codes are 2 for a bad command line, a failed --dir or a file that cannot be
    // created, 0 for --help, and 1 for a settings or start failure.
    if (!ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "magistral: %s\n%s\n", error.c_str(), kUsage);
        return 2;
    }
    if (options.Help) {
        std::fputs(kHelpText, stdout);
        return 0;
    }
    // Set before the settings are read, so the first ShowErrorBox already knows whether the run is
    // headless.
    SetMessageBoxHeadless(options.Headless);
    if (!options.Dir.empty()) {
        std::error_code ec;
        fs::current_path(options.Dir, ec);
        if (ec) {
            std::fprintf(stderr, "magistral: --dir %s: %s\n", options.Dir.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    // Only a fixed seed makes two runs alike; otherwise the clock's tick count seeds the
    // generator.
    if (options.HasSeed)
        RandomSeed(options.Seed);
    else
        RandomSeed(
            static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));

    // 40 ticks a second matches the 25 ms process interval set on the engine below.
    ProcessTicksPerSecond = 40.0;
    FovTarget = kStartFov;
    Fov = FovTarget;
    try {
        ReadSettings();
        CheckSettings();
        // A built row without a role it needs would leave a step undone: say which.
        CheckUnitTable(UnitRows());
        // A known code whose unit has no procedures yet would start a train nothing drives.
        const TUnitRow* unit = FindUnitRow(LocomotiveType);
        if (unit != nullptr && !UnitBuilt(*unit))
            throw std::runtime_error("Settings.ini: LocomotiveType " +
                                     std::to_string(LocomotiveType) + " (" + unit->Facts.Name +
                                     ") is not built yet.");
    } catch (const std::exception& e) {
        // What the settings reader noted on the way often says why (a blank before '=').
        if (!LoadErrorsSnapshot().empty() && !WriteErrorsLog())
            std::fprintf(stderr, "errors.log could not be written\n");
        ShowErrorBox("Magistral", VisibleControls(WithRunFolder(e.what())));
        return 1;
    }
    // Any value other than 1 counts as off.
    IsWriteStrip = GetSetting("IsWriteStrip").IntValue == 1 ? 1 : 0;

    // The box said why; a start that did not happen is no success for a calling script.
    if (!LoadMorvane(MorvaneFileName(WeakComputer != 0))) return 1;

    // Each option is sent only while the earlier ones succeeded, so the first refusal is the only
    // one printed.
    bool optionsSet = SetEngineOption("backend", options.Headless ? "headless" : "window");
    if (optionsSet && !options.Until.empty()) optionsSet = SetEngineOption("until", options.Until);
    if (optionsSet && options.Realtime) optionsSet = SetEngineOption("realtime", "1");
    if (optionsSet && !options.Input.empty()) optionsSet = SetEngineOption("input", options.Input);
    if (optionsSet && !options.Screenshot.empty())
        optionsSet = SetEngineOption("screenshot", options.Screenshot);
    if (!optionsSet) return 2;
    // The traces are opened after the engine options and before the start, so an unwritable file
    // ends the run with 2 before any window opens.
    if (!options.Trace.empty() && !OpenTrace(options.Trace)) {
        std::fprintf(stderr, "magistral: --trace %s cannot be created\n", options.Trace.c_str());
        return 2;
    }
    if (!options.SignalTrace.empty() && !OpenSignalTrace(options.SignalTrace)) {
        std::fprintf(stderr, "magistral: --signal-trace %s cannot be created\n",
                     options.SignalTrace.c_str());
        return 2;
    }
    SetJobMode(RunJobMode(options));
    // A window run always wants sound; a headless run wants it only with --sound.
    SoundDeviceWanted = !options.Headless || options.Sound;

    PleaseNoLogo();
    SetViewAngle(static_cast<float>(kStartFov));
    SetCutingPlanes(0.1f, 1500.0f);
    SetGameProcessInterval(25);
    // The callbacks must be registered before StartEngine, which runs them: init through
    // StartInWindow, then ProcessProc every 25 ms and the draw callback.
    RegProcedure(MORVANE_PROC_DRAW, DrawProc);
    RegProcedure(MORVANE_PROC_PROCESS, ProcessProc);
    RegProcedure(MORVANE_PROC_INIT, StartInWindow);
    RegProcedure(MORVANE_PROC_FREE, FreeProc);
    const int32_t vsync = GetSetting("Vsync").IntValue != 0 ? 1 : 0;
    // Any nonzero Vsync setting counts as on, but only FullScreen equal to 1 gives a full screen.
    SetEngineInitParametrs(ScreenWidth, ScreenHeight, 16, ScreenFrequency, FullScreen == 1 ? 1 : 0,
                           vsync, 0, 1);
    StartEngine();
    // A window that could not be opened ends the run before any callback. Without a
    // display to open it on, or with its X server gone (while the window was made, or
    // under way: that run ended in order), there is no screen to show a box on: trying
    // could leave the program waiting on the box. The reason goes to stderr alone.
    const std::string engineError = VisibleControls(MorvaneLastError());
    if (!engineError.empty()) {
        const int32_t noScreen = MorvaneNoScreen();
        // A box is shown only when the screen is reachable and the start had not begun; otherwise
        // stderr gets the message, with the --headless hint when the screen was never reached.
        if (noScreen == 0 && !StartBegan) {
            ShowErrorBox(kMorvaneCaption, engineError);
        } else {
            std::fprintf(stderr, "magistral: %s%s\n", engineError.c_str(),
                         noScreen == MORVANE_SCREEN_UNREACHED ? "; --headless runs without a window"
                                                              : "");
            // The end of a run that began wrote it.
            if (!StartBegan && !WriteErrorsLog())
                std::fprintf(stderr, "errors.log could not be written\n");
        }
        // Ends the process at once with 1, so FreeMorvane below is never reached on this path.
        TerminateProcessNow(1);
    }
    // Reached only when the engine ran with no error left; the engine is freed and the run ends
    // with 0.
    FreeMorvane(true);
    return 0;
}
