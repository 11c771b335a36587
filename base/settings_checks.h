// Numeric settings as ReadSettings takes them: each key by its row of the field table
// (base/field_table.cpp), so every value used lies in the range the model makes sense
// of and every value not used as written is named once with the value used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TFieldRow;

// The row of a numeric Settings.ini key; the scenario's first header line reads the same
// keys by the same rows.
const TFieldRow& SettingRow(std::string_view key);
// The value a key the file does not give takes: the row's fallback, within the range
// `high` narrows.
double StartValue(const TFieldRow& row, std::optional<double> high);

// The value of a numeric key (its last line) by its row; `high` narrows the row's range.
// A key the file does not give takes the row's fallback, its start value, without a
// word; an empty value is named with what is used. The value used replaces the key's
// readings in the table (KeepSettingValue), so a later GetSetting reads it too, and a
// later call gives it without a second word.
int32_t CheckedIntSetting(const std::string& key, std::optional<double> high = {});
double CheckedRealSetting(const std::string& key);
// The key's IntValue and RealValue (its last line) become the value used; its text
// stays as written, for the messages that quote it.
void KeepSettingValue(const std::string& key, double used);
// Forgets which keys ReadSettings has read by their rows (a new settings file).
void ForgetKeptSettingValues();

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

// Keys that other modules read later with GetSetting, read here once at start by their
// rows (FreightWeight only when Freight is 1, NetPort in a multiplayer run, LptPort with
// the desk on); the table then holds the values used.
void CheckLaterSettings();
