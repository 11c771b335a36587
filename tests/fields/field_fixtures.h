// Each file's way into its reader for the field table's test: loads a small valid file
// with one field written as a given text and says what the model took for that field.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TFieldFixture {
    std::string_view File; // as the field table names it
    // Resets what the reader reads into, loads the file with `field` written as `text`
    // (every other field valid) and returns the value the model holds for the field, or
    // nullopt where the record that carries it is not in the model. A refused file
    // throws what the loader throws.
    std::function<std::optional<double>(std::string_view field, std::string_view text)> Load;
    // Loads the same valid file cut in the middle of its last line (nullptr: the reader
    // reads no lines). A cut file must be named in errors.log or refused.
    std::function<void()> LoadCut;
};

// Every fixture the test program holds; a file's fixture adds itself at start-up.
std::vector<TFieldFixture>& FieldFixtures();
struct TAddFieldFixture {
    explicit TAddFieldFixture(TFieldFixture fixture);
};
