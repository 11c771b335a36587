#include "base/settings_checks.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>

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

void Report(const std::string& where, const std::string& key, const std::string& written,
            const std::string& reasons, const std::string& used) {
    AddLoadError(where + ": " + key + "=" + written + " " + reasons + ", взято " + used);
}

void Add(std::string& reasons, const std::string& reason) {
    if (!reasons.empty()) reasons += ", ";
    reasons += reason;
}

// Every key some part of the program reads, including those only one unit, the
// multiplayer client or the cab desk reads.
constexpr const char* kSettingKeys[] = {"WagonsAmount",
                                        "WagonsWithCondition",
                                        "BrakePressureOn100",
                                        "Adhesion",
                                        "CompoundPercent",
                                        "WheelDiametr",
                                        "SpeedometerWearFactor",
                                        "Hour",
                                        "Minute",
                                        "ScreenWidth",
                                        "ScreenHeight",
                                        "ScreenFrequency",
                                        "StartMeter",
                                        "ChargingPressure",
                                        "LocomotiveType",
                                        "Route",
                                        "RoutePath",
                                        "WeakComputer",
                                        "TMdensity",
                                        "scenery",
                                        "student",
                                        "FullScreen",
                                        "NoAir",
                                        "SceneryName",
                                        "MultiPlayer",
                                        "Professional",
                                        "CullFace",
                                        "Lang",
                                        "Winter",
                                        "PixelShaders",
                                        "IsWriteStrip",
                                        "Vsync",
                                        "Freight",
                                        "FreightWeight",
                                        "Mirrors",
                                        "WagsName",
                                        "LocNum",
                                        "TMPressure",
                                        "IP",
                                        "TrainNum",
                                        "MipMapping",
                                        "LptCab",
                                        "LptPort",
                                        "NetPort"};

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Edits (insert, delete, change, swap of neighbours) between two short keys.
size_t Edits(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The known key a misspelt one most likely meant, or "".
std::string Meant(const std::string& key) {
    std::string best;
    size_t bestEdits = 3; // more than two edits is another word
    for (const char* known : kSettingKeys) {
        if (SameIgnoringCase(key, known)) return known;
        const size_t edits = Edits(key, known);
        if (edits < bestEdits) {
            bestEdits = edits;
            best = known;
        }
    }
    return best;
}

} // namespace

int32_t CheckedIntSetting(const std::string& key, const TIntRule& rule) {
    return CheckedIntValue("Settings.ini", key, GetSetting(key).Value, rule);
}

double CheckedRealSetting(const std::string& key, const TRealRule& rule) {
    return CheckedRealValue("Settings.ini", key, GetSetting(key).Value, rule);
}

int32_t CheckedIntValue(const std::string& where, const std::string& key,
                        const std::string& written, const TIntRule& rule) {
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
    if (value != reading.Value)
        Add(reasons, "вне " + Range(rule.Low, rule.High) +
                         (rule.RangeWhy.empty() ? "" : " (" + rule.RangeWhy + ")"));
    // The bits the variable keeps come first: the checks below judge what is used.
    if (rule.Low16 && (value < 0 || value > 0xFFFF)) {
        Add(reasons, "не помещается в 16 бит");
        value &= 0xFFFF;
    }
    if (rule.Low8 && (value < 0 || value > 0xFF)) {
        Add(reasons, "не помещается в 8 бит");
        value &= 0xFF;
    }
    if (rule.Fallback != 0 && value <= 0) {
        Add(reasons, "не больше 0");
        value = rule.Fallback;
    } else if (value < rule.SaneLow || value > rule.SaneHigh) {
        Add(reasons, *rule.SaneWhy ? rule.SaneWhy : Outside(rule.SaneLow, rule.SaneHigh));
        if (rule.FallbackOutside) value = rule.Fallback;
    }
    if (!reasons.empty()) Report(where, key, written, reasons, std::to_string(value));
    return static_cast<int32_t>(value);
}

double CheckedRealValue(const std::string& where, const std::string& key,
                        const std::string& written, const TRealRule& rule) {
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
    if (!reasons.empty()) Report(where, key, written, reasons, RealText(value));
    return value;
}

void CheckSettingLineBlanks(const std::string& line) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string after = line.substr(equals + 1);
    const bool keyBlank = equals > 0 && line[equals - 1] == ' ';
    const bool valueBlank =
        !after.empty() && after[0] == ' ' && after.find_first_not_of(' ') != std::string::npos;
    const std::string written = "Settings.ini: строка \"" + CutChars(line, 80) + "\": ";
    if (keyBlank) {
        AddLoadError(written + "пробел перед '=' входит в имя ключа, ключ не узнан");
    } else if (valueBlank) {
        AddLoadError(written + "значение кончается на первом пробеле, прочитано пустым");
    } else {
        // "LocNum=001 x" would name folder 001 without a word; a person's name is
        // its first word by custom.
        const TSettingEntry entry = ParseSettingLine(line);
        const size_t blank = after.find(' ');
        if (blank == std::string::npos || entry.Key == "student" ||
            after.find_first_not_of(' ', blank) == std::string::npos)
            return;
        AddLoadError(written + "значение кончается на первом пробеле, \"" +
                     CutChars(after.substr(blank + 1), 40) + "\" не читается, взято " +
                     entry.Value);
    }
}

