// Save and restore of a scenario run: the scenario's name, the clock, the train's place,
// the timetable and traffic progress, the odometer, the locomotive brake valve, the
// speed, the score and the scripted troubles' delays; everything else starts fresh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A file larger than this is no saved state (a full one is a few kilobytes).
inline constexpr uintmax_t kMaxSavedStateBytes = 64 * 1024;

// "routes\<RoutePath>\scenaries\saved.sc<Route>" (before ResolvePath).
std::string SavedStateFileName();
// The file's lines for the state as it stands.
std::vector<std::string> SavedStateLines();
// Writes the file (through a temporary one, so a failed write keeps the last save),
// says so in the centre message and closes the Esc dialog.
void SaveState();

// Reads "routes\<RoutePath>\scenaries\" + SceneryName back (init callback). Refused
// with std::runtime_error naming the file, line and reason (also added to the load
// errors): a missing or oversized file, one saved on the other track, fewer than its
// nine fixed lines, a scenario line that is not a plain file name, and any number off
// its row of the field table ("saved.sc*": not a number, text after it, or outside what
// the route and scenario hold). Nothing is taken over from a refused file. A value taken
// other than written (an oncoming entry's low 8 bits, a clock bounded to 32 bits of
// seconds) is named once, without the refusal's words. A last line without its end is
// read and named.
void LoadSavedState();
// Before the train is built (init callback): the first header line of the scenario the
// file named by SceneryName continues, so the train is the one that scenario gives. A
// file that cannot be read or names no plain scenario is left to LoadSavedState.
void ReadSavedScenarioHeader();
// The same on lines already read (tests, fuzzing); fileName names them in messages and
// `endsInsideLine` says the file ended inside its last line (ReadTextLines).
void LoadSavedStateLines(std::vector<std::string> lines, const std::string& fileName,
                         bool endsInsideLine = false);
