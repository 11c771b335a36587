#include "base/clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

double ClockSeconds = 0.0;
int32_t ClockHour = 0;
int32_t ClockMinute = 0;
int32_t ClockSecond = 0;
std::string ClockHourText;
std::string ClockMinuteText;
int16_t ConsoleHour = 0;
std::atomic<uint64_t> ClockStamp{0};

namespace {

std::string TwoDigits(int32_t value) {
    std::string text = std::to_string(value);
    if (value >= 0 && value < 10) text = "0" + text;
    return text.size() > 5 ? text.substr(0, 5) : text;
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return parts;
}

} // namespace

void ClockStep() {
    ClockSeconds += 0.1;
    if (ConsoleHour > 0) {
        ClockSeconds = ConsoleHour * 3600.0;
        ConsoleHour = 0;
    }
    // In 64 bits: the readers start the clock within 32 bits of seconds, up to their end,
    // and this step or Ctrl+Up's 10 s may pass it before the wrap below; the hour, minute
    // and second it shows still fit 32 bits.
    const auto hours = static_cast<int64_t>(std::trunc(ClockSeconds / 3600.0));
    const auto minutes = static_cast<int64_t>(std::trunc(ClockSeconds / 60.0)) - 60 * hours;
    const int64_t seconds =
        static_cast<int64_t>(std::trunc(ClockSeconds)) - 3600 * hours - 60 * minutes;
    ClockHour = static_cast<int32_t>(hours);
    ClockMinute = static_cast<int32_t>(minutes);
    ClockSecond = static_cast<int32_t>(seconds);
    // The hour reads 24 during the step that passes midnight.
    if (ClockSeconds > 86400.0) ClockSeconds = 1.0;
    ClockHourText = TwoDigits(ClockHour);
    ClockMinuteText = TwoDigits(ClockMinute);
    PublishClock();
}

void PublishClock() {
    // Both halves whole: the settings may give a minute of 100 or more, or below 0.
    ClockStamp.store(static_cast<uint64_t>(static_cast<uint32_t>(ClockHour)) << 32 |
                         static_cast<uint32_t>(ClockMinute),
                     std::memory_order_relaxed);
}

TClockFieldRange ClockFieldRange(double before, int32_t unitSeconds, double low, double high) {
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return {.Low = std::max(low, std::ceil((kLowest - before) / unitSeconds)),
            .High = std::min(high, std::floor((kHighest - before) / unitSeconds))};
}

std::string TimeToText(double dayFraction) {
    if (!std::isfinite(dayFraction)) return "0.00";
    double fraction = dayFraction - std::floor(dayFraction);
    // Whole milliseconds first, as a date-time value holds them, then whole minutes.
    const long long ms = std::llround(fraction * 86400000.0) % 86400000LL;
    const long long minutes = ms / 60000;
    return std::to_string(minutes / 60) + "." + TwoDigits(static_cast<int32_t>(minutes % 60));
}

std::string ShortDateText() {
    const std::tm t = LocalNow();
    return TwoDigits(t.tm_mday) + "." + TwoDigits(t.tm_mon + 1) + "." +
           std::to_string(t.tm_year + 1900);
}

std::string LongTimeText() {
    const std::tm t = LocalNow();
    return std::to_string(t.tm_hour) + "." + TwoDigits(t.tm_min) + "." + TwoDigits(t.tm_sec);
}

void ResetClock() {
    ClockSeconds = 0.0;
    ClockHour = ClockMinute = ClockSecond = 0;
    ClockHourText.clear();
    ClockMinuteText.clear();
    ConsoleHour = 0;
    PublishClock();
}
