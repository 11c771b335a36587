/*
 * Checks a picture file's header before any decoder sees it, accepting only BMP, TGA and baseline
 * JPEG within the size limits. The answer is a PictureHeader carrying either the size or a fault
 * and its detail. CheckPictureFile reads the first 64 bytes and, for a JPEG, asks the optional
 * reader for the frame; CheckPictureHeader then picks the format by signature. A run-length TGA is
 * also walked packet by packet through TgaPackets in 64 KiB pieces. The decoder calls the refusal
 * helpers on an in-memory file, so both report in the same words.
 */
#include "engine/picture_header.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
    // Zero or negative sides are a bad header. Sides or a pixel count past the limits are
    // TooLarge, and the product is taken only after both sides have passed.
    if (w <= 0 || h <= 0) return Fail(PictureFault::BadHeader, "size " + Size(w, h));
    if (w > MaxPictureSide || h > MaxPictureSide || w * h > MaxPicturePixels)
        return Fail(PictureFault::TooLarge, "size " + Size(w, h));
    PictureHeader ok;
    ok.Width = static_cast<int32_t>(w);
    ok.Height = static_cast<int32_t>(h);
    return ok;
}

PictureHeader NeedBytes(PictureHeader ok, uint64_t need, uint64_t fileSize) {
    // An earlier fault passes through unchanged, so a size check can be chained straight into this
    // one.
    if (ok.Fault != PictureFault::None) return ok;
    if (need > fileSize)
        return Fail(PictureFault::BadHeader, Size(ok.Width, ok.Height) + " needs " +
                                                 std::to_string(need) + " bytes, file has " +
                                                 std::to_string(fileSize));
    return ok;
}

// The compression field of a BMP's info header, or -1 when it has none.
int64_t BmpCompression(const uint8_t* p, size_t n) {
    // At least 34 bytes are needed so the field at 30 is present. An info header below 40 bytes,
    // such as the 12-byte core header, has no compression field.
    if (n < 34 || p[0] != 'B' || p[1] != 'M' || Le32(p + 14) < 40) return -1;
    return Le32(p + 30);
}

// The info header sizes the decoder reads.
bool BmpInfoSizeRead(uint32_t dib) {
    return dib == 40 || dib == 56 || dib == 108 || dib == 124;
}

PictureHeader CheckBmp(const uint8_t* p, size_t n, uint64_t fileSize) {
    if (n < 26) return Fail(PictureFault::BadHeader, "BMP header cut short");
    const uint32_t offset = Le32(p + 10);
    const uint32_t dib = Le32(p + 14);
    int64_t w = 0, h = 0;
    uint32_t planes = 0, bpp = 0, compression = 0;
    if (dib == 12) {
        w = Le16(p + 18);
        h = Le16(p + 20);
        planes = Le16(p + 22);
        bpp = Le16(p + 24);
    } else if (BmpInfoSizeRead(dib) && n >= 34) {
        w = static_cast<int32_t>(Le32(p + 18));
        h = static_cast<int32_t>(Le32(p + 22));
        planes = Le16(p + 26);
        bpp = Le16(p + 28);
        compression = Le32(p + 30);
        if (h == INT32_MIN) return Fail(PictureFault::BadHeader, "BMP height -2147483648");
        if (h < 0) h = -h; // top-down rows
    } else {
        return Fail(PictureFault::BadHeader,
                    "BMP info header of " + std::to_string(dib) + " bytes");
    }
    // Run-length coding is refused before the other fields are judged, as Unreadable rather than
    // BadHeader, so such a file is named for its coding whatever else it holds.
    if (std::string why = BmpCodingRefusal(p, n); !why.empty())
        return Fail(PictureFault::Unreadable, std::move(why));
    if (planes != 1) return Fail(PictureFault::BadHeader, "BMP planes " + std::to_string(planes));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(PictureFault::BadHeader, "BMP depth " + std::to_string(bpp));
    if (compression > 3)
        return Fail(PictureFault::BadHeader, "BMP compression " + std::to_string(compression));
    if (compression == 3 && bpp != 16 && bpp != 32)
        return Fail(PictureFault::BadHeader, "BMP bit fields at depth " + std::to_string(bpp));
    PictureHeader ok = Sized(w, h);
    if (ok.Fault != PictureFault::None) return ok;
    // Each row is padded to whole 32-bit words. For example, 3 pixels at 24 bits are 72 bits,
    // rounded up to 3 words or 12 bytes; with data at offset 54 and 2 rows, the file needs 78
    // bytes.
    const uint64_t row = (uint64_t(w) * bpp + 31) / 32 * 4;
    return NeedBytes(ok, uint64_t(offset) + row * uint64_t(h), fileSize);
}

