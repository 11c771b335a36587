// The headless frame loop, driven through the built library as the simulator drives it.
#include "engine/tests/library.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each callback appends its letter, so tests check how often and in which order the engine called
// them; SetUp clears it because these globals outlive each test.
std::vector<char> Calls; // 'i' init, 'p' process, 'd' draw, 'f' free
int PressedTicks = 0;
int WheelSum = 0;
bool LeftSeen = false;
int64_t ProcessQuitAt = -1;

void Init() {
    Calls.push_back('i');
}
void Free() {
    Calls.push_back('f');
}
void Process() {
    Calls.push_back('p');
    MorvaneLibrary& e = Engine();
    // Counted per tick while P reads as held: a quarter-second hold at 25 ms ticks adds 10.
    if (e.IsKeyPressed('P')) ++PressedTicks;
    WheelSum += e.MouseWheelDelta();
    if (e.IsLeftMouseButtonPressed()) LeftSeen = true;
    // Ticks count from 0, so ProcessQuitAt 9 quits during the tenth Process call.
    if (ProcessQuitAt >= 0 && e.MorvaneTickCount() == ProcessQuitAt) e.QuitEngine();
}
bool DrawTexts = false;
std::vector<int64_t> SeenFrames; // ticks of the frames someone looks at
void Draw() {
    Calls.push_back('d');
    MorvaneLibrary& e = Engine();
    if (e.MorvaneDrawingSeen()) SeenFrames.push_back(e.MorvaneTickCount());
    if (!DrawTexts) return;
    e.Begin2D();
    e.DrawText2D(0, 12, 34, "Привет", 0xFFFFFF, 255, 1.0);
    e.End2D();
    e.BeginObj3D();
    e.Position3D(1, 2, 3);
    e.RotateZ(90);
    e.Position3D(1, 0, 0); // RotateZ(90) takes +y to +x and +x to -y
    // Write3D lands at (1, 2, 3) plus (0, -1, 0), that is (1, 1, 3), as the dump expects.
    e.Write3D(0, "ЧС4");
    e.EndObj3D();
}

std::filesystem::path TempDir() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "engine_loop_test";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string WriteScript(const std::string& name, const std::string& text) {
    const std::filesystem::path path = TempDir() / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path returns.
    std::ofstream(path) << text;
    return path.string();
}

// The library is loaded once per process and keeps options and registered procedures between runs,
// so SetUp puts every global and option a test may change back to a known start.
class HeadlessLoop : public ::testing::Test {
protected:
    void SetUp() override {
        MorvaneLibrary& e = Engine();
        ASSERT_TRUE(e.Handle) << e.Missing;
        ASSERT_TRUE(e.Missing.empty()) << "missing entries: " << e.Missing;
        Calls.clear();
        PressedTicks = WheelSum = 0;
        LeftSeen = false;
        ProcessQuitAt = -1;
        DrawTexts = false;
        SeenFrames.clear();
        ASSERT_EQ(e.MorvaneSetOption("backend", "headless"), 1);
        ASSERT_EQ(e.MorvaneSetOption("input", WriteScript("empty.txt", "").c_str()), 1);
        // A refused until returns 0 and keeps the old value, so each test sets its own before
        // StartEngine.
        ASSERT_EQ(e.MorvaneSetOption("until", "-1"), 0); // refused: keeps the old value
        // 25 ms ticks: 40 per simulated second, the base of the counts below.
        e.SetGameProcessInterval(25);
        // Registered again because some tests replace the process procedure.
        e.RegProcedure(MORVANE_PROC_DRAW, Draw);
        e.RegProcedure(MORVANE_PROC_PROCESS, Process);
        e.RegProcedure(MORVANE_PROC_INIT, Init);
        e.RegProcedure(MORVANE_PROC_FREE, Free);
    }
    size_t Count(char c) { return static_cast<size_t>(std::count(Calls.begin(), Calls.end(), c)); }
};

