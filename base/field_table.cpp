#include "base/field_table.h"

#include "base/load_errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace {

using enum TOutside;
constexpr TFieldType kInt = TFieldType::Int;
constexpr TFieldType kReal = TFieldType::Real;
constexpr double kIntMin = std::numeric_limits<int32_t>::min();
constexpr double kIntMax = std::numeric_limits<int32_t>::max();

// Rows are grouped by file; a file's rows keep the order of its fields.
constexpr TFieldRow kRows[] = {
    // ---- Settings.ini, and the scenario header's first line, which may give the same keys

    // ---- The scenario: the header's second line and every section

    // ---- The route: route*.trk, svetofor*.dat, speeds*.dat, objects.ref, traffic.ref,
    //      route*.map
    // Points are kept as floats: far beyond any route (10000 km) they lose every metre.
    {.File = "route*.trk", .Field = "field 1 (start x)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 2 (start y)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 3 (start z)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 4 (end x)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 5 (end y)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 6 (end z)", .Type = kReal, .Low = -1e7, .High = 1e7},
    // A segment of the file (up to its count), or -1 / -2 for none; 0 names no segment
    // and neither does the other end's "none" (the reader refuses both).
    {.File = "route*.trk",
     .Field = "field 7 (previous segment)",
     .Type = kInt,
     .Low = -1,
     .High = kIntMax},
    {.File = "route*.trk",
     .Field = "field 8 (next segment)",
     .Type = kInt,
     .Low = -2,
     .High = kIntMax},
    // Kept in 8 bits; empty is no catenary.
    {.File = "route*.trk",
     .Field = "field 10 (catenary)",
     .Type = kInt,
     .Low = 0,
     .High = 255,
     .EmptyIsFallback = true},
    // Metres along the line, as far as the points reach; empty leaves 0.
    {.File = "route*.trk",
     .Field = "field 11 (distance mark)",
     .Type = kInt,
     .Low = -1e7,
     .High = 1e7,
     .EmptyIsFallback = true},
    // Segments 0 and the track's count say "from the start" and "to the end"; a limit is
    // kept in 16 bits, and no train runs above 400 km/h.
    {.File = "speeds*.dat",
     .Field = "first segment",
     .Type = kInt,
     .Low = 0,
     .High = kIntMax,
     .Outside = SkipLine},
    {.File = "speeds*.dat",
     .Field = "last segment",
     .Type = kInt,
     .Low = 0,
     .High = kIntMax,
     .Outside = SkipLine},
    {.File = "speeds*.dat",
     .Field = "speed",
     .Type = kInt,
     .Low = 0,
     .High = 400,
     .Outside = SkipLine},
    // Signals are numbered by their lines: a line the track cannot hold ends the start.
    {.File = "svetofor*.dat", .Field = "segment", .Type = kInt, .Low = 1, .High = kIntMax},
    // Placed objects are floats too; an angle beyond 1e7 degrees keeps no whole degree.
    {.File = "route*.map", .Field = "field 2 (x)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 3 (y)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 4 (z)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 5 (angle x)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 6 (angle y)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 7 (heading)", .Type = kReal, .Low = -1e7, .High = 1e7},

    // ---- The saved state, fonts, the language file, sheets and circuit files

    // ---- (end of the table)
    {.File = "", .Field = "", .Type = kInt, .Low = kIntMin, .High = kIntMax},
};

// The rows by file and field, made once.
const std::unordered_map<std::string, const TFieldRow*>& RowIndex() {
    static const auto index = [] {
        std::unordered_map<std::string, const TFieldRow*> rows;
        for (const TFieldRow& row : FieldTable()) {
            std::string key(row.File);
            key += '\n';
            key += row.Field;
            if (!rows.emplace(key, &row).second)
                throw std::logic_error("field table: " + key + " twice");
        }
        return rows;
    }();
    return index;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// What a field's text holds: a number (and whether more text follows it), or none.
struct TWritten {
    bool Number = false;
    bool Trailing = false;
    bool Finite = true;
    double Value = 0.0; // beyond the 32 bits of an integer it keeps its sign and size
};

TWritten ReadWrittenInt(std::string_view text) {
    TWritten written;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Hexadecimal after "$", "x" or "0x", as the files' integers have always been read.
    int base = 10;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (end == text.data()) return written;
    written.Number = true;
    written.Trailing = end != text.data() + text.size();
    // Any magnitude past 2^63 is far outside every row: keep it outside.
    const double size =
        ec == std::errc::result_out_of_range ? 1e300 : static_cast<double>(magnitude);
    written.Value = negative ? -size : size;
    return written;
}

TWritten ReadWrittenReal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    TWritten written;
    double value = 0.0;
    const char* const last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value, std::chars_format::general);
    if (end == text.data()) return written;
    written.Number = true;
    written.Trailing = end != last;
    written.Finite = std::isfinite(value) && ec != std::errc::result_out_of_range;
    written.Value = written.Finite ? value : 0.0;
    return written;
}