void ReportSettingLinesPastTable(const std::vector<std::string>& past, size_t firstLine) {
    size_t keyed = 0, first = 0;
    std::string firstKey;
    for (size_t i = 0; i < past.size(); ++i) {
        const size_t equals = past[i].find('=');
        if (equals == std::string::npos || equals == 0) continue;
        if (keyed++ == 0) {
            first = firstLine + i;
            firstKey = ParseSettingLine(past[i]).Key;
        }
    }
    if (keyed == 0) return;
    // Not a line error: the file's line errors must not crowd it out.
    std::string message = "Settings.ini: ключ " + firstKey + " в строке " + std::to_string(first) +
                          " не читается: читаются только первые 65535 строк файла";
    if (keyed > 1) message += " (строк с ключами после них: " + std::to_string(keyed) + ")";
    AddLoadError(message);
}

std::string UnreadSettingReason(const std::string& key, const std::vector<std::string>& past,
                                size_t firstLine) {
    const TSettingEntry entry = GetSetting(key);
    if (!entry.Value.empty()) return "";
    if (!entry.Key.empty())
        return "the " + key + "= line has no value (a value ends at its first blank)";
    const size_t count = std::min<size_t>(SettingCount, Settings.size() - 1);
    for (size_t i = count; i >= 1; --i) {
        const std::string& written = Settings[i].Key;
        if (written.size() > key.size() && written.starts_with(key) &&
            written.find_first_not_of(' ', key.size()) == std::string::npos)
            return "line " + std::to_string(i) + " \"" + written + "=" + Settings[i].Value +
                   "\" has a blank before '=', so its key is \"" + written + "\", not " + key;
    }
    for (size_t i = 0; i < past.size(); ++i)
        if (past[i].find('=') != std::string::npos && ParseSettingLine(past[i]).Key == key)
            return "the " + key + "= line is line " + std::to_string(firstLine + i) +
                   ", past the 65535 lines a settings file is read to";
    return "";
}

void CheckLaterSettings() {
    CheckFlagSetting("Freight", TFlagRead::LowByteOne);
    for (const char* key : {"Vsync", "Mirrors"}) CheckFlagSetting(key, TFlagRead::NotZero);
    for (const char* key : {"IsWriteStrip", "MipMapping", "LptCab"})
        CheckFlagSetting(key, TFlagRead::IsOne);
    if ((GetSetting("Freight").IntValue & 0xFF) == 1)
        CheckedIntSetting("FreightWeight", {.SaneLow = 0, .SaneHigh = 20000}); // tonnes
    CheckedRealSetting("TMPressure", {.SaneLow = 0.0, .SaneHigh = 10.0});
    CheckedIntSetting("TrainNum", {.Low16 = true}); // sent in 16 bits
}

void CheckFlagSetting(const std::string& key, TFlagRead read) {
    CheckFlagValue("Settings.ini", key, GetSetting(key).Value, read);
}

void CheckFlagValue(const std::string& where, const std::string& key, const std::string& written,
                    TFlagRead read) {
    if (written.empty() || written == "0" || written == "1") return;
    const int32_t value = ReadInt(written);
    const bool on = read == TFlagRead::NotZero      ? value != 0
                    : read == TFlagRead::LowByteOne ? (value & 0xFF) == 1
                                                    : value == 1;
    Report(where, key, written, "не 0 и не 1", on ? "1 (включено)" : "0 (выключено)");
}

bool IsKnownSettingKey(const std::string& key) {
    return std::any_of(std::begin(kSettingKeys), std::end(kSettingKeys),
                       [&](const char* known) { return key == known; });
}

void ReportUnlistedSettingKey(const std::string& key) {
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        const std::lock_guard guard(lock);
        if (!reported.insert(key).second) return;
    }
    AddLoadError("Settings.ini: ключ " + key +
                 " читается, но не внесён в список известных ключей (settings_checks.cpp)");
}

void CheckUnknownSettingKeys(const std::vector<std::string>& lines) {
    std::set<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';' || line[first] == '#') continue;
        // A line error: a file of junk gives a few lines and a count, not thousands.
        const std::string where = "Settings.ini: line " + std::to_string(i + 1) + ": ";
        if (line.find('=') == std::string::npos) {
            AddLoadError(where + "\"" + CutChars(line, 80) + "\" без '=', не читается");
            continue;
        }
        // "Route = 2" is reported by CheckSettingLineBlanks already.
        const std::string key = ParseSettingLine(line).Key;
        const std::string trimmed = key.substr(0, key.find_last_not_of(' ') + 1);
        if (IsKnownSettingKey(trimmed) || !seen.insert(key).second) continue;
        const std::string meant = Meant(trimmed);
        std::string message = where + "неизвестный ключ " + key + " не читается";
        if (SameIgnoringCase(meant, trimmed))
            message += ", похож на " + meant + " (ключи различают регистр)";
        else if (!meant.empty())
            message += ", похож на " + meant;
        AddLoadError(message);
    }
}

void CheckLocNum(const std::string& locNum, const std::string& unitFolder) {
    if (locNum.find_first_of("/\\") == std::string::npos &&
        locNum.find("..") == std::string::npos && locNum != ".")
        return;
    throw std::runtime_error("Settings.ini: LocNum=" + locNum +
                             " is not a folder name: LocNum names a folder of " + unitFolder +
                             " (without \\, / or ..).");
}

void SkipByteOrderMark(std::vector<std::string>& lines) {
    // The lines come through code page 1251, where the mark's three bytes are "п»ї".
    static const std::string mark = Cp1251ToUtf8("\xEF\xBB\xBF");
    if (!lines.empty() && lines.front().starts_with(mark)) lines.front().erase(0, mark.size());
}
