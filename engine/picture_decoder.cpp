#include "engine/picture_decoder.h"

#include "engine/picture_header.h"

#include <algorithm>
#include <climits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS MaxPictureSide
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// The decoder builds a Huffman table of 256 symbols from the counts a DHT segment
// states and does not check that they sum to at most that: a JPEG whose counts do not
// fit is refused before it sees the file. Walks every marker segment, the entropy-coded
// data after each scan header included (a table may come between scans).
bool JpegTablesFit(const uint8_t* p, size_t size) {
    if (size < 2 || p[0] != 0xFF || p[1] != 0xD8) return true; // not a JPEG
    size_t at = 2;
    while (at + 1 < size) {
        if (p[at] != 0xFF) { // entropy-coded data: up to the next real marker
            ++at;
            continue;
        }
        const uint8_t marker = p[at + 1];
        if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) ||
            marker == 0x01 || marker == 0xD8) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9) return true;
        if (at + 4 > size) return true;
        const size_t length = size_t(p[at + 2]) << 8 | p[at + 3];
        const size_t end = at + 2 + length;
        // The decoder reads a segment's tables as long as its stated length lasts, and
        // reads the bytes past the file's end as zeros.
        const auto byte = [&](size_t i) -> size_t { return i < size ? p[i] : 0; };
        if (marker == 0xC4)
            for (size_t table = at + 4; table < end;) {
                size_t symbols = 0;
                for (size_t i = 1; i <= 16; ++i) symbols += byte(table + i);
                if (symbols > 256) return false;
                table += 17 + symbols;
            }
        at = std::max(end, at + 2);
    }
    return true;
}

} // namespace

bool DecodedPictureSize(const uint8_t* data, size_t size, int32_t& w, int32_t& h) {
    int iw = 0, ih = 0, channels = 0;
    if (size > INT_MAX || !JpegTablesFit(data, size) ||
        !stbi_info_from_memory(data, static_cast<int>(size), &iw, &ih, &channels))
        return false;
    w = iw;
    h = ih;
    return true;
}

JpegFrame DecodedJpegFrame(const uint8_t* data, size_t size) {
    JpegFrame frame;
    ReadJpegCoding(data, size, frame);
    if (!DecodedPictureSize(data, size, frame.Width, frame.Height)) frame.Width = frame.Height = 0;
    return frame;
}

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error) {
    out = DecodedPicture{};
    if (size > INT_MAX) {
        error = "file of " + std::to_string(size) + " bytes";
        return false;
    }
    if (!JpegTablesFit(data, size)) {
        error = "a Huffman table of more than 256 symbols";
        return false;
    }
    // The decoder would take a progressive frame too, by a path the data never needs.
    if (IsJpeg(data, size)) {
        JpegFrame frame;
        ReadJpegCoding(data, size, frame);
        error = frame.Marker == 0 ? "JPEG without a frame header" : JpegCodingRefusal(frame);
        if (!error.empty()) return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "not decoded";
        return false;
    }
    out.Width = w;
    out.Height = h;
    out.Alpha = channels == 4 || channels == 2;
    out.Rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}
