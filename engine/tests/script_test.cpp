/*
 * Tests the script format and the key tables that drive the engine by input. ParseScriptLine turns
 * one line into a ScriptAction and sets `has` only when the line holds an action; ParseScript and
 * LoadScript apply it to whole texts and files. PlanScript then spreads the actions over ticks as
 * ScriptSteps. The key functions map names and SDL scancodes to virtual-key codes and keep a
 * shared key state that SetKey writes and KeyDown and TakePressed read.
 */
#include "engine/engine_internal.h"
#include "engine/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each line is a time in seconds, an action and its words; a `#` comment, tabs and a trailing
// carriage return are allowed. Fields an action does not use stay zero: a click keeps its button
// in Key (1 left, 2 right), a wheel its amount in X, a hold its length in Seconds.
TEST(Script, GoodLines) {
    struct Case {
        const char* Text;
        ScriptKind Kind;
        double Time;
        int32_t Key, X, Y;
        double Seconds;
    };
    const Case cases[] = {
        {"0.5  key SHIFT down        # hold", ScriptKind::KeyDown, 0.5, VK_SHIFT, 0, 0, 0},
        {"0.6 key P tap", ScriptKind::KeyTap, 0.6, 'P', 0, 0, 0},
        {"2 key SHIFT up", ScriptKind::KeyUp, 2, VK_SHIFT, 0, 0, 0},
        {"1.0 hold Q 2.5", ScriptKind::Hold, 1, 'Q', 0, 0, 2.5},
        {"1 key NUMPAD7 down", ScriptKind::KeyDown, 1, VK_NUMPAD7, 0, 0, 0},
        {"1 key 7 down", ScriptKind::KeyDown, 1, '7', 0, 0, 0},
        {"1 key F12 tap", ScriptKind::KeyTap, 1, VK_F12, 0, 0, 0},
        {"1 key OEM_3 tap", ScriptKind::KeyTap, 1, VK_OEM_3, 0, 0, 0},
        {"3.0 mouse 512 384", ScriptKind::Mouse, 3, 0, 512, 384, 0},
        {"3.1 click left", ScriptKind::Click, 3.1, 1, 0, 0, 0},
        {"3.1 click right", ScriptKind::Click, 3.1, 2, 0, 0, 0},
        {"4.0 wheel -1", ScriptKind::Wheel, 4, 0, -1, 0, 0},
        {"5.0 dump", ScriptKind::Dump, 5, 0, 0, 0, 0},
        {"9.0\tquit\r", ScriptKind::Quit, 9, 0, 0, 0, 0},
    };
    // The second argument is the line number that an error message names.
    for (const Case& c : cases) {
        ScriptAction a;
        bool has = false;
        std::string error;
        ASSERT_TRUE(ParseScriptLine(c.Text, 1, a, has, error)) << c.Text << ": " << error;
        ASSERT_TRUE(has) << c.Text;
        EXPECT_EQ(a.Kind, c.Kind) << c.Text;
        EXPECT_DOUBLE_EQ(a.Time, c.Time) << c.Text;
        EXPECT_EQ(a.Key, c.Key) << c.Text;
        EXPECT_EQ(a.X, c.X) << c.Text;
        EXPECT_EQ(a.Y, c.Y) << c.Text;
        EXPECT_DOUBLE_EQ(a.Seconds, c.Seconds) << c.Text;
    }
    ScriptAction a;
    // Set to true first, so the comment-only and empty lines prove the parser clears it rather
    // than leaving it alone.
    bool has = true;
    std::string error;
    // The screenshot's file name goes into File, not into the numeric fields.
    EXPECT_TRUE(ParseScriptLine("6.0 screenshot shot.png", 1, a, has, error));
    EXPECT_EQ(a.File, "shot.png");
    EXPECT_TRUE(ParseScriptLine("   # only a comment", 1, a, has, error));
    EXPECT_FALSE(has);
    EXPECT_TRUE(ParseScriptLine("", 1, a, has, error));
    EXPECT_FALSE(has);
}

