// Load-error list: every loader reports a missing or unreadable asset here;
// the list is written to errors.log when the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 1-based: element 0 is not used; ErrorLineCount entries follow it.
extern std::vector<std::string> ErrorLines;
extern int32_t ErrorLineCount;

// Longest entry kept: a message is stored whole up to this many characters (reasons
// stand at the end of a message), longer ones are cut and marked.
inline constexpr size_t kLoadErrorChars = 1000;
// Entries of one kind (one file's line errors, or one message with other numbers) kept
// before the rest are only counted, and entries kept in all.
inline constexpr int32_t kLoadErrorsPerKind = 50;
inline constexpr int32_t kLoadErrorsTotal = 2000;

// The message with its control bytes (below 0x20, and 0x7F) written out: "\0", "\t",
// "\n", "\r", else "\x01" and the like. A field's text may hold any byte, and a raw one
// would cut the line where it is shown (a NUL ends the text on a terminal and in a box).
// Other bytes stay as they are: UTF-8 text, and backslashes, which the paths use.
std::string VisibleControls(std::string_view message);

// Appends the message (its control bytes made visible), unless the last entry already
// equals it or its kind is full.
void AddLoadError(const std::string& message);

// A copy of the entries 1..ErrorLineCount, taken under the list's lock, followed by
// one line per kind that was cut short saying how many of its entries were left out.
std::vector<std::string> LoadErrorsSnapshot();

void ResetLoadErrors();

// Entries kept so far: a loader compares the count before and after its file to know
// how many of its faults the list holds.
int32_t LoadErrorsKept();
// The note a loader adds to the first of its faults: " (and 7 more in errors.log)", or,
// where the list kept fewer of them, " (and 7053 more; errors.log lists 49 of them)".
std::string MoreFaultsNote(int64_t more, int64_t listed);
