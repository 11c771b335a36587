#include "equipment/circuit_notation.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/text.h"
#include "equipment/circuit.h"

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole text as a decimal integer (optional '-') within [low, high]. Every range
// here fits in nine digits, so a longer number is out of range without being read.
bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 9) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    value = ReadInt(text);
    return value >= low && value <= high;
}

bool ParseId(std::string_view text, int32_t& id) {
    int64_t value = 0;
    if (!ParseNumber(text, 1, kMaxCircuitNodeId, value)) return false;
    id = static_cast<int32_t>(value);
    return true;
}

bool ParseByte(std::string_view text, uint8_t& out) {
    int64_t value = 0;
    if (!ParseNumber(text, 0, 255, value)) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

// "(a,b,...)" into numbers within [low, high]; "()" is an empty list.
bool ParseList(std::string_view text, int low, int high, std::vector<int>& out) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    text = text.substr(1, text.size() - 2);
    out.clear();
    if (Trim(text).empty()) return true;
    while (true) {
        const size_t comma = text.find(',');
        int64_t value = 0;
        if (!ParseNumber(Trim(text.substr(0, comma)), low, high, value)) return false;
        out.push_back(static_cast<int>(value));
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool ParseAttribute(std::string_view a, TCircuitNotationNode& node, std::string& error) {
    const int lowest = kLowestControlPosition;
    const int highest = kLowestControlPosition + kClosedInPositionCount - 1;
    bool ok = false;
    if (a == "open") {
        node.Closed = 0;
        ok = true;
    } else if (a == "nodraw") {
        node.NoDraw = ok = true;
    } else if (a == "both") {
        node.BothSheets = ok = true;
    } else if (StartsWith(a, "drawn")) {
        ok = ParseList(a.substr(5), 0, 255, node.Sheets);
    } else if (StartsWith(a, "ctl")) {
        const size_t paren = a.find('(');
        ok = paren != std::string_view::npos && ParseId(a.substr(3, paren - 3), node.Sw) &&
             ParseList(a.substr(paren), lowest, highest, node.Positions);
    } else if (StartsWith(a, "on")) {
        ok = ParseId(a.substr(2), node.DependZ);
    } else if (StartsWith(a, "off")) {
        ok = ParseId(a.substr(3), node.DependO);
    } else if (StartsWith(a, "L")) {
        ok = ParseByte(a.substr(1), node.R);
    } else if (StartsWith(a, "g")) {
        ok = ParseByte(a.substr(1), node.ClickGain);
    }
    if (!ok) error = "bad attribute \"" + std::string(a) + "\"";
    return ok;
}

bool ParseLinkEntry(std::string_view entry, int32_t& from, int32_t& to, uint8_t& directed,
                    std::string& error) {
    size_t sign = entry.find("->", 1);
    size_t width = 2;
    if (sign == std::string_view::npos) {
        sign = entry.find_first_of("->", 1);
        width = 1;
    }
    if (sign == std::string_view::npos || !ParseId(Trim(entry.substr(0, sign)), from) ||
        !ParseId(Trim(entry.substr(sign + width)), to)) {
        error = "bad link \"" + std::string(entry) + "\"";
        return false;
    }
    directed = entry[sign + width - 1] == '>' ? 1 : 0;
    return true;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!(text = Trim(text)).empty()) {
        const size_t blank = text.find_first_of(" \t");
        words.push_back(text.substr(0, blank));
        text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank);
    }
    return words;
}

// Marks written as words: open, closed, breaker, load N, click N, on C, off C and
// ctl K at p,q. `closedMark` is 0 for open, 1 for closed, -1 when neither is given.
bool ParseWordMarks(const std::vector<std::string_view>& words, TCircuitNotationNode& node,
                    int& closedMark, std::string& error) {
    const int lowest = kLowestControlPosition;
    const int highest = kLowestControlPosition + kClosedInPositionCount - 1;
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string_view w = words[k];
        const bool hasNext = k + 1 < words.size();
        bool ok = true;
        if (w == "open" || w == "closed") {
            closedMark = w == "open" ? 0 : 1;
        } else if (w == "breaker") {
            // registered plain; the unit's panel relay gives it its load later
        } else if ((w == "load" || w == "click") && hasNext) {
            ok = ParseByte(words[++k], w == "load" ? node.R : node.ClickGain);
        } else if ((w == "on" || w == "off") && hasNext) {
            ok = ParseId(words[++k], w == "on" ? node.DependZ : node.DependO);
        } else if (w == "ctl" && k + 3 < words.size() && words[k + 2] == "at") {
            ok = ParseId(words[k + 1], node.Sw);
            std::string list = "(";
            for (k += 3; k < words.size(); ++k) {
                list += words[k];
                if (words[k].back() != ',') break;
            }
            ok = ok && ParseList(list + ")", lowest, highest, node.Positions);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "bad mark \"" + std::string(w) + "\"";
            return false;
        }
    }
    return true;
}

