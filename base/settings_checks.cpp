/*
 * Checks Settings.ini as the program reads it and reports each problem through AddLoadError.
 * Numeric keys are resolved by their field-table rows, switches are held to 0 or 1, and lines are
 * named where blanks, misspellings or the table's 65535-line limit make them read otherwise than
 * written. CheckedSetting writes each value it uses back into the Settings table through
 * KeepSettingValue and records the key in keptKeys under keptLock, so a later reader gets the same
 * value without a second message. keptKeys lasts until ForgetKeptSettingValues, which
 * ResetSettings calls, so it must be cleared before a new file is checked.
 */
#include "base/settings_checks.h"

#include "base/field_table.h"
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

// One message per value not used as written: the place, key=written text, the reasons, then the
// value taken instead.
void Report(const std::string& where, const std::string& key, const std::string& written,
            const std::string& reasons, const std::string& used) {
    AddLoadError(where + ": " + key + "=" + written + " " + reasons + ", взято " + used);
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

// Sizes are compared first, so std::equal never reads past b; the cast to unsigned char keeps
// bytes above 127, which cp1251 text has, out of tolower's undefined negative range.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Edits (insert, delete, change, swap of neighbours) between two short keys.
size_t Edits(const std::string& a, const std::string& b) {
    // d[i][j] holds the edits between the first i characters of a and the first j of b, so the
    // table is (|a|+1) by (|b|+1) and the answer sits in its last cell.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    // Turning i characters into none takes i deletions; row 0 likewise takes j insertions.
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            // The cheapest of deleting a[i-1], inserting b[j-1], or keeping or changing the last
            // character.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours written in swapped order count as one edit: for Hour and Huor,
            // d[3][3] = d[1][1] + 1 = 1, and the matching r leaves the total at 1.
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
        // A match that differs only in case wins at once, even over a key already found with fewer
        // edits: hour gives Hour.
        if (SameIgnoringCase(key, known)) return known;
        const size_t edits = Edits(key, known);
        // Strict <: on a tie the key earlier in kSettingKeys stays, and no key within two edits
        // leaves best empty.
        if (edits < bestEdits) {
            bestEdits = edits;
            best = known;
        }
    }
    return best;
}

} // namespace

// Looks the key up among the field table's rows filed under Settings.ini.
const TFieldRow& SettingRow(std::string_view key) {
    return FieldRow("Settings.ini", key);
}

// std::max keeps clamp's upper bound from falling below Low, which clamp requires. With Low 1,
// High 100 and high 0 the range is [1, 1], so the start value is 1. With high 20 and fallback 50
// it is 20.
double StartValue(const TFieldRow& row, std::optional<double> high) {
    const double top = std::min(row.High, high.value_or(row.High));
    return std::clamp(row.Fallback, row.Low, std::max(row.Low, top));
}

namespace {

// Keys whose readings ReadSettings has replaced by the values it used.
std::mutex keptLock;
// Keys resolved since the last ForgetKeptSettingValues; read and written only under keptLock.
std::set<std::string> keptKeys;

bool WasKept(const std::string& key) {
    const std::lock_guard guard(keptLock);
    return keptKeys.count(key) != 0;
}

// Shared body of the integer and real readers. An absent key (empty entry.Key) takes the row's
// start value, and a given one is read by FieldRealValue against the row and high. Either result
// is stored back, so a later call finds it kept.
double CheckedSetting(const std::string& key, std::optional<double> high) {
    const TFieldRow& row = SettingRow(key);
    const TSettingEntry entry = GetSetting(key);
    // A later reader (the network's port) takes the value used then, without a second word.
    if (!entry.Key.empty() && WasKept(key)) return entry.RealValue;
    // An absent key is not short-cut above even when kept: it recomputes StartValue, which depends
    // only on the row and high.
    const double used = !entry.Key.empty() ? FieldRealValue(row, "Settings.ini", entry.Value, high)
                                           : StartValue(row, high);
    // Storing before returning is what lets the kept check answer a second reader from
    // entry.RealValue.
    KeepSettingValue(key, used);
    return used;
}

} // namespace

// The cast truncates toward zero, so a reading of 2.7 becomes 2.
int32_t CheckedIntSetting(const std::string& key, std::optional<double> high) {
    return static_cast<int32_t>(CheckedSetting(key, high));
}

double CheckedRealSetting(const std::string& key) {
    return CheckedSetting(key, std::nullopt);
}

