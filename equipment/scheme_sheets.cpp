#include "equipment/scheme_sheets.h"

#include "base/field_table.h"
#include "base/files.h"
#include "base/load_errors.h"
#include "base/text.h"
#include "equipment/scheme.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace {

// The rows of the file's columns, looked up once.
struct TSheetColumns {
    const TFieldRow& Node = FieldRow("sheets.dat", "node");
    const TFieldRow& Kind = FieldRow("sheets.dat", "kind");
    const TFieldRow& Page = FieldRow("sheets.dat", "page");
    const TFieldRow& X = FieldRow("sheets.dat", "x");
    const TFieldRow& Y = FieldRow("sheets.dat", "y");
};

const TSheetColumns& SheetColumns() {
    static const TSheetColumns columns;
    return columns;
}

// A line that ends before its last field: one left out shifts the others, so the line
// is named whole.
struct TFieldsMissing {};

// A plain decimal (an optional '-' and one to nine digits) within [low, high] is what
// FieldIntValue gives for it, without a word; a file holds thousands of them, so only
// other texts are handed to the table, which names them.
std::optional<int32_t> PlainWithin(std::string_view text, double low, double high) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// The blank-separated fields of a line.
size_t FieldCount(std::string_view text) {
    size_t count = 0;
    bool inField = false;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\r';
        if (!blank && !inField) ++count;
        inField = !blank;
    }
    return count;
}

// Reads the `numbers` blank-separated fields of one line through their rows. A field off
// its row throws std::runtime_error naming the line and the field (also a load error),
// a line short of its fields TFieldsMissing. With the unit's `totals`, a page is one of
// its pages and a point lies on the page's bitmap.
class TSheetFields {
public:
    TSheetFields(std::string_view rest, size_t numbers, std::string_view where,
                 const TSchemeSheetTotals* totals)
        : rest_(rest), line_(rest), numbers_(numbers), where_(where), totals_(totals) {}

    int32_t Next(const TFieldRow& row, std::optional<double> high = {}) {
        const char* p = rest_.data();
        const char* const end = p + rest_.size();
        while (p != end && (*p == ' ' || *p == '\t')) ++p;
        const char* const start = p;
        while (p != end && *p != ' ' && *p != '\t' && *p != '\r') ++p;
        const std::string_view field(start, static_cast<size_t>(p - start));
        rest_ = std::string_view(p, static_cast<size_t>(end - p));
        if (field.empty()) throw TFieldsMissing{};
        if (const auto plain =
                PlainWithin(field, row.Low, high ? std::min(row.High, *high) : row.High))
            return *plain;
        // A field left out would have the next one read in its place.
        if (FieldCount(line_) < numbers_) throw TFieldsMissing{};
        return FieldIntValue(row, where_, field, high);
    }
    uint8_t Page() {
        const auto pages = totals_ ? std::optional<double>(totals_->Pages.size()) : std::nullopt;
        page_ = static_cast<uint8_t>(Next(SheetColumns().Page, pages));
        return page_;
    }
    // The four coordinates of a box, on the page read before them.
    void Box(int16_t* box) {
        const TSchemeSheetTotals::TPage* sheet =
            totals_ ? &totals_->Pages[static_cast<size_t>(page_ - 1)] : nullptr;
        for (int i = 0; i < 4; ++i) {
            const bool x = i % 2 == 0;
            std::optional<double> high;
            if (sheet) high = (x ? sheet->Width : sheet->Height) - 1;
            box[i] = static_cast<int16_t>(Next(x ? SheetColumns().X : SheetColumns().Y, high));
        }
    }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
    std::string_view line_;
    size_t numbers_;
    std::string_view where_;
    const TSchemeSheetTotals* totals_;
    uint8_t page_ = 0;
};

