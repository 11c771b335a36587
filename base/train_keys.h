// The keys that make the train and the run (wagons, brakes, adhesion, wheels, speedometer,
// start, air, clock). Settings.ini gives them, and a scenario's first header line may
// give them again before anything is built from them: both are read by the same rows of
// the field table, so a value the settings would not use is not used from a scenario
// either, and the message names the file it came from.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct TTrainKeySource {
    std::string Where; // opens each message: "Settings.ini", or a file and line
    uint16_t Unit = 0; // the unit the train is built for (its car limits, wheel base)
    // The value written for a key; nullopt where this source does not give the key.
    std::function<std::optional<std::string>(const std::string& key)> Value;
    // Settings.ini: a key it does not give takes its start value without a word. A
    // scenario leaves such a key ("*") as it is.
    bool AbsentTakesStartValue = false;
    // Told the value used for every key read (Settings.ini keeps it in its table).
    std::function<void(const std::string& key, double used)> Used;
};

// Reads every key the source gives, then the values derived from them (the wheel factor,
// the share of non-compound wagons, the clock's seconds).
void ReadTrainKeys(const TTrainKeySource& source);

// Where StartMeter was last written, for the placement's message.
extern std::string StartMeterWhere;
