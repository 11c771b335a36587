// A scenario file on a fixed route with signals.
#include "fuzz/fuzz_common.h"

#include <stdexcept>

#include "equipment/circuit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    ResetCircuit();
    FuzzRoute();
    // Track 1 gets signals at segments 15 and 40 and track 2 one at segment 30, so the scenario's
    // lines meet real signals.
    ReadSvetoforLines({"15\tab_line\tA", "40\tab_exit\tB"}, 1, "svetofor1.dat");
    ReadSvetoforLines({"30\tab_line\tC"}, 2, "svetofor2.dat");
    LocomotiveType = 523;
    // A runtime_error from the loader counts as a valid refusal and ends this input quietly; any
    // other exception still reaches libFuzzer.
    try {
        LoadScenarioLines(FuzzLines(data, size), "fuzz.sc");
    } catch (const std::runtime_error&) {}
    // Settings are reset so each input starts from the same settings.
    ResetSettings();
    return 0;
}
