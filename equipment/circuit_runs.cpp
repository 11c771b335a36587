/*
 * Parses circuit run lines and group marks, and records and replays twin blocks that rebuild a
 * recorded set of nodes, links and groups under new ids. ParseCircuitRun splits a run at top-level
 * '>' with RunElements and parses each element's parenthesised marks with ParseRunMark. It then
 * derives each node's Prev, Sheets and Closed from its place in the run. TTwinBlock::Node, Link
 * and Group append to calls_, and Statement's begin clears that list while leaving the digit,
 * place, pair, none, plain, control, swap, group and page settings in place. A later "build" calls
 * Build, which maps block ids to twin ids with TwinId and replays the calls into the sink through
 * Reference.
 */
#include "equipment/circuit_runs.h"

#include <algorithm>

#include "equipment/circuit_notation_fields.h"

using namespace circuit_notation;

// A trailing "next" counts only when more than two words precede the check, so "group 3 begin
// next" gives Numbers {3}, Begin and Next, while "group begin next" parses but returns false
// because Next needs numbers and a begin.
bool ParseGroupMark(std::string_view text, TGroupMark& mark) {
    mark = TGroupMark{};
    std::vector<std::string_view> words = Words(text);
    mark.Next = words.size() > 2 && words.back() == "next";
    if (mark.Next) words.pop_back();
    if (words.size() < 2 || words[0] != "group") return false;
    mark.Begin = words.back() == "begin";
    if (!mark.Begin && words.back() != "end") return false;
    // The numbers are every word between "group" and the final begin or end word.
    for (size_t k = 1; k + 1 < words.size(); ++k)
        mark.Numbers.push_back(Number(Columns().Group, words[k]));
    return !mark.Next || (!mark.Numbers.empty() && mark.Begin);
}

namespace {

// Splits at the '>' that stand outside parentheses (marks hold "=>" and "<>").
std::vector<std::string_view> RunElements(std::string_view run) {
    // Parentheses raise the depth, so "a > b(=> 5) > c" gives "a", "b(=> 5)" and "c"; an empty run
    // still yields one empty element.
    std::vector<std::string_view> out;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        if (run[i] == '(') ++depth;
        if (run[i] == ')') --depth;
        if (run[i] == '>' && depth == 0) {
            out.push_back(Trim(run.substr(start, i - start)));
            start = i + 1;
        }
    }
    out.push_back(Trim(run.substr(start)));
    return out;
}