// Walks from the last stored line down to 1 so only the key's last line, the one whose value
// counts, takes the value; slot 0 is the table's unused first entry.
void KeepSettingValue(const std::string& key, double used) {
    // SettingCount is capped by the table's size so no index passes its end; with count 0 the loop
    // does not run.
    const size_t count = std::min<size_t>(SettingCount, Settings.size() - 1);
    for (size_t i = count; i >= 1; --i) {
        if (Settings[i].Key != key) continue;
        Settings[i].RealValue = used;
        // Clamped to int32's range before the cast, since converting an out-of-range double to an
        // int is undefined: 3e9 is stored as 2147483647.
        Settings[i].IntValue =
            static_cast<int32_t>(std::clamp(used, double(std::numeric_limits<int32_t>::min()),
                                            double(std::numeric_limits<int32_t>::max())));
        break;
    }
    // The key is recorded even when no line holds it, so an absent key is marked kept too.
    const std::lock_guard guard(keptLock);
    keptKeys.insert(key);
}

// Called by ResetSettings, so the keys of the previous file are read afresh by their rows.
void ForgetKeptSettingValues() {
    const std::lock_guard guard(keptLock);
    keptKeys.clear();
}

// Checks one raw line for the three ways a blank changes what is read, and reports at most one of
// them; a line without '=' is left to CheckUnknownSettingKeys.
void CheckSettingLineBlanks(const std::string& line) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string after = line.substr(equals + 1);
    // equals > 0 guards line[equals - 1] for a line that starts with '='.
    const bool keyBlank = equals > 0 && line[equals - 1] == ' ';
    // A value of blanks only is not reported here, since find_first_not_of finds nothing.
    const bool valueBlank =
        !after.empty() && after[0] == ' ' && after.find_first_not_of(' ') != std::string::npos;
    // CutChars cuts the quoted line to 80, so a long line cannot swamp the message.
    const std::string written = "Settings.ini: строка \"" + CutChars(line, 80) + "\": ";
    if (keyBlank) {
        AddLoadError(written + "пробел перед '=' входит в имя ключа, ключ не узнан");
    } else if (valueBlank) {
        AddLoadError(written + "значение кончается на первом пробеле, прочитано пустым");
    } else {
        // "LocNum=001 x" would name folder 001 without a word; a person's name is
        // its first word by custom.
        const TSettingEntry entry = ParseSettingLine(line);
        // Example: after = "001 x" gives blank 3, and the message quotes "x" as unread and the
        // parsed value as taken; trailing blanks alone ("001  ") lose nothing and return.
        const size_t blank = after.find(' ');
        if (blank == std::string::npos || entry.Key == "student" ||
            after.find_first_not_of(' ', blank) == std::string::npos)
            return;
        AddLoadError(written + "значение кончается на первом пробеле, \"" +
                     CutChars(after.substr(blank + 1), 40) + "\" не читается, взято " +
                     entry.Value);
    }
}

// Makes one message for all lines past the table, naming only the first that has a key; lines with
// no '=' or with '=' first are not counted.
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

// Answers in order: a present value needs no reason, then an entry with a key but no value, then a
// stored key that is this key plus trailing blanks, then a line past the table that gives the key.
std::string UnreadSettingReason(const std::string& key, const std::vector<std::string>& past,
                                size_t firstLine) {
    const TSettingEntry entry = GetSetting(key);
    if (!entry.Value.empty()) return "";
    if (!entry.Key.empty())
        return "the " + key + "= line has no value (a value ends at its first blank)";
    const size_t count = std::min<size_t>(SettingCount, Settings.size() - 1);
    // Searches from the last stored entry down, so the latest mis-blanked line is named; "Route  "
    // matches key Route, but "Router" does not.
    for (size_t i = count; i >= 1; --i) {
        const std::string& written = Settings[i].Key;
        if (written.size() > key.size() && written.starts_with(key) &&
            written.find_first_not_of(' ', key.size()) == std::string::npos)
            return "line " + std::to_string(i) + " \"" + written + "=" + Settings[i].Value +
                   "\" has a blank before '=', so its key is \"" + written + "\", not " + key;
    }
    // Past lines are parsed only if they hold '=', and keys compare exactly, so "Route " past the
    // table is not matched here.
    for (size_t i = 0; i < past.size(); ++i)
        if (past[i].find('=') != std::string::npos && ParseSettingLine(past[i]).Key == key)
            return "the " + key + "= line is line " + std::to_string(firstLine + i) +
                   ", past the 65535 lines a settings file is read to";
    return "";
}

