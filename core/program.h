// Program entry: options, settings, engine binding and the engine's run.
#pragma once

#include "core/worker.h"

#include <cstdint>
#include <string>
#include <vector>

struct TRunOptions {
    std::string Dir;
    bool Headless = false;
    std::string Until; // simulated seconds, as given
    bool Realtime = false;
    bool Sound = false; // headless: open the sound device anyway
    bool HasSeed = false;
    uint64_t Seed = 0;
    std::string Input, Trace, Screenshot; // absolute paths
    std::string SignalTrace;              // absolute path; a check of the world for tests
    bool Help = false;                    // --help: print the options and the keys, run nothing
    std::string Jobs; // headless: "engine", "worker" or "free"; empty for the default
};

// Reads the command line; false with the reason in `error` for an unknown option, a
// missing value or a bad number. File names are made absolute against the folder the
// program was started in, before --dir changes it.
bool ParseRunOptions(const std::vector<std::string>& args, TRunOptions& options,
                     std::string& error);

// Where a run's simulation jobs go: a window run's worker takes them freely; a headless
// run is lockstep, on the engine thread, or with --realtime (or --jobs worker) on the
// worker; --jobs free runs headless as a window run does (thread checks).
TJobMode RunJobMode(const TRunOptions& options);

// What --help prints: the options, the scripted input and where the keys are listed.
extern const char* const kHelpText;

// Runs the program and returns the exit code when it ends without the engine (a
// start-up failure); after the engine has run the process ends inside.
int ProgramMain(int argc, char** argv);