TEST_F(HeadlessLoop, UntilTenSecondsIsFourHundredTicksInOrder) {
    MorvaneLibrary& e = Engine();
    EXPECT_EQ(e.DLL_ver(), 2);
    ASSERT_EQ(e.MorvaneSetOption("until", "10"), 1);
    e.StartEngine();
    // 10 s at 25 ms per tick is 400 ticks, each one process and one draw.
    EXPECT_EQ(Count('p'), 400u);
    EXPECT_EQ(Count('d'), 400u);
    EXPECT_EQ(e.MorvaneTickCount(), 400);
    // Calls is i, 400 p-d pairs, then f: 802 entries, p at odd indexes and d after each.
    ASSERT_GE(Calls.size(), 4u);
    EXPECT_EQ(Calls.front(), 'i');
    EXPECT_EQ(Calls.back(), 'f');
    // Process then draw, every tick.
    for (size_t i = 1; i + 1 < Calls.size(); i += 2) {
        ASSERT_EQ(Calls[i], 'p') << i;
        ASSERT_EQ(Calls[i + 1], 'd') << i;
    }
    EXPECT_EQ(e.MorvaneIsHeadless(), 1);
}

int32_t LastFps = -1;
void FpsProcess() {
    LastFps = Engine().GetFPS();
}

// Headless, the frame rate is counted in simulated seconds: one frame a tick, however
// fast the machine runs them, so whatever is scaled by it is the same in every build.
TEST_F(HeadlessLoop, FrameRateIsFramesPerSimulatedSecond) {
    MorvaneLibrary& e = Engine();
    const struct {
        int32_t IntervalMs;
        int32_t Fps;
    } cases[] = {{25, 40}, {50, 20}, {10, 100}};
    // Replaces Process, so Calls stays empty; SetUp registers Process again afterwards.
    e.RegProcedure(MORVANE_PROC_PROCESS, FpsProcess);
    for (const auto& c : cases) {
        e.SetGameProcessInterval(c.IntervalMs);
        ASSERT_EQ(e.MorvaneSetOption("until", "3"), 1);
        LastFps = -1;
        e.StartEngine();
        EXPECT_EQ(LastFps, c.Fps) << c.IntervalMs << " ms ticks";
    }
}

TEST_F(HeadlessLoop, ScriptQuitsAndDrivesKeysMouseAndWheel) {
    MorvaneLibrary& e = Engine();
    ASSERT_EQ(e.MorvaneSetOption("until", "100"), 1);
    // P held from 0.5 to 0.75 s is 10 ticks and the tap at 1.0 s one more, hence 11.
    const std::string script = WriteScript("drive.txt", "# a drive\n"
                                                        "0.5 hold P 0.25\n"
                                                        "1.0 key P tap\n"
                                                        "1.5 click left\n"
                                                        "1.5 mouse 10 20\n"
                                                        "2.0 wheel 3\n"
                                                        "2.5 quit\n");
    ASSERT_EQ(e.MorvaneSetOption("input", script.c_str()), 1) << e.MorvaneLastError();
    e.StartEngine();
    // The quit at 2.5 s falls on tick 100 (2.5 / 0.025); ticks 0 to 100 make 101 process calls.
    EXPECT_EQ(Count('p'), 101u); // ticks 0..100: quit after the frame of 2.5 s
    EXPECT_EQ(Calls.back(), 'f');
    EXPECT_EQ(PressedTicks, 10 + 1);
    EXPECT_TRUE(LeftSeen);
    EXPECT_EQ(WheelSum, 3); // one step per tick
    MorvanePoint p{};
    e.GetMousePos(&p);
    EXPECT_EQ(p.X, 10);
    EXPECT_EQ(p.Y, 20);
    EXPECT_FALSE(e.IsKeyPressed('P'));
}

std::vector<MorvanePoint> Pointers; // where the pointer is at each tick
void PointerProcess() {
    MorvanePoint p{};
    Engine().GetMousePos(&p);
    Pointers.push_back(p);
}

