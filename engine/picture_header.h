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

// What a JPEG's frame header says. The size is the decoder's reading (0 when it found no
// frame header). The marker, the first start of frame before the first scan, says how the
// data is coded: 0xC0 baseline, 0xC1 extended, 0xC2 progressive, 0xC9 arithmetic-coded, ...;
// 0xDE when a hierarchy comes first, 0 when there is none.
struct JpegFrame {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t Marker = 0;
    uint8_t Precision = 0; // bits a sample
};

// Fills the frame's marker and precision from the whole file; the size is left alone.
void ReadJpegCoding(const uint8_t* data, size_t size, JpegFrame& frame);

// Why a JPEG so coded is not decoded ("a progressive JPEG, not baseline"); empty for a
// frame of 8-bit samples coded sequentially with Huffman tables (baseline, or extended,
// which the decoder reads the same way) and for no frame at all.
std::string JpegCodingRefusal(const JpegFrame& frame);

// Why a BMP so compressed is not decoded ("a run-length BMP (RLE8), not uncompressed");
// empty for any other file. The header check and the decoder both refuse it by this.
std::string BmpCodingRefusal(const uint8_t* head, size_t headSize);

// A run-length TGA's packets, walked over its pixel data in pieces: the decoder would
// make up every pixel the data ends before, so a picture they do not paint whole is
// refused.
struct TgaPackets {
    uint64_t Start = 0;      // where the pixel data begins in the file
    uint64_t Pixels = 0;     // the picture's
    uint32_t PixelBytes = 0; // a pixel's (or colour index's) bytes
    uint64_t Painted = 0;    // pixels whose bytes have come whole
    uint32_t CountLeft = 0;  // of the packet under way
    uint32_t ByteLeft = 0;   // of the pixel under way
    bool Repeat = false;     // the packet repeats one pixel

    // The bytes that follow the last piece.
    void Feed(const uint8_t* data, size_t size);
    bool Whole() const { return Painted >= Pixels; }
    // "37x23 run-length data ends after 592 of 851 pixels".
    std::string Shortfall(int32_t width, int32_t height) const;
};

// Sets up `packets` for a run-length TGA whose header the check passed; false for any
// other file.
bool StartTgaPackets(const uint8_t* head, size_t headSize, TgaPackets& packets);

// For a whole file: why a run-length TGA's packets end before its picture does; empty for
// a whole one and any other file.
std::string TgaPacketsShortfall(const uint8_t* data, size_t size);

struct PictureHeader {
    PictureFault Fault = PictureFault::None;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Detail; // why, for the load error
};

// `head` holds the file's first bytes (at least 64 when the file is that long) and
// `fileSize` its whole length. Only the formats the decoder is built for pass: BMP and
// TGA are checked in full (sizes, depths, and for uncompressed pictures the file length
// against the pixel data; a run-length TGA's packets need the whole file, which
// CheckPictureFile and the decoder walk); a JPEG's frame, read from the whole file, must
// be baseline and within the size limits. Any other format, run-length BMP or JPEG coding
// is refused, by name when its signature is plain ("a PNM picture, not BMP, TGA or
// JPEG").
PictureHeader CheckPictureHeader(const uint8_t* head, size_t headSize, uint64_t fileSize,
                                 const JpegFrame& jpeg = {});

// True when the head starts like a JPEG file, whose frame needs the whole file.
bool IsJpeg(const uint8_t* head, size_t headSize);

// Reads the file's head and size, then checks it as above; a JPEG's frame comes from
// `jpegFrame`, which reads the file's headers only. A run-length TGA's packets are
// walked through the file.
using JpegFrameReader = bool (*)(const std::string& path, JpegFrame& frame);
PictureHeader CheckPictureFile(const std::string& path, JpegFrameReader jpegFrame = nullptr);

// "not found", "unreadable", "too large", "bad header".
const char* PictureFaultName(PictureFault fault);