enum class Section { None, Nodes, Rows, Chains, Links };

struct Loader {
    std::string_view Source;
    const TCircuitNodeAdded& OnNode;
    Section Current = Section::None;
    bool Ok = true;

    void Fail(size_t line, const std::string& message) {
        AddLoadError(std::string(Source) + ":" + FormatInt(static_cast<int64_t>(line)) + ": " +
                     message);
        Ok = false;
    }

    void AddNode(const TCircuitNotationNode& node) {
        const int32_t before = CircuitNodeCount;
        AddCircuitNode(node.Id, node.Prev, node.R, node.Closed, node.DependZ, node.DependO,
                       node.ClickGain, node.Sw);
        if (CircuitNodeCount == before) return; // refused, already reported
        for (int position : node.Positions) SetClosedInPosition(CircuitNodeCount, position, 1);
        if (OnNode) OnNode(node, CircuitNodeCount);
    }

    void Entries(std::string_view text, size_t line) {
        if (Current == Section::Rows || Current == Section::Chains) {
            Whole(text, line);
            return;
        }
        while (!text.empty()) {
            const size_t cut =
                Current == Section::Links ? text.find_first_of("; ,\t") : text.find(';');
            std::string_view entry = Trim(text.substr(0, cut));
            text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
            if (text.empty() && !entry.empty() && entry.back() == '.')
                entry = Trim(entry.substr(0, entry.size() - 1));
            if (entry.empty()) continue;
            std::string error;
            if (Current == Section::Nodes) {
                TCircuitNotationNode node;
                if (ParseCircuitNodeEntry(entry, node, error)) {
                    AddNode(node);
                } else {
                    Fail(line, error);
                }
            } else if (Current == Section::Links) {
                int32_t from = 0, to = 0;
                uint8_t directed = 0;
                if (ParseLinkEntry(entry, from, to, directed, error)) {
                    AddCircuitLink(from, to, directed);
                } else {
                    Fail(line, error);
                }
            } else {
                Fail(line, "entry outside a nodes:, rows:, chains: or links: list");
                return;
            }
        }
    }

    // A row (one node) or a chain (a run of nodes) takes the whole line.
    void Whole(std::string_view text, size_t line) {
        text = Trim(text);
        if (text.empty()) return;
        std::string error;
        if (Current == Section::Rows) {
            TCircuitNotationNode node;
            if (ParseCircuitNodeRow(text, node, error)) {
                AddNode(node);
            } else {
                Fail(line, error);
            }
            return;
        }
        std::vector<TCircuitNotationNode> nodes;
        if (!ParseCircuitNodeChain(text, nodes, error)) {
            Fail(line, error);
            return;
        }
        for (const TCircuitNotationNode& node : nodes) AddNode(node);
    }

    void Timing(std::string_view rest, size_t line) {
        std::vector<std::string_view> words;
        while (!(rest = Trim(rest)).empty()) {
            const size_t blank = rest.find_first_of(" \t");
            words.push_back(rest.substr(0, blank));
            rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank);
        }
        int32_t coil = 0, hold = 0;
        uint8_t delay = 0;
        const bool shape = words.size() == 2 || (words.size() == 4 && words[2] == "hold");
        if (!shape || !ParseId(words[0], coil) || !ParseByte(words[1], delay) ||
            (words.size() == 4 && !ParseId(words[3], hold))) {
            Fail(line, "bad timing, expected: timing COIL DELAY [hold NODE]");
            return;
        }
        TRelayTiming& timing = RelayTimingOf(coil);
        timing.ReleaseDelay = delay;
        timing.HoldNode = hold;
    }

    void Line(std::string_view text, size_t line) {
        const size_t hash = text.find('#');
        if (hash != std::string_view::npos) text = text.substr(0, hash);
        text = Trim(text);
        if (text.empty()) return;
        if (text == "group begin") {
            if (!BeginCircuitGroup()) Ok = false;
        } else if (text == "group end") {
            if (CircuitGroupCount == 0) Fail(line, "group end without group begin");
            EndCircuitGroup();
        } else if (StartsWith(text, "timing ")) {
            Timing(text.substr(7), line);
        } else if (StartsWith(text, "nodes:")) {
            Current = Section::Nodes;
            Entries(text.substr(6), line);
        } else if (StartsWith(text, "rows:")) {
            Current = Section::Rows;
            Entries(text.substr(5), line);
        } else if (StartsWith(text, "chains:")) {
            Current = Section::Chains;
            Entries(text.substr(7), line);
        } else if (StartsWith(text, "links:")) {
            Current = Section::Links;
            Entries(text.substr(6), line);
        } else {
            Entries(text, line);
        }
    }
};

} // namespace

