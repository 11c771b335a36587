#include "engine/picture_decoder.h"
#include "engine/picture_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

std::string Bmp(int32_t w, int32_t h, int bpp, uint32_t compression = 0) {
    return "BM" + Le(0, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(uint32_t(w), 4) +
           Le(uint32_t(h), 4) + Le(1, 2) + Le(uint32_t(bpp), 2) + Le(compression, 4) +
           std::string(20, '\0');
}

// A colour map of `mapLength` entries of `mapBits` comes with `mapLength` above 0.
std::string Tga(int type, int w, int h, int bpp, int mapLength = 0, int mapBits = 0,
                int mapFirst = 0) {
    return std::string{0, static_cast<char>(mapLength > 0), static_cast<char>(type)} +
           Le(uint32_t(mapFirst), 2) + Le(uint32_t(mapLength), 2) + static_cast<char>(mapBits) +
           std::string(4, '\0') + Le(uint32_t(w), 2) + Le(uint32_t(h), 2) + static_cast<char>(bpp) +
           '\0';
}

std::string Be(uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string Png(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + Be(13) + "IHDR" + Be(w) + Be(h) +
           std::string(5, '\0');
}

// A whole 1x1 RGB PNG, its pixel in one stored deflate block (checksums left zero).
std::string PngPixel() {
    const std::string head = std::string("\x89PNG\r\n\x1a\n", 8) + Be(13) + "IHDR" + Be(1) + Be(1) +
                             std::string{8, 2, 0, 0, 0} + Be(0);
    const std::string zlib =
        std::string("\x78\x01\x01\x04\x00\xfb\xff\x00\xff\x00\x00", 11) + Be(0);
    return head + Be(static_cast<uint32_t>(zlib.size())) + "IDAT" + zlib + Be(0) + Be(0) + "IEND" +
           Be(0);
}

// A binary PNM of 2x1 pixels, 8 or 16 bits a channel.
std::string Pnm(int maxval) {
    const size_t bytes = 2 * 3 * (maxval > 255 ? 2 : 1);
    return "P6\n2 1\n" + std::to_string(maxval) + "\n" + std::string(bytes, '\x7f');
}

std::string JpegBytes(std::initializer_list<int> bytes) {
    std::string s;
    for (const int b : bytes) s += static_cast<char>(b);
    return s;
}

// A whole JPEG of 2x1 grey pixels (0x80) in one scan, its frame's marker and precision as
// given, all quantisers 1 and one Huffman code a table; `before` comes ahead of the tables.
// Four components make it CMYK (the Adobe segment says so). A progressive frame gets the
// first scan of its kind, of the DC coefficients only.
std::string Jpeg(int frame, int precision = 8, int components = 1, const std::string& before = "") {
    const bool dcOnly = frame == 0xC2;
    std::string file = JpegBytes({0xFF, 0xD8}) + before;
    if (components == 4)
        file += JpegBytes({0xFF, 0xEE, 0, 14}) + "Adobe" + JpegBytes({0, 100, 0, 0, 0, 0, 0});
    file += JpegBytes({0xFF, 0xDB, 0, 67, 0}) + std::string(64, '\x01');
    file += JpegBytes({0xFF, frame, 0, 8 + 3 * components, precision, 0, 1, 0, 2, components});
    for (int c = 1; c <= components; ++c) file += JpegBytes({c, 0x11, 0});
    for (const int table : {0x00, 0x10}) // one code of one bit, for symbol 0
        file += JpegBytes({0xFF, 0xC4, 0, 20, table, 1}) + std::string(16, '\0');
    file += JpegBytes({0xFF, 0xDA, 0, 6 + 2 * components, components});
    for (int c = 1; c <= components; ++c) file += JpegBytes({c, 0});
    file += JpegBytes({0, dcOnly ? 0 : 63, 0});
    // Each block: DC difference 0, then end of block, one bit each; padded with ones.
    const int bits = components * (dcOnly ? 1 : 2);
    return file + JpegBytes({0xFF >> bits, 0xFF, 0xD9});
}

} // namespace

// Only the baseline coding the data is made of reaches the decoder: the others are named,
// wherever the frame stands in the file.
TEST(PictureHeader, JpegCodingsOtherThanBaselineAreRefusedByName) {
    const std::string comment = std::string("\xFF\xFE\x00\xC8", 4) + std::string(198, 'c');
    const struct {
        const char* What;
        std::string File;
        PictureFault Fault;
        const char* Detail;
        int Grey = 0;
    } cases[] = {
        // Decoded grey 0x80; in CMYK each ink of 0x80 times the black of 0x80.
        {"baseline", Jpeg(0xC0), PictureFault::None, "", 0x80},
        {"baseline CMYK", Jpeg(0xC0, 8, 4), PictureFault::None, "", 0x40},
        {"extended, 8 bits", Jpeg(0xC1), PictureFault::None, "", 0x80},
        {"extended, 12 bits", Jpeg(0xC1, 12), PictureFault::Unreadable,
         "a JPEG of 12-bit samples, not baseline"},
        {"progressive", Jpeg(0xC2), PictureFault::Unreadable, "a progressive JPEG, not baseline"},
        {"progressive CMYK", Jpeg(0xC2, 8, 4), PictureFault::Unreadable,
         "a progressive JPEG, not baseline"},
        {"progressive past the head, behind a comment and fill bytes",
         Jpeg(0xC2, 8, 1, comment + "\xFF\xFF"), PictureFault::Unreadable,
         "a progressive JPEG, not baseline"},
        {"lossless", Jpeg(0xC3), PictureFault::Unreadable, "a lossless JPEG, not baseline"},
        {"hierarchical", Jpeg(0xC5), PictureFault::Unreadable, "a hierarchical JPEG, not baseline"},
        {"arithmetic-coded", Jpeg(0xC9), PictureFault::Unreadable,
         "an arithmetic-coded JPEG, not baseline"},
        {"arithmetic-coded progressive", Jpeg(0xCA), PictureFault::Unreadable,
         "an arithmetic-coded progressive JPEG, not baseline"},
        {"a scan before any frame",
         std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + Jpeg(0xC2).substr(2), PictureFault::BadHeader,
         "JPEG without a frame header"},
    };
    for (const auto& c : cases) {
        const auto* data = reinterpret_cast<const uint8_t*>(c.File.data());
        const PictureHeader h =
            CheckPictureHeader(data, std::min<size_t>(c.File.size(), 64), c.File.size(),
                               DecodedJpegFrame(data, c.File.size()));
        EXPECT_EQ(h.Fault, c.Fault) << c.What << ": " << h.Detail;
        EXPECT_EQ(h.Detail, c.Detail) << c.What;
        // The decoder refuses what the check refuses, by itself.
        DecodedPicture picture;
        std::string error;
        const bool decoded = DecodePicture(data, c.File.size(), picture, error);
        EXPECT_EQ(decoded, c.Fault == PictureFault::None) << c.What << ": " << error;
        if (!decoded) {
            EXPECT_EQ(error, c.Detail) << c.What;
            continue;
        }
        EXPECT_EQ(h.Width, 2) << c.What;
        EXPECT_EQ(h.Height, 1) << c.What;
        ASSERT_EQ(picture.Rgba.size(), 8u) << c.What;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(picture.Rgba[size_t(i)], i % 4 == 3 ? 0xFF : c.Grey) << c.What << " " << i;
    }
}

// The header may be whole while the data is not: the picture is refused, not filled in.
TEST(PictureDecoder, JpegDataCutShortIsRefused) {
    const std::string whole = Jpeg(0xC0);
    const std::string cut = whole.substr(0, whole.size() - 3); // the scan's byte and the end
    const struct {
        const char* What;
        std::string File;
    } cases[] = {{"file cut in its scan", cut}, {"scan ended by the end marker", cut + "\xFF\xD9"}};
    for (const auto& c : cases) {
        const auto* data = reinterpret_cast<const uint8_t*>(c.File.data());
        EXPECT_EQ(DecodedJpegFrame(data, c.File.size()).Width, 2) << c.What;
        DecodedPicture picture;
        std::string error;
        EXPECT_FALSE(DecodePicture(data, c.File.size(), picture, error)) << c.What;
        EXPECT_FALSE(error.empty()) << c.What;
        EXPECT_TRUE(picture.Rgba.empty()) << c.What;
    }
}

TEST(PictureHeader, SizesAndLengthsAreCheckedBeforeDecoding) {
    struct Case {
        const char* What;
        std::string Head;
        uint64_t FileSize;
        PictureFault Fault;
    } cases[] = {
        {"BMP whole", Bmp(4, 2, 24), 54 + 2 * 12, PictureFault::None},
        {"BMP rows padded to 4 bytes", Bmp(3, 2, 24), 54 + 2 * 12 - 1, PictureFault::BadHeader},
        {"BMP top-down", Bmp(4, -2, 32), 54 + 32, PictureFault::None},
        {"BMP height INT_MIN", Bmp(4, INT32_MIN, 24), 1 << 20, PictureFault::BadHeader},
        {"BMP 16384 square in 112 KB", Bmp(16384, 16384, 24), 112 * 1024, PictureFault::TooLarge},
        {"BMP 4000 square in 112 KB", Bmp(4000, 4000, 24), 112 * 1024, PictureFault::BadHeader},
        {"BMP width 0", Bmp(0, 5, 24), 1000, PictureFault::BadHeader},
        {"BMP depth 7", Bmp(4, 4, 7), 1000, PictureFault::BadHeader},
        // The decoder reads no run-length BMP: named, not only refused in a window.
        {"BMP run-length", Bmp(64, 64, 8, 1), 54 + 34, PictureFault::Unreadable},
        {"BMP run-length of 4 bits", Bmp(64, 64, 4, 2), 54 + 34, PictureFault::Unreadable},
        {"BMP bit fields", Bmp(4, 2, 32, 3), 54 + 32, PictureFault::None},
        {"BMP bit fields of 24 bits", Bmp(4, 2, 24, 3), 54 + 24, PictureFault::BadHeader},
        {"BMP compression 6", Bmp(4, 2, 32, 6), 54 + 32, PictureFault::BadHeader},
        {"BMP info header of 52 bytes", Bmp(4, 2, 24).replace(14, 1, "\x34"), 54 + 24,
         PictureFault::BadHeader},
        {"BMP of 2 planes", Bmp(4, 2, 24).replace(26, 1, "\x02"), 54 + 24, PictureFault::BadHeader},
        {"TGA whole", Tga(2, 8, 8, 32), 18 + 256, PictureFault::None},
        {"TGA cut", Tga(2, 8, 8, 32), 18 + 255, PictureFault::BadHeader},
        {"TGA run-length", Tga(10, 8, 8, 32), 18 + 5, PictureFault::None},
        {"TGA run-length, too short for its packets", Tga(10, 4096, 4096, 32), 5000,
         PictureFault::BadHeader},
        {"TGA depth 12", Tga(2, 8, 8, 12), 1000, PictureFault::BadHeader},
        // The colour map goes with the colour-mapped types only, as the decoder reads it.
        {"TGA colour-mapped", Tga(1, 8, 8, 8, 16, 24), 18 + 48 + 64, PictureFault::None},
        {"TGA colour-mapped, the map's first entry skipped", Tga(1, 8, 8, 8, 16, 24, 4),
         18 + 48 + 64, PictureFault::BadHeader},
        {"TGA colour-mapped of 24-bit indices", Tga(1, 8, 8, 24, 16, 24), 5000,
         PictureFault::BadHeader},
        {"TGA colour-mapped run-length without a map", Tga(9, 8, 8, 8), 5000,
         PictureFault::BadHeader},
        {"TGA colour-mapped without a map", Tga(1, 8, 8, 8), 5000, PictureFault::BadHeader},
        {"TGA true-colour with a map", Tga(10, 8, 8, 32, 16, 24), 5000, PictureFault::BadHeader},
        // The decoder is built for BMP, TGA and JPEG: the rest is refused by name.
        {"PNG", Png(640, 480), 2000, PictureFault::Unreadable},
        {"PNM of 16 bits", "P6\n1024 1024\n65535\n", 6 << 20, PictureFault::Unreadable},
        {"PNM of 8 bits", "P5 4 4 255\n", 27, PictureFault::Unreadable},
        {"GIF", "GIF89a\x01\x00\x01\x00", 40, PictureFault::Unreadable},
        {"JPEG without a frame header", "\xFF\xD8\xFF\xE0", 400, PictureFault::BadHeader},
        {"empty file", "", 0, PictureFault::BadHeader},
        {"text", "hello, world, not a picture at all", 34, PictureFault::BadHeader},
    };
    for (const Case& c : cases) {
        const PictureHeader h = CheckPictureHeader(reinterpret_cast<const uint8_t*>(c.Head.data()),
                                                   c.Head.size(), c.FileSize);
        EXPECT_EQ(h.Fault, c.Fault) << c.What << ": " << h.Detail;
        if (c.Fault != PictureFault::None) {
            EXPECT_FALSE(h.Detail.empty()) << c.What;
        }
    }
}

// A run-length TGA's packets are walked through the whole file, read in pieces: a cut
// anywhere, a piece's edge inside a pixel or a packet's header, counts the pixels that came
// whole, and the decoder given the same bytes names the same.
TEST(PictureHeader, RunLengthTgaPacketsAreWalkedThroughTheFile) {
    // 300x300 pixels of 24 bits, raw packets of 128 then a repeat packet of 16: 385 and 4
    // bytes, so the 64 KB pieces end inside pixels and headers alike.
    std::string file = Tga(10, 300, 300, 24);
    std::vector<size_t> ends; // the file's length once pixel k has come whole
    for (int i = 0; i < 300 * 300;) {
        const int raw = std::min(128, 300 * 300 - i);
        file += static_cast<char>(raw - 1);
        for (int k = 0; k < raw; ++k, ++i) {
            file += std::string{static_cast<char>(i), static_cast<char>(i >> 8), 7};
            ends.push_back(file.size());
        }
        const int repeat = std::min(16, 300 * 300 - i);
        if (repeat == 0) break;
        file += static_cast<char>(0x80 | (repeat - 1)) + std::string("\1\2\3", 3);
        for (int k = 0; k < repeat; ++k, ++i) ends.push_back(file.size());
    }
    ASSERT_EQ(ends.size(), 90000u);
    const std::string path = ::testing::TempDir() + "runs_" + std::to_string(::getpid()) + ".tga";
    const struct {
        const char* What;
        size_t Length;
        const char* Detail;
    } cases[] = {
        {"whole", file.size(), ""},
        {"whole, a footer after it", file.size() + 26, ""},
        // The last packet repeats its pixel 16 times: cut, none of them has come.
        {"cut in the last packet's pixel", file.size() - 1,
         "300x300 run-length data ends after 89984 of 90000 pixels"},
        {"cut after a raw pixel, past the first piece", ends[65535],
         "300x300 run-length data ends after 65536 of 90000 pixels"},
        {"cut inside a raw pixel", ends[19992] + 1,
         "300x300 run-length data ends after 19993 of 90000 pixels"},
        {"cut after a repeat packet's header", ends[144 * 20 + 127] + 1,
         "300x300 run-length data ends after 3008 of 90000 pixels"},
    };
    for (const auto& c : cases) {
        const std::string bytes = file.substr(0, c.Length) +
                                  std::string(c.Length - std::min(c.Length, file.size()), '\0');
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const PictureHeader h = CheckPictureFile(path);
        EXPECT_EQ(h.Fault, *c.Detail ? PictureFault::BadHeader : PictureFault::None) << c.What;
        EXPECT_EQ(h.Detail, c.Detail) << c.What;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        EXPECT_EQ(TgaPacketsShortfall(data, bytes.size()), c.Detail) << c.What;
        DecodedPicture picture;
        std::string error;
        EXPECT_EQ(DecodePicture(data, bytes.size(), picture, error), *c.Detail == '\0') << c.What;
        if (*c.Detail) {
            EXPECT_EQ(error, c.Detail) << c.What;
        } else {
            ASSERT_EQ(picture.Rgba.size(), 90000u * 4) << c.What;
            // Rows bottom up: the first repeated pixel is the top row's 129th.
            EXPECT_EQ(picture.Rgba[4 * (299 * 300 + 128)], 3) << c.What;
        }
    }
    std::remove(path.c_str());
}

TEST(PictureHeader, MissingFileIsNotFound) {
    EXPECT_EQ(CheckPictureFile("/nonexistent/x.bmp").Fault, PictureFault::NotFound);
}

// Whatever passes the header check or not, the decoder itself knows only the engine's
// formats: a file of another format is not decoded even when it is whole and valid.
TEST(PictureDecoder, DecodesTheEngineFormatsOnly) {
    const std::string bmp = Bmp(2, 1, 24) + "\x10\x20\x30\x40\x50\x60" + std::string(2, '\0');
    const std::string tga = Tga(2, 2, 1, 32) + "\x10\x20\x30\x80\x40\x50\x60\xFF";
    const struct {
        const char* What;
        std::string File;
        bool Decoded;
        uint8_t FirstRgba[4];
        const char* Error = ""; // the reason, where it is the check's own
    } cases[] = {
        {"BMP of 24 bits", bmp, true, {0x30, 0x20, 0x10, 0xFF}},
        {"TGA of 32 bits", tga, true, {0x30, 0x20, 0x10, 0x80}},
        {"PNM of 8 bits", Pnm(255), false, {}},
        {"PNM of 16 bits", Pnm(65535), false, {}},
        {"PNG", PngPixel(), false, {}},
        // A Huffman table whose counts sum past 256 symbols would be built past its end.
        {"JPEG with an oversized Huffman table",
         std::string("\xFF\xD8\xFF\xC4\x00\x15\x00", 7) + std::string(16, '\x20') + "\xFF\xD9",
         false,
         {}},
    };
    for (const auto& c : cases) {
        DecodedPicture picture;
        std::string error;
        const auto* data = reinterpret_cast<const uint8_t*>(c.File.data());
        EXPECT_EQ(DecodePicture(data, c.File.size(), picture, error), c.Decoded)
            << c.What << ": " << error;
        int32_t w = 0, h = 0;
        EXPECT_EQ(DecodedPictureSize(data, c.File.size(), w, h), c.Decoded) << c.What;
        if (!c.Decoded) {
            EXPECT_FALSE(error.empty()) << c.What;
            if (*c.Error != '\0') {
                EXPECT_EQ(error, c.Error) << c.What;
            }
            continue;
        }
        EXPECT_EQ(picture.Width, 2) << c.What;
        EXPECT_EQ(picture.Height, 1) << c.What;
        ASSERT_EQ(picture.Rgba.size(), 8u) << c.What;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(picture.Rgba[i], c.FirstRgba[i]) << c.What << " " << i;
    }
}
