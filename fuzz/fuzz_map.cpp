// route1.map line pairs, then binding the objects to a small catalogue.
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    AddObjectType("pole").Model = 1;
    std::string reason;
    if (ReadRouteMapLines(FuzzLines(data, size), reason)) BindSceneryObjects();
    return 0;
}
