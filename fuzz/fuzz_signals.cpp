// Signal file lines for both tracks of a fixed route, then the block logic.
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    FuzzRoute();
    const std::vector<std::string> lines = FuzzLines(data, size);
    ReadSvetoforLines(lines, 1, "svetofor1.dat");
    ReadSvetoforLines(lines, 2, "svetofor2.dat");
    for (int event : {0, 1, 16, 57, 58}) {
        if (event > 0) SetEventState(event, 1);
        TrafficTrain.Segment = 12 + event % 7;
        UpdateSvetofors();
        FindSvetoforAhead();
        UpdateAlsnCodes();
    }
    return 0;
}
