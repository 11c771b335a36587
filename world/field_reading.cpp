#include "world/field_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "base/load_errors.h"
#include "base/settings_checks.h"
#include "base/text.h"

bool ReadStrictInt(std::string_view text, int32_t& value) {
    const TIntReading reading = ReadIntChecked(text);
    if (!reading.Clean) return false;
    value = reading.Value;
    return true;
}

namespace {

// "-?D+(.D+)?" with at most 15 digits: the digits as an integer are exact in a double,
// and so is the power of ten, so their one correctly rounded quotient is the value any
// exact reading gives. Most numbers of the route files are of this form.
bool ReadShortDecimal(std::string_view text, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* const whole = p;
    uint64_t digits = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    const ptrdiff_t wholeDigits = p - whole;
    ptrdiff_t fraction = 0;
    if (p != end && *p == '.') {
        const char* const first = ++p;
        for (; p != end && *p >= '0' && *p <= '9'; ++p)
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        fraction = p - first;
        if (fraction == 0) return false;
    }
    // Wrapped digits beyond 15 are never used: the count is checked first.
    if (p != end || wholeDigits == 0 || wholeDigits + fraction > 15) return false;
    const double quotient = static_cast<double>(digits) / kPowers[fraction];
    value = negative ? -quotient : quotient;
    return true;
}

} // namespace

bool ReadStrictReal(std::string_view text, double& value) {
    text = Trimmed(text);
    if (!text.empty() && ReadShortDecimal(text, value)) return true;
    const TRealReading reading = ReadRealChecked(text);
    if (!reading.Number || reading.Trailing || !reading.Finite) return false;
    value = reading.Value;
    return true;
}

std::string LineWhere(std::string_view file, int line) {
    std::string where(file);
    where += ": line ";
    where += std::to_string(line);
    return where;
}

namespace {

// A clean number within the row's range, as the row's reading would take it: the route
// files hold hundreds of thousands of numbers, and most need no message built.
bool CleanInRange(const TFieldRow& row, double value, std::optional<double> high) {
    return value >= row.Low && value <= (high ? std::min(row.High, *high) : row.High);
}

} // namespace

std::optional<int32_t> LineFieldInt(const TFieldRow& row, std::string_view file, int line,
                                    std::string_view text, std::optional<double> high) {
    int32_t value = 0;
    if (row.Type == TFieldType::Int && ReadStrictInt(text, value) && CleanInRange(row, value, high))
        return value;
    return FieldInt(row, LineWhere(file, line), text, high);
}

std::optional<double> LineFieldReal(const TFieldRow& row, std::string_view file, int line,
                                    std::string_view text, std::optional<double> high) {
    double value = 0.0;
    if (row.Type == TFieldType::Real && ReadStrictReal(text, value) &&
        CleanInRange(row, value, high))
        return value;
    return FieldReal(row, LineWhere(file, line), text, high);
}

int32_t LineFieldIntValue(const TFieldRow& row, std::string_view file, int line,
                          std::string_view text, std::optional<double> high) {
    if (row.Outside == TOutside::SkipLine)
        throw std::logic_error("field table: " + std::string(row.Field) + " leaves lines out");
    return *LineFieldInt(row, file, line, text, high);
}

double LineFieldRealValue(const TFieldRow& row, std::string_view file, int line,
                          std::string_view text, std::optional<double> high) {
    if (row.Outside == TOutside::SkipLine)
        throw std::logic_error("field table: " + std::string(row.Field) + " leaves lines out");
    return *LineFieldReal(row, file, line, text, high);
}

bool ReadRouteLines(const std::string& fileName, std::vector<std::string>& lines,
                    TFileRead* result) {
    bool cut = false;
    if (!ReadTextLines(fileName, lines, kMaxDataFileBytes, result, &cut)) return false;
    SkipByteOrderMark(lines);
    NoteUnendedLastLine(cut, fileName, lines.size());
    return true;
}

bool ReadRouteLineViews(const std::string& fileName, TTextLines& text, TFileRead* result) {
    if (!ReadTextLineViews(fileName, text, kMaxDataFileBytes, result)) return false;
    // Through code page 1251 the mark's three bytes are "п»ї", as SkipByteOrderMark has it.
    static const std::string mark = Cp1251ToUtf8("\xEF\xBB\xBF");
    if (!text.Lines.empty() && text.Lines.front().starts_with(mark))
        text.Lines.front().remove_prefix(mark.size());
    NoteUnendedLastLine(text.EndsInsideLine, fileName, text.Lines.size());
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
    // An exception's text ends at a NUL: the bytes are written out before it is made.
    throw std::runtime_error(VisibleControls(message));
}
