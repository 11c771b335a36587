// Field readers shared by the circuit notation's parsers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/field_table.h"
#include "base/text.h"
#include "equipment/circuit.h"

namespace circuit_notation {

// A part of a line without its padding, as every file's reader takes a field (Trimmed):
// blanks before it, blanks and tabs after it. A tab before a number is no blank; tabs
// only separate words (Words).
inline std::string_view Trim(std::string_view s) {
    return Trimmed(s);
}

// Where the numbers being read stand, "FILE:LINE": the loader names each line it reads,
// and the field table's messages open with it.
inline thread_local std::string_view NumberPlace = "circuit.txt";

class TNumberPlace {
public:
    explicit TNumberPlace(std::string_view place) : previous_(NumberPlace) { NumberPlace = place; }
    ~TNumberPlace() { NumberPlace = previous_; }
    TNumberPlace(const TNumberPlace&) = delete;
    TNumberPlace& operator=(const TNumberPlace&) = delete;

private:
    std::string_view previous_;
};

// The rows of the table's kinds of column (the field table's "circuit.txt"), looked up
// once: every number of the notation is read through one of them.
struct TCircuitColumns {
    const TFieldRow& Node = FieldRow("circuit.txt", "node");
    const TFieldRow& Parent = FieldRow("circuit.txt", "parent");
    const TFieldRow& Coil = FieldRow("circuit.txt", "coil");
    const TFieldRow& Control = FieldRow("circuit.txt", "control");
    const TFieldRow& Position = FieldRow("circuit.txt", "position");
    const TFieldRow& Load = FieldRow("circuit.txt", "load");
    const TFieldRow& Click = FieldRow("circuit.txt", "click");
    const TFieldRow& Page = FieldRow("circuit.txt", "page");
    const TFieldRow& Link = FieldRow("circuit.txt", "link");
    const TFieldRow& Group = FieldRow("circuit.txt", "group");
    const TFieldRow& Delay = FieldRow("circuit.txt", "delay");
    const TFieldRow& Hold = FieldRow("circuit.txt", "hold");
    const TFieldRow& Variant = FieldRow("circuit.txt", "variant");
    const TFieldRow& Digit = FieldRow("circuit.txt", "digit");
    const TFieldRow& Place = FieldRow("circuit.txt", "place");
};

inline const TCircuitColumns& Columns() {
    static const TCircuitColumns columns;
    return columns;
}

// `text` as a number of the column `row`. One that is not (no number, text after it,
// outside the row's range) throws std::runtime_error opening with NumberPlace and naming
// the field, also a load error: the loader takes it as the fault of its entry.
inline int32_t Number(const TFieldRow& row, std::string_view text) {
    return FieldIntValue(row, NumberPlace, text);
}

template <typename T> void NumberInto(const TFieldRow& row, std::string_view text, T& out) {
    out = static_cast<T>(Number(row, text));
}

// True when `refused` is a field of the line being read, named by the field table.
inline bool NamedNumber(const std::runtime_error& refused) {
    const std::string_view what = refused.what();
    return what.starts_with(NumberPlace) && what.substr(NumberPlace.size()).starts_with(": ");
}

inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The words of a text, separated by blanks and tabs.
inline std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (size_t start = text.find_first_not_of(" \t"); start != std::string_view::npos;
         start = text.find_first_not_of(" \t", start)) {
        const size_t end = text.find_first_of(" \t", start);
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

} // namespace circuit_notation
