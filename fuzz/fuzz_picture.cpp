// Pictures: what the header check lets through must decode within the size it promised,
// and nothing it lets through may cost more than the picture limit. The decoder is the
// engine's own, built for the engine's formats only.
#include "engine/picture_decoder.h"
#include "engine/picture_header.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const size_t head = size < 64 ? size : 64;
    JpegFrame jpeg;
    if (IsJpeg(data, head)) jpeg = DecodedJpegFrame(data, size);
    const PictureHeader header = CheckPictureHeader(data, head, size, jpeg);
    DecodedPicture picture;
    std::string error;
    if (header.Fault != PictureFault::None) {
        // Refused formats stay refused by the decoder itself.
        if (header.Fault == PictureFault::Unreadable && DecodePicture(data, size, picture, error))
            __builtin_trap();
        return 0;
    }
    if (header.Width <= 0 || header.Height <= 0 ||
        int64_t(header.Width) * header.Height > MaxPicturePixels)
        __builtin_trap();
    // Sanitizers and libFuzzer's memory limit judge the decoding of what passed the check.
    DecodePicture(data, size, picture, error);
    return 0;
}
