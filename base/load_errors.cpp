/*
 * Collects load-error messages in a 1-based global list that loaders on any thread share under one
 * mutex. AddLoadError makes control bytes visible, cuts the text to kLoadErrorChars and drops an
 * exact repeat of the last kept line. It then groups messages by kind: each kind keeps at most
 * kLoadErrorsPerKind lines, and there are at most kLoadErrorsTotal kinds and lines. Messages that
 * do not fit are only counted. LoadErrorsSnapshot returns the kept lines plus one summary line per
 * kind that lost lines, and one for the overflow beyond the total.
 */
#include "base/load_errors.h"

#include "base/text.h"

#include <algorithm>
#include <map>
#include <mutex>

std::vector<std::string> ErrorLines(1);
int32_t ErrorLineCount = 0;

namespace {

std::mutex errorLinesMutex; // loaders may report from the worker thread

struct TKindCount {
    int32_t Kept = 0;
    int64_t LeftOut = 0;
    size_t Order = 0;    // kinds are summed up in the order they first appeared
    std::string Example; // the first entry of the kind, to name it in the summary
};
// Counts by kind, so one broken file cannot flood the list (guarded by the mutex).
std::map<std::string, TKindCount> kinds;
// Messages refused because the line total or the kind total was reached.
int64_t leftOutBeyondTotal = 0;

// A line error is of its file's kind ("file: line N: ..."); any other message is of the
// kind of every message that differs from it only in its numbers.
std::string KindOf(const std::string& message) {
    const size_t line = message.find(": line ");
    if (line != std::string::npos) return message.substr(0, line);
    std::string kind;
    for (char c : message) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit || kind.empty() || kind.back() != '#') kind += digit ? '#' : c;
    }
    return kind;
}

std::string Whole(const std::string& message) {
    // An over-long text keeps kLoadErrorChars - 1 characters plus the ellipsis, so its length is
    // the limit.
    if (CharCount(message) <= kLoadErrorChars) return message;
    return CutChars(message, kLoadErrorChars - 1) + "…";
}

} // namespace

// Bytes from 0x20 up, other than 0x7F, pass through unchanged, so UTF-8 letters survive. The byte
// 0x1B becomes "\x1B".
std::string VisibleControls(std::string_view message) {
    std::string shown;
    shown.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        switch (c) {
        case '\0':
            shown += "\\0";
            break;
        case '\t':
            shown += "\\t";
            break;
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        default: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
        }
    }
    return shown;
}

void AddLoadError(const std::string& message) {
    const std::string whole = Whole(VisibleControls(message));
    std::lock_guard lock(errorLinesMutex);
    // Only the latest kept line is compared, so a repeat separated by another message is counted
    // again.
    if (ErrorLineCount > 0 && ErrorLines[ErrorLineCount] == whole) return;
    const std::string name = KindOf(whole);
    auto found = kinds.find(name);
    if (found == kinds.end()) {
        // A new kind beyond the limit creates no entry, so it never gets a summary line of its
        // own.
        if (kinds.size() >= static_cast<size_t>(kLoadErrorsTotal)) {
            ++leftOutBeyondTotal;
            return;
        }
        // Order is the map size before insertion: 0, 1, 2 in first-seen order.
        found = kinds.emplace(name, TKindCount{.Order = kinds.size()}).first;
    }
    TKindCount& kind = found->second;
    if (kind.Example.empty()) kind.Example = whole;
    // The per-kind cap is checked before the total, so a message of a full kind is counted under
    // its kind.
    if (kind.Kept >= kLoadErrorsPerKind) {
        ++kind.LeftOut;
        return;
    }
    if (ErrorLineCount >= kLoadErrorsTotal) {
        ++leftOutBeyondTotal;
        return;
    }
    ++kind.Kept;
    ErrorLines.push_back(whole);
    ++ErrorLineCount;
}

std::vector<std::string> LoadErrorsSnapshot() {
    std::lock_guard lock(errorLinesMutex);
    std::vector<std::string> lines(ErrorLines.begin() + 1, ErrorLines.end());
    std::vector<const TKindCount*> cut;
    for (const auto& [name, kind] : kinds)
        if (kind.LeftOut > 0) cut.push_back(&kind);
    // The map iterates by name; sorting by Order lists the summaries in the order the kinds first
    // appeared.
    std::sort(cut.begin(), cut.end(),
              [](const TKindCount* a, const TKindCount* b) { return a->Order < b->Order; });
    for (const TKindCount* kind : cut)
        lines.push_back("… и ещё " + std::to_string(kind->LeftOut) + " таких же строк, как \"" +
                        CutChars(kind->Example, 200) + "\"");
    if (leftOutBeyondTotal > 0)
        lines.push_back("… и ещё " + std::to_string(leftOutBeyondTotal) + " строк сверх " +
                        std::to_string(kLoadErrorsTotal));
    return lines;
}

void ResetLoadErrors() {
    std::lock_guard lock(errorLinesMutex);
    ErrorLines.assign(1, std::string());
    ErrorLineCount = 0;
    kinds.clear();
    leftOutBeyondTotal = 0;
}

// Callers compare this value before and after a call to learn whether a line was kept.
int32_t LoadErrorsKept() {
    std::lock_guard lock(errorLinesMutex);
    return ErrorLineCount;
}

std::string MoreFaultsNote(int64_t more, int64_t listed) {
    if (more <= 0) return "";
    listed = std::clamp<int64_t>(listed, 0, more);
    // With more = 5: listed 7 is clamped to 5 and gives "(and 5 more in errors.log)"; listed 2
    // gives "(and 5 more; errors.log lists 2 of them)".
    if (listed == more) return " (and " + std::to_string(more) + " more in errors.log)";
    return " (and " + std::to_string(more) + " more; errors.log lists " + std::to_string(listed) +
           " of them)";
}