std::string RangeText(const TFieldRow& row, double low, double high) {
    return FieldUsedText(low, row.Type) + ".." + FieldUsedText(high, row.Type);
}

void AddReason(std::string& reasons, std::string_view reason) {
    if (!reasons.empty()) reasons += ", ";
    reasons += reason;
}

// The value to use, or nullopt for a line left out; names what is not used as written.
std::optional<double> FieldValue(const TFieldRow& row, std::string_view where,
                                 std::string_view text, std::optional<double> high) {
    const double low = row.Low;
    const double top = high ? std::min(row.High, *high) : row.High;
    const std::string_view field = Trimmed(text);
    if (field.empty() && row.EmptyIsFallback) return row.Fallback;
    const TWritten written =
        row.Type == TFieldType::Int ? ReadWrittenInt(field) : ReadWrittenReal(field);
    std::string reasons;
    std::optional<double> used = written.Value;
    if (field.empty()) {
        AddReason(reasons, "пусто");
        used.reset();
    } else if (!written.Number) {
        AddReason(reasons, row.Type == TFieldType::Int ? "не целое число" : "не число");
        used.reset();
    } else if (!written.Finite) {
        AddReason(reasons, "не конечное число");
        used.reset();
    } else if (written.Trailing) {
        AddReason(reasons, row.Type == TFieldType::Int && field.find('.') != field.npos
                               ? "не целое число"
                               : "лишнее после числа");
    }
    if (used && (*used < low || *used > top)) AddReason(reasons, "вне " + RangeText(row, low, top));
    if (reasons.empty()) return used;

    std::string message(where);
    message += ": ";
    message += row.Field;
    message += '=';
    message += text.substr(0, 40);
    message += ' ';
    message += reasons;
    switch (row.Outside) {
    case Refuse:
        AddLoadError(message);
        throw std::runtime_error(message);
    case SkipLine:
        AddLoadError(message + ", " + std::string(kFieldLineLeftOut));
        return std::nullopt;
    case Nearest:
        used = used ? std::clamp(*used, low, std::max(low, top)) : row.Fallback;
        break;
    case Fallback:
        used = row.Fallback;
        break;
    }
    // A fallback is in range by the table's own test; a narrowed range may still cut it.
    used = std::clamp(*used, low, std::max(low, top));
    AddLoadError(message + ", взято " + FieldUsedText(*used, row.Type));
    return used;
}

template <typename Lines>
bool DropCutLine(bool endsInsideLine, std::string_view file, Lines& lines) {
    if (!endsInsideLine || lines.empty()) return false;
    std::string message(file);
    message += ": line " + std::to_string(lines.size()) +
               ": файл обрывается посреди строки, похоже, он обрезан; " +
               std::string(kFieldLineLeftOut);
    AddLoadError(message);
    lines.pop_back();
    return true;
}

} // namespace

std::span<const TFieldRow> FieldTable() {
    return std::span<const TFieldRow>(kRows, std::size(kRows) - 1);
}

const TFieldRow& FieldRow(std::string_view file, std::string_view field) {
    std::string key(file);
    key += '\n';
    key += field;
    const auto& index = RowIndex();
    const auto found = index.find(key);
    if (found == index.end())
        throw std::logic_error("field table: no row for " + std::string(file) + " " +
                               std::string(field));
    return *found->second;
}

std::optional<int32_t> FieldInt(const TFieldRow& row, std::string_view where,
                                std::string_view written, std::optional<double> high) {
    const std::optional<double> value = FieldValue(row, where, written, high);
    if (!value) return std::nullopt;
    // The table's integer ranges lie within 32 bits, so the value used does too.
    return static_cast<int32_t>(std::clamp(*value, kIntMin, kIntMax));
}

std::optional<double> FieldReal(const TFieldRow& row, std::string_view where,
                                std::string_view written, std::optional<double> high) {
    return FieldValue(row, where, written, high);
}

int32_t FieldIntValue(const TFieldRow& row, std::string_view where, std::string_view written,
                      std::optional<double> high) {
    if (row.Outside == SkipLine)
        throw std::logic_error("field table: " + std::string(row.Field) + " leaves lines out");
    return *FieldInt(row, where, written, high);
}

double FieldRealValue(const TFieldRow& row, std::string_view where, std::string_view written,
                      std::optional<double> high) {
    if (row.Outside == SkipLine)
        throw std::logic_error("field table: " + std::string(row.Field) + " leaves lines out");
    return *FieldReal(row, where, written, high);
}

std::string FieldUsedText(double value, TFieldType type) {
    if (type == TFieldType::Int) return std::to_string(static_cast<int64_t>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

bool DropCutLastLine(bool endsInsideLine, std::string_view file, std::vector<std::string>& lines) {
    return DropCutLine(endsInsideLine, file, lines);
}

bool DropCutLastLine(bool endsInsideLine, std::string_view file,
                     std::vector<std::string_view>& lines) {
    return DropCutLine(endsInsideLine, file, lines);
}

void ReportNoRows(std::string_view file, std::string_view what) {
    AddLoadError(std::string(file) + ": " + std::string(what));
}
