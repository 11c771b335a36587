/*
 * Tests check the file helpers against a real temporary tree. ResolvePath maps names with
 * backslashes and any letter case onto the spelling on disk. The readers decode code page 1251
 * lines and refuse what is not a plain file of bounded size, and the writer encodes back with CR
 * LF. FilesTest builds the tree and makes it the current directory, so the relative names in each
 * test resolve there. TearDown moves back before removing it.
 */
#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name keep this folder apart from other runs, and remove_all
        // clears anything an earlier failed run left.
        root = fs::temp_directory_path() /
               ("magistral_files_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Data" / "Sound");
        std::ofstream(root / "Data" / "Sound" / "Svistok.WAV") << "x";
        previous = fs::current_path();
        fs::current_path(root);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    fs::path root, previous;
};

TEST_F(FilesTest, ResolvesWindowsNamesCaseInsensitively) {
    // Repeated backslashes collapse into one separator. When only the file is missing, the folders
    // take their disk spelling and the file name stays as written. When nothing matches, only the
    // separators change.
    EXPECT_EQ(ResolvePath("data\\sound\\svistok.wav"), "Data/Sound/Svistok.WAV");
    EXPECT_EQ(ResolvePath("DATA\\\\SOUND\\svistok.wav"), "Data/Sound/Svistok.WAV");
    EXPECT_EQ(ResolvePath("data/sound/missing.wav"), "Data/Sound/missing.wav");
    EXPECT_EQ(ResolvePath("nothing\\here.txt"), "nothing/here.txt");
    EXPECT_TRUE(CanOpenFile("data\\SOUND\\svistok.wav"));
    EXPECT_FALSE(CanOpenFile(""));
    EXPECT_FALSE(CanOpenFile("data\\sound"));
    EXPECT_FALSE(CanOpenFile("data\\sound\\missing.wav"));
}

// A tree with "data" beside "Data": a name is found under whichever spelling holds it.
TEST_F(FilesTest, TwoSpellingsOfAFolderAreBothSearched) {
    // Now "data" and "Data" both exist and hold different names, so a name present under only one
    // of them resolves to that one.
    fs::create_directories(root / "data" / "chs4kvr");
    std::ofstream(root / "data" / "chs4kvr" / "sheets.dat") << "x";
    std::ofstream(root / "Data" / "font.mvf") << "x";
    EXPECT_EQ(ResolvePath("data\\font.mvf"), "Data/font.mvf");
    EXPECT_EQ(ResolvePath("Data\\chs4kvr\\sheets.dat"), "data/chs4kvr/sheets.dat");
    EXPECT_EQ(ResolvePath("data\\sound\\svistok.wav"), "Data/Sound/Svistok.WAV");
    // Found nowhere: the exact spelling is kept for the part that exists.
    EXPECT_EQ(ResolvePath("data\\none.txt"), "data/none.txt");
    EXPECT_TRUE(CanOpenFile("DATA\\FONT.MVF"));
}

// Folders listed once are kept; a tree changed since is seen at once, even within the
// resolution of the folder's modification time.
TEST_F(FilesTest, ResolvesAgainAfterTheTreeChanges) {
    EXPECT_EQ(ResolvePath("data\\sound\\svistok.wav"), "Data/Sound/Svistok.WAV");
    fs::rename(root / "Data", root / "Old");
    fs::create_directories(root / "DATA" / "sound");
    std::ofstream(root / "DATA" / "sound" / "SVISTOK.wav") << "x";
    // After the rename the earlier "Data" answer no longer holds, and the new "DATA" spelling is
    // found. Once that folder is removed too, the name falls back to its exact spelling.
    EXPECT_EQ(ResolvePath("data\\sound\\svistok.wav"), "DATA/sound/SVISTOK.wav");
    fs::remove_all(root / "DATA");
    EXPECT_EQ(ResolvePath("data\\sound\\svistok.wav"), "data/sound/svistok.wav");
    EXPECT_EQ(ResolvePath("old\\SOUND\\svistok.wav"), "Old/Sound/Svistok.WAV");
}

