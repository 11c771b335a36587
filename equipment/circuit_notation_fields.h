// Field readers shared by the circuit notation's parsers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "equipment/circuit.h"

namespace circuit_notation {

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole text as a decimal integer (optional '-') within [low, high]. Every range
// here fits in nine digits, so a longer number is out of range without being read.
inline bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 9) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    value = ReadInt(text);
    return value >= low && value <= high;
}

// What is wrong with `text` as the `what` of a mark (a decimal integer within [low,
// high]), for the load error: "load 5612 is outside 0..255"; empty when nothing is.
inline std::string NumberFault(std::string_view what, std::string_view text, int64_t low,
                               int64_t high) {
    int64_t value = 0;
    if (ParseNumber(text, low, high, value)) return {};
    const std::string range = FormatInt(low) + ".." + FormatInt(high);
    if (text.empty()) return std::string(what) + " is missing, expected " + range;
    const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
        return std::string(what) + " " + std::string(text) + " is outside " + range;
    return std::string(what) + " \"" + std::string(text) + "\" is not a whole number " + range;
}

// ParseNumber that says what was wrong in `why`.
inline bool ParseField(std::string_view what, std::string_view text, int64_t low, int64_t high,
                       int64_t& value, std::string& why) {
    why = NumberFault(what, text, low, high);
    return why.empty() && ParseNumber(text, low, high, value);
}

template <typename T>
bool ParseFieldInto(std::string_view what, std::string_view text, int64_t low, int64_t high, T& out,
                    std::string& why) {
    int64_t value = 0;
    if (!ParseField(what, text, low, high, value, why)) return false;
    out = static_cast<T>(value);
    return true;
}

// A node id named by a mark (a coil, a control, a link's end).
inline bool ParseIdField(std::string_view what, std::string_view text, int32_t& id,
                         std::string& why) {
    return ParseFieldInto(what, text, 1, kMaxCircuitNodeId, id, why);
}

inline bool ParseId(std::string_view text, int32_t& id) {
    int64_t value = 0;
    if (!ParseNumber(text, 1, kMaxCircuitNodeId, value)) return false;
    id = static_cast<int32_t>(value);
    return true;
}

inline bool ParseByte(std::string_view text, uint8_t& out) {
    int64_t value = 0;
    if (!ParseNumber(text, 0, 255, value)) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

inline std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!(text = Trim(text)).empty()) {
        const size_t blank = text.find_first_of(" \t");
        words.push_back(text.substr(0, blank));
        text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank);
    }
    return words;
}

} // namespace circuit_notation