// One mark of a run node; `why` says what is wrong with a bad one (a number off its
// column throws, as Number says).
bool ParseRunMark(std::string_view mark, TCircuitNotationNode& node, int& closed,
                  std::vector<TRunLink>& links, size_t index, std::string& why) {
    const std::vector<std::string_view> w = Words(mark);
    if (w.empty()) {
        why = "empty mark";
        return false;
    }
    // Each branch also checks the word count, so a known word with the wrong number of arguments
    // reaches the final else and gets a specific message.
    if (w.size() == 1 && (w[0] == "open" || w[0] == "closed")) {
        // Only recorded here; the caller applies it after all marks, so an explicit open or closed
        // overrides the default taken from controls and coils.
        closed = w[0] == "open" ? 0 : 1;
    } else if (w.size() == 1 && w[0] == "ret") {
        // `index` is this node's position in the run, so the caller can place the link right after
        // it.
        links.push_back({index, node.Id, ReturnNode, 0});
    } else if (w.size() == 2 && (w[0] == "=>" || w[0] == "<>")) {
        // The last field is 1 for "=>" and 0 for "<>".
        links.push_back({index, node.Id, Number(Columns().Link, w[1]),
                         static_cast<uint8_t>(w[0] == "=>" ? 1 : 0)});
    } else if (w.size() == 2 && (w[0] == "on" || w[0] == "off")) {
        NumberInto(Columns().Coil, w[1], w[0] == "on" ? node.DependZ : node.DependO);
    } else if (w.size() == 2 && w[0] == "click") {
        NumberInto(Columns().Click, w[1], node.ClickGain);
    } else if (w[0] == "load" && w.size() <= 2) {
        // A bare "load" sets R to 1, and "load N" replaces it with N.
        node.R = 1;
        if (w.size() == 2) NumberInto(Columns().Load, w[1], node.R);
    } else if (w.size() == 2 && w[0] == "no" && w[1] == "segments") {
        node.NoDraw = true;
    } else if (w.size() == 1 && w[0].size() > 1 && w[0][0] == 'p') {
        node.Sheets.push_back(Number(Columns().Page, w[0].substr(1)));
    } else if (w[0] == "control" && w.size() >= 3) {
        // control C: p, q
        const std::string_view head = w[1];
        if (head.empty() || head.back() != ':') {
            why = "expected control C: p,q";
            return false;
        }
        NumberInto(Columns().Control, head.substr(0, head.size() - 1), node.Sw);
        std::string list;
        // The position words are joined without separators, so "control 4: 1, 2" and "control 4:
        // 1,2" both give Sw 4 and Positions {1, 2}.
        for (size_t k = 2; k < w.size(); ++k) list += w[k];
        std::string_view rest = list;
        while (true) {
            const size_t comma = rest.find(',');
            node.Positions.push_back(Number(Columns().Position, rest.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    } else {
        why = w[0] == "control"               ? "expected control C: p,q"
              : w[0] == "=>" || w[0] == "<>"  ? "expected " + std::string(w[0]) + " N"
              : w[0] == "on" || w[0] == "off" ? "expected " + std::string(w[0]) + " C"
                                              : "unknown mark";
        return false;
    }
    return true;
}

} // namespace

bool ParseCircuitRun(std::string_view run, int page, std::vector<TCircuitNotationNode>& nodes,
                     std::vector<TRunLink>& links, std::string& error) {
    // The outputs are cleared first and are left partly filled when a later element fails.
    nodes.clear();
    links.clear();
    run = Trim(run);
    // An optional leading "- " list marker is dropped.
    if (StartsWith(run, "- ")) run = Trim(run.substr(2));
    const size_t colon = run.find(':');
    const std::string_view head = colon == std::string_view::npos ? "" : Trim(run.substr(0, colon));
    const bool own = head == "own";
    if (colon == std::string_view::npos) {
        error = "bad run \"" + std::string(run) + "\", expected P: a > b or own: a > b";
        return false;
    }
    // For "own" the parent is never used; the first node becomes its own parent below.
    const int32_t parent = own ? 0 : Number(Columns().Parent, head);
    for (std::string_view element : RunElements(run.substr(colon + 1))) {
        TCircuitNotationNode node;
        const size_t paren = element.find('(');
        // When an element has a '(' it must end in ')'; the marks are the text between the first
        // '(' and that last character.
        if (paren != std::string_view::npos && element.back() != ')') {
            error = "bad run node \"" + std::string(element) + "\"";
            return false;
        }
        node.Id = Number(Columns().Node, Trim(element.substr(0, paren)));
        // -1 means no open or closed mark was seen.
        int closed = -1;
        if (paren != std::string_view::npos) {
            std::string_view marks = element.substr(paren + 1, element.size() - paren - 2);
            while (true) {
                const size_t semi = marks.find(';');
                const std::string_view mark = Trim(marks.substr(0, semi));
                std::string why;
                if (!ParseRunMark(mark, node, closed, links, nodes.size(), why)) {
                    error = "bad mark \"" + std::string(mark) + "\": " + why;
                    return false;
                }
                if (semi == std::string_view::npos) break;
                marks.remove_prefix(semi + 1);
            }
        }
        // The run's page goes first in Sheets, and "no segments" clears every sheet, including any
        // from pN marks.
        if (page > 0 && !node.NoDraw) node.Sheets.insert(node.Sheets.begin(), page);
        if (node.NoDraw) node.Sheets.clear();
        // Prev chains the run: in "3: 5 > 6" node 5 gets Prev 3 and node 6 gets Prev 5, and in
        // "own: 5 > 6" node 5 gets Prev 5.
        if (nodes.empty())
            node.Prev = own ? node.Id : parent;
        else
            node.Prev = nodes.back().Id;
        // A node with a coil or control starts open and any other node starts closed, unless a
        // mark set `closed`.
        const bool driven = node.DependZ > 0 || node.DependO > 0 || node.Sw > 0;
        node.Closed = closed >= 0 ? static_cast<uint8_t>(closed) : (driven ? 0 : 1);
        nodes.push_back(node);
    }
    return true;
}

void TTwinBlock::Node(const TCircuitNotationNode& node) {
    TCall call;
    call.What = Kind::Node;
    call.Node = node;
    call.Line = node.Line;
    calls_.push_back(call);
}

void TTwinBlock::Link(int32_t from, int32_t to, uint8_t directed, size_t line) {
    TCall call;
    call.What = Kind::Link;
    call.From = from;
    call.To = to;
    call.Directed = directed;
    call.Line = line;
    calls_.push_back(call);
}

void TTwinBlock::Group(const TGroupMark& mark, size_t line) {
    TCall call;
    call.What = Kind::Group;
    call.Mark = mark;
    call.Line = line;
    calls_.push_back(call);
}

// Reports at the line of the begin statement that was never ended.
void TTwinBlock::Finish(TCircuitSink& sink) const {
    if (recording_) sink.Fail(begunAt_, "twin begin without twin end");
}

namespace {

// Pairs of numbers of the column `row` after the statement's word.
template <typename Map>
bool ReadPairs(const std::vector<std::string_view>& w, const TFieldRow& row, Map& into) {
    // The statement word plus whole pairs gives an odd count of at least 3; "pair 11 21 12 22"
    // stores 11->21 and 12->22, and a repeated key keeps the last value.
    if (w.size() < 3 || w.size() % 2 == 0) return false;
    for (size_t k = 1; k + 1 < w.size(); k += 2) {
        const int32_t a = Number(row, w[k]);
        into[static_cast<typename Map::key_type>(a)] =
            static_cast<typename Map::mapped_type>(Number(row, w[k + 1]));
    }
    return true;
}

// At least one id must follow position `from`.
bool ReadIds(const std::vector<std::string_view>& w, size_t from, std::vector<int32_t>& ids) {
    if (w.size() <= from) return false;
    for (size_t k = from; k < w.size(); ++k) ids.push_back(Number(Columns().Node, w[k]));
    return true;
}

} // namespace

bool TTwinBlock::Statement(std::string_view text, size_t line, TCircuitSink& sink,
                           std::string& error) {
    const std::vector<std::string_view> w = Words(text);
    const std::string_view what = w.empty() ? "" : w[0];
    std::vector<int32_t> ids;
    bool ok = true;
    // A second begin while recording fails; a valid begin drops earlier recorded calls but keeps
    // all twin settings.
    if (what == "begin" && w.size() == 1) {
        ok = !recording_;
        if (ok) {
            recording_ = true;
            begunAt_ = line;
            calls_.clear();
        }
    } else if (what == "end" && w.size() == 1) {
        // End fails unless recording, yet recording stops either way.
        ok = recording_;
        recording_ = false;
    } else if (what == "build" && w.size() == 1) {
        // Build runs only outside recording and only when calls are recorded, so one block can be
        // built several times with different settings.
        ok = !recording_ && !calls_.empty();
        if (ok) Build(sink);
    } else if (what == "digit" && w.size() == 3) {
        const int32_t d = Number(Columns().Digit, w[1]), e = Number(Columns().Digit, w[2]);
        // Equal digits make the statement fail, but both values are still stored.
        ok = d != e;
        digit_ = d;
        twinDigit_ = e;
    } else if (what == "place") {
        // A place number and at least one id are required.
        const int32_t place = w.size() > 2 ? Number(Columns().Place, w[1]) : 0;
        ok = w.size() > 2 && ReadIds(w, 2, ids);
        for (int32_t id : ids) place_[id] = place;
    } else if (what == "pair") {
        ok = ReadPairs(w, Columns().Node, pairs_);
    } else if (what == "none" || what == "plain") {
        ok = ReadIds(w, 1, ids);
        for (int32_t id : ids) (what == "none" ? none_ : plain_).insert(id);
    } else if (what == "control") {
        ok = ReadPairs(w, Columns().Control, controls_);
    } else if (what == "swap" && w.size() == 3) {
        // "swap 7 9" stores both 7->9 and 9->7.
        std::map<int32_t, int32_t> pair;
        ok = ReadPairs(w, Columns().Node, pair);
        for (const auto& [a, b] : pair) {
            swaps_[a] = b;
            swaps_[b] = a;
        }
    } else if (what == "group") {
        ok = ReadPairs(w, Columns().Group, groups_);
    } else if (what == "page") {
        ok = ReadPairs(w, Columns().Page, pages_);
    } else {
        error = "bad twin statement \"" + std::string(text) + "\"";
        return false;
    }
    if (!ok) error = "bad twin statement \"" + std::string(text) + "\"";
    return ok;
}

// The id with its section digit turned: explicit pairs first, then the digit at its
// place (the last unless listed).
int32_t TTwinBlock::TwinId(int32_t id, std::string& error) const {
    // An explicit pair wins; otherwise, with digits 1 and 2, id 31 at place 1 gives 31 + 1 = 32,
    // and id 415 at place 2 (scale 10) gives 425. The id/scale zero test stops digit 0 from
    // matching past the leading digit, and 0 is the failure value.
    if (const auto pair = pairs_.find(id); pair != pairs_.end()) return pair->second;
    const auto listed = place_.find(id);
    const int place = listed != place_.end() ? listed->second : 1;
    int32_t scale = 1;
    for (int k = 1; k < place; ++k) scale *= 10;
    if (id / scale % 10 != digit_ || id / scale == 0) {
        error = "node " + FormatInt(id) + ": no section digit " + FormatInt(digit_) + " in place " +
                FormatInt(place);
        return 0;
    }
    return id + (twinDigit_ - digit_) * scale;
}

// Lookup order is block id to twin, twin to block id, then swap, so a twin id maps back to its
// block id and an id outside all three stays as it is.
int32_t TTwinBlock::Reference(int32_t id) const {
    if (const auto twin = twins_.find(id); twin != twins_.end()) return twin->second;
    if (const auto back = back_.find(id); back != back_.end()) return back->second;
    if (const auto swap = swaps_.find(id); swap != swaps_.end()) return swap->second;
    return id;
}

// The first pass maps every recorded node not listed as none. Any failure calls sink.Fail and
// returns, leaving earlier output in the sink.
void TTwinBlock::Build(TCircuitSink& sink) {
    twins_.clear();
    back_.clear();
    std::string error;
    for (const TCall& call : calls_) {
        if (call.What != Kind::Node || none_.count(call.Node.Id) != 0) continue;
        const int32_t twin = TwinId(call.Node.Id, error);
        if (twin == 0) {
            sink.Fail(call.Line, error);
            return;
        }
        twins_[call.Node.Id] = twin;
        back_[twin] = call.Node.Id;
    }
    const auto mapPage = [&](int page) {
        const auto to = pages_.find(page);
        return to != pages_.end() ? to->second : page;
    };
    for (const TCall& call : calls_) {
        if (call.What == Kind::Group) {
            TGroupMark mark = call.Mark;
            for (int& number : mark.Numbers) {
                const auto to = groups_.find(number);
                if (to == groups_.end()) {
                    sink.Fail(call.Line, "twin: group " + FormatInt(number) + " has no twin group");
                    return;
                }
                number = to->second;
            }
            sink.ApplyGroup(mark, call.Line);
        } else if (call.What == Kind::Link) {
            // A link is dropped only when neither end has a twin, for example a link between two
            // none nodes.
            if (twins_.count(call.From) == 0 && twins_.count(call.To) == 0) continue;
            sink.AddLink(Reference(call.From), Reference(call.To), call.Directed, call.Line);
        } else if (const auto twin = twins_.find(call.Node.Id); twin != twins_.end()) {
            TCircuitNotationNode node = call.Node;
            node.TwinOf = node.Id;
            node.Id = twin->second;
            // A parent other than the node itself goes through Reference, a self parent becomes
            // the twin's own id, and a negative Prev names a node by its negated id, so it maps by
            // magnitude.
            if (node.Prev > 0 && node.Prev != call.Node.Id) node.Prev = Reference(node.Prev);
            if (node.Prev == call.Node.Id) node.Prev = node.Id;
            if (node.Prev < 0) node.Prev = -Reference(-node.Prev);
            for (int32_t* coil : {&node.DependZ, &node.DependO}) {
                if (*coil == 0) continue;
                // A coil in the block, or one that is already a twin, maps through Reference; any
                // other coil must carry the section digit, or the build stops.
                if (twins_.count(*coil) != 0 || back_.count(*coil) != 0) {
                    *coil = Reference(*coil);
                } else if ((*coil = TwinId(*coil, error)) == 0) {
                    sink.Fail(call.Line, error);
                    return;
                }
            }
            if (const auto control = controls_.find(node.Sw); control != controls_.end())
                node.Sw = control->second;
            // A plain twin loses its control and positions and starts closed, after any control
            // mapping above.
            if (plain_.count(call.Node.Id) != 0) {
                node.Sw = 0;
                node.Positions.clear();
                node.Closed = 1;
            }
            for (int& page : node.Sheets) page = mapPage(page);
            sink.AddNode(node, call.Line);
        }
    }
}
