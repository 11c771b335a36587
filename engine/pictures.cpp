// Pictures from BMP and TGA files (any format stb_image reads), with colour keys.
#include "engine/engine_internal.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

#include "engine/picture_header.h"

#include <cstring>

namespace {

// The decoder's own header reader, for the formats CheckPictureFile does not parse.
bool DecoderSize(const std::string& path, int32_t& w, int32_t& h) {
    int iw = 0, ih = 0, channels = 0;
    if (!stbi_info(path.c_str(), &iw, &ih, &channels)) return false;
    w = iw;
    h = ih;
    return true;
}

bool Refuse(const PictureHeader& header) {
    LoadError = std::string(PictureFaultName(header.Fault)) + ": " + header.Detail;
    return false;
}

} // namespace

bool LoadPicture(const std::string& path, int32_t colourKey, Picture& out) {
    out = Picture{};
    const PictureHeader header = CheckPictureFile(path, DecoderSize);
    if (header.Fault != PictureFault::None) return Refuse(header);
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        LoadError =
            std::string("bad header: ") + (stbi_failure_reason() ? stbi_failure_reason() : "");
        return false;
    }
    if (w != header.Width || h != header.Height) {
        stbi_image_free(data);
        return Refuse({PictureFault::BadHeader, 0, 0, "decoded size differs from the header"});
    }
    out.Width = w;
    out.Height = h;
    out.Alpha = channels == 4 || channels == 2;
    out.Rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    if (colourKey != -1) {
        // Red in the low byte, like every colour the program passes.
        const uint8_t r = colourKey & 0xFF, g = (colourKey >> 8) & 0xFF,
                      b = (colourKey >> 16) & 0xFF;
        std::vector<bool> keyed(size_t(w) * size_t(h), false);
        for (size_t i = 0; i < keyed.size(); ++i) {
            uint8_t* p = &out.Rgba[i * 4];
            keyed[i] = p[0] == r && p[1] == g && p[2] == b;
        }
        // Keyed pixels take the mean colour of their unkeyed neighbours, so filtering
        // at the edge of a hole does not bleed the key colour in.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                if (!keyed[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = size_t(ny) * w + nx;
                        if (keyed[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += out.Rgba[j * 4 + c];
                        ++n;
                    }
                uint8_t* p = &out.Rgba[i * 4];
                for (int c = 0; c < 3; ++c) p[c] = n ? static_cast<uint8_t>(sum[c] / n) : 0;
                p[3] = 0;
            }
        out.Alpha = true;
    }
    return true;
}

bool ReadPictureSize(const std::string& path, int32_t& w, int32_t& h) {
    const PictureHeader header = CheckPictureFile(path, DecoderSize);
    if (header.Fault != PictureFault::None) return Refuse(header);
    w = header.Width;
    h = header.Height;
    return true;
}