// The flag checks come first and only report. The numeric reads after them depend on the flags'
// stored IntValue, so each conditional key is resolved only when its switch is on.
void CheckLaterSettings() {
    CheckFlagSetting("Freight", TFlagRead::LowByteOne);
    for (const char* key : {"Vsync", "Mirrors"}) CheckFlagSetting(key, TFlagRead::NotZero);
    for (const char* key : {"IsWriteStrip", "MipMapping", "LptCab"})
        CheckFlagSetting(key, TFlagRead::IsOne);
    // Read here by their rows; their readers take the values used from the table.
    if ((GetSetting("Freight").IntValue & 0xFF) == 1) CheckedIntSetting("FreightWeight");
    // TMPressure and TrainNum are resolved in every run.
    CheckedRealSetting("TMPressure");
    CheckedIntSetting("TrainNum");
    if (GetSetting("MultiPlayer").IntValue != 0) CheckedIntSetting("NetPort");
    if (GetSetting("LptCab").IntValue == 1) CheckedIntSetting("LptPort");
}

// Checks the text as written rather than IntValue, so any spelling other than 0 or 1, such as
// "01", is reported.
void CheckFlagSetting(const std::string& key, TFlagRead read) {
    CheckFlagValue("Settings.ini", key, GetSetting(key).Value, read);
}

void CheckFlagValue(const std::string& where, const std::string& key, const std::string& written,
                    TFlagRead read) {
    // An empty value is left silent here.
    if (written.empty() || written == "0" || written == "1") return;
    const int32_t value = ReadInt(written);
    // The mode decides what the message says is used: 257 is on for NotZero and LowByteOne (257 &
    // 0xFF = 1) and off for IsOne; the stored value itself is not changed.
    const bool on = read == TFlagRead::NotZero      ? value != 0
                    : read == TFlagRead::LowByteOne ? (value & 0xFF) == 1
                                                    : value == 1;
    Report(where, key, written, "не 0 и не 1", on ? "1 (включено)" : "0 (выключено)");
}

// Exact, case-sensitive comparison over the whole list; CheckUnknownSettingKeys trims trailing
// blanks before asking.
bool IsKnownSettingKey(const std::string& key) {
    return std::any_of(std::begin(kSettingKeys), std::end(kSettingKeys),
                       [&](const char* known) { return key == known; });
}

// The reported set is static and never cleared, so a key is named once per process, not once per
// file; the lock is released before AddLoadError is called.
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

// seen holds untrimmed unknown keys, so each is named once however often it is written, while
// lines without '=' are named each time.
void CheckUnknownSettingKeys(const std::vector<std::string>& lines) {
    std::set<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Leading blanks and tabs are skipped only to spot blank and comment lines; the key is
        // parsed from the whole line.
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
        // Trailing blanks are dropped before the lookup so "Route " counts as known; a key of
        // blanks only trims to empty, as npos + 1 wraps to 0.
        const std::string trimmed = key.substr(0, key.find_last_not_of(' ') + 1);
        if (IsKnownSettingKey(trimmed) || !seen.insert(key).second) continue;
        const std::string meant = Meant(trimmed);
        std::string message = where + "неизвестный ключ " + key + " не читается";
        // Meant returns a case-only match straight from the list, so equality ignoring case means
        // only the case was wrong: hour gives Hour.
        if (SameIgnoringCase(meant, trimmed))
            message += ", похож на " + meant + " (ключи различают регистр)";
        else if (!meant.empty())
            message += ", похож на " + meant;
        AddLoadError(message);
    }
}

// An empty name or a plain one such as 001 passes; ".", any "..", or either separator throws.
void CheckLocNum(const std::string& locNum, const std::string& unitFolder) {
    if (locNum.find_first_of("/\\") == std::string::npos &&
        locNum.find("..") == std::string::npos && locNum != ".")
        return;
    throw std::runtime_error(VisibleControls("Settings.ini: LocNum=" + locNum +
                                             " is not a folder name: LocNum names a folder of " +
                                             unitFolder + " (without \\, / or ..)."));
}

void SkipByteOrderMark(std::vector<std::string>& lines) {
    // The lines come through code page 1251, where the mark's three bytes are "п»ї".
    static const std::string mark = Cp1251ToUtf8("\xEF\xBB\xBF");
    if (!lines.empty() && lines.front().starts_with(mark)) lines.front().erase(0, mark.size());
}