bool ParseCircuitNodeEntry(std::string_view entry, TCircuitNotationNode& node, std::string& error) {
    node = TCircuitNotationNode{};
    entry = Trim(entry);
    const size_t blank = entry.find_first_of(" \t");
    const std::string_view head = entry.substr(0, blank);
    const size_t lt = head.find('<');
    int64_t prev = 0;
    if (lt == std::string_view::npos || !ParseId(head.substr(0, lt), node.Id) ||
        !ParseNumber(head.substr(lt + 1), -kMaxCircuitNodeId, kMaxCircuitNodeId, prev)) {
        error = "bad node \"" + std::string(head) + "\", expected Id<Parent";
        return false;
    }
    node.Prev = static_cast<int32_t>(prev);
    std::string_view rest =
        blank == std::string_view::npos ? std::string_view{} : entry.substr(blank);
    while (!(rest = Trim(rest)).empty()) {
        const size_t next = rest.find_first_of(" \t");
        if (!ParseAttribute(rest.substr(0, next), node, error)) return false;
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
    }
    return true;
}

bool ParseCircuitNodeRow(std::string_view row, TCircuitNotationNode& node, std::string& error) {
    node = TCircuitNotationNode{};
    const std::vector<std::string_view> words = Words(row);
    int64_t prev = 0;
    if (words.size() < 2 || !ParseId(words[0], node.Id) ||
        !ParseNumber(words[1], -kMaxCircuitNodeId, kMaxCircuitNodeId, prev)) {
        error = "bad row \"" + std::string(Trim(row)) + "\", expected Id Parent marks";
        return false;
    }
    node.Prev = static_cast<int32_t>(prev);
    int closedMark = -1;
    if (!ParseWordMarks({words.begin() + 2, words.end()}, node, closedMark, error)) return false;
    node.Closed = closedMark == 0 ? 0 : 1;
    return true;
}

bool ParseCircuitNodeChain(std::string_view chain, std::vector<TCircuitNotationNode>& nodes,
                           std::string& error) {
    nodes.clear();
    chain = Trim(chain);
    if (StartsWith(chain, "- ")) chain = Trim(chain.substr(2));
    int64_t parent = 0;
    bool selfParent = false;
    if (StartsWith(chain, "=")) {
        selfParent = true;
        chain = chain.substr(1);
    } else {
        const size_t colon = chain.find(':');
        if (colon == std::string_view::npos ||
            !ParseNumber(Trim(chain.substr(0, colon)), -kMaxCircuitNodeId, kMaxCircuitNodeId,
                         parent)) {
            error = "bad chain \"" + std::string(chain) + "\", expected P: a > b or =a > b";
            return false;
        }
        chain = chain.substr(colon + 1);
    }
    while (true) {
        const size_t step = chain.find('>');
        const std::string_view element = Trim(chain.substr(0, step));
        TCircuitNotationNode node;
        const size_t paren = element.find('(');
        int closedMark = -1;
        if (!ParseId(Trim(element.substr(0, paren)), node.Id)) {
            error = "bad chain node \"" + std::string(element) + "\"";
            return false;
        }
        if (paren != std::string_view::npos) {
            if (element.back() != ')') {
                error = "bad chain node \"" + std::string(element) + "\"";
                return false;
            }
            std::string_view marks = element.substr(paren + 1, element.size() - paren - 2);
            while (true) {
                const size_t semi = marks.find(';');
                if (!ParseWordMarks(Words(marks.substr(0, semi)), node, closedMark, error))
                    return false;
                if (semi == std::string_view::npos) break;
                marks.remove_prefix(semi + 1);
            }
        }
        node.Prev =
            nodes.empty() ? (selfParent ? node.Id : static_cast<int32_t>(parent)) : nodes.back().Id;
        const bool driven = node.DependZ > 0 || node.DependO > 0 || node.Sw > 0;
        node.Closed = closedMark >= 0 ? static_cast<uint8_t>(closedMark) : (driven ? 0 : 1);
        nodes.push_back(node);
        if (step == std::string_view::npos) return true;
        chain.remove_prefix(step + 1);
    }
}

bool LoadCircuitNotationLines(const std::vector<std::string>& lines, std::string_view source,
                              const TCircuitNodeAdded& onNode) {
    Loader loader{source, onNode};
    for (size_t i = 0; i < lines.size(); ++i) loader.Line(lines[i], i + 1);
    return loader.Ok;
}

bool LoadCircuitNotation(std::string_view fileName, const TCircuitNodeAdded& onNode) {
    std::vector<std::string> lines;
    if (!ReadTextLines(ResolvePath(fileName), lines)) {
        AddLoadError("circuit table not found: " + std::string(fileName));
        return false;
    }
    return LoadCircuitNotationLines(lines, fileName, onNode);
}
