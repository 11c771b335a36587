// The font description (.mvf): a face file is taken only as a plain name with a size the
// face can be opened at.
#include "engine/mvf_format.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MvfHeader header;
    std::string reason;
    if (!ParseMvf(text, header, reason)) {
        if (reason.empty()) std::abort();
        return 0;
    }
    if (header.FaceFile.empty() || header.FaceFile.find('/') != std::string::npos ||
        header.FaceFile.find('\\') != std::string::npos)
        std::abort();
    if (header.Size < 4 || header.Size > 256) std::abort();
    return 0;
}
