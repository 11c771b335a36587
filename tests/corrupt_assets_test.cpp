// The demo folder with one file broken at a time, as a user loading someone else's route
// might meet it: the run either goes on with a line in errors.log naming the file and why,
// or ends cleanly with a start-up error. Never a crash, a hang or gigabytes of memory.
#include "base/files.h"
#include "run_program.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

// Writes v as four bytes, least significant first, whatever the host's byte order: each cast to
// char keeps only the low byte of v shifted by 8*i, so 54 becomes 0x36, 0, 0, 0.
std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}
// Two bytes, low byte first, the order the BMP header's 16-bit fields (planes, bit depth) are read
// in.
std::string U16(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A 24-bit BMP header claiming w x h (height may be negative) followed by `body` bytes.
std::string Bmp(int32_t w, int32_t h, size_t body) {
    // A 14-byte file header (magic, size 0, reserved 0, pixel offset 54) and a 40-byte info header
    // (size 40, width, height, one plane, 24 bits, then six zero fields), 54 bytes in all, so the
    // pixels begin right after. A negative height keeps its two's complement bits through the
    // cast, so INT32_MIN is written as 0x80000000.
    std::string b = "BM" + U32(0) + U32(0) + U32(54) + U32(40) + U32(static_cast<uint32_t>(w)) +
                    U32(static_cast<uint32_t>(h)) + U16(1) + U16(24) + U32(0) + U32(0) + U32(0) +
                    U32(0) + U32(0) + U32(0);
    // The body never matches the claim in the large cases: 112 KB against 16384*16384*3 bytes,
    // about 768 MiB, or 4000*4000*3, 48 MB; the cases expect a too-large message for the first and
    // a corrupt-header message for the second.
    return b + std::string(body, '\x40');
}

// The magic, a field set to 1, and the three counts, each four bytes little-endian; with no body
// after it, a header claiming 0x7F000000 frames has nothing behind that count.
std::string MvmHeader(uint32_t frames, uint32_t vertices, uint32_t indices) {
    return "MVM1" + U32(1) + U32(frames) + U32(vertices) + U32(indices);
}

// One triangle whose first position is `x`.
std::string MvmTriangle(float x) {
    // One frame of three vertices and three indices, so every array below holds exactly three
    // entries.
    std::string b = MvmHeader(1, 3, 3);
    // The float's bits are copied into an integer with memcpy rather than converted, so a NaN or
    // 1e38 reaches the file exactly as that float.
    auto f32 = [](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    };
    // Two coordinates for each of the three vertices.
    for (int i = 0; i < 6; ++i) b += f32(0); // texture coordinates
    b += U32(0) + U32(1) + U32(2);           // the triangle
    // Nine floats, three per vertex; only the first vertex's x comes from the argument, so a
    // single bad value is the whole fault of the model.
    for (float p : {x, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) b += f32(p);
    // Each vertex's normal is (0, 0, 1).
    for (int i = 0; i < 3; ++i) b += f32(0) + f32(0) + f32(1); // normals
    return b;
}

// A damaged file and what the run must report about it; ExitCode also chooses where Expected is
// searched for.
struct Case {
    const char* What;
    const char* File;                               // in the run folder
    // Most cases ignore the old bytes and return new content; others append a line to them or cut
    // them short.
    std::function<std::string(std::string)> Damage; // the file's new bytes from its old ones
    int ExitCode;
    const char* Expected; // in errors.log (exit 0) or on stderr (exit 1), UTF-8
};

class CorruptAssetTest : public RunFolderTest {
protected:
    // Replaces a linked demo file by a file of its own (never writing through the link).
    void Replace(const std::string& name, const std::string& bytes) const {
        // The demo file here is a link, so it is removed first and Write then makes a plain file
        // under the same name; std::filesystem::remove only returns false when the name is already
        // gone, so a missing demo file does not stop the case.
        std::filesystem::remove(dir / name);
        Write(name, bytes);
    }
    // Converted from CP1251 so that the Cyrillic Expected texts, written here in UTF-8, can be
    // matched as substrings.
    std::string ErrorsLog() const { return Cp1251ToUtf8(Read("errors.log")); }
    // A fresh demo folder with `file` damaged, run for a second; the run must end by
    // itself with `exitCode`.
    TRunResult RunBroken(const char* what, const char* file,
                         const std::function<std::string(std::string)>& damage, int exitCode) {
        // Every case starts from a wiped folder, so the damage of an earlier case never carries
        // into the next.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        CopyDemo();
        // Read(file) runs before Replace removes the link, so Damage always gets the demo's
        // original bytes.
        Replace(file, damage(Read(file)));
        // One simulated second: enough to pass start-up and the loading of every file named in the
        // cases.
        const TRunResult run = Run({"--headless", "--until", "1"});
        // A run that did not end by itself fails here, with its stderr shown; the exit code is
        // checked as well.
        EXPECT_TRUE(run.Exited) << what << ": " << run.Stderr;
        EXPECT_EQ(run.ExitCode, exitCode) << what << ": " << run.Stderr;
        return run;
    }
};

} // namespace

TEST_F(CorruptAssetTest, EachBrokenFileIsNamedAndTheRunEndsCleanly) {
    // Exit 0 cases must reach the run with a line in errors.log; exit 1 cases must stop at
    // start-up with the message on stderr.
    const Case cases[] = {
        {"model claiming 0x7F000000 frames", "routes/demo/models/fence.mvm",
         [](std::string) { return MvmHeader(0x7F000000, 0, 0); }, 0,
         "ошибка загрузки модели routes\\demo\\models\\fence.mvm"},
        {"model claiming 0x00FFFFFF frames", "routes/demo/models/fence.mvm",
         [](std::string) { return MvmHeader(0x00FFFFFF, 0, 0); }, 0,
         "ошибка загрузки модели routes\\demo\\models\\fence.mvm"},
        {"model with a NaN vertex", "routes/demo/models/fence.mvm",
         [](std::string) { return MvmTriangle(std::nanf("")); }, 0,
         "ошибка загрузки модели routes\\demo\\models\\fence.mvm"},
        {"model with a 1e38 vertex", "routes/demo/models/fence.mvm",
         [](std::string) { return MvmTriangle(1e38f); }, 0,
         "ошибка загрузки модели routes\\demo\\models\\fence.mvm"},
        {"112 KB BMP claiming 16384x16384", "routes/demo/textures/scenery.bmp",
         [](std::string) { return Bmp(16384, 16384, 112 * 1024); }, 0,
         "слишком велика текстура routes\\demo\\textures\\scenery.bmp"},
        {"112 KB BMP claiming 4000x4000", "routes/demo/textures/scenery.bmp",
         [](std::string) { return Bmp(4000, 4000, 112 * 1024); }, 0,
         "испорчен заголовок текстуры routes\\demo\\textures\\scenery.bmp"},
        {"BMP of height INT_MIN", "routes/demo/textures/scenery.bmp",
         [](std::string) { return Bmp(64, INT32_MIN, 64 * 64 * 3); }, 0,
         "испорчен заголовок текстуры routes\\demo\\textures\\scenery.bmp"},
        {"BMP cut in half", "routes/demo/textures/scenery.bmp",
         [](std::string b) { return b.substr(0, b.size() / 2); }, 0,
         "испорчен заголовок текстуры routes\\demo\\textures\\scenery.bmp"},
        {"16-bit PNM under a texture's name", "Data/paper.bmp",
         [](std::string) { return "P6\n64 64\n65535\n" + std::string(64 * 64 * 6, '\x7f'); }, 0,
         "не читается файл текстуры data\\paper.bmp: a PNM picture, not BMP, TGA or JPEG"},
        {"traffic texture of garbage", "Data/traffic/er9_gol.bmp",
         [](std::string) { return std::string(300, '\x7f'); }, 0,
         "испорчен заголовок текстуры data\\traffic\\er9_gol.bmp"},
        {"garbage font", "Data/font.mvf", [](std::string) { return std::string("\x01\x02junk"); },
         0, "не загружен шрифт data\\font.mvf"},
        {"empty language file", "lang/russian.txt", [](std::string) { return std::string(); }, 0,
         "языковой файл lang\\russian.txt пуст"},
        {"garbage language file", "lang/russian.txt",
         [](std::string) { return std::string("\x89PNG\r\n\x1a\nnot texts\r\n"); }, 0,
         "языковой файл lang\\russian.txt: строк не в виде"},
        // Signals are numbered by their lines: none is left out or refused.
        {"signal at segment 0", "routes/demo/svetofor1.dat",
         [](std::string b) { return b + "0\tab_line\tX\t\r\n"; }, 0,
         "svetofor1.dat: line 23: segment 0 is not on track 1 (segments 1..300): the signal "
         "stands where the walk is, with an empty block"},
        {"signal at segment 999999", "routes/demo/svetofor1.dat",
         [](std::string b) { return b + "999999\tab_line\tX\t\r\n"; }, 0,
         "svetofor1.dat: line 23: segment 999999 is not on track 1 (segments 1..300): the signal "
         "stands at the track's end"},
        {"signal of an unknown kind", "routes/demo/svetofor1.dat",
         [](std::string b) { return b + "299\tsemaphore\tX\t\r\n"; }, 0,
         "svetofor1.dat: line 23: signal kind \"semaphore\" is none the signals know"},
        // The line's indices past the track are passed over: 1..299 keep their 120.
        {"speed line past the track", "routes/demo/speeds1.dat",
         [](std::string b) { return b + "1\t400\t120\tx\r\n"; }, 0,
         "speeds1.dat: line 9: last segment=400 вне 1..299, взято 299"},
        {"signal file cut inside its last line", "routes/demo/svetofor1.dat",
         [](std::string b) { return b.substr(0, b.size() - 4); }, 0,
         "последняя строка без конца строки (файл мог быть обрезан), строка прочитана"},
        {"hour 99999999", "Settings.ini", [](std::string b) { return b + "Hour=99999999\r\n"; }, 0,
         "Settings.ini: Hour=99999999 вне -596523..596523, взято 596523"},
        {"empty track file", "routes/demo/route1.trk", [](std::string) { return std::string(); }, 1,
         "Track file holds no track segments"},
        {"empty settings", "Settings.ini", [](std::string) { return std::string(); }, 1,
         "Settings.ini: no LocomotiveType= line"},
        {"garbage settings", "Settings.ini",
         [](std::string) { return std::string("\x7f\x45LF\x02\x01\x01\0\0\0", 10); }, 1,
         "Settings.ini: no LocomotiveType= line"},
        {"empty circuit table", "Data/chs4/circuit.txt", [](std::string) { return std::string(); },
         1, "data\\chs4\\circuit.txt: no circuit nodes (empty or cut file)"},
        {"circuit table cut in half", "Data/chs4/circuit.txt",
         [](std::string b) { return b.substr(0, b.size() / 2); }, 1, "data\\chs4\\circuit.txt:"},
        {"LocomotiveType 70000", "Settings.ini",
         [](std::string b) { return b + "LocomotiveType=70000\r\n"; }, 1,
         "unknown LocomotiveType 70000."},
        {"misspelt key", "Settings.ini", [](std::string b) { return b + "Frekght=1\r\n"; }, 0,
         ": неизвестный ключ Frekght не читается, похож на Freight"},
        {"switch of 1.5e300", "Settings.ini",
         [](std::string b) { return b + "Professional=1.5e300\r\n"; }, 0,
         "Settings.ini: Professional=1.5e300 не 0 и не 1, взято 1 (включено)"},
        {"wheel of 1 mm", "Settings.ini", [](std::string b) { return b + "WheelDiametr=1\r\n"; }, 0,
         "Settings.ini: WheelDiametr=1 вне 500..2000, взято 1200"},
    };
    for (const Case& c : cases) {
        const TRunResult run = RunBroken(c.What, c.File, c.Damage, c.ExitCode);
        // For 0 the converted errors.log is searched, for 1 the stderr; for example the empty
        // track file looks only at stderr.
        const std::string where = c.ExitCode == 0 ? ErrorsLog() : run.Stderr;
        // A substring match, so Expected may be just the start of a longer line, as with
        // "data\\chs4\\circuit.txt:".
        EXPECT_NE(where.find(c.Expected), std::string::npos)
            << c.What << ": expected \"" << c.Expected << "\" in:\n"
            << where;
    }
}

// A broken file is named once, with the reason it has, not with the reason of some other
// file or a wrong one; a flood of bad lines is counted, not listed.
TEST_F(CorruptAssetTest, EachMessageSaysWhatIsReallyWrong) {
    // Each case also carries a text that must not appear, such as the message of a missing file
    // when the file is present but broken.
    const struct {
        const char* What;
        const char* File;
        std::function<std::string(std::string)> Damage;
        int ExitCode;
        const char* Expected;
        const char* Unexpected; // must not appear anywhere
    } cases[] = {
        {"JPG of junk", "Data/loc/kran.jpg",
         [](std::string) { return std::string("\xFF\xD8\xFF") + std::string(200, 'j'); }, 0,
         "испорчен заголовок текстуры data\\loc\\kran.jpg: JPEG without a frame header",
         "не найден файл текстуры data\\loc\\kran.jpg"},
        {"TGA of junk", "Data/loc/dark.tga", [](std::string) { return std::string(300, '\x7f'); },
         0, "испорчен заголовок текстуры Data\\loc\\dark.tga: not a picture format",
         "не найден файл текстуры Data\\loc\\dark.tga"},
        {"garbage font", "Data/font.mvf", [](std::string) { return std::string("\x01\x02junk"); },
         0, "не загружен шрифт data\\font.mvf: not an mvf font (its first line is not MVF1)",
         "bad header"},
        {"font without its face", "Data/font.mvf",
         [](std::string) { return std::string("MVF1\r\nfile=absent.ttf\r\nsize=18\r\n"); }, 0,
         "не загружен шрифт data\\font.mvf: its face absent.ttf cannot be opened", "bad header"},
        {"track coordinate 1e300", "routes/demo/route1.trk",
         [](std::string b) { return b.replace(0, b.find(','), "1e300"); }, 1,
         "route1.trk: line 1: field 1 (start x)=1e300 вне -1e+07..1e+07", "svetofor"},
        // Its last line read all the same: every fence has its model.
        {"catalogue without its last line end", "routes/demo/objects.ref",
         [](std::string b) { return b.substr(0, b.size() - 2); }, 0,
         "objects.ref: line 44: последняя строка без конца строки (файл мог быть обрезан), "
         "строка прочитана",
         "модели fence"},
        {"empty second track", "routes/demo/route2.trk", [](std::string) { return std::string(); },
         0, "svetofor2.dat: its signals are left out: track 2 holds no segments",
         "svetofor2.dat: line"},
        {"blank after LocomotiveType=", "Settings.ini",
         [](std::string b) {
             // The case relies on the demo settings holding this exact 18-character text; find
             // would otherwise give npos and replace would throw std::out_of_range.
             const size_t at = b.find("LocomotiveType=523");
             return b.replace(at, 18, "LocomotiveType= 523");
         },
         1, "Settings.ini: the LocomotiveType= line has no value (a value ends at its first blank)",
         "no LocomotiveType= line"},
        {"megabytes of junk speeds", "routes/demo/speeds1.dat",
         [](std::string) {
             std::string junk;
             for (int i = 0; i < 400000; ++i) junk += "junk " + std::to_string(i) + "\r\n";
             return junk;
         },
         0, "… и ещё 399950 таких же строк, как \"routes\\demo\\speeds1.dat: line 1:", "line 51:"},
        {"start past the track", "Settings.ini",
         [](std::string b) { return b + "StartMeter=999999\r\n"; }, 0,
         "Settings.ini: StartMeter=999999 вне пути 1..", "взято 999999"},
        {"LocNum without its folder", "Settings.ini",
         [](std::string b) { return b + "LocNum=007\r\n"; }, 0,
         "Settings.ini: LocNum=007: нет папки data\\chs4\\007", "007\\"},
        {"LocNum left empty", "Settings.ini", [](std::string b) { return b + "LocNum=\r\n"; }, 0,
         "Settings.ini: LocNum не задан: модели и текстуры кабины ищутся прямо в data\\chs4\\",
         "LocNum=: нет папки"},
        {"LocNum as a path", "Settings.ini",
         [](std::string b) { return b + "LocNum=..\\..\\..\\..\\tmp\r\n"; }, 1,
         "Settings.ini: LocNum=..\\..\\..\\..\\tmp is not a folder name", "File not found"},
        {"settings of 2 MB", "Settings.ini",
         [](std::string b) { return b + std::string(2 << 20, ';') + "\r\n"; }, 1,
         "Settings.ini: larger than 1048576 bytes, not a settings file", "File not found"},
    };
    for (const auto& c : cases) {
        const TRunResult run = RunBroken(c.What, c.File, c.Damage, c.ExitCode);
        // Stderr and errors.log are joined, so Expected may come from either, and Unexpected must
        // be in neither.
        const std::string where = run.Stderr + ErrorsLog();
        EXPECT_NE(where.find(c.Expected), std::string::npos)
            << c.What << ": expected \"" << c.Expected << "\" in:\n"
            << where;
        EXPECT_EQ(where.find(c.Unexpected), std::string::npos)
            << c.What << ": did not expect \"" << c.Unexpected << "\" in:\n"
            << where;
        // The joined output stays under 64 KB, which holds only if floods of bad lines are
        // summarised.
        EXPECT_LT(where.size(), 64u * 1024) << c.What;
    }
}

// Settings.ini that is no file, or that never ends, is refused at once.
TEST_F(CorruptAssetTest, SettingsThatNeverEndAreRefused) {
    // Neither case yields an ordinary file: opening a FIFO for reading waits for a writer, and
    // /dev/zero never reaches its end.
    const struct {
        const char* What;
        std::function<void(const std::filesystem::path&)> Make;
    } cases[] = {
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        CopyDemo();
        // Without this removal mkfifo and create_symlink would fail, since the demo's link already
        // holds the name.
        std::filesystem::remove(dir / "Settings.ini");
        // Make puts the special file where Settings.ini was; the rest of the demo folder stays as
        // copied.
        c.Make(dir / "Settings.ini");
        const TRunResult run = Run({"--headless", "--until", "1"});
        // ASSERT stops the whole test at the first run that does not exit, rather than waiting on
        // the second case.
        ASSERT_TRUE(run.Exited) << c.What;
        EXPECT_EQ(run.ExitCode, 1) << c.What << ": " << run.Stderr;
        // Both kinds of file must be refused with the same message, before anything is read from
        // them.
        EXPECT_NE(run.Stderr.find("Settings.ini: not a regular file, not a settings file"),
                  std::string::npos)
            << c.What << ": " << run.Stderr;
    }
}
