// Numeric settings as ReadSettings takes them: the reading rule of the file, then the
// range or fallback the model needs, and one errors.log line for every key whose value
// could not be used as written or makes no sense for the model.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

// An integer key. A value outside Low..High takes the nearer end. Fallback: a value of
// 0 or below is replaced by it (0: none). Values outside SaneLow..SaneHigh are kept but
// reported, with SaneWhy (or the sane range) saying what they should be.
struct TIntRule {
    int64_t Low = std::numeric_limits<int32_t>::min();
    int64_t High = std::numeric_limits<int32_t>::max();
    int32_t Fallback = 0;
    int64_t SaneLow = std::numeric_limits<int64_t>::min();
    int64_t SaneHigh = std::numeric_limits<int64_t>::max();
    const char* SaneWhy = "";
    bool DecimalOnly = false; // a code written in hexadecimal is reported
    bool Low16 = false;       // only the low 16 bits are used; more is reported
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

// A line whose key or value a blank makes read otherwise than written ("Route = 2" is
// the key "Route " with no value; "Route= 2" has an empty value): reported as written.
void CheckSettingLineBlanks(const std::string& line);

// Keys that other modules read later with GetSetting, reported here once at start
// (FreightWeight only when Freight is 1).
void CheckLaterSettings();
