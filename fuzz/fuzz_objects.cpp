// objects.ref lines: blocks, winter names and the texture cache (no engine loaded).
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    const std::vector<std::string> lines = FuzzLines(data, size);
    ReadObjectsRefLines(lines, "fuzz_route_folder_that_does_not_exist\\");
    for (int32_t i = 1; i <= ObjectTypeCount && i <= 32; ++i) {
        ObjectModelByName(ObjectTypes[i].Name);
        ObjectTextureByName(ObjectTypes[i].Name, 1);
    }
    return 0;
}
