// Readings of the route files: each number through its row of the field table (a clean
// number within the row's range is taken without building a message), the files' lines
// without a byte-order mark, a last line without its end named, and the messages that
// name a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/field_table.h"
#include "base/files.h"

// One integer within 32 bits by the files' integer reading (ReadIntChecked's Clean).
bool ReadStrictInt(std::string_view text, int32_t& value);
// One finite number by the real reading (ReadRealChecked), nothing after it.
bool ReadStrictReal(std::string_view text, double& value);

// "<file>: line <n>: <what>" for load failures and load errors.
std::string LineMessage(std::string_view file, int line, std::string_view what);
// "<file>: line <n>", where a field's reading names its line.
std::string LineWhere(std::string_view file, int line);

// A field of line `line` of `file` through its row, as FieldInt/FieldReal do; `high`
// narrows the row's upper end (a count the route gave).
std::optional<int32_t> LineFieldInt(const TFieldRow& row, std::string_view file, int line,
                                    std::string_view text, std::optional<double> high = {});
std::optional<double> LineFieldReal(const TFieldRow& row, std::string_view file, int line,
                                    std::string_view text, std::optional<double> high = {});
// For rows that never leave the line out.
int32_t LineFieldIntValue(const TFieldRow& row, std::string_view file, int line,
                          std::string_view text, std::optional<double> high = {});
double LineFieldRealValue(const TFieldRow& row, std::string_view file, int line,
                          std::string_view text, std::optional<double> high = {});

// The lines of a route text file (ReadTextLines): a UTF-8 byte-order mark before the
// first line is dropped, and a last line without its line end is read and named.
bool ReadRouteLines(const std::string& fileName, std::vector<std::string>& lines,
                    TFileRead* result = nullptr);
// The same as views (ReadTextLineViews), for the large files.
bool ReadRouteLineViews(const std::string& fileName, TTextLines& text, TFileRead* result = nullptr);

// A route file that the run cannot do without is missing or malformed: the message
// goes to the load-error list and start-up stops with it (std::runtime_error).
[[noreturn]] void FailWorldLoad(const std::string& message);
