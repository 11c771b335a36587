// Checks a picture file's header before anything is decoded: a header that lies about
// its size must not cost gigabytes or let the decoder read past the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class PictureFault : uint8_t { None, NotFound, Unreadable, TooLarge, BadHeader };

// Largest side and pixel count a picture may have.
inline constexpr int32_t MaxPictureSide = 16384;
inline constexpr int64_t MaxPicturePixels = 32LL * 1024 * 1024;

struct PictureHeader {
    PictureFault Fault = PictureFault::None;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Detail; // why, for the load error
};

// `head` holds the file's first bytes (at least 64 when the file is that long) and
// `fileSize` its whole length. Only the formats the decoder is built for pass: BMP and
// TGA are checked in full (sizes, depths, and for uncompressed pictures the file length
// against the pixel data), JPEG gets the size limits from `jpegWidth`/`jpegHeight` (0
// when its frame header was not found). Any other format is refused, by name when its
// signature is plain ("a PNM picture, not BMP, TGA or JPEG").
PictureHeader CheckPictureHeader(const uint8_t* head, size_t headSize, uint64_t fileSize,
                                 int32_t jpegWidth = 0, int32_t jpegHeight = 0);

// True when the head starts like a JPEG file, whose size needs the decoder's header reader.
bool IsJpeg(const uint8_t* head, size_t headSize);

// Reads the file's head and size, then checks it as above; a JPEG gets its size from
// `jpegSize`, which reads a header only.
using PictureSizeReader = bool (*)(const std::string& path, int32_t& w, int32_t& h);
PictureHeader CheckPictureFile(const std::string& path, PictureSizeReader jpegSize = nullptr);

// "not found", "unreadable", "too large", "bad header".
const char* PictureFaultName(PictureFault fault);
