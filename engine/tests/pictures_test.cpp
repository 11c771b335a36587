// Pictures as the engine loads them by name: a file of a format or coding the engine does
// not read is refused with the reason, whatever its name says, before any decoder sees it.
#include "engine/engine_internal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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
