// Pictures as the engine loads them by name: a file of a format or coding the engine does
// not read is refused with the reason, whatever its name says, before any decoder sees it.
#include "engine/engine_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

// A 24-bit BMP of 2x2 pixels: magenta, grey / grey, grey.
std::string SmallBmp() {
    const std::string row0("\x80\x80\x80\x80\x80\x80\0\0", 8);
    const std::string row1 = std::string("\xFF\0\xFF\x80\x80\x80", 6) + std::string(2, '\0');
    return "BM" + Le(0, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(2, 4) + Le(2, 4) + Le(1, 2) +
           Le(24, 2) + std::string(24, '\0') + row0 + row1;
}

// A TGA of 37x23 pixels of 32 bits in run-length packets: pixels 200 to 519 one red in
// repeat packets, the others each its own in raw packets. `ends[k]` is the file's length
// once pixel k has come whole.
std::string RunLengthTga(std::vector<size_t>& ends) {
    constexpr int kW = 37, kH = 23, kRedFrom = 200, kRedTo = 520;
    std::string file = std::string{0, 0, 10} + std::string(9, '\0') + Le(kW, 2) + Le(kH, 2) +
                       std::string{32, 0x28}; // rows top first, 8 bits of alpha
    auto red = [](int i) { return i >= kRedFrom && i < kRedTo; };
    auto pixel = [&](int i) {
        return red(i) ? std::string("\0\0\xFF\xFF", 4) // BGRA
                      : std::string{static_cast<char>(i), static_cast<char>(i >> 8), 0x40,
                                    static_cast<char>(0xFF)};
    };
    ends.clear();
    for (int i = 0; i < kW * kH;) {
        int count = 1;
        while (count < 128 && i + count < kW * kH && red(i + count) == red(i)) ++count;
        if (red(i)) {
            file += static_cast<char>(0x80 | (count - 1)) + pixel(i);
            for (int k = 0; k < count; ++k) ends.push_back(file.size());
        } else {
            file += static_cast<char>(count - 1);
            for (int k = 0; k < count; ++k) {
                file += pixel(i + k);
                ends.push_back(file.size());
            }
        }
        i += count;
    }
    return file;
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("engine_pictures_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir_;
};

} // namespace

TEST_F(PictureFiles, OtherFormatsUnderATexturesNameAreRefused) {
    const std::string pnm16 = "P6\n64 64\n65535\n" + std::string(64 * 64 * 6, '\x7f');
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Error;
    } cases[] = {
        {"paper.bmp", pnm16, "unreadable: a PNM picture, not BMP, TGA or JPEG"},
        {"grey.tga", "P5\n4 4\n255\n" + std::string(16, '\x40'),
         "unreadable: a PNM picture, not BMP, TGA or JPEG"},
        {"sky.bmp", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x02", 26),
         "unreadable: a PNG picture, not BMP, TGA or JPEG"},
        {"flag.bmp", "GIF89a" + std::string(40, '\0'),
         "unreadable: a GIF picture, not BMP, TGA or JPEG"},
        // The frame, not the file's start, says how a JPEG is coded.
        {"kran.jpg",
         std::string("\xFF\xD8\xFF\xC2\x00\x0B\x08\x00\x01\x00\x02\x01\x01\x11\x00\xFF\xD9", 17),
         "unreadable: a progressive JPEG, not baseline"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.Name, c.Bytes);
        Picture picture;
        LoadError.clear();
        EXPECT_FALSE(LoadPicture(path, -1, picture)) << c.Name;
        EXPECT_EQ(LoadError, c.Error) << c.Name;
        EXPECT_TRUE(picture.Rgba.empty()) << c.Name;
        int32_t w = 0, h = 0;
        LoadError.clear();
        EXPECT_FALSE(ReadPictureSize(path, w, h)) << c.Name;
        EXPECT_EQ(LoadError, c.Error) << c.Name;
    }
}

