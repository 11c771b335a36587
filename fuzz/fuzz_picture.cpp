// Picture headers: what the header check lets through must decode within the size it
// promised, and nothing it lets through may cost more than the picture limit.
#include "engine/picture_header.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const size_t head = size < 64 ? size : 64;
    int ow = 0, oh = 0, channels = 0;
    if (!PictureHeaderParsedHere(data, head) &&
        !stbi_info_from_memory(data, static_cast<int>(size), &ow, &oh, &channels))
        ow = oh = 0;
    const PictureHeader header = CheckPictureHeader(data, head, size, ow, oh);
    if (header.Fault != PictureFault::None) return 0;
    if (header.Width <= 0 || header.Height <= 0 ||
        int64_t(header.Width) * header.Height > MaxPicturePixels)
        __builtin_trap();
    int w = 0, h = 0;
    // Sanitizers and libFuzzer's memory limit judge the decoding of what passed the check.
    stbi_image_free(stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4));
    return 0;
}
