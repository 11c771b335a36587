#include "equipment/scheme_sheets.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/text.h"
#include "equipment/scheme.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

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

bool OnlyBlanks(std::string_view rest) {
    for (char c : rest)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

// Null when the line was read, else what is wrong with it.
const char* ReadSegment(std::string_view rest, TSchemeWire& wire) {
    int64_t node = 0, kind = 0, page = 0;
    int16_t box[4];
    if (!NextNumber(rest, INT32_MIN, INT32_MAX, node) ||
        !NextNumber(rest, 0, kWireKindCount - 1, kind) || !NextNumber(rest, 1, 255, page) ||
        !ReadBox(rest, box) || !OnlyBlanks(rest))
        return "a segment needs a node, a kind 0..6, a page 1..255 and four coordinates";
    wire.NodeId = static_cast<int32_t>(node);
    wire.Kind = static_cast<uint8_t>(kind);
    wire.Page = static_cast<uint8_t>(page);
    wire.X1 = box[0];
    wire.Y1 = box[1];
    wire.X2 = box[2];
    wire.Y2 = box[3];
    return nullptr;
}

const char* ReadLabel(std::string_view rest, TSchemeLabel& label) {
    int64_t page = 0;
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
    return nullptr;
}

// Checks a file line by line against what the unit states of it.
class SheetChecker {
public:
    explicit SheetChecker(const TSchemeSheetTotals& totals)
        : totals_(totals), counts_(totals.Pages.size()) {}

    // True when the segment fits the unit's sheets, else false with the reason (empty
    // for the lines past a count already exceeded and named).
    bool Segment(const TSchemeWire& w, size_t line, const TSchemeSheetData& data,
                 std::string& why) {
        why = Place(w.Page, w.X1, w.Y1, w.X2, w.Y2);
        if (!why.empty()) return false;
        if (w.NodeId != lastNode_) {
            lastNode_ = w.NodeId;
            if (auto first = data.LineOf.find(w.NodeId); first != data.LineOf.end()) {
                why = "node " + FormatInt(w.NodeId) +
                      "'s segments stand apart from those of line " +
                      FormatInt(static_cast<int64_t>(first->second)) +
                      " (a line moved or the file repeated)";
                return false;
            }
        }
        const std::array<int32_t, 7> row = {w.NodeId, w.Kind, w.Page, w.X1, w.Y1, w.X2, w.Y2};
        if (auto [at, fresh] = rows_.emplace(row, line); !fresh) {
            why = "the same segment as line " + FormatInt(static_cast<int64_t>(at->second));
            return false;
        }
        const int32_t count = ++counts_[w.Page - 1][w.Kind];
        const int32_t stated = totals_.Pages[w.Page - 1].Kinds[w.Kind];
        if (count == stated + 1)
            why = "page " + FormatInt(w.Page) + " holds more kind " + FormatInt(w.Kind) +
                  " segments than the unit's " + FormatInt(stated);
        return count <= stated;
    }

    bool Label(const TSchemeLabel& l, std::string& why) {
        why = Place(l.Page, l.X1, l.Y1, l.X2, l.Y2);
        if (!why.empty()) return false;
        if (++labels_ == totals_.Labels + 1)
            why = "more labels than the unit's " + FormatInt(totals_.Labels);
        return labels_ <= totals_.Labels;
    }

    // What the whole file falls short of.
    std::vector<std::string> Shortfalls() const {
        std::vector<std::string> out;
        for (size_t p = 0; p < counts_.size(); ++p)
            for (int k = 0; k < kWireKindCount; ++k)
                if (counts_[p][k] < totals_.Pages[p].Kinds[k])
                    out.push_back("page " + FormatInt(static_cast<int64_t>(p + 1)) + " holds " +
                                  FormatInt(counts_[p][k]) + " kind " + FormatInt(k) +
                                  " segments of the unit's " +
                                  FormatInt(totals_.Pages[p].Kinds[k]) +
                                  " (lines missing or the file cut)");
        if (labels_ < totals_.Labels)
            out.push_back("the file holds " + FormatInt(labels_) + " labels of the unit's " +
                          FormatInt(totals_.Labels));
        return out;
    }

private:
    std::string Place(int page, int x1, int y1, int x2, int y2) const {
        if (page > static_cast<int>(totals_.Pages.size()))
            return "page " + FormatInt(page) + " is none of the unit's " +
                   FormatInt(static_cast<int64_t>(totals_.Pages.size())) + " sheets";
        const TSchemeSheetTotals::TPage& sheet = totals_.Pages[static_cast<size_t>(page - 1)];
        for (int x : {x1, x2})
            if (x < 0 || x >= sheet.Width)
                return "x " + FormatInt(x) + " lies off page " + FormatInt(page) + "'s " +
                       FormatInt(sheet.Width) + " pixels";
        for (int y : {y1, y2})
            if (y < 0 || y >= sheet.Height)
                return "y " + FormatInt(y) + " lies off page " + FormatInt(page) + "'s " +
                       FormatInt(sheet.Height) + " pixels";
        return "";
    }

    const TSchemeSheetTotals& totals_;
    std::vector<std::array<int32_t, kWireKindCount>> counts_;
    int32_t labels_ = 0;
    int32_t lastNode_ = 0;
    std::map<std::array<int32_t, 7>, size_t> rows_;
};

std::string Where(std::string_view source, size_t line) {
    return std::string(source) + ":" + FormatInt(static_cast<int64_t>(line)) + ": ";
}

} // namespace

