#include "engine/picture_header.h"

#include <cstring>

#include "engine/regular_file.h"

namespace {

uint32_t Le16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Le32(const uint8_t* p) {
    return Le16(p) | Le16(p + 2) << 16;
}

PictureHeader Fail(PictureFault fault, std::string detail) {
    PictureHeader h;
    h.Fault = fault;
    h.Detail = std::move(detail);
    return h;
}

std::string Size(int64_t w, int64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// Sides in range and the pixel count within the limit.
PictureHeader Sized(int64_t w, int64_t h) {
    if (w <= 0 || h <= 0) return Fail(PictureFault::BadHeader, "size " + Size(w, h));
    if (w > MaxPictureSide || h > MaxPictureSide || w * h > MaxPicturePixels)
        return Fail(PictureFault::TooLarge, "size " + Size(w, h));
    PictureHeader ok;
    ok.Width = static_cast<int32_t>(w);
    ok.Height = static_cast<int32_t>(h);
    return ok;
}

PictureHeader NeedBytes(PictureHeader ok, uint64_t need, uint64_t fileSize) {
    if (ok.Fault != PictureFault::None) return ok;
    if (need > fileSize)
        return Fail(PictureFault::BadHeader, Size(ok.Width, ok.Height) + " needs " +
                                                 std::to_string(need) + " bytes, file has " +
                                                 std::to_string(fileSize));
    return ok;
}

PictureHeader CheckBmp(const uint8_t* p, size_t n, uint64_t fileSize) {
    if (n < 26) return Fail(PictureFault::BadHeader, "BMP header cut short");
    const uint32_t offset = Le32(p + 10);
    const uint32_t dib = Le32(p + 14);
    int64_t w = 0, h = 0;
    uint32_t bpp = 0, compression = 0;
    if (dib == 12) {
        w = Le16(p + 18);
        h = Le16(p + 20);
        bpp = Le16(p + 24);
    } else if (dib >= 40 && dib <= 124 && n >= 34) {
        w = static_cast<int32_t>(Le32(p + 18));
        h = static_cast<int32_t>(Le32(p + 22));
        bpp = Le16(p + 28);
        compression = Le32(p + 30);
        if (h == INT32_MIN) return Fail(PictureFault::BadHeader, "BMP height -2147483648");
        if (h < 0) h = -h; // top-down rows
    } else {
        return Fail(PictureFault::BadHeader,
                    "BMP info header of " + std::to_string(dib) + " bytes");
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(PictureFault::BadHeader, "BMP depth " + std::to_string(bpp));
    if (compression > 3 && compression != 6)
        return Fail(PictureFault::BadHeader, "BMP compression " + std::to_string(compression));
    PictureHeader ok = Sized(w, h);
    if (ok.Fault != PictureFault::None) return ok;
    // Run-length data: a two-byte run paints at most 255 pixels, so the file must hold at
    // least that much; a header claiming more would decode past the end as zeros.
    if (compression == 1 || compression == 2)
        return NeedBytes(ok, uint64_t(offset) + 2 * ((uint64_t(w) * h + 254) / 255), fileSize);
    const uint64_t row = (uint64_t(w) * bpp + 31) / 32 * 4;
    return NeedBytes(ok, uint64_t(offset) + row * uint64_t(h), fileSize);
}

PictureHeader CheckTga(const uint8_t* p, size_t n, uint64_t fileSize) {
    if (n < 18) return Fail(PictureFault::BadHeader, "TGA header cut short");
    const uint32_t idLength = p[0], mapType = p[1], type = p[2];
    const uint32_t mapLength = Le16(p + 5), mapBits = p[7];
    const uint32_t bpp = p[16];
    if (mapType > 1) return Fail(PictureFault::BadHeader, "TGA colour map type");
    if (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(PictureFault::BadHeader, "TGA depth " + std::to_string(bpp));
    PictureHeader ok = Sized(Le16(p + 12), Le16(p + 14));
    if (ok.Fault != PictureFault::None) return ok;
    const uint64_t head = 18 + idLength + uint64_t(mapType) * mapLength * ((mapBits + 7) / 8);
    if (type == 1 || type == 2 || type == 3)
        return NeedBytes(ok, head + uint64_t(ok.Width) * ok.Height * ((bpp + 7) / 8), fileSize);
    // Run-length packets paint at most 128 pixels from a header byte and one pixel.
    if (type == 9 || type == 10 || type == 11)
        return NeedBytes(ok,
                         head + (uint64_t(ok.Width) * ok.Height + 127) / 128 * (1 + (bpp + 7) / 8),
                         fileSize);
    return Fail(PictureFault::BadHeader, "TGA image type " + std::to_string(type));
}

bool IsTga(const uint8_t* p, size_t n) {
    if (n < 18) return false;
    const uint8_t type = p[2];
    return p[1] <= 1 &&
           (type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11);
}

// The formats the decoder is not built for, named when their signature is plain.
const char* OtherFormat(const uint8_t* p, size_t n) {
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return "PNG";
    if (n >= 3 && p[0] == 'P' && p[1] >= '1' && p[1] <= '7' &&
        (p[2] == ' ' || p[2] == '\t' || p[2] == '\r' || p[2] == '\n'))
        return "PNM";
    if (n >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0))
        return "GIF";
    if (n >= 4 && std::memcmp(p, "8BPS", 4) == 0) return "PSD";
    if (n >= 2 && p[0] == '#' && p[1] == '?') return "Radiance HDR";
    if (n >= 4 && std::memcmp(p, "\x53\x80\xF6\x34", 4) == 0) return "PIC";
    return nullptr;
}

// Start-of-frame markers: 0xC0..0xCF but for the Huffman (0xC4) and arithmetic
// conditioning (0xCC) tables and the reserved 0xC8.
bool IsFrameMarker(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The kind of a frame the decoder does not read, with its article; null for one it reads.
const char* JpegCodingKind(uint8_t marker) {
    switch (marker) {
    case 0xC0:
    case 0xC1:
        return nullptr;
    case 0xC2:
        return "a progressive";
    case 0xC3:
        return "a lossless";
    case 0xC9:
        return "an arithmetic-coded";
    case 0xCA:
        return "an arithmetic-coded progressive";
    case 0xCB:
        return "an arithmetic-coded lossless";
    case 0xCD:
    case 0xCE:
    case 0xCF:
        return "an arithmetic-coded hierarchical";
    default: // 0xC5..0xC7 and a hierarchy marker
        return "a hierarchical";
    }
}

} // namespace

bool IsJpeg(const uint8_t* p, size_t n) {
    return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

// Walks the marker segments as the decoder's header reader does (fill bytes between them
// skipped), so a frame the decoder would read is the one found.
void ReadJpegCoding(const uint8_t* p, size_t size, JpegFrame& frame) {
    frame.Marker = 0;
    frame.Precision = 0;
    if (!IsJpeg(p, size)) return;
    size_t at = 2;
    while (at + 1 < size) {
        if (p[at] != 0xFF || p[at + 1] == 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = p[at + 1];
        if (marker == 0xDA || marker == 0xD9) return; // a scan or the end before any frame
        if (IsFrameMarker(marker) || marker == 0xDE) {
            frame.Marker = marker;
            frame.Precision = at + 4 < size ? p[at + 4] : 0;
            return;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2; // markers without a length
            continue;
        }
        if (at + 4 > size) return;
        at += 2 + (size_t(p[at + 2]) << 8 | p[at + 3]);
    }
}

std::string JpegCodingRefusal(const JpegFrame& frame) {
    if (frame.Marker == 0) return {};
    if (const char* kind = JpegCodingKind(frame.Marker))
        return std::string(kind) + " JPEG, not baseline";
    if (frame.Precision != 8)
        return "a JPEG of " + std::to_string(frame.Precision) + "-bit samples, not baseline";
    return {};
}

PictureHeader CheckPictureHeader(const uint8_t* p, size_t n, uint64_t fileSize,
                                 const JpegFrame& jpeg) {
    if (fileSize == 0) return Fail(PictureFault::BadHeader, "empty file");
    if (n >= 2 && p[0] == 'B' && p[1] == 'M') return CheckBmp(p, n, fileSize);
    if (IsJpeg(p, n)) {
        // Only baseline is decoded: the other codings' decoders are more ways in, for
        // files the data never holds.
        if (std::string why = JpegCodingRefusal(jpeg); !why.empty())
            return Fail(PictureFault::Unreadable, std::move(why));
        if (jpeg.Marker == 0 || jpeg.Width == 0)
            return Fail(PictureFault::BadHeader, "JPEG without a frame header");
        return Sized(jpeg.Width, jpeg.Height);
    }
    if (IsTga(p, n)) return CheckTga(p, n, fileSize);
    // Nothing else reaches the decoder, whatever the file's name says.
    if (const char* format = OtherFormat(p, n))
        return Fail(PictureFault::Unreadable,
                    std::string("a ") + format + " picture, not BMP, TGA or JPEG");
    return Fail(PictureFault::BadHeader, "not a picture format the engine reads (BMP, TGA, JPEG)");
}

PictureHeader CheckPictureFile(const std::string& path, JpegFrameReader jpegFrame) {
    RegularFile in;
    switch (in.Open(path)) {
    case RegularFileOpen::NotRegular: // a FIFO would block and a device never end
        return Fail(PictureFault::Unreadable, "not a regular file");
    case RegularFileOpen::CannotOpen:
        return Fail(PictureFault::NotFound, path);
    case RegularFileOpen::Ok:
        break;
    }
    uint8_t head[64] = {};
    const long got = in.Read(head, sizeof head);
    if (got < 0 ||
        (got < static_cast<long>(sizeof head) && static_cast<uint64_t>(got) != in.Size()))
        return Fail(PictureFault::Unreadable, path);
    const size_t n = static_cast<size_t>(got);
    JpegFrame jpeg;
    if (IsJpeg(head, n) && jpegFrame != nullptr && !jpegFrame(path, jpeg)) jpeg = {};
    return CheckPictureHeader(head, n, in.Size(), jpeg);
}

const char* PictureFaultName(PictureFault fault) {
    switch (fault) {
    case PictureFault::None:
        return "";
    case PictureFault::NotFound:
        return "not found";
    case PictureFault::Unreadable:
        return "unreadable";
    case PictureFault::TooLarge:
        return "too large";
    case PictureFault::BadHeader:
        return "bad header";
    }
    return "";
}
