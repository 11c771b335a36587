// The trip record under "strips\": a header at init, a line whenever a recorded value
// changes (checked every 0.1 s) and a trailer at the end of the run.
#pragma once

#include <cstdint>
#include <string>

struct TTripValues {
    double Distance = 0.0; // m
    int16_t Speed = 0;
    int16_t Limit = 0;
    uint8_t Epk = 0;
    uint8_t Signal = 0;
    int32_t Clock = 0; // s
    float Pressure = 0.0f;
    uint8_t Tag = 0;
};

extern TTripValues TripLast;
extern uint8_t TripLinePending;    // 1 forces a line at the next 0.1 s step
extern int32_t TripDistanceOffset; // m, added to every recorded distance

// Creates "strips\<date>_<time>.dat" (and the folder) and writes the header. A file
// that cannot be created is reported as a load error and the record stays off.
void OpenTripRecord();
// Every 0.1 s: writes a line when one is due.
void WriteTripLine();
// Appends the trailer (without a final line end) and closes the file.
void CloseTripRecord();
// A start that ends after the record was opened leaves the run folder as it found it:
// the record is closed and removed, and so is the "strips" folder if this run made it.
void DiscardTripRecord();

// The pieces, for tests: the header's six lines, whether a line is due, a line's text.
std::string TripHeaderText(const std::string& date, const std::string& time);
bool TripLineDue(const TTripValues& now, const TTripValues& last, bool pending, double wheelFactor,
                 int32_t clockMinute);
std::string TripLineText(const TTripValues& v);
std::string TripTrailerText();

void ResetTripRecord();
