// Signal file lines for both tracks of a fixed route, then the block logic.
#include "fuzz/fuzz_common.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    FuzzRoute();
    const std::vector<std::string> lines = FuzzLines(data, size);
    // Track 2 is met in falling order: its file is the input's lines reversed, so an
    // input in order loads on both. Signals out of order get an empty block, so the
    // block logic runs on every line read.
    const std::vector<std::string> reversed(lines.rbegin(), lines.rend());
    try {
        ReadSvetoforLines(lines, 1, "svetofor1.dat");
    } catch (const std::runtime_error&) {}
    try {
        ReadSvetoforLines(reversed, 2, "svetofor2.dat");
    } catch (const std::runtime_error&) {}
    for (int event : {0, 1, 16, 57, 58}) {
        if (event > 0) SetEventState(event, 1);
        TrafficTrain.Segment = 12 + event % 7;
        UpdateSvetofors();
        FindSvetoforAhead();
        UpdateAlsnCodes();
    }
    return 0;
}
