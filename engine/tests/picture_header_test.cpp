#include "engine/picture_header.h"

#include <gtest/gtest.h>

#include <string>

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

std::string Tga(int type, int w, int h, int bpp) {
    return std::string{0, 0, static_cast<char>(type)} + std::string(9, '\0') + Le(uint32_t(w), 2) +
           Le(uint32_t(h), 2) + static_cast<char>(bpp) + '\0';
}

std::string Png(uint32_t w, uint32_t h) {
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(w) + be(h) +
           std::string(5, '\0');
}

} // namespace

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
        {"BMP run-length", Bmp(64, 64, 8, 1), 54 + 34, PictureFault::None},
        {"BMP run-length, too short for its runs", Bmp(4096, 4096, 8, 1), 5000,
         PictureFault::BadHeader},
        {"TGA whole", Tga(2, 8, 8, 32), 18 + 256, PictureFault::None},
        {"TGA cut", Tga(2, 8, 8, 32), 18 + 255, PictureFault::BadHeader},
        {"TGA run-length", Tga(10, 8, 8, 32), 18 + 5, PictureFault::None},
        {"TGA run-length, too short for its packets", Tga(10, 4096, 4096, 32), 5000,
         PictureFault::BadHeader},
        {"TGA depth 12", Tga(2, 8, 8, 12), 1000, PictureFault::BadHeader},
        {"PNG", Png(640, 480), 2000, PictureFault::None},
        {"PNG 4096 square in 1 KB", Png(4096, 4096), 1024, PictureFault::BadHeader},
        {"PNG 20000 wide", Png(20000, 10), 2000, PictureFault::TooLarge},
        {"PNG 8192 square", Png(8192, 8192), 2000, PictureFault::TooLarge},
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

TEST(PictureHeader, MissingFileIsNotFound) {
    EXPECT_EQ(CheckPictureFile("/nonexistent/x.bmp").Fault, PictureFault::NotFound);
}
