/*
 * Checks that ParseRunOptions reads every run option and refuses bad ones with an error, that
 * kHelpText lists each option, that RunJobMode picks the job mode, and how LoadMorvane binds or
 * refuses the engine library. MorvaneLoadTest routes message boxes to CaptureBox, so each
 * refusal's caption and text land in lastBox for an exact or prefix match, and every failed load
 * must leave DrawText2D null. Write puts files in the fixture's folder, which the loader reaches
 * by a relative name, as the "./" in its messages shows. The tests that need the built library
 * skip when MAGISTRAL_BUILD_DIR is unset or holds no Morvane.so.
 */
#include "base/morvane_header.h"
#include "base/tests/temp_folder.h"
#include "core/program.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Caption and text are joined by a bar, so one comparison checks both; SetUp clears it so that a
// message from an earlier test can't pass a check.
std::string lastBox;
void CaptureBox(const std::string& caption, const std::string& text) {
    lastBox = caption + "|" + text;
}

class MorvaneLoadTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        lastBox.clear();
        SetMessageBoxHandler(CaptureBox);
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        TempFolderTest::TearDown();
    }
};

} // namespace

// Only --trace is made absolute: the relative t.csv gains a leading path and keeps its name, while
// --input, already absolute, stays as given.
TEST(RunOptions, ReadsEveryOptionAndRefusesBadOnes) {
    TRunOptions o;
    std::string error;
    ASSERT_TRUE(ParseRunOptions({"--dir", "run", "--headless", "--until", "10", "--realtime",
                                 "--seed", "42", "--trace", "t.csv", "--input", "/abs/in.txt",
                                 "--screenshot", "s.png"},
                                o, error))
        << error;
    EXPECT_EQ(o.Dir, "run");
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Until, "10");
    EXPECT_TRUE(o.Realtime);
    EXPECT_TRUE(o.HasSeed);
    EXPECT_EQ(o.Seed, 42u);
    EXPECT_EQ(o.Input, "/abs/in.txt");
    EXPECT_EQ(o.Trace.front(), '/'); // made absolute before --dir moves the working folder
    EXPECT_TRUE(o.Trace.ends_with("/t.csv"));

    // Each must fail with a message: a missing, negative, non-numeric or malformed value; --until
    // past the tick count's reach; a seed of 2^64 (18446744073709551616); an unknown option; and
    // --jobs with an unknown mode or without --headless.
    const std::vector<std::vector<std::string>> bad = {
        {"--until"},
        {"--until", "-3"},
        {"--until", "abc"},
        {"--until", "1.2.3"},
        {"--until", "."},
        // Past the tick count's reach the run would end at once, as if all went well.
        {"--until", "1000000000.5"},
        {"--until", "9223372036854775807"},
        {"--until", "12345678901234567890123456789012345678901234"},
        {"--seed", "12x"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--frobnicate"},
        {"--dir"},
        {"--headless", "--jobs", "fast"},
        {"--jobs", "free"}}; // --jobs is for headless runs
    for (const auto& args : bad) {
        TRunOptions ignored;
        error.clear();
        EXPECT_FALSE(ParseRunOptions(args, ignored, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    TRunOptions longest;
    // 1000000000 is taken while 1000000000.5 is refused, so the limit on --until lies between the
    // two.
    EXPECT_TRUE(ParseRunOptions({"--until", "1000000000"}, longest, error)) << error;
}

// Every option the program takes is listed by --help.
TEST(RunOptions, HelpListsEveryOption) {
    const std::vector<std::vector<std::string>> options = {{"--dir", "d"},
                                                           {"--headless"},
                                                           {"--sound"},
                                                           {"--until", "1"},
                                                           {"--realtime"},
                                                           {"--seed", "1"},
                                                           {"--input", "i"},
                                                           {"--trace", "t"},
                                                           {"--screenshot", "s"},
                                                           {"--signal-trace", "g"},
                                                           {"--headless", "--jobs", "engine"},
                                                           {"--help"}};
    // Each option must open an indented help line as a newline, two spaces, the option and a
    // space, and every option but --help must also appear in the usage line as "[" followed by the
    // option.
    const std::string help = kHelpText;
    for (const auto& args : options) {
        TRunOptions o;
        std::string error;
        ASSERT_TRUE(ParseRunOptions(args, o, error)) << args[0] << ": " << error;
        // With three arguments the first is the --headless that --jobs needs, so the option
        // checked is the second.
        const std::string& option = args.size() == 3 ? args[1] : args[0];
        EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << option;
        if (option != "--help") {
            EXPECT_NE(help.find("[" + option), std::string::npos) << option << " in the usage line";
        }
    }
}

// Window runs hand jobs to a free worker; headless runs are lockstep, on the engine
// thread unless paced or told otherwise.
TEST(RunOptions, JobModeFollowsTheBackendAndTheOptions) {
    // Without --headless the mode is Free; --headless alone gives EngineThread and with --realtime
    // Lockstep; an explicit --jobs wins over both, worker giving Lockstep, engine giving
    // EngineThread even when paced, and free giving Free.
    const struct {
        std::vector<std::string> Args;
        TJobMode Mode;
    } cases[] = {
        {{}, TJobMode::Free},
        {{"--headless"}, TJobMode::EngineThread},
        {{"--headless", "--realtime"}, TJobMode::Lockstep},
        {{"--headless", "--jobs", "worker"}, TJobMode::Lockstep},
        {{"--headless", "--realtime", "--jobs", "engine"}, TJobMode::EngineThread},
        {{"--headless", "--jobs", "free"}, TJobMode::Free},
    };
    for (const auto& c : cases) {
        TRunOptions o;
        std::string error;
        ASSERT_TRUE(ParseRunOptions(c.Args, o, error)) << error;
        EXPECT_EQ(RunJobMode(o), c.Mode) << c.Args.size();
    }
}

TEST_F(MorvaneLoadTest, MissingLibraryNamesTheFile) {
    EXPECT_FALSE(LoadMorvane(MorvaneFileName(true)));
    // MorvaneFileName(true) gives Morvane_comp.so, which nothing in this test has written, so the
    // load stops with a not-found box and nothing bound.
    EXPECT_EQ(lastBox, "Morvane header|Morvane DLL (\"Morvane_comp.so\") not found!");
    EXPECT_EQ(DrawText2D, nullptr);
}

// The loader's own reason, which names the file, and nothing after it.
TEST_F(MorvaneLoadTest, UnloadableFileIsReported) {
    Write("Morvane.so", "not a shared object");
    EXPECT_FALSE(LoadMorvane("Morvane.so"));
    EXPECT_EQ(lastBox.rfind("Morvane header|Couldn't load Morvane DLL: ./Morvane.so: ", 0), 0u)
        << lastBox;
    EXPECT_EQ(lastBox.find("unknown reason"), std::string::npos) << lastBox;
    EXPECT_EQ(lastBox.back(), '!');
}

// A library cut short is refused before the loader maps pages past its end.
TEST_F(MorvaneLoadTest, TruncatedLibraryIsRefusedWithItsReason) {
    const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
    if (!build || !std::filesystem::exists(std::filesystem::path(build) / "Morvane.so"))
        GTEST_SKIP() << "the engine library is not built";
    std::ifstream in(std::filesystem::path(build) / "Morvane.so", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must be over 300000 bytes so that every cut below, the 300000 case included, is
    // shorter than the whole library.
    ASSERT_GT(whole.size(), 300000u);
    // The same library without its section table (as a stripped one may be): only the
    // segments tell how long it must be.
    std::string unsectioned = whole;
    std::fill_n(unsectioned.begin() + 0x28, 8, '\0'); // e_shoff
    std::fill_n(unsectioned.begin() + 0x3C, 2, '\0'); // e_shnum
    // From 4 bytes on the copy carries the ELF magic, so the program reports the cut itself: 10
    // and 40 bytes miss the 64-byte header, the larger cuts fall short of the header tables or,
    // without sections, of the segments.
    const struct {
        size_t Size;
        bool Sections;
        const char* Reason;
    } cases[] = {
        // Too short to be known by its magic: the loader refuses it with its own reason.
        {0, true, "file too short"},
        {3, true, "file too short"},
        {10, true, "its header needs 64 bytes"},
        {40, true, "its header needs 64 bytes"},
        {4096, true, "its headers need "},
        {65536, true, "its headers need "},
        {300000, true, "its headers need "},
        {whole.size() - 1, true, "its headers need "},
        {4096, false, "its segments need "},
        {300000, false, "its segments need "},
    };
    for (const auto& c : cases) {
        const std::string name =
            "Morvane_" + std::to_string(c.Size) + (c.Sections ? "" : "_unsectioned") + ".so";
        Write(name, (c.Sections ? whole : unsectioned).substr(0, c.Size));
        lastBox.clear();
        EXPECT_FALSE(LoadMorvane(name)) << c.Size;
        // From 4 bytes the box is the program's own "is cut short" message; below that it is the
        // loader's "Couldn't load" one.
        const bool known = c.Size >= 4; // the ELF magic
        const std::string expected =
            known ? "Morvane header|Morvane DLL (\"" + name + "\") is cut short: "
                  : "Morvane header|Couldn't load Morvane DLL: ./" + name + ": ";
        EXPECT_EQ(lastBox.substr(0, expected.size()), expected) << c.Size;
        EXPECT_NE(lastBox.find(c.Reason), std::string::npos) << lastBox;
        if (known) {
            // Known cuts also end by naming the real size, such as ", the file has 4096!" for the
            // 4096-byte copy.
            EXPECT_NE(lastBox.find(", the file has " + std::to_string(c.Size) + "!"),
                      std::string::npos)
                << lastBox;
        }
        EXPECT_EQ(lastBox.find("unknown reason"), std::string::npos) << lastBox;
        EXPECT_EQ(DrawText2D, nullptr) << c.Size;
    }
}

// The engine's libraries come from the build folder.
TEST_F(MorvaneLoadTest, EngineLibrariesBindOrAreRefusedByVersion) {
    const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
    if (!build || !std::filesystem::exists(std::filesystem::path(build) / "Morvane.so"))
        GTEST_SKIP() << "the engine library is not built";
    const std::filesystem::path dir(build);
    // The library is copied into the test folder and loaded by a relative name; a good load
    // answers interface version 2 and binds both pointers, and FreeMorvane(false) unbinds
    // DrawText2D again.
    std::filesystem::copy_file(dir / "Morvane.so", "Morvane.so");
    ASSERT_TRUE(LoadMorvane("Morvane.so")) << lastBox;
    EXPECT_EQ(DLL_ver(), 2);
    EXPECT_NE(DrawText2D, nullptr);
    EXPECT_NE(MorvaneSetOption, nullptr);
    FreeMorvane(false);
    EXPECT_EQ(DrawText2D, nullptr);

    // The test-only build that answers interface version 1.
    const std::filesystem::path old = dir / "engine_v1" / "Morvane.so";
    ASSERT_TRUE(std::filesystem::exists(old));
    std::filesystem::copy_file(old, "Morvane_old.so");
    // The version-1 build is refused with the upgrade message, whose two lines are split by a
    // carriage return, and it leaves nothing bound.
    EXPECT_FALSE(LoadMorvane("Morvane_old.so"));
    EXPECT_EQ(lastBox, "Morvane header|Application was compiled for Morvane version 1.1!\r"
                       "Please, upgrade your Morvane DLL.");
    EXPECT_EQ(DrawText2D, nullptr);
}