// A start keeps the answers it had; released, the tree as it is now answers again.
TEST_F(FilesTest, AStartKeepsItsAnswersUntilItEnds) {
    // While names are kept, earlier answers stand even after the rename, including the miss for
    // absent.txt. A name not asked before, such as old\SOUND, is still resolved on the current
    // tree.
    KeepResolvedNames(true);
    EXPECT_EQ(ResolvePath("data\\sound\\svistok.wav"), "Data/Sound/Svistok.WAV");
    EXPECT_EQ(ResolvePath("absent.txt"), "absent.txt");
    fs::rename(root / "Data", root / "Old");
    EXPECT_EQ(ResolvePath("data\\sound\\svistok.wav"), "Data/Sound/Svistok.WAV");
    EXPECT_EQ(ResolvePath("old\\SOUND\\svistok.wav"), "Old/Sound/Svistok.WAV");
    KeepResolvedNames(false);
    EXPECT_EQ(ResolvePath("data\\sound\\svistok.wav"), "data/sound/svistok.wav");
    fs::rename(root / "Old", root / "Data");
}

TEST_F(FilesTest, ReadsCp1251LinesWithAnyLineEnd) {
    // The lines end with CR LF, an empty CR LF, LF and CR, and the last has no end, giving five
    // lines. The lower-case file is found under "LANG.TXT".
    std::ofstream("lang.txt", std::ios::binary) << "1.\xcf\xf0\xe8\xe2\xe5\xf2\r\n\r\nb\nc\rlast";
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines("LANG.TXT", lines));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "1.Привет");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[4], "last");
    EXPECT_FALSE(ReadTextLines("absent.txt", lines));
    // The views give the same lines, whatever the ends and letters.
    std::ofstream("more.txt", std::ios::binary) << "a\r\r\xc0\n\n\rb\xff\r\n";
    for (const char* name : {"lang.txt", "more.txt"}) {
        TTextLines text;
        ASSERT_TRUE(ReadTextLines(name, lines));
        ASSERT_TRUE(ReadTextLineViews(name, text));
        EXPECT_EQ(std::vector<std::string>(text.Lines.begin(), text.Lines.end()), lines) << name;
    }
    TTextLines text;
    TFileRead result = TFileRead::Ok;
    // On failure the views call reports the reason through the last pointer and leaves Lines
    // empty.
    EXPECT_FALSE(ReadTextLineViews("absent.txt", text, kMaxDataFileBytes, &result));
    EXPECT_EQ(result, TFileRead::Missing);
    EXPECT_TRUE(text.Lines.empty());
}

TEST_F(FilesTest, WritesCp1251WithCrLf) {
    // Each line, the last included, gets CR LF.
    ASSERT_TRUE(WriteTextLines("out.txt", {"Ёлка №1", "x"}));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes("out.txt", bytes));
    EXPECT_EQ(bytes, "\xa8\xeb\xea\xe0 \xb9"
                     "1\r\nx\r\n");
}

// Only plain files within the size given are read: a FIFO would block on open and a
// device never end.
TEST_F(FilesTest, OnlyPlainFilesWithinTheirSizeAreRead) {
    // 2000 bytes against a limit of 1000 gives TooLarge, while a FIFO, a link to /dev/zero and a
    // folder give NotAFile. CanOpenFile still accepts a file that is only too large.
    std::ofstream("big.txt") << std::string(2000, 'b');
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
    fs::create_symlink("/dev/zero", "zero.txt");
    const struct {
        const char* Name;
        TFileRead Result;
    } cases[] = {
        {"big.txt", TFileRead::TooLarge},   {"fifo.txt", TFileRead::NotAFile},
        {"zero.txt", TFileRead::NotAFile},  {"Data", TFileRead::NotAFile},
        {"absent.txt", TFileRead::Missing}, {"data\\sound\\svistok.wav", TFileRead::Ok},
    };
    for (const auto& c : cases) {
        std::string bytes;
        EXPECT_EQ(ReadFileBytesLimited(c.Name, bytes, 1000), c.Result) << c.Name;
        std::vector<std::string> lines;
        TFileRead result = TFileRead::Ok;
        EXPECT_EQ(ReadTextLines(c.Name, lines, 1000, &result), c.Result == TFileRead::Ok);
        EXPECT_EQ(result, c.Result) << c.Name;
        EXPECT_EQ(CanOpenFile(c.Name), c.Result == TFileRead::Ok || c.Result == TFileRead::TooLarge)
            << c.Name;
    }
    EXPECT_EQ(FileReadReason(TFileRead::TooLarge, 1000), "larger than 1000 bytes");
}

TEST(CodePage1251, MatchesIconvForEveryByte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Every byte but 0 and 0x98 is converted both ways and compared with iconv's answer, so both
    // converters must agree with the system's code page.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) continue; // unassigned in the code page
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << b;
        const std::string expected(out, outPtr);
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), expected) << b;
        EXPECT_EQ(Utf8ToCp1251(expected), std::string(1, static_cast<char>(b))) << b;
    }
    iconv_close(cd);
}