bool OnlyBlanks(std::string_view rest) {
    for (char c : rest)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

// Null when the line was read, else what is wrong with it.
const char* ReadSegment(TSheetFields fields, TSchemeWire& wire) {
    wire.NodeId = fields.Next(SheetColumns().Node);
    wire.Kind = static_cast<uint8_t>(fields.Next(SheetColumns().Kind));
    wire.Page = fields.Page();
    int16_t box[4];
    fields.Box(box);
    if (!OnlyBlanks(fields.Rest())) return "text after the segment's four coordinates";
    wire.X1 = box[0];
    wire.Y1 = box[1];
    wire.X2 = box[2];
    wire.Y2 = box[3];
    return nullptr;
}

void ReadLabel(TSheetFields fields, TSchemeLabel& label) {
    label.Page = fields.Page();
    int16_t box[4];
    fields.Box(box);
    std::string_view rest = fields.Rest();
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.remove_suffix(1);
    label.X1 = box[0];
    label.Y1 = box[1];
    label.X2 = box[2];
    label.Y2 = box[3];
    label.Caption = std::string(rest);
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
        why.clear();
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

    bool Label(std::string& why) {
        why.clear();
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

// One file's report in errors.log: its first faults, then how many more. A file damaged
// in many places is named, not listed.
constexpr int kListedFaults = 20;

struct TRecord {
    size_t Line = 0;
    bool IsSegment = false;
    const char* Malformed = nullptr; // why the line could not be read
    bool Named = false;              // a field off its row, named by the field table
    TSchemeWire Wire;
    TSchemeLabel Label;
    bool Unread() const { return Malformed != nullptr || Named; }
};

// The lines read into segments and labels, or the reason they could not be; `unread`
// hears of each line that could not be read as it is met, with the field table's
// message for a field off its row (in the load errors already), so the faults of
// reading stand in line order.
template <typename Unread>
std::vector<TRecord> ReadRecords(const std::vector<std::string_view>& lines,
                                 std::string_view source, const TSchemeSheetTotals* totals,
                                 Unread unread) {
    std::vector<TRecord> records;
    records.reserve(lines.size());
    std::string where(source); // "FILE:LINE", as the file's other messages
    where += ':';
    const size_t prefix = where.size();
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#' || line == "\r") continue;
        TRecord& record = records.emplace_back();
        record.Line = n + 1;
        char number[24];
        where.resize(prefix);
        where.append(number, std::to_chars(number, number + sizeof number, n + 1).ptr);
        const bool segment = line.substr(0, 4) == "seg ";
        try {
            if (segment) {
                record.Malformed = ReadSegment({line.substr(4), 7, where, totals}, record.Wire);
                record.IsSegment = record.Malformed == nullptr;
            } else if (line.substr(0, 6) == "label ") {
                ReadLabel({line.substr(6), 5, where, totals}, record.Label);
            } else {
                record.Malformed = "neither seg nor label";
            }
        } catch (const TFieldsMissing&) {
            record.Malformed = segment ? "fields missing: a segment is node kind page x1 y1 x2 y2"
                                       : "fields missing: a label is page x1 y1 x2 y2 caption";
        } catch (const std::runtime_error& refused) {
            record.Named = true;
            unread(record, refused.what());
            continue;
        }
        if (record.Malformed != nullptr) unread(record, "");
    }
    return records;
}

// The end of the run of segment records from `i` that belong to record `i`'s node
// (labels and malformed lines between them do not part them), and their number.
size_t RunEnd(const std::vector<TRecord>& records, size_t i, size_t& segments) {
    const int32_t node = records[i].Wire.NodeId;
    segments = 0;
    size_t end = i;
    for (size_t k = i; k < records.size(); ++k) {
        if (!records[k].IsSegment) continue;
        if (records[k].Wire.NodeId != node) break;
        ++segments;
        end = k + 1;
    }
    return end;
}

// True when the segments of the node starting at record `i` stand inside the run of
// `outer`, which goes on after them for no fewer segments: then they are the fault (a
// node the unit does not have, or a line moved), not the rest of `outer`'s run.
bool InsideRun(const std::vector<TRecord>& records, size_t i, int32_t outer, size_t& end,
               size_t& count) {
    end = RunEnd(records, i, count);
    size_t next = end;
    while (next < records.size() && !records[next].IsSegment) ++next;
    if (next == records.size() || records[next].Wire.NodeId != outer) return false;
    size_t after = 0;
    RunEnd(records, next, after);
    return count <= after;
}

struct TFaults {
    int Count = 0;
    int Listed = 0;    // in errors.log
    std::string First; // the first one's text
};

TFaults ParseLines(const std::vector<std::string_view>& lines, std::string_view source,
                   TSchemeSheetData& data, const TSchemeSheetTotals* totals) {
    data = TSchemeSheetData{};
    data.Source = std::string(source);
    // Fields off their rows are in errors.log already (the list counts what floods);
    // the file's own faults are listed up to kListedFaults.
    int faults = 0, listed = 0, named = 0;
    // The fault of the lowest line: the lines are read before they are checked.
    std::string first;
    size_t firstLine = 0;
    const auto noteFirst = [&](size_t line, const std::string& text) {
        if (first.empty() || line < firstLine) {
            first = text;
            firstLine = line;
        }
    };
    const auto fault = [&](size_t line, const std::string& why) {
        ++faults;
        // Lines past an exceeded count are faults but not reported one by one.
        if (why.empty()) return;
        noteFirst(line, Where(source, line) + why);
        if (++listed <= kListedFaults) AddLoadError(Where(source, line) + why);
    };
    const std::vector<TRecord> records =
        ReadRecords(lines, source, totals, [&](const TRecord& record, const char* message) {
            if (record.Malformed != nullptr) {
                fault(record.Line, record.Malformed);
                return;
            }
            ++faults;
            ++named;
            noteFirst(record.Line, message);
        });
    std::optional<SheetChecker> checker;
    if (totals != nullptr) checker.emplace(*totals, lines.size());
    // The node of the last segment kept and its list: a node's segments mostly follow
    // one another.
    int32_t lastNode = 0;
    std::vector<TSchemeWire>* lastWires = nullptr;
    // A run found inside another node's, whose segments are one fault.
    int32_t insideNode = 0;
    size_t insideEnd = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const TRecord& record = records[i];
        if (record.Unread()) continue; // counted as it was read
        if (!record.IsSegment) {
            if (std::string why; checker && !checker->Label(why))
                fault(record.Line, why);
            else
                data.Labels.push_back(record.Label);
            continue;
        }
        const TSchemeWire& wire = record.Wire;
        if (i < insideEnd && wire.NodeId == insideNode) {
            fault(record.Line, "");
            continue;
        }
        size_t end = 0, count = 0;
        if (checker && lastWires != nullptr && wire.NodeId != lastNode &&
            InsideRun(records, i, lastNode, end, count)) {
            insideNode = wire.NodeId;
            insideEnd = end;
            fault(record.Line,
                  "node " + FormatInt(wire.NodeId) +
                      (count == 1
                           ? " stands"
                           : " (" + FormatInt(static_cast<int64_t>(count)) + " segments) stands") +
                      " inside node " + FormatInt(lastNode) + "'s segments from line " +
                      FormatInt(static_cast<int64_t>(data.LineOf[lastNode])) +
                      " (a node the unit does not have, or a line moved)");
            continue;
        }
        if (std::string why; checker && !checker->Segment(wire, record.Line, data, why)) {
            fault(record.Line, why);
            continue;
        }
        if (lastWires == nullptr || wire.NodeId != lastNode) {
            data.LineOf.emplace(wire.NodeId, record.Line);
            lastNode = wire.NodeId;
            lastWires = &data.WiresOf[wire.NodeId];
        }
        lastWires->push_back(wire);
    }
    if (checker)
        for (const std::string& why : checker->Shortfalls())
            fault(std::max<size_t>(lines.size(), 1), why);
    const bool cut = listed > kListedFaults;
    listed = std::min(listed, kListedFaults) + named;
    if (cut)
        AddLoadError(std::string(source) + ": " + FormatInt(faults - listed) +
                     " more faults not listed (" + FormatInt(faults) + " in all)");
    return {faults, listed, first};
}

} // namespace