// Headless there is no pointer: at every start it reads outside the window, as a window's
// does while the pointer is away, until a script's `mouse` places it; a run does not
// inherit the place the run before it left.
TEST_F(HeadlessLoop, PointerIsOutsideUntilAScriptPlacesIt) {
    MorvaneLibrary& e = Engine();
    e.RegProcedure(MORVANE_PROC_PROCESS, PointerProcess);
    ASSERT_EQ(e.MorvaneSetOption("until", "1"), 1);
    const struct {
        const char* Script;
        MorvanePoint Last;
    } runs[] = {{"0.5 mouse 30 40\n", {30, 40}}, {"", {-1, -1}}};
    for (const auto& run : runs) {
        ASSERT_EQ(e.MorvaneSetOption("input", WriteScript("pointer.txt", run.Script).c_str()), 1);
        Pointers.clear();
        e.StartEngine();
        // 1 s at 25 ms is 40 samples; the first precedes the 0.5 s mouse line even in the first
        // run.
        ASSERT_EQ(Pointers.size(), 40u) << run.Script;
        EXPECT_EQ(Pointers.front().X, -1) << run.Script;
        EXPECT_EQ(Pointers.front().Y, -1) << run.Script;
        EXPECT_EQ(Pointers.back().X, run.Last.X) << run.Script;
        EXPECT_EQ(Pointers.back().Y, run.Last.Y) << run.Script;
    }
}

TEST_F(HeadlessLoop, QuitEngineFromTheProcessCallback) {
    MorvaneLibrary& e = Engine();
    ASSERT_EQ(e.MorvaneSetOption("until", "100"), 1);
    ProcessQuitAt = 9; // during the tenth process call
    e.StartEngine();
    // After the quit asked for in the tenth call no process call follows, yet the free procedure
    // still runs.
    EXPECT_EQ(Count('p'), 10u);
    EXPECT_EQ(Calls.back(), 'f');
}

TEST_F(HeadlessLoop, DumpWritesTheTextsOfThatFrame) {
    MorvaneLibrary& e = Engine();
    ASSERT_EQ(e.MorvaneSetOption("until", "1"), 1);
    ASSERT_EQ(e.MorvaneSetOption("input", WriteScript("dump.txt", "0.1 dump\n").c_str()), 1);
    DrawTexts = true;
    // The dump writes to standard output, captured here as one string.
    testing::internal::CaptureStdout();
    e.StartEngine();
    const std::string out = testing::internal::GetCapturedStdout();
    // The dump at 0.1 s lists each 2D and 3D text of that frame, then end.
    EXPECT_EQ(out, "dump 0.100\n2d 12 34 0 0 \"Привет\"\n3d 1.00 1.00 3.00 \"ЧС4\"\nend\n");
    // Only the dumped frame is looked at; the others may skip their drawing.
    EXPECT_EQ(SeenFrames, std::vector<int64_t>{5});
}

TEST_F(HeadlessLoop, KeysAndCountersReadFromAnotherThread) {
    MorvaneLibrary& e = Engine();
    ASSERT_EQ(e.MorvaneSetOption("until", "2"), 1);
    ASSERT_EQ(e.MorvaneSetOption("input", WriteScript("hold.txt", "0 hold A 1\n").c_str()), 1);
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::thread worker([&] {
        while (!done.load()) {
            if (e.IsKeyPressed('A')) seen.fetch_add(1);
            (void)e.GetFPS();
            (void)e.MorvaneTickCount();
        }
    });
    e.StartEngine();
    // The worker stops only after StartEngine returns and is joined before its captured locals are
    // destroyed.
    done.store(true);
    worker.join();
    // 2 s at 25 ms is 80 ticks.
    EXPECT_EQ(e.MorvaneTickCount(), 80);
}

int16_t ConsoleSpeed = 0;
int KeySeenWhileTyping = 0;
void ConsoleProcess() {
    Calls.push_back('p');
    MorvaneLibrary& e = Engine();
    if (e.IsKeyPressed('S')) ++KeySeenWhileTyping;
    e.ProcessConsole();
}

