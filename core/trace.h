// The run trace: one CSV line per simulated second with what a driver would watch.
#pragma once

#include <string>

// Opens the file and writes the column names; false when it cannot be created.
bool OpenTrace(const std::string& path);
// One line at simulated time `seconds`; nothing while no trace is open.
void WriteTraceLine(double seconds);
void CloseTrace();

// The header and one line's text (tests).
std::string TraceHeader();
std::string TraceLine(double seconds);

// The signal trace, a dump for checking the world from outside: one line per simulated
// second with the time, the train's segment, the traffic train's segment and speed
// (km/h) and the aspect of every signal of the active route, in route order.
bool OpenSignalTrace(const std::string& path);
void WriteSignalTraceLine(double seconds);
std::string SignalTraceLine(double seconds);