namespace {

// The faults and the first one's text.
int ParseLines(const std::vector<std::string>& lines, std::string_view source,
               TSchemeSheetData& data, const TSchemeSheetTotals* totals, std::string& first) {
    data = TSchemeSheetData{};
    data.Source = std::string(source);
    std::optional<SheetChecker> checker;
    if (totals != nullptr) checker.emplace(*totals);
    int faults = 0;
    const auto fault = [&](size_t line, const std::string& why) {
        ++faults;
        // Lines past an exceeded count are faults but not reported one by one.
        if (why.empty()) return;
        if (first.empty()) first = Where(source, line) + why;
        AddLoadError(Where(source, line) + why);
    };
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#' || line == "\r") continue;
        if (line.substr(0, 4) == "seg ") {
            TSchemeWire wire;
            if (const char* why = ReadSegment(line.substr(4), wire)) {
                fault(n + 1, why);
                continue;
            }
            if (std::string why; checker && !checker->Segment(wire, n + 1, data, why)) {
                fault(n + 1, why);
                continue;
            }
            data.LineOf.emplace(wire.NodeId, n + 1);
            data.WiresOf[wire.NodeId].push_back(wire);
        } else if (line.substr(0, 6) == "label ") {
            TSchemeLabel label;
            if (const char* why = ReadLabel(line.substr(6), label)) {
                fault(n + 1, why);
                continue;
            }
            if (std::string why; checker && !checker->Label(label, why)) {
                fault(n + 1, why);
                continue;
            }
            data.Labels.push_back(label);
        } else {
            fault(n + 1, "neither seg nor label");
        }
    }
    if (checker)
        for (const std::string& why : checker->Shortfalls())
            fault(std::max<size_t>(lines.size(), 1), why);
    return faults;
}

} // namespace

int ParseSchemeSheetLines(const std::vector<std::string>& lines, std::string_view source,
                          TSchemeSheetData& data, const TSchemeSheetTotals* totals) {
    std::string first;
    return ParseLines(lines, source, data, totals, first);
}

bool LoadSchemeSheetData(std::string_view fileName, TSchemeSheetData& data) {
    std::vector<std::string> lines;
    if (!ReadTextLines(fileName, lines)) {
        data = TSchemeSheetData{};
        AddLoadError("не найден файл схем " + std::string(fileName));
        return false;
    }
    return ParseSchemeSheetLines(lines, fileName, data) == 0;
}

bool LoadUnitSchemeSheets(std::string_view fileName, const TSchemeSheetTotals& totals,
                          TSchemeSheetData& data) {
    std::vector<std::string> lines;
    if (!ReadTextLines(fileName, lines)) {
        data = TSchemeSheetData{};
        AddLoadError("не найден файл схем " + std::string(fileName));
        return false;
    }
    std::string first;
    const int faults = ParseLines(lines, fileName, data, &totals, first);
    if (faults == 0) return true;
    if (faults > 1) first += " (and " + FormatInt(faults - 1) + " more in errors.log)";
    throw std::runtime_error(first);
}

void FinishUnitSchemeSheets(TSchemeSheetData& data) {
    for (const auto& [node, line] : data.LineOf)
        if (data.Added.count(node) == 0) {
            const std::string why = Where(data.Source, line) + "segments of node " +
                                    FormatInt(node) + ", which the circuit does not add";
            AddLoadError(why);
            throw std::runtime_error(why);
        }
    AddSchemeLabelsOf(data);
}

void AddSchemeWiresOfNode(TSchemeSheetData& data, int32_t nodeId) {
    auto found = data.WiresOf.find(nodeId);
    if (found == data.WiresOf.end() || !data.Added.insert(nodeId).second) return;
    for (const TSchemeWire& w : found->second)
        AddWire(w.NodeId, w.Page, w.X1, w.Y1, w.X2, w.Y2, w.Kind);
}

void AddSchemeLabelsOf(const TSchemeSheetData& data) {
    for (const TSchemeLabel& l : data.Labels)
        AddSchemeLabel(l.Page, l.X1, l.Y1, l.X2, l.Y2, l.Caption);
}