TEST_F(HeadlessLoop, ConsoleTypedFromTheScriptStoresABoundedValue) {
    MorvaneLibrary& e = Engine();
    ASSERT_EQ(e.MorvaneSetOption("until", "3"), 1);
    // OEM_3 is tapped before the typing and after it; each of the 21 keys follows the one before
    // by 0.05 s (two ticks), the last at 1.2 s, inside the 3 s run.
    std::string script = "0.1 key OEM_3 tap\n";
    double t = 0.2;
    // The keys spell SPEED -5 then SPEED 9999, each ended by RETURN.
    for (const char* key :
         {"S", "P", "E", "E",     "D", "SPACE", "OEM_MINUS", "5", "RETURN", "S",    "P",
          "E", "E", "D", "SPACE", "9", "9",     "9",         "9", "RETURN", "OEM_3"}) {
        script += std::to_string(t) + " key " + key + " tap\n";
        t += 0.05;
    }
    ASSERT_EQ(e.MorvaneSetOption("input", WriteScript("console.txt", script).c_str()), 1)
        << e.MorvaneLastError();
    e.CreateConsole(0, 0.6, 0);
    // Bounds are given as 2000 then -2000 for a 16-bit value; 9999 lies outside them.
    e.RegisterCommandValue("speed", &ConsoleSpeed, 2000, -2000, MORVANE_VALUE_I16);
    e.RegProcedure(MORVANE_PROC_PROCESS, ConsoleProcess);
    e.StartEngine();
    EXPECT_EQ(ConsoleSpeed, -5); // 9999 is out of range and refused
    // The S keys typed into the console never read as pressed in the process procedure.
    EXPECT_EQ(KeySeenWhileTyping, 0);
}

TEST_F(HeadlessLoop, BadOptionsAreRefusedWithAReason) {
    MorvaneLibrary& e = Engine();
    const std::string bad = WriteScript("bad.txt", "0 key A down\n1 key A sideways\n");
    EXPECT_EQ(e.MorvaneSetOption("input", bad.c_str()), 0);
    EXPECT_NE(std::string(e.MorvaneLastError()).find("line 2"), std::string::npos);
    EXPECT_EQ(e.MorvaneSetOption("input", "/nonexistent/script.txt"), 0);
    EXPECT_EQ(e.MorvaneSetOption("backend", "vulkan"), 0);
    EXPECT_EQ(e.MorvaneSetOption("until", "ten"), 0);
    // Beyond the tick count's reach the run would end at its first tick.
    for (const char* far :
         {"1000000000.5", "9223372036854775807", "12345678901234567890123456789012345678901234"}) {
        EXPECT_EQ(e.MorvaneSetOption("until", far), 0) << far;
        EXPECT_NE(std::string(e.MorvaneLastError()).find("1000000000"), std::string::npos) << far;
    }
    // Exactly 1000000000 is taken; it stays set afterwards, which is why each fixture test sets
    // until.
    EXPECT_EQ(e.MorvaneSetOption("until", "1000000000"), 1);
    EXPECT_EQ(e.MorvaneSetOption("realtime", "yes"), 0);
    EXPECT_EQ(e.MorvaneSetOption("colour", "1"), 0);
    EXPECT_EQ(e.MorvaneSetOption(nullptr, nullptr), 0);
}

