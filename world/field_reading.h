// Strict readings of numeric fields for the route files: a field that is not wholly a
// number is refused, so a loader can name the file, line and field that is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Surrounding blanks are allowed; anything else must be a decimal integer that fits.
bool ReadStrictInt(std::string_view text, int32_t& value);
// Surrounding blanks are allowed; '.' decimals, optional exponent, finite.
bool ReadStrictReal(std::string_view text, double& value);

// "<file>: line <n>: <what>" for load failures and load errors.
std::string LineMessage(std::string_view file, int line, std::string_view what);

// A route file that the run cannot do without is missing or malformed: the message
// goes to the load-error list and start-up stops with it (std::runtime_error).
[[noreturn]] void FailWorldLoad(const std::string& message);