// A picture whose data ends early, or a coding the decoder does not read, is named alike
// by the window's loader and by the headless check of its header: neither makes up pixels.
TEST_F(PictureFiles, DataCutShortAndRunLengthBmpAreNamedAlikeInBothModes) {
    std::vector<size_t> ends;
    const std::string tga = RunLengthTga(ends);
    ASSERT_EQ(ends.size(), 851u);
    const std::string bmp = SmallBmp();
    const std::string plainTga = std::string{0, 0, 2} + std::string(9, '\0') + Le(2, 2) + Le(1, 2) +
                                 Le(24, 2) + std::string("\x10\x20\x30\x40\x50\x60", 6);
    // An RLE8 picture of 2x1 pixels: one run of two of colour 1, the end of the picture.
    const std::string rle8 = "BM" + Le(0, 4) + Le(0, 4) + Le(62, 4) + Le(40, 4) + Le(2, 4) +
                             Le(1, 4) + Le(1, 2) + Le(8, 2) + Le(1, 4) + std::string(20, '\0') +
                             std::string("\0\0\0\0\xFF\xFF\xFF\0\x02\x01\x00\x01", 12);
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Error;
    } cases[] = {
        {"cut.bmp", bmp.substr(0, bmp.size() - 1), "bad header: 2x2 needs 70 bytes, file has 69"},
        {"cut.tga", plainTga.substr(0, plainTga.size() - 1),
         "bad header: 2x1 needs 24 bytes, file has 23"},
        // Cut two bytes into pixel 593, in a raw packet.
        {"cut_runs.tga", tga.substr(0, ends[591] + 2),
         "bad header: 37x23 run-length data ends after 592 of 851 pixels"},
        // Cut after a repeat packet's header: its pixel has not come.
        {"cut_in_a_repeat.tga", tga.substr(0, ends[327] + 1),
         "bad header: 37x23 run-length data ends after 328 of 851 pixels"},
        {"rle8.bmp", rle8, "unreadable: a run-length BMP (RLE8), not uncompressed"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.Name, c.Bytes);
        Picture picture;
        LoadError.clear();
        EXPECT_FALSE(LoadPicture(path, -1, picture)) << c.Name;
        EXPECT_EQ(LoadError, c.Error) << c.Name << " in a window";
        EXPECT_TRUE(picture.Rgba.empty()) << c.Name;
        int32_t w = 0, h = 0;
        LoadError.clear();
        EXPECT_FALSE(ReadPictureSize(path, w, h)) << c.Name;
        EXPECT_EQ(LoadError, c.Error) << c.Name << " headless";
    }
    // Whole, the run-length picture loads in both, its pixels as the packets paint them.
    const std::string path = Write("whole_runs.tga", tga);
    Picture picture;
    ASSERT_TRUE(LoadPicture(path, -1, picture)) << LoadError;
    ASSERT_EQ(picture.Rgba.size(), 851u * 4);
    EXPECT_EQ(picture.Rgba[399 * 4], 0xFF); // red
    EXPECT_EQ(picture.Rgba[850 * 4], 0x40); // blue 0x52, green 0x03, red 0x40
    EXPECT_EQ(picture.Rgba[850 * 4 + 2], 850 & 0xFF);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(ReadPictureSize(path, w, h)) << LoadError;
    EXPECT_EQ(w * 100 + h, 3723);
}

TEST_F(PictureFiles, BmpLoadsWithItsColourKey) {
    Picture picture;
    ASSERT_TRUE(LoadPicture(Write("keyed.bmp", SmallBmp()), 0xFF00FF, picture)) << LoadError;
    ASSERT_EQ(picture.Width, 2);
    ASSERT_EQ(picture.Height, 2);
    // Rows bottom up: the magenta pixel is the top left one, keyed out and greyed.
    EXPECT_EQ(picture.Rgba[0], 0x80);
    EXPECT_EQ(picture.Rgba[3], 0);
    EXPECT_EQ(picture.Rgba[7], 255);
    EXPECT_TRUE(picture.Alpha);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(ReadPictureSize(Write("plain.bmp", SmallBmp()), w, h)) << LoadError;
    EXPECT_EQ(w * 10 + h, 22);
}

TEST_F(PictureFiles, AFolderIsNoPicture) {
    Picture picture;
    EXPECT_FALSE(LoadPicture(dir_.string(), -1, picture));
    EXPECT_EQ(LoadError, "unreadable: not a regular file");
}
