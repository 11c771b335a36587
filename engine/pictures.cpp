// Pictures from BMP, TGA and JPEG files, with colour keys.
#include "engine/engine_internal.h"
#include "engine/picture_decoder.h"
#include "engine/picture_header.h"
#include "engine/regular_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Far above the largest picture the header check lets through (32-bit pixels at the
// pixel limit) and its headers.
constexpr uint64_t kMaxPictureFileBytes = 4 * uint64_t(MaxPicturePixels) + (1u << 20);

// The whole of a plain file within the limit, else the fault and why.
PictureHeader ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    RegularFile in;
    switch (in.Open(path)) {
    case RegularFileOpen::NotRegular:
        return {PictureFault::Unreadable, 0, 0, "not a regular file"};
    case RegularFileOpen::CannotOpen:
        return {PictureFault::NotFound, 0, 0, path};
    case RegularFileOpen::Ok:
        break;
    }
    if (in.Size() > kMaxPictureFileBytes)
        return {PictureFault::TooLarge, 0, 0, "file of " + std::to_string(in.Size()) + " bytes"};
    bytes.resize(static_cast<size_t>(in.Size()));
    if (in.Read(bytes.data(), bytes.size()) != static_cast<long>(bytes.size()))
        return {PictureFault::Unreadable, 0, 0, path};
    return {};
}

// The JPEG frame, for the header check of a file not read whole.
bool ReadJpegFrame(const std::string& path, JpegFrame& frame) {
    std::vector<uint8_t> bytes;
    if (ReadWhole(path, bytes).Fault != PictureFault::None) return false;
    frame = DecodedJpegFrame(bytes.data(), bytes.size());
    return true;
}

bool Refuse(const PictureHeader& header) {
    LoadError = std::string(PictureFaultName(header.Fault)) + ": " + header.Detail;
    return false;
}

} // namespace

bool LoadPicture(const std::string& path, int32_t colourKey, Picture& out) {
    out = Picture{};
    std::vector<uint8_t> bytes;
    if (const PictureHeader read = ReadWhole(path, bytes); read.Fault != PictureFault::None)
        return Refuse(read);
    JpegFrame jpeg;
    if (IsJpeg(bytes.data(), bytes.size())) jpeg = DecodedJpegFrame(bytes.data(), bytes.size());
    const PictureHeader header =
        CheckPictureHeader(bytes.data(), std::min<size_t>(bytes.size(), 64), bytes.size(), jpeg);
    if (header.Fault != PictureFault::None) return Refuse(header);
    DecodedPicture picture;
    std::string error;
    if (!DecodePicture(bytes.data(), bytes.size(), picture, error))
        return Refuse({PictureFault::BadHeader, 0, 0, error});
    if (picture.Width != header.Width || picture.Height != header.Height)
        return Refuse({PictureFault::BadHeader, 0, 0, "decoded size differs from the header"});
    const int w = picture.Width, h = picture.Height;
    out.Width = w;
    out.Height = h;
    out.Alpha = picture.Alpha;
    out.Rgba = std::move(picture.Rgba);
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
    const PictureHeader header = CheckPictureFile(path, ReadJpegFrame);
    if (header.Fault != PictureFault::None) return Refuse(header);
    w = header.Width;
    h = header.Height;
    return true;
}
