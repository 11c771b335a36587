// Time of day of the simulation: set from the settings, run by the process callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

extern double ClockSeconds; // seconds of the day (the settings may start it outside one)
extern int32_t ClockHour;
extern int32_t ClockMinute;
extern int32_t ClockSecond;
extern std::string ClockHourText;   // two digits, leading "0" below 10
extern std::string ClockMinuteText; // two digits, leading "0" below 10
extern int16_t ConsoleHour;         // console "hour": applied at the next 0.1 s step
// ClockHour in the high and ClockMinute in the low 32 bits, published for threads that
// must not touch the clock itself (the network receiver's log lines).
extern std::atomic<uint64_t> ClockStamp;
void PublishClock();

// The settings' clock is read without a wrap: an hour past 23 runs on to the step that
// passes midnight, a negative minute counts back from its hour. The clock's seconds stay
// within 32 bits, as the trip record writes them: 3600 times the hour, 60 times the
// minute, and their sum (ClockFieldRange).
inline constexpr int32_t kClockHourLimit = 596523;     // 3600 x 596523 < 2^31
inline constexpr int32_t kClockMinuteLimit = 35791394; // 60 x 35791394 < 2^31

// The values a clock field of `unitSeconds` (60 for the minute) may take after the
// `before` seconds of the fields before it, so that their sum stays within 32 bits; within
// the field's own `low`..`high`, which hold 0.
struct TClockFieldRange {
    double Low = 0.0;
    double High = 0.0;
};
TClockFieldRange ClockFieldRange(double before, int32_t unitSeconds, double low, double high);

// The clock's part of the 0.1 s step: +0.1 s (or the console hour), the hour, minute
// and second, the wrap after midnight and the two texts.
void ClockStep();

// Time of day given as a fraction of a day, in the short time format with '.' as
// separator: hours without a leading zero, two-digit minutes ("9.05").
std::string TimeToText(double dayFraction);
// Calendar date and clock time of the machine for the trip record, '.' separated:
// "13.12.2026" and "9.05.07".
std::string ShortDateText();
std::string LongTimeText();

void ResetClock();