// Sets only the backend and registers nothing, as it loads resources without starting a run.
TEST(HeadlessResources, TextureSizesModelsAndFontsFromFiles) {
    MorvaneLibrary& e = Engine();
    ASSERT_TRUE(e.Handle) << e.Missing;
    ASSERT_EQ(e.MorvaneSetOption("backend", "headless"), 1);
    const std::filesystem::path dir = TempDir();
    // Sized for the larger 37 x 19 picture; the 5 x 8 one uses only its start.
    std::vector<uint8_t> pixels(37 * 19 * 3, 200);
    ASSERT_TRUE(stbi_write_bmp((dir / "Pic.bmp").c_str(), 37, 19, 3, pixels.data()));
    ASSERT_TRUE(stbi_write_tga((dir / "pic.tga").c_str(), 5, 8, 3, pixels.data()));
    // Starts like a bitmap but holds no picture; it also serves as broken model and font.
    std::ofstream(dir / "broken.bmp") << "BM not a picture";
    std::ofstream(dir / "font.mvf") << "MVF1\r\nfile=DejaVuSans.ttf\r\nsize=20\r\n";

    // The program names files with backslashes and any case.
    const std::string windowsName = (dir / "").string() + "PIC.BMP";
    // The name differs from Pic.bmp in case, so the lookup ignores case.
    const int32_t bmp = e.LoadTextureFromFile(windowsName.c_str(), 0, 0xFF0000);
    int32_t tgaId = -1;
    // The id is also written through the pointer and must match the return.
    const int32_t tga = e.LoadTGATexture((dir / "pic.tga").c_str(), &tgaId, 0);
    EXPECT_GE(bmp, 1);
    EXPECT_GE(tga, 1);
    EXPECT_NE(bmp, tga);
    EXPECT_EQ(tgaId, tga);
    MorvaneTextureInfo info{};
    e.GetTextureInfo(&info, bmp);
    EXPECT_EQ(info.Width, 37);
    EXPECT_EQ(info.Height, 19);
    e.GetTextureInfo(&info, tga);
    EXPECT_EQ(info.Width, 5);
    EXPECT_EQ(info.Height, 8);
    // An unknown id reads as width 0, as a freed one does below.
    e.GetTextureInfo(&info, 9999);
    EXPECT_EQ(info.Width, 0);
    // Missing, broken and null names return 0 instead of a texture.
    EXPECT_EQ(e.LoadTextureFromFile((dir / "missing.bmp").c_str(), 0, -1), 0);
    EXPECT_EQ(e.LoadTextureFromFile((dir / "broken.bmp").c_str(), 0, -1), 0);
    EXPECT_EQ(e.LoadTextureFromFile(nullptr, 0, -1), 0);
    e.FreeTexture(bmp);
    e.GetTextureInfo(&info, bmp);
    EXPECT_EQ(info.Width, 0);

    EXPECT_EQ(e.LoadModel((dir / "missing.mvm").c_str(), 0, 0), 0);
    EXPECT_EQ(e.LoadModel((dir / "broken.bmp").c_str(), 0, 0), 0);
    e.DrawModel(0, 0, 1); // id 0 draws nothing
    e.DrawModel(12345, -3, 1);

    const int32_t font = e.LoadFontFromFile((dir / "font.mvf").c_str());
    ASSERT_GE(font, 1);
    EXPECT_EQ(e.LoadFontFromFile((dir / "missing.mvf").c_str()), 0);
    EXPECT_EQ(e.LoadFontFromFile((dir / "broken.bmp").c_str()), 0);
    const int32_t w1 = e.GetTextWidth(font, "Скорость", 1.0);
    const int32_t w2 = e.GetTextWidth(font, "Скорость", 2.0);
    EXPECT_GT(w1, 40);
    // Width scales with the factor, within 2 pixels of rounding.
    EXPECT_NEAR(w2, 2 * w1, 2);
    EXPECT_GT(e.GetTextWidth(font, "WWW", 1.0), e.GetTextWidth(font, "iii", 1.0));
    // A line is at least the size 20 the font file gives.
    EXPECT_GE(e.GetTextHeight(font, "A", 1.0), 20);
    EXPECT_EQ(e.GetTextWidth(font, "", 1.0), 0);
    EXPECT_EQ(e.GetTextWidth(0, "abc", 1.0), 0);
    EXPECT_GT(e.GetTextWidth(font, "\xff\xfe broken utf-8", 1.0), 0);
}

} // namespace

namespace {

TEST(LibraryVariants, VersionsAnswered) {
    struct Case {
        const char* File;
        uint8_t Version;
    };
    // Each file gets its own MorvaneLibrary, apart from the shared Engine(), opened relative to
    // MAGISTRAL_BUILD_DIR.
    const Case cases[] = {{"Morvane.so", 2}, {"Morvane_comp.so", 2}, {"engine_v1/Morvane.so", 1}};
    for (const Case& c : cases) {
        MorvaneLibrary lib;
        ASSERT_TRUE(lib.Open(c.File)) << c.File << ": " << lib.Missing;
        EXPECT_EQ(lib.DLL_ver(), c.Version) << c.File;
    }
}

} // namespace
