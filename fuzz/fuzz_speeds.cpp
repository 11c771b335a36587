// Speed file lines applied to a fixed route, with and without the KLUB correction.
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    FuzzRoute();
    const std::vector<std::string> lines = FuzzLines(data, size);
    ApplySpeedLines(lines, false, "speeds1.dat");
    ApplySpeedLines(lines, true, "speeds1.dat");
    return 0;
}
