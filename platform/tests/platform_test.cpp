/*
 * Tests the platform calls without a display or real devices. The error box goes to stderr or to a
 * replacement handler, the clipboard calls answer from hooks, an absent parallel port fails, and
 * TerminateProcessNow flushes a registered file before exiting.
 */
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/parport.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

TEST(MessageBox, HeadlessBoxGoesToStderrWithLineBreaks) {
    // Headless, so ShowErrorBox only prints, and the carriage return comes out as a line break.
    SetMessageBoxHeadless(true);
    testing::internal::CaptureStderr();
    ShowErrorBox("Morvane header", "first\rsecond");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "Morvane header: first\nsecond\n");
}

namespace {
std::string seenCaption, seenText;
void Capture(const std::string& caption, const std::string& text) {
    seenCaption = caption;
    seenText = text;
}
} // namespace

TEST(MessageBox, TestsCanReplaceTheBox) {
    SetMessageBoxHandler(Capture);
    ShowErrorBox("c", "t");
    // Reset before the checks so that later tests in this process get the real box again.
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(seenCaption, "c");
    EXPECT_EQ(seenText, "t");
}

TEST(Clipboard, WithoutAWindowSystemNothingIsFound) {
    // Assumes no window system, so all three real calls come back empty or false.
    EXPECT_EQ(GetClipboardText(), "");
    EXPECT_FALSE(SetClipboardText("d9 frame"));
    EXPECT_FALSE(FindWindowByTitle("OstrelReceiver"));

    TClipboardHooks hooks;
    hooks.Get = [] { return std::string("rc0123456789"); };
    hooks.Find = [](const std::string& title) { return title == "OstrelReceiver"; };
    SetClipboardHooks(hooks);
    EXPECT_EQ(GetClipboardText(), "rc0123456789");
    EXPECT_TRUE(FindWindowByTitle("OstrelReceiver"));
    // Empty hooks put all three real calls back.
    SetClipboardHooks({});
}

TEST(Parport, AnAbsentPortFailsCleanly) {
    std::string error;
    const int port = ParportOpen(99, error);
    EXPECT_EQ(port, -1);
    EXPECT_NE(error.find("/dev/parport99"), std::string::npos);
    uint8_t value = 7;
    EXPECT_FALSE(ParportReadStatus(port, value));
    EXPECT_FALSE(ParportWriteData(port, 1));
    // A failed read leaves value untouched.
    EXPECT_EQ(value, 7);
    ParportClose(port);
    EXPECT_EQ(ParportOpen(-1, error), -1);
}

namespace {
std::FILE* pendingFile = nullptr;
void FlushPending() {
    std::fflush(pendingFile);
}
} // namespace

TEST(ProcessDeathTest, TerminationFlushesOurFilesAndExitsWithTheCode) {
    const std::string path = testing::TempDir() + "magistral_terminate.txt";
    std::remove(path.c_str());
    // "trailer" sits only in the stdio buffer, so it reaches the file only if the registered flush
    // runs before _exit.
    EXPECT_EXIT(
        {
            pendingFile = std::fopen(path.c_str(), "w");
            std::fputs("trailer", pendingFile);
            AddExitFlush(FlushPending);
            TerminateProcessNow(0);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "trailer");
}
