/*
 * Tests set the shared clock and message-log globals directly, call ClockStep, PublishClock or
 * AddLogLine, and check the fields, texts and lines that result. The state is global and outlives
 * a test. Each test therefore resets what it uses first, and a test that leaves odd clock values
 * behind resets again at its end.
 */
#include "base/clock.h"
#include "base/message_log.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Clock, TenthStepsKeepHourMinuteSecondAndTexts) {
    ResetClock();
    // 32706.95 s plus one tenth is 9:05:07.05, so the second reads 7, and the hour and minute
    // texts are padded to two digits.
    ClockSeconds = 9 * 3600 + 5 * 60 + 6.95;
    ClockStep();
    EXPECT_EQ(ClockHour, 9);
    EXPECT_EQ(ClockMinute, 5);
    EXPECT_EQ(ClockSecond, 7);
    EXPECT_EQ(ClockHourText, "09");
    EXPECT_EQ(ClockMinuteText, "05");

    // A ConsoleHour that is set replaces the time at the next step. The time becomes exactly 14 *
    // 3600 with no tenth added, and ConsoleHour is then cleared to 0.
    ConsoleHour = 14;
    ClockStep();
    EXPECT_DOUBLE_EQ(ClockSeconds, 14 * 3600.0);
    EXPECT_EQ(ConsoleHour, 0);
    EXPECT_EQ(ClockHourText, "14");
}

TEST(Clock, MidnightShowsHour24ForOneStepThenRestarts) {
    ResetClock();
    ClockSeconds = 86399.95;
    ClockStep();
    EXPECT_EQ(ClockHour, 24);
    EXPECT_EQ(ClockHourText, "24");
    EXPECT_DOUBLE_EQ(ClockSeconds, 1.0);
    ClockStep();
    EXPECT_EQ(ClockHour, 0);
    EXPECT_EQ(ClockSecond, 1);
}

// The settings may start the clock far from the day: its fields are whole, never wrapped
// through 32 bits, and the texts keep their five characters.
TEST(Clock, AClockFarFromTheDayStepsWithoutOverflow) {
    // Each field is cut toward zero and keeps its sign. -4294966440 s plus a tenth is 1193046 h,
    // 13 min and 59.9 s, all negative, and only five characters of "-1193046" stay. 95400.1 s is
    // not wrapped to a day and reads 26:30:00.
    struct Case {
        double seconds;
        int32_t hour, minute, second;
        const char* hourText;
    } cases[] = {
        {-(596523 * 3600.0 + 35791394 * 60.0), -1193046, -13, -59, "-1193"},
        {-3 * 3600.0, -2, -59, -59, "-2"},
        {25 * 3600.0 + 90 * 60.0, 26, 30, 0, "26"},
    };
    for (const Case& c : cases) {
        ResetClock();
        ClockSeconds = c.seconds;
        ClockStep();
        EXPECT_EQ(ClockHour, c.hour) << c.seconds;
        EXPECT_EQ(ClockMinute, c.minute) << c.seconds;
        EXPECT_EQ(ClockSecond, c.second) << c.seconds;
        EXPECT_EQ(ClockHourText, c.hourText) << c.seconds;
    }
}

// Seconds are dropped, not rounded, so 23:59:59 reads 23.59, and the hour has no leading zero.
TEST(Clock, TimeToTextUsesDotsAndTwoDigitMinutes) {
    struct Case {
        double fraction;
        const char* text;
    } cases[] = {
        {0.0, "0.00"},
        {(9 * 60 + 5) / 1440.0, "9.05"},
        {(23 * 60 + 59) / 1440.0 + 59.0 / 86400, "23.59"},
        {1.0 + (12 * 60 + 30) / 1440.0, "12.30"}, // a date part is ignored
    };
    for (const Case& c : cases) EXPECT_EQ(TimeToText(c.fraction), c.text) << c.fraction;
}

// The stamp is the hour and the minute, unpadded and joined by a dot. Once the ten slots are full,
// each new line shifts them up and enters slot 10 with no stamp.
TEST(MessageLog, FillsTenStampedLinesThenScrollsBareTexts) {
    ResetMessageLog();
    ResetClock();
    ClockHour = 9;
    ClockMinute = 5;
    PublishClock();
    for (int i = 1; i <= 10; ++i) AddLogLine("Line " + std::to_string(i));
    TLogLines lines = LogLinesSnapshot();
    EXPECT_EQ(lines[1], "9.5 Line 1");
    EXPECT_EQ(lines[10], "9.5 Line 10");
    AddLogLine("Connected");
    lines = LogLinesSnapshot();
    EXPECT_EQ(lines[1], "9.5 Line 2");
    EXPECT_EQ(lines[9], "9.5 Line 10");
    EXPECT_EQ(lines[10], "Connected");
}

// Before the first tick the clock holds what the settings gave, whatever its range.
TEST(MessageLog, StampShowsHourAndMinuteAsTheyStand) {
    struct Case {
        int32_t hour, minute;
        const char* line;
    } cases[] = {{9, 5, "9.5 x"},     {25, 90, "25.90 x"}, {1, 150, "1.150 x"},
                 {2, -30, "2.-30 x"}, {0, 0, "0.0 x"},     {-1, -30, "-1.-30 x"}};
    for (const Case& c : cases) {
        ResetMessageLog();
        ClockHour = c.hour;
        ClockMinute = c.minute;
        PublishClock();
        AddLogLine("x");
        EXPECT_EQ(LogLinesSnapshot()[1], c.line);
    }
    ResetClock();
}

// Each snapshot line must be empty or end whole in one of the two texts. After 4000 adds, every
// slot holds a bare scrolled text.
TEST(MessageLog, TwoThreadsAddingAtOnceLoseNothingAndKeepLinesWhole) {
    ResetMessageLog();
    std::thread network([] {
        for (int i = 0; i < 2000; ++i) AddLogLine("net");
    });
    for (int i = 0; i < 2000; ++i) {
        AddLogLine("engine");
        const TLogLines snapshot = LogLinesSnapshot();
        for (int k = 1; k <= kLogLineCount; ++k) {
            const std::string& line = snapshot[k];
            ASSERT_TRUE(line.empty() || line.ends_with("net") || line.ends_with("engine")) << line;
        }
    }
    network.join();
    const TLogLines lines = LogLinesSnapshot();
    for (int k = 1; k <= kLogLineCount; ++k) EXPECT_TRUE(lines[k] == "net" || lines[k] == "engine");
}

// Traced from 3, a value at or above zero drops by two and a negative one is set to 0, giving 1,
// -1, 0, -2, 0. From 227, 113 steps reach 1, and the 114th ends below zero.
TEST(MessageLog, TimerFadesByTwoAndSettlesAtZero) {
    ResetMessageLog();
    MessageTimer = 3;
    const int16_t expected[] = {1, -1, 0, -2, 0};
    for (int16_t e : expected) {
        MessageTimerStep();
        EXPECT_EQ(MessageTimer, e);
    }
    MessageTimer = 227;
    int steps = 0;
    while (MessageTimer > 0) {
        MessageTimerStep();
        ++steps;
    }
    EXPECT_EQ(steps, 114); // about 11.4 s of 0.1 s steps
}
