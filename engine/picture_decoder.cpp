#include "engine/picture_decoder.h"

#include "engine/picture_header.h"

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

bool DecodedPictureSize(const uint8_t* data, size_t size, int32_t& w, int32_t& h) {
    int iw = 0, ih = 0, channels = 0;
    if (size > INT_MAX || !stbi_info_from_memory(data, static_cast<int>(size), &iw, &ih, &channels))
        return false;
    w = iw;
    h = ih;
    return true;
}

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error) {
    out = DecodedPicture{};
    if (size > INT_MAX) {
        error = "file of " + std::to_string(size) + " bytes";
        return false;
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