// Every refused line must report the number it was given, here 7.
TEST(Script, BadLinesNameTheLine) {
    const char* bad[] = {
        "key A down",     // no time
        "-1 key A down",  // negative time
        "1,5 key A down", // comma decimal
        "1",              // no action
        "1 key",          // no key
        "1 key a down",   // names are upper case
        "1 key FOO down", // unknown key
        "1 key F13 down", // past F12
        "1 key A press",  // unknown state
        "1 hold A",       // no length
        "1 hold A -2",    // negative length
        "1 mouse 10",     // one coordinate
        "1 mouse 1.5 2",  // not whole
        "1 click middle", // unknown button
        "1 wheel up",     // not a number
        "1 dump now",     // extra word
        "1 screenshot",   // no file
        "1 quit now",     // extra word
        "1 jump",         // unknown action
        "1e3 quit",       // exponent not accepted
    };
    for (const char* text : bad) {
        ScriptAction a;
        bool has = false;
        std::string error;
        EXPECT_FALSE(ParseScriptLine(text, 7, a, has, error)) << text;
        EXPECT_NE(error.find("line 7"), std::string::npos) << text << ": " << error;
    }
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_FALSE(ParseScript("0 key A down\n\n1 key A sideways\n", actions, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_TRUE(actions.empty());
}

// The input option reads a plain file within its limit; anything else is refused at once
// with its reason: a FIFO must not wait for a writer, nor /dev/zero fill the memory.
TEST(Script, OnlyAPlainFileWithinTheLimitIsRead) {
    namespace fs = std::filesystem;
    // The process id in the folder's name keeps concurrent test runs from sharing files, and it is
    // cleared first in case an earlier run left it behind.
    const fs::path dir = fs::temp_directory_path() / ("script_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "drive.txt") << "1 key A tap\n2 quit\n";
    std::ofstream(dir / "big.txt") << "1 key A tap\n";
    // One byte over the limit; the expected message below takes the limit to be 4194304 bytes.
    fs::resize_file(dir / "big.txt", kMaxScriptBytes + 1);
    // Nothing writes to the FIFO, so opening it for reading would block; the loader must refuse it
    // from its type alone.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        std::string Path;
        const char* Error; // empty: read
    } cases[] = {
        {(dir / "drive.txt").string(), ""},
        {(dir / "folder").string(), " is a folder, not a file"},
        {(dir / "pipe").string(), " is a FIFO, not a file"},
        {"/dev/zero", " is a device, not a file"},
        {(dir / "big.txt").string(), " has 4194305 bytes, more than 4194304"},
        {(dir / "absent.txt").string(), "cannot open input script "},
    };
    for (const auto& c : cases) {
        std::vector<ScriptAction> actions;
        std::string error;
        const bool read = LoadScript(c.Path, actions, error);
        // A refusal must name both the path and the reason, and must leave the action list empty.
        EXPECT_EQ(read, *c.Error == '\0') << c.Path << ": " << error;
        if (read) {
            EXPECT_EQ(actions.size(), 2u);
            continue;
        }
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        EXPECT_NE(error.find(c.Path), std::string::npos) << error;
        EXPECT_TRUE(actions.empty()) << c.Path;
    }
    fs::remove_all(dir);
}

// Actions come unsorted and are planned at 0.025 s a tick. For example, 0.5 s gives tick 20; the
// tap at 0.6 s goes down at 24 and up one tick later at 25; the hold at 1.0 s presses at 40 and
// releases at 1.0 + 2.5 = 3.5 s, tick 140. The click at 3.1 s lands on 124 and 125, and the dump
// at 5 s on 200.
TEST(Script, PlanPutsStepsAtTheirTicks) {
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(ParseScript("1.0 hold Q 2.5\n0.6 key P tap\n0.5 key SHIFT down\n3.1 click left\n"
                            "5 dump\n",
                            actions, error))
        << error;
    const std::vector<ScriptStep> steps = PlanScript(actions, 0.025);
    struct Expect {
        int64_t Tick;
        ScriptKind Kind;
        int32_t Key;
        bool Down;
    };
    const Expect expected[] = {
        {20, ScriptKind::KeyDown, VK_SHIFT, false}, {24, ScriptKind::KeyDown, 'P', false},
        {25, ScriptKind::KeyUp, 'P', false},        {40, ScriptKind::KeyDown, 'Q', false},
        {124, ScriptKind::Click, 1, true},          {125, ScriptKind::Click, 1, false},
        {140, ScriptKind::KeyUp, 'Q', false},       {200, ScriptKind::Dump, 0, false},
    };
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].Tick, expected[i].Tick) << i;
        EXPECT_EQ(steps[i].Kind, expected[i].Kind) << i;
        EXPECT_EQ(steps[i].Key, expected[i].Key) << i;
        // Down is only compared for clicks, which become two steps, one down and one up.
        if (steps[i].Kind == ScriptKind::Click) {
            EXPECT_EQ(steps[i].Down, expected[i].Down) << i;
        }
    }
    // The dump, planned last, runs after the frame is drawn.
    EXPECT_EQ(steps.back().Phase, ScriptPhase::AfterDraw);
}

