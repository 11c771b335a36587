#include "equipment/scheme_sheets.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/text.h"
#include "equipment/scheme.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

namespace {

// The next blank-separated field as an integer within [low, high] (low and high within
// 32 bits): an optional '-' and decimal digits, the whole field.
bool NextNumber(std::string_view& rest, int64_t low, int64_t high, int64_t& value) {
    const char* p = rest.data();
    const char* const end = p + rest.size();
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    // Saturated far beyond any bound: the value only has to fail the range check.
    constexpr uint64_t kBeyond = uint64_t(1) << 40;
    uint64_t magnitude = 0;
    while (p != end && *p >= '0' && *p <= '9') {
        if (magnitude < kBeyond) magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    const bool clean = p != digits && (p == end || *p == ' ' || *p == '\t' || *p == '\r');
    // The field runs to the next blank whatever it holds.
    while (p != end && *p != ' ' && *p != '\t' && *p != '\r') ++p;
    rest.remove_prefix(static_cast<size_t>(p - rest.data()));
    if (!clean) return false;
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return value >= low && value <= high;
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

using TRow = std::array<int32_t, 7>;

// The line of each segment row seen, by open addressing: a file holds thousands, and a
// tree node per row was most of the check's time.
class RowLines {
public:
    explicit RowLines(size_t rows) {
        size_t size = 16;
        while (size < rows * 2) size *= 2;
        slots_.resize(size);
    }
    // The line of an equal row seen before, else 0 after keeping this one's.
    size_t Seen(const TRow& row, size_t line) {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (int32_t v : row) h = (h ^ static_cast<uint32_t>(v)) * 0xFF51AFD7ED558CCDull;
        const size_t mask = slots_.size() - 1;
        for (size_t i = static_cast<size_t>(h >> 20) & mask;; i = (i + 1) & mask) {
            TSlot& slot = slots_[i];
            if (slot.Line == 0) {
                slot = {row, line};
                if (++used_ * 2 > slots_.size()) Grow();
                return 0;
            }
            if (slot.Row == row) return slot.Line;
        }
    }

private:
    struct TSlot {
        TRow Row{};
        size_t Line = 0; // 0: free (lines count from 1)
    };
    void Grow() {
        std::vector<TSlot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const TSlot& slot : old)
            if (slot.Line != 0) Seen(slot.Row, slot.Line);
    }
    std::vector<TSlot> slots_;
    size_t used_ = 0;
};

// Checks a file line by line against what the unit states of it.
class SheetChecker {
public:
    SheetChecker(const TSchemeSheetTotals& totals, size_t lines)
        : totals_(totals), counts_(totals.Pages.size()), rows_(lines) {}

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
        const TRow row = {w.NodeId, w.Kind, w.Page, w.X1, w.Y1, w.X2, w.Y2};
        if (const size_t first = rows_.Seen(row, line); first != 0) {
            why = "the same segment as line " + FormatInt(static_cast<int64_t>(first));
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
    RowLines rows_;
};

std::string Where(std::string_view source, size_t line) {
    return std::string(source) + ":" + FormatInt(static_cast<int64_t>(line)) + ": ";
}

} // namespace

namespace {

// The faults and the first one's text.
int ParseLines(const std::vector<std::string_view>& lines, std::string_view source,
               TSchemeSheetData& data, const TSchemeSheetTotals* totals, std::string& first) {
    data = TSchemeSheetData{};
    data.Source = std::string(source);
    std::optional<SheetChecker> checker;
    if (totals != nullptr) checker.emplace(*totals, lines.size());
    // The node of the last segment kept and its list: a node's segments mostly follow
    // one another.
    int32_t lastNode = 0;
    std::vector<TSchemeWire>* lastWires = nullptr;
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
            if (lastWires == nullptr || wire.NodeId != lastNode) {
                data.LineOf.emplace(wire.NodeId, n + 1);
                lastNode = wire.NodeId;
                lastWires = &data.WiresOf[wire.NodeId];
            }
            lastWires->push_back(wire);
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
    return ParseLines(LineViews(lines), source, data, totals, first);
}

bool LoadSchemeSheetData(std::string_view fileName, TSchemeSheetData& data) {
    TTextLines text;
    if (!ReadTextLineViews(fileName, text)) {
        data = TSchemeSheetData{};
        AddLoadError("не найден файл схем " + std::string(fileName));
        return false;
    }
    std::string first;
    return ParseLines(text.Lines, fileName, data, nullptr, first) == 0;
}

bool LoadUnitSchemeSheets(std::string_view fileName, const TSchemeSheetTotals& totals,
                          TSchemeSheetData& data) {
    TTextLines text;
    if (!ReadTextLineViews(fileName, text)) {
        data = TSchemeSheetData{};
        AddLoadError("не найден файл схем " + std::string(fileName));
        return false;
    }
    std::string first;
    const int32_t keptBefore = LoadErrorsKept();
    const int faults = ParseLines(text.Lines, fileName, data, &totals, first);
    if (faults == 0) return true;
    // Lines past an exceeded count and a flood of one kind are counted, not listed.
    first += MoreFaultsNote(faults - 1, LoadErrorsKept() - keptBefore - 1);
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
