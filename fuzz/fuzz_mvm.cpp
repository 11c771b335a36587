// Model files as the engine reads them.
#include "engine/mvm_format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MvmModel model;
    std::string error;
    if (DecodeMvm(data, size, model, error)) {
        // What decodes is valid and encodes back to the same bytes.
        if (!ValidateMvm(model, error)) __builtin_trap();
        const std::vector<uint8_t> encoded = EncodeMvm(model);
        if (encoded.size() != size || !std::equal(encoded.begin(), encoded.end(), data))
            __builtin_trap();
    }
    return 0;
}
