#include "base/settings_checks.h"

#include "base/load_errors.h"
#include "base/settings.h"
#include "base/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kFloatMax = std::numeric_limits<float>::max();

std::string Range(int64_t low, int64_t high) {
    return std::to_string(low) + ".." + std::to_string(high);
}

// What a value outside low..high is, for a range that may be open on one side.
std::string Outside(int64_t low, int64_t high) {
    if (low == std::numeric_limits<int64_t>::min()) return "больше " + std::to_string(high);
    if (high == std::numeric_limits<int64_t>::max())
        return low == 0 ? "отрицательное" : "меньше " + std::to_string(low);
    return "вне " + Range(low, high);
}

// The reals of the report as a person would write them: 0.25, 1e+09.
std::string RealText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

void Report(const std::string& key, const std::string& written, const std::string& reasons,
            const std::string& used) {
    AddLoadError("Settings.ini: " + key + "=" + written + " " + reasons + ", взято " + used);
}

void Add(std::string& reasons, const std::string& reason) {
    if (!reasons.empty()) reasons += ", ";
    reasons += reason;
}

} // namespace

int32_t CheckedIntSetting(const std::string& key, const TIntRule& rule) {
    const std::string written = GetSetting(key).Value;
    if (written.empty()) return 0;
    const TIntReading reading = ReadIntChecked(written);
    std::string reasons;
    if (reading.Overflow)
        Add(reasons,
            "не помещается в целое число (прочитано " + std::to_string(reading.Value) + ")");
    else if (!reading.Clean)
        Add(reasons, "не целое число");
    if (reading.Hex && rule.DecimalOnly) Add(reasons, "записано не десятичным числом");
    int64_t value = std::clamp<int64_t>(reading.Value, rule.Low, rule.High);
    if (value != reading.Value) Add(reasons, "вне " + Range(rule.Low, rule.High));
    if (rule.Fallback != 0 && value <= 0) {
        Add(reasons, "не больше 0");
        value = rule.Fallback;
    } else if (value < rule.SaneLow || value > rule.SaneHigh) {
        Add(reasons, *rule.SaneWhy ? rule.SaneWhy : Outside(rule.SaneLow, rule.SaneHigh));
    }
    if (rule.Low16 && (value < 0 || value > 0xFFFF)) {
        Add(reasons, "не помещается в 16 бит");
        value &= 0xFFFF;
    }
    if (!reasons.empty()) Report(key, written, reasons, std::to_string(value));
    return static_cast<int32_t>(value);
}

double CheckedRealSetting(const std::string& key, const TRealRule& rule) {
    const std::string written = GetSetting(key).Value;
    if (written.empty()) return 0.0;
    const TRealReading reading = ReadRealChecked(written);
    double value = reading.Value;
    std::string reasons;
    if (!reading.Number) {
        Add(reasons, "не число");
    } else if (!reading.Finite || (rule.Single && std::fabs(value) > kFloatMax)) {
        Add(reasons, "не конечное число");
        value = 0.0;
    } else if (reading.Trailing) {
        Add(reasons, "лишнее после числа");
    }
    if (value < rule.SaneLow || value > rule.SaneHigh)
        Add(reasons, "вне " + RealText(rule.SaneLow) + ".." + RealText(rule.SaneHigh));
    if (!reasons.empty()) Report(key, written, reasons, RealText(value));
    return value;
}

void CheckSettingLineBlanks(const std::string& line) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string after = line.substr(equals + 1);
    const bool keyBlank = equals > 0 && line[equals - 1] == ' ';
    const bool valueBlank =
        !after.empty() && after[0] == ' ' && after.find_first_not_of(' ') != std::string::npos;
    if (keyBlank)
        AddLoadError("Settings.ini: строка \"" + CutChars(line, 80) +
                     "\": пробел перед '=' входит в имя ключа, ключ не узнан");
    else if (valueBlank)
        AddLoadError("Settings.ini: строка \"" + CutChars(line, 80) +
                     "\": значение кончается на первом пробеле, прочитано пустым");
}

void CheckLaterSettings() {
    if ((GetSetting("Freight").IntValue & 0xFF) == 1)
        CheckedIntSetting("FreightWeight", {.SaneLow = 0, .SaneHigh = 20000}); // tonnes
    CheckedRealSetting("TMPressure", {.SaneLow = 0.0, .SaneHigh = 10.0});
    CheckedIntSetting("TrainNum", {.Low16 = true}); // sent in 16 bits
}
