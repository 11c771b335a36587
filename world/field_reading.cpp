#include "world/field_reading.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "base/load_errors.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

} // namespace

bool ReadStrictInt(std::string_view text, int32_t& value) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    int32_t result = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = result;
    return true;
}

bool ReadStrictReal(std::string_view text, double& value) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    double result = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

std::string LineMessage(std::string_view file, int line, std::string_view what) {
    std::string message(file);
    message += ": line ";
    message += std::to_string(line);
    message += ": ";
    message += what;
    return message;
}

void FailWorldLoad(const std::string& message) {
    AddLoadError(message);
    throw std::runtime_error(message);
}
