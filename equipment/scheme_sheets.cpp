#include "equipment/scheme_sheets.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/text.h"
#include "equipment/scheme.h"

#include <charconv>

namespace {

// The next blank-separated field as an integer within [low, high].
bool NextNumber(std::string_view& rest, int64_t low, int64_t high, int64_t& value) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t' && rest[end] != '\r') ++end;
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    if (field.empty()) return false;
    auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && ptr == field.data() + field.size() && value >= low && value <= high;
}

bool ReadBox(std::string_view& rest, int16_t* box) {
    for (int i = 0; i < 4; ++i) {
        int64_t v = 0;
        if (!NextNumber(rest, INT16_MIN, INT16_MAX, v)) return false;
        box[i] = static_cast<int16_t>(v);
    }
    return true;
}

// Null when the line was taken, else what is wrong with it.
const char* ParseLine(std::string_view line, TSchemeSheetData& data) {
    if (line.substr(0, 4) == "seg ") {
        std::string_view rest = line.substr(4);
        int64_t node = 0, kind = 0, page = 0;
        int16_t box[4];
        if (!NextNumber(rest, INT32_MIN, INT32_MAX, node) ||
            !NextNumber(rest, 0, kWireKindCount - 1, kind) || !NextNumber(rest, 1, 255, page) ||
            !ReadBox(rest, box))
            return "a segment needs a node, a kind, a page 1..255 and four coordinates";
        TSchemeWire wire;
        wire.NodeId = static_cast<int32_t>(node);
        wire.Kind = static_cast<uint8_t>(kind);
        wire.Page = static_cast<uint8_t>(page);
        wire.X1 = box[0];
        wire.Y1 = box[1];
        wire.X2 = box[2];
        wire.Y2 = box[3];
        data.WiresOf[wire.NodeId].push_back(wire);
        return nullptr;
    }
    if (line.substr(0, 6) == "label ") {
        std::string_view rest = line.substr(6);
        int64_t page = 0;
        TSchemeLabel label;
        int16_t box[4];
        if (!NextNumber(rest, 1, 255, page) || !ReadBox(rest, box))
            return "a label needs a page 1..255 and four coordinates";
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.remove_suffix(1);
        label.Page = static_cast<uint8_t>(page);
        label.X1 = box[0];
        label.Y1 = box[1];
        label.X2 = box[2];
        label.Y2 = box[3];
        label.Caption = std::string(rest);
        data.Labels.push_back(label);
        return nullptr;
    }
    return "neither seg nor label";
}

} // namespace

bool ParseSchemeSheetLines(const std::vector<std::string>& lines, std::string_view source,
                           TSchemeSheetData& data) {
    data = TSchemeSheetData{};
    bool clean = true;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#' || line == "\r") continue;
        if (const char* why = ParseLine(line, data)) {
            AddLoadError("ошибка в строке " + FormatInt(static_cast<int64_t>(n + 1)) + " файла " +
                         std::string(source) + ": " + why);
            clean = false;
        }
    }
    return clean;
}

bool LoadSchemeSheetData(std::string_view fileName, TSchemeSheetData& data) {
    std::vector<std::string> lines;
    if (!ReadTextLines(fileName, lines)) {
        data = TSchemeSheetData{};
        AddLoadError("не найден файл схем " + std::string(fileName));
        return false;
    }
    return ParseSchemeSheetLines(lines, fileName, data);
}

void AddSchemeWiresOfNode(const TSchemeSheetData& data, int32_t nodeId) {
    auto found = data.WiresOf.find(nodeId);
    if (found == data.WiresOf.end()) return;
    for (const TSchemeWire& w : found->second)
        AddWire(w.NodeId, w.Page, w.X1, w.Y1, w.X2, w.Y2, w.Kind);
}

void AddSchemeLabelsOf(const TSchemeSheetData& data) {
    for (const TSchemeLabel& l : data.Labels)
        AddSchemeLabel(l.Page, l.X1, l.Y1, l.X2, l.Y2, l.Caption);
}
