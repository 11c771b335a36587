// The readings the file formats state for their edge cases, each a row run through the
// field table's fixtures: the value the model holds after the file is loaded with one
// field written as given. Each file's rows stand in its own fixture file.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

enum class TStatedOutcome { Value, LeftOut, Refused };

struct TStatedReading {
    std::string_view File;    // the fixture's file, as the field table names it
    std::string_view Field;   // the field written
    std::string_view Written; // as written in the file
    double Expected = 0.0;    // the value held (Probe's where given, else the fixture's)
    TStatedOutcome Outcome = TStatedOutcome::Value;
    // Reads what the row is about where it is not the field's own value (a speed limit
    // of another segment, the clock's seconds); called after the load.
    std::function<double()> Probe = {};
    // Empty where Expected is the format's own reading; otherwise why the program departs
    // from it (an index checked at the boundary, a value no model can take).
    std::string_view Departure = {};
};

std::vector<TStatedReading>& StatedReadings();
struct TAddStatedReadings {
    TAddStatedReadings(std::initializer_list<TStatedReading> rows);
};