// A TGA's colour map, as the decoder reads it: a colour-mapped picture's only.
bool TgaIndexed(const uint8_t* p) {
    return p[2] == 1 || p[2] == 9;
}

// Where the pixel data begins: after the identification and, in a colour-mapped
// picture, the map's first-entry offset and its entries, as the decoder skips them.
uint64_t TgaDataStart(const uint8_t* p) {
    const uint64_t mapBytes =
        TgaIndexed(p) ? Le16(p + 3) + uint64_t(Le16(p + 5)) * ((p[7] + 7u) / 8) : 0;
    return 18 + uint64_t(p[0]) + mapBytes;
}

bool TgaDepth(uint32_t bits) {
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

PictureHeader CheckTga(const uint8_t* p, size_t n, uint64_t fileSize) {
    if (n < 18) return Fail(PictureFault::BadHeader, "TGA header cut short");
    const uint32_t mapType = p[1], type = p[2];
    const uint32_t mapLength = Le16(p + 5), mapBits = p[7];
    const uint32_t bpp = p[16];
    if (mapType > 1) return Fail(PictureFault::BadHeader, "TGA colour map type");
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        return Fail(PictureFault::BadHeader, "TGA image type " + std::to_string(type));
    const bool indexed = TgaIndexed(p);
    // Image types 1 and 9 need a colour map and the other types must have none; a mismatch either
    // way is refused.
    if (indexed != (mapType == 1))
        return Fail(PictureFault::BadHeader, "TGA image type " + std::to_string(type) +
                                                 (mapType == 1 ? " with" : " without") +
                                                 " a colour map");
    if (indexed && bpp != 8 && bpp != 16)
        return Fail(PictureFault::BadHeader,
                    "TGA colour index of " + std::to_string(bpp) + " bits");
    if (indexed && (mapLength == 0 || !TgaDepth(mapBits)))
        return Fail(PictureFault::BadHeader, "TGA colour map of " + std::to_string(mapLength) +
                                                 " entries of " + std::to_string(mapBits) +
                                                 " bits");
    if (!TgaDepth(bpp)) return Fail(PictureFault::BadHeader, "TGA depth " + std::to_string(bpp));
    PictureHeader ok = Sized(Le16(p + 12), Le16(p + 14));
    if (ok.Fault != PictureFault::None) return ok;
    const uint64_t head = TgaDataStart(p);
    const uint64_t pixels = uint64_t(ok.Width) * ok.Height;
    // Uncompressed types need every pixel's bytes: 4 by 4 pixels at 24 bits with no identification
    // need 18 + 48 = 66 bytes.
    if (type == 1 || type == 2 || type == 3)
        return NeedBytes(ok, head + pixels * ((bpp + 7) / 8), fileSize);
    // Run-length packets paint at most 128 pixels from a header byte and one pixel; the
    // packets themselves are walked through the whole file (TgaPackets).
    return NeedBytes(ok, head + (pixels + 127) / 128 * (1 + (bpp + 7) / 8), fileSize);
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
    // Only 0xC0 and 0xC1 return null. Every other frame marker, and the 0xDE hierarchy marker, is
    // named as a kind the decoder refuses.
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
        // A byte that is not 0xFF, or a 0xFF followed by another 0xFF as fill, moves the search on
        // by one byte.
        if (p[at] != 0xFF || p[at + 1] == 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = p[at + 1];
        // Marker stays 0 when a scan or the end comes first. JpegCodingRefusal lets that pass, and
        // CheckPictureHeader reports it as a JPEG without a frame header.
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
        // The big-endian length counts itself but not the marker: FF E0 00 10 at offset 2 moves
        // the search to 2 + 2 + 16 = 20.
        at += 2 + (size_t(p[at + 2]) << 8 | p[at + 3]);
    }
}

std::string BmpCodingRefusal(const uint8_t* p, size_t n) {
    // BmpCompression gives -1 for anything without an info header, so only an info header with
    // code 1 or 2 is refused here.
    switch (BmpCompression(p, n)) {
    case 1:
        return "a run-length BMP (RLE8), not uncompressed";
    case 2:
        return "a run-length BMP (RLE4), not uncompressed";
    default:
        return {};
    }
}

void TgaPackets::Feed(const uint8_t* p, size_t n) {
    size_t at = 0;
    // Packet state persists between calls, so a header or pixel split across pieces resumes where
    // the last piece ended. A header byte 0x83 is a run of 4 pixels painted from one pixel's
    // bytes. A header byte 0x02 is a raw packet of 3 pixels, each painting one pixel once its
    // bytes are complete.
    while (!Whole()) {
        if (CountLeft == 0) {
            if (at == n) return;
            const uint8_t head = p[at++];
            Repeat = (head & 0x80) != 0;
            CountLeft = (head & 0x7Fu) + 1;
            ByteLeft = PixelBytes;
        }
        const size_t take = std::min<size_t>(ByteLeft, n - at);
        at += take;
        ByteLeft -= static_cast<uint32_t>(take);
        if (ByteLeft > 0) return; // the pixel goes on in the next piece
        const uint32_t count = Repeat ? CountLeft : 1;
        // Clamped so a last packet that reaches past the picture leaves Painted at Pixels, not
        // above it.
        Painted += std::min<uint64_t>(count, Pixels - Painted);
        CountLeft -= count;
        ByteLeft = PixelBytes;
    }
}

std::string TgaPackets::Shortfall(int32_t width, int32_t height) const {
    return Size(width, height) + " run-length data ends after " + std::to_string(Painted) + " of " +
           std::to_string(Pixels) + " pixels";
}

bool StartTgaPackets(const uint8_t* p, size_t n, TgaPackets& packets) {
    // Only the run-length types 9 to 11 with a known depth pass. The packets are reset so nothing
    // carries over from earlier use.
    if (!IsTga(p, n) || p[2] < 9 || !TgaDepth(p[16])) return false;
    packets = TgaPackets{};
    packets.Start = TgaDataStart(p);
    // The sides come straight from the header, without the size limits; as 16-bit values their
    // product fits easily in 64 bits.
    packets.Pixels = uint64_t(Le16(p + 12)) * Le16(p + 14);
    packets.PixelBytes = (p[16] + 7u) / 8;
    return true;
}

std::string TgaPacketsShortfall(const uint8_t* data, size_t size) {
    TgaPackets packets;
    if (!StartTgaPackets(data, size, packets)) return {};
    if (packets.Start < size) packets.Feed(data + packets.Start, size - packets.Start);
    return packets.Whole() ? std::string() : packets.Shortfall(Le16(data + 12), Le16(data + 14));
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
    // The order of the tests decides which signature wins: an empty file, then BMP, JPEG, TGA, the
    // named other formats, and finally anything else.
    if (fileSize == 0) return Fail(PictureFault::BadHeader, "empty file");
    if (n >= 2 && p[0] == 'B' && p[1] == 'M') return CheckBmp(p, n, fileSize);
    if (IsJpeg(p, n)) {
        // Only baseline is decoded: the other codings' decoders are more ways in, for
        // files the data never holds.
        if (std::string why = JpegCodingRefusal(jpeg); !why.empty())
            return Fail(PictureFault::Unreadable, std::move(why));
        // The size comes from the frame reader, not from the head bytes; a Width of 0 means the
        // reader read none.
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
    // A read shorter than 64 bytes is fine only when it is the whole file, as for a small file; a
    // negative count is a read error.
    if (got < 0 ||
        (got < static_cast<long>(sizeof head) && static_cast<uint64_t>(got) != in.Size()))
        return Fail(PictureFault::Unreadable, path);
    const size_t n = static_cast<size_t>(got);
    JpegFrame jpeg;
    // The frame reader is optional; when it fails, jpeg goes back to a default JpegFrame before
    // the header check.
    if (IsJpeg(head, n) && jpegFrame != nullptr && !jpegFrame(path, jpeg)) jpeg = {};
    const PictureHeader header = CheckPictureHeader(head, n, in.Size(), jpeg);
    TgaPackets packets;
    // Only an accepted run-length TGA is walked; every other file returns its header result here.
    if (header.Fault != PictureFault::None || !StartTgaPackets(head, n, packets)) return header;
    // The packets, a piece at a time: a picture at the size limit may be 160 MB of them.
    std::vector<uint8_t> piece(64 * 1024);
    // Reading stops when every pixel is painted or the file ends. Each read is at the explicit
    // offset at, and a read that returns 0 bytes or fails before then makes the file Unreadable.
    for (uint64_t at = packets.Start; !packets.Whole() && at < in.Size();) {
        const long read = in.Read(piece.data(), piece.size(), at);
        if (read <= 0) return Fail(PictureFault::Unreadable, path);
        packets.Feed(piece.data(), static_cast<size_t>(read));
        at += static_cast<uint64_t>(read);
    }
    if (!packets.Whole())
        return Fail(PictureFault::BadHeader, packets.Shortfall(header.Width, header.Height));
    return header;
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
