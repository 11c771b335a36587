/*
 * Tests the global load-error list that AddLoadError fills and LoadErrorsSnapshot reads. A repeat
 * of the last entry is dropped, control bytes are written out, and long entries are cut with a
 * mark. Each kind of message is capped with a count of the rest, and the whole list has a bound.
 * Every test resets before and after, because the list outlives it.
 */
#include "base/load_errors.h"
#include "base/message_log.h"
#include "base/text.h"

#include <gtest/gtest.h>

TEST(LoadErrors, RepeatsOfTheLastEntryAreDropped) {
    ResetLoadErrors();
    // Only a repeat of the entry just before is dropped, so the "A" after "B" stays.
    for (const char* m : {"A", "A", "B", "A"}) AddLoadError(m);
    EXPECT_EQ(LoadErrorsSnapshot(), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(ErrorLineCount, 3);
    ResetLoadErrors();
}

// The reason stands at the end of a message: the line is kept whole.
TEST(LoadErrors, LongMessagesKeepTheirReason) {
    ResetLoadErrors();
    // The long message is kept whole with its reason at the end, and its repeat is dropped. The
    // 5000-character entry is cut to kLoadErrorChars characters as counted by CharCount.
    const std::string path = "routes/demo/models/" + std::string(90, 'x') + "/signal_line.mvm";
    const std::string message =
        "ошибка загрузки модели " + path + ": file is shorter than its header";
    AddLoadError(message);
    AddLoadError(message);
    const std::string absurd(5000, 'y');
    AddLoadError(absurd);
    const std::vector<std::string> lines = LoadErrorsSnapshot();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], message);
    EXPECT_EQ(CharCount(lines[1]), kLoadErrorChars); // bounded, and marked as cut
    EXPECT_TRUE(lines[1].ends_with("…"));
    ResetLoadErrors();
}

// A control byte would cut or garble the line it is shown in; UTF-8 text and the paths'
// backslashes stay as written.
TEST(LoadErrors, ControlBytesAreWrittenOut) {
    using namespace std::string_literals;
    // NUL becomes \0, and tab, CR and LF become their escapes. Other controls and 0x7F become \x
    // with two upper-case hex digits. 0x7E and UTF-8 text pass unchanged, and the same form
    // reaches the message log.
    const struct {
        std::string Message;
        const char* Shown;
    } cases[] = {
        {"Hour=4\0"s, "Hour=4\\0"},
        {"Hour=\0"s + "4", "Hour=\\04"},
        {"a\x01"
         "b\x1F"
         "c\x7F",
         "a\\x01b\\x1Fc\\x7F"},
        {"1\t5 \r\n", "1\\t5 \\r\\n"},
        {"routes\\demo\\Уклон ‰ \x7E", "routes\\demo\\Уклон ‰ ~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisibleControls(c.Message), c.Shown);
        ResetLoadErrors();
        AddLoadError(c.Message);
        EXPECT_EQ(LoadErrorsSnapshot(), std::vector<std::string>{c.Shown});
        ResetMessageLog();
        // kLogLineCount + 1 adds fill the log and scroll it once, so the last slot holds the bare
        // text with no stamp.
        for (int line = 0; line <= kLogLineCount; ++line) AddLogLine(c.Message);
        EXPECT_EQ(LogLinesSnapshot()[kLogLineCount], c.Shown);
    }
    ResetLoadErrors();
    ResetMessageLog();
}

// One broken file reports its first lines and counts the rest.
TEST(LoadErrors, RepeatedKindsAreCountedNotListed) {
    ResetLoadErrors();
    // Messages differing only in their numbers count as one kind. The counts 99950 and 10 show
    // that kLoadErrorsPerKind is 50. The count lines come last, in the order the kinds began.
    for (int i = 1; i <= 100000; ++i)
        AddLoadError("routes/demo/speeds1.dat: line " + std::to_string(i) + ": junk " +
                     std::to_string(i * 7));
    for (int i = 1; i <= 60; ++i) AddLoadError("air volume id out of range: " + std::to_string(i));
    AddLoadError("не найден файл модели a.mvm");
    const std::vector<std::string> lines = LoadErrorsSnapshot();
    ASSERT_EQ(lines.size(), size_t(kLoadErrorsPerKind) * 2 + 1 + 2);
    EXPECT_EQ(lines[0], "routes/demo/speeds1.dat: line 1: junk 7");
    EXPECT_EQ(lines[2 * kLoadErrorsPerKind], "не найден файл модели a.mvm");
    EXPECT_EQ(lines[lines.size() - 2],
              "… и ещё 99950 таких же строк, как \"routes/demo/speeds1.dat: line 1: junk 7\"");
    EXPECT_EQ(lines.back(), "… и ещё 10 таких же строк, как \"air volume id out of range: 1\"");
    ResetLoadErrors();
}

TEST(LoadErrors, TheWholeListIsBounded) {
    ResetLoadErrors();
    // A letter plus a growing run of z's keeps every entry unlike the one before. Five entries
    // past kLoadErrorsTotal leave one closing line that counts those five.
    for (int i = 0; i < kLoadErrorsTotal + 5; ++i)
        AddLoadError("file" + std::string(1, char('a' + i % 26)) + std::string(i / 26 + 1, 'z'));
    const std::vector<std::string> lines = LoadErrorsSnapshot();
    ASSERT_EQ(lines.size(), size_t(kLoadErrorsTotal) + 1);
    EXPECT_EQ(lines.back(), "… и ещё 5 строк сверх 2000");
    ResetLoadErrors();
}
