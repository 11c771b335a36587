// Numeric settings as ReadSettings takes them: the reading rule of the file, then the
// range or fallback the model needs, and one errors.log line for every key whose value
// could not be used as written or makes no sense for the model.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// An integer key. A value outside Low..High takes the nearer end; Low16 and Low8 then
// keep the bits the variable holds. Fallback: a value of 0 or below is replaced by it
// (0: none). Values outside SaneLow..SaneHigh are kept but reported, with SaneWhy (or
// the sane range) saying what they should be.
struct TIntRule {
    int64_t Low = std::numeric_limits<int32_t>::min();
    int64_t High = std::numeric_limits<int32_t>::max();
    int32_t Fallback = 0;
    int64_t SaneLow = std::numeric_limits<int64_t>::min();
    int64_t SaneHigh = std::numeric_limits<int64_t>::max();
    const char* SaneWhy = "";
    bool DecimalOnly = false;     // a code written in hexadecimal is reported
    bool Low16 = false;           // only the low 16 bits are used; more is reported
    bool FallbackOutside = false; // a value outside SaneLow..SaneHigh takes the Fallback
    std::string RangeWhy;         // why Low..High, when the bounds alone do not say it
    bool Low8 = false;            // only the low 8 bits are used; more is reported
};

// A real key; Single: stored as a 32-bit float. A value that is no finite number (NaN,
// an infinity, beyond the float's range) is replaced by 0; one outside SaneLow..SaneHigh
// is kept and reported.
struct TRealRule {
    double SaneLow = -std::numeric_limits<double>::max();
    double SaneHigh = std::numeric_limits<double>::max();
    bool Single = false;
};

// The value to use for `key` (its last line); an absent key gives 0 without a word.
int32_t CheckedIntSetting(const std::string& key, const TIntRule& rule);
double CheckedRealSetting(const std::string& key, const TRealRule& rule);
// The same check for a value written elsewhere (a scenario's header): `where` opens the
// message ("Settings.ini", or a file and line).
int32_t CheckedIntValue(const std::string& where, const std::string& key,
                        const std::string& written, const TIntRule& rule);
double CheckedRealValue(const std::string& where, const std::string& key,
                        const std::string& written, const TRealRule& rule);

// How a key that switches something on is read: on when its integer reading is not 0,
// when its low byte is 1, or when it is exactly 1.
enum class TFlagRead { NotZero, LowByteOne, IsOne };
// A switch takes 0 or 1: any other value is reported with whether it switches on.
void CheckFlagSetting(const std::string& key, TFlagRead read);
void CheckFlagValue(const std::string& where, const std::string& key, const std::string& written,
                    TFlagRead read);

// Every line of Settings.ini whose key no part of the program reads (a misspelt key would
// leave the real one at its default without a word), once per key, and every line that
// is no key=value; blank lines and lines starting ';' or '#' are passed over.
void CheckUnknownSettingKeys(const std::vector<std::string>& lines);
// True for the keys some part of the program reads with GetSetting.
bool IsKnownSettingKey(const std::string& key);
// A key read with GetSetting that IsKnownSettingKey does not list: reported once, so a
// new reader cannot make its key look misspelt in every settings file.
void ReportUnlistedSettingKey(const std::string& key);

// A LocNum that is no plain folder name ("..", or with a separator) would let the
// settings point the unit's files anywhere. Throws std::runtime_error naming it.
void CheckLocNum(const std::string& locNum, const std::string& unitFolder);

// Text files saved with a UTF-8 byte-order mark: drops it from the first line (as read
// through code page 1251), so the first key or text is read as written.
void SkipByteOrderMark(std::vector<std::string>& lines);

// A line whose key or value a blank makes read otherwise than written ("Route = 2" is
// the key "Route " with no value; "Route= 2" has an empty value; "LocNum=001 x" is
// read 001): reported as written. The student's name keeps its first word silently.
void CheckSettingLineBlanks(const std::string& line);

// Lines past the 65,535 the table holds are not read: the first that gives a key is
// named, with how many more do. `firstLine` is the 1-based number of past.front().
void ReportSettingLinesPastTable(const std::vector<std::string>& past, size_t firstLine);

// Why a key that must be given reads as absent or empty although the file writes it:
// a blank before '=' (its key is another), a value after a blank (read empty), or a
// line past the table; empty when no line gives it. `past` as above.
std::string UnreadSettingReason(const std::string& key, const std::vector<std::string>& past,
                                size_t firstLine);

// Keys that other modules read later with GetSetting, reported here once at start
// (FreightWeight only when Freight is 1).
void CheckLaterSettings();