TEST(Keys, NamesAndScancodes) {
    EXPECT_EQ(VkFromName("A"), 0x41);
    EXPECT_EQ(VkFromName("0"), 0x30);
    EXPECT_EQ(VkFromName("NUMPAD0"), VK_NUMPAD0);
    EXPECT_EQ(VkFromName("F1"), VK_F1);
    EXPECT_EQ(VkFromName("F10"), VK_F10);
    EXPECT_EQ(VkFromName("OEM_COMMA"), 0xBC);
    EXPECT_EQ(VkFromName("OEM_2"), 0xBF);
    // A name with no number after it, or F0, maps to 0 rather than to a key.
    EXPECT_EQ(VkFromName("F0"), 0);
    EXPECT_EQ(VkFromName(""), 0);
    EXPECT_EQ(VkFromName("NUMPAD"), 0);
    // SDL scancodes (values of the USB usage table): the numpad keys stay apart from the
    // main row.
    struct Case {
        int Scancode;
        int32_t Vk;
    };
    // Left and right shift (225, 229) both give VK_SHIFT; scancode 0 gives 0.
    const Case cases[] = {
        {4, 'A'},         {29, 'Z'},          {30, '1'},           {39, '0'},
        {89, VK_NUMPAD1}, {98, VK_NUMPAD0},   {58, VK_F1},         {69, VK_F12},
        {225, VK_SHIFT},  {229, VK_SHIFT},    {224, VK_CONTROL},   {226, VK_MENU},
        {53, VK_OEM_3},   {54, VK_OEM_COMMA}, {55, VK_OEM_PERIOD}, {56, VK_OEM_2},
        {87, VK_ADD},     {86, VK_SUBTRACT},  {85, VK_MULTIPLY},   {84, VK_DIVIDE},
        {99, VK_DECIMAL}, {40, VK_RETURN},    {41, VK_ESCAPE},     {75, VK_PRIOR},
        {78, VK_NEXT},    {82, VK_UP},        {81, VK_DOWN},       {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(VkFromScancode(c.Scancode), c.Vk) << c.Scancode;
}

TEST(Keys, StateAndPressLatch) {
    // The key state is global, so it is released first to keep earlier tests from leaking in.
    ReleaseAllKeys();
    EXPECT_FALSE(KeyDown('A'));
    SetKey('A', true);
    SetKey('A', false); // shorter than a tick
    EXPECT_FALSE(KeyDown('A'));
    // A press and release within one tick leaves the key up, but the press is latched, and the
    // first TakePressed clears it.
    EXPECT_TRUE(TakePressed('A'));
    EXPECT_FALSE(TakePressed('A'));
    // Codes of 0, negative or beyond the table set nothing.
    SetKey(0, true);   // ignored
    SetKey(300, true); // ignored
    SetKey(-5, true);  // ignored
    EXPECT_FALSE(KeyDown(300));
    EXPECT_FALSE(KeyDown(-5));
}

} // namespace
