// Load-error list: every loader reports a missing or unreadable asset here;
// the list is written to errors.log when the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 1-based: element 0 is not used; ErrorLineCount entries follow it.
extern std::vector<std::string> ErrorLines;
extern int32_t ErrorLineCount;

// Appends the message cut to 100 characters, unless the last entry already equals it.
void AddLoadError(const std::string& message);

// A copy of the entries 1..ErrorLineCount, taken under the list's lock.
std::vector<std::string> LoadErrorsSnapshot();

void ResetLoadErrors();