int ParseSchemeSheetLines(const std::vector<std::string>& lines, std::string_view source,
                          TSchemeSheetData& data, const TSchemeSheetTotals* totals) {
    return ParseLines(LineViews(lines), source, data, totals).Count;
}

namespace {

// The file's lines, a last line cut inside named and left out (a coordinate cut short
// would still lie on the page); false, reported, when the file cannot be read.
bool ReadSheetLines(std::string_view fileName, TTextLines& text, TSchemeSheetData& data) {
    if (!ReadTextLineViews(fileName, text)) {
        data = TSchemeSheetData{};
        AddLoadError("не найден файл схем " + std::string(fileName));
        return false;
    }
    NoteUnendedLastLine(text.EndsInsideLine, fileName, text.Lines.size());
    return true;
}

} // namespace

bool LoadSchemeSheetData(std::string_view fileName, TSchemeSheetData& data) {
    TTextLines text;
    return ReadSheetLines(fileName, text, data) &&
           ParseLines(text.Lines, fileName, data, nullptr).Count == 0;
}

bool LoadUnitSchemeSheets(std::string_view fileName, const TSchemeSheetTotals& totals,
                          TSchemeSheetData& data) {
    TTextLines text;
    if (!ReadSheetLines(fileName, text, data)) return false;
    const TFaults faults = ParseLines(text.Lines, fileName, data, &totals);
    if (faults.Count == 0) return true;
    // Lines past an exceeded count and those past the file's listed faults are counted.
    throw std::runtime_error(
        VisibleControls(faults.First + MoreFaultsNote(faults.Count - 1, faults.Listed - 1)));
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
