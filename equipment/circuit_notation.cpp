/*
 * Turns a circuit table's text into circuit nodes, links, groups and relay timings. LoadLines
 * feeds each line to a Loader: its Line picks the statement, and its Entries splits an open list
 * into entries. Parsed nodes and links go through AddNode and AddLink into the circuit tables and
 * into a record, which Finish hands to CheckCircuitTable. Section, list, group and variant state
 * carry from line to line, so lines must come in order and Finish must follow the last. Number
 * parsing throws std::runtime_error: Guarded turns the named ones into counted faults, and the
 * public parse functions turn any into an error text.
 */
#include "equipment/circuit_notation.h"

#include "base/field_table.h"
#include "base/files.h"
#include "base/load_errors.h"
#include "base/text.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation_fields.h"
#include "equipment/circuit_runs.h"
#include "equipment/circuit_table_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

using namespace circuit_notation;

namespace {

// Declared ahead because the Loader, defined before them, calls these parsers.
bool NodeEntry(std::string_view entry, TCircuitNotationNode& node, std::string& error);
bool NodeRow(std::string_view row, TCircuitNotationNode& node, std::string& error);
bool NodeChain(std::string_view chain, std::vector<TCircuitNotationNode>& nodes,
               std::string& error);

// "(a,b,...)" into numbers of the column `row`; "()" is an empty list.
bool ParseList(std::string_view text, const TFieldRow& row, std::vector<int>& out,
               std::string& why) {
    // Both parentheses are required; the column's field name goes into the message so the fault
    // says which list was meant.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        why = "expected (" + std::string(row.Field) + ",...)";
        return false;
    }
    text = text.substr(1, text.size() - 2);
    out.clear();
    if (Trim(text).empty()) return true;
    // Each comma-separated piece is trimmed and converted by Number for the column, so "(1, 2,3)"
    // gives 1, 2, 3. The last piece has no comma: find returns npos, substr takes the rest, and
    // the loop returns.
    while (true) {
        const size_t comma = text.find(',');
        out.push_back(Number(row, Trim(text.substr(0, comma))));
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// Exact words are tried before prefixes. A prefix form reads the number written straight after it:
// "L12" puts 12 into R, "on5" puts 5 into DependZ, "off5" puts 5 into DependO and "g3" puts 3 into
// ClickGain. Any other word is a bad attribute.
bool ParseAttribute(std::string_view a, TCircuitNotationNode& node, std::string& error) {
    bool ok = true;
    std::string why;
    if (a == "open") {
        node.Closed = 0;
    } else if (a == "nodraw") {
        node.NoDraw = true;
    } else if (a == "both") {
        node.BothSheets = true;
    } else if (StartsWith(a, "drawn")) {
        // Sheets are numbered from 1, in every notation alike.
        ok = ParseList(a.substr(5), Columns().Page, node.Sheets, why);
    } else if (StartsWith(a, "ctl")) {
        // "ctl7(1,2)" sets Sw to 7 from the text between "ctl" and the parenthesis, and the
        // positions 1 and 2 from the list. Without a parenthesis the attribute is refused.
        const size_t paren = a.find('(');
        ok = paren != std::string_view::npos;
        if (ok) {
            NumberInto(Columns().Control, a.substr(3, paren - 3), node.Sw);
            ok = ParseList(a.substr(paren), Columns().Position, node.Positions, why);
        }
    } else if (StartsWith(a, "on")) {
        NumberInto(Columns().Coil, a.substr(2), node.DependZ);
    } else if (StartsWith(a, "off")) {
        NumberInto(Columns().Coil, a.substr(3), node.DependO);
    } else if (StartsWith(a, "L")) {
        NumberInto(Columns().Load, a.substr(1), node.R);
    } else if (StartsWith(a, "g")) {
        NumberInto(Columns().Click, a.substr(1), node.ClickGain);
    } else {
        ok = false;
    }
    // The reason from ParseList, when there is one, is added after the quoted attribute.
    if (!ok) error = "bad attribute \"" + std::string(a) + "\"" + (why.empty() ? "" : ": " + why);
    return ok;
}

// Both searches start at index 1, so a '-' in the first position stays with the first number. "->"
// is preferred. Otherwise the first '-' or '>' is the separator, whose width is then 1.
bool ParseLinkEntry(std::string_view entry, int32_t& from, int32_t& to, uint8_t& directed,
                    std::string& error) {
    size_t sign = entry.find("->", 1);
    size_t width = 2;
    if (sign == std::string_view::npos) {
        sign = entry.find_first_of("->", 1);
        width = 1;
    }
    if (sign == std::string_view::npos) {
        error = "bad link \"" + std::string(entry) + "\"";
        return false;
    }
    from = Number(Columns().Link, Trim(entry.substr(0, sign)));
    to = Number(Columns().Link, Trim(entry.substr(sign + width)));
    // The separator's last character decides the result: "3->5" and "3>5" are directed, while
    // "3-5" is not.
    directed = entry[sign + width - 1] == '>' ? 1 : 0;
    return true;
}

// "p,q" written over the words from k on (a list ends at a word without a comma)
// into numbers of the column `row`; k is left on the list's last word.
bool ParseWordList(const std::vector<std::string_view>& words, size_t& k, const TFieldRow& row,
                   std::vector<int>& out, std::string& why) {
    // The words are glued without blanks into one parenthesised list, ending at the first word
    // that has no trailing comma. For the words "1," and "2" followed by "rest", the list is
    // "(1,2)" and k stops on "2".
    std::string list = "(";
    for (; k < words.size(); ++k) {
        list += words[k];
        if (words[k].back() != ',') break;
    }
    // When every remaining word ends in a comma, k reaches words.size(). The clamp puts it back on
    // the last word, so the caller's ++k still ends its loop.
    k = std::min(k, words.size() - 1);
    return ParseList(list + ")", row, out, why);
}

// Rejoins words from..to with single blanks and stops at the end of words; this is used to quote a
// bad mark whole.
std::string Joined(const std::vector<std::string_view>& words, size_t from, size_t to) {
    std::string text;
    for (size_t k = from; k <= to && k < words.size(); ++k)
        text += (k > from ? " " : "") + std::string(words[k]);
    return text;
}

// Marks written as words: open, closed, breaker, load N, click N, on C, off C and
// ctl K at p,q, and with `drawing` the drawing marks nodraw, both and drawn p,q.
// `closedMark` is 0 for open, 1 for closed, -1 when neither is given. A bad mark is
// named whole, with what is wrong with it.
bool ParseWordMarks(const std::vector<std::string_view>& words, TCircuitNotationNode& node,
                    int& closedMark, std::string& error, bool drawing = false) {
    // A branch consumes its argument words by advancing k. `from` keeps the mark's first word, so
    // the error text quotes the whole mark.
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string_view w = words[k];
        const size_t from = k;
        const bool hasNext = k + 1 < words.size();
        bool ok = true;
        std::string why;
        if (w == "open" || w == "closed") {
            // When both words are given, the later one wins.
            closedMark = w == "open" ? 0 : 1;
        } else if (w == "breaker") {
            // registered plain; the unit's panel relay gives it its load later
        } else if ((w == "load" || w == "click") && hasNext) {
            // Guarded by hasNext, so a trailing "load" with no number falls through to the error
            // branch.
            NumberInto(w == "load" ? Columns().Load : Columns().Click, words[++k],
                       w == "load" ? node.R : node.ClickGain);
        } else if ((w == "on" || w == "off") && hasNext) {
            NumberInto(Columns().Coil, words[++k], w == "on" ? node.DependZ : node.DependO);
        } else if (w == "ctl" && k + 3 < words.size() && words[k + 2] == "at") {
            NumberInto(Columns().Control, words[k + 1], node.Sw);
            k += 3;
            ok = ParseWordList(words, k, Columns().Position, node.Positions, why);
        } else if (drawing && (w == "nodraw" || w == "both")) {
            (w == "nodraw" ? node.NoDraw : node.BothSheets) = true;
        } else if (drawing && w == "drawn" && hasNext) {
            ++k;
            ok = ParseWordList(words, k, Columns().Page, node.Sheets, why);
        } else {
            // The reason is chosen by the word that failed. A malformed ctl takes every remaining
            // word into the quote, and moving k to the end also ends the loop.
            ok = false;
            if (w == "load" || w == "click")
                why = "expected " + std::string(w) + " N";
            else if (w == "on" || w == "off")
                why = "expected " + std::string(w) + " and a coil id";
            else if (drawing && w == "drawn")
                why = "expected drawn p,q";
            else if (w != "ctl")
                why = "unknown mark";
            if (w == "ctl") {
                why = "expected ctl K at p,q";
                k = words.size() - 1; // what follows belongs to the bad mark
            }
        }
        if (!ok) {
            // For example, a lone "load" gives: bad mark "load": expected load N.
            error = "bad mark \"" + Joined(words, from, k) + "\": " + why;
            return false;
        }
    }
    return true;
}

// Which kind of list the lines being read belong to; None when no list is open.
enum class Section { None, Nodes, Rows, Chains, Runs, Links };

// One load's state, as the TCircuitSink the twin block replays into. OnNode and Options are
// references, so the caller's objects must outlive the Loader.
struct Loader final : TCircuitSink {
    std::string_view Source;
    const TCircuitNodeAdded& OnNode;
    const TCircuitLoadOptions& Options;
    Section Current = Section::None;
    bool Ok = true;
    int Errors = 0;
    std::string FirstError;
    // Every accepted node, link and timing, with its line, for CheckCircuitTable in Finish.
    TCircuitTableRecord Record;
    size_t ListLine = 0; // a nodes: or links: list waiting for its full stop
    // Groups: the unnumbered form opens the next group; numbered ones say which.
    bool Numbered = false, Unnumbered = false;
    // Line of the open unnumbered group begin; 0 when none is open, since lines count from 1.
    size_t UnnumberedOpen = 0;
    std::map<int, size_t> OpenGroups; // number -> line of its begin
    std::set<int> WrittenGroups;
    int Page = 0;           // the page runs are drawn on
    size_t VariantLine = 0; // a variant stretch in progress
    bool Skipping = false;  // ...that this load leaves out
    TTwinBlock Twin;
    std::string Place; // "FILE:LINE" of the line being read, where its numbers stand

    Loader(std::string_view source, const TCircuitNodeAdded& onNode,
           const TCircuitLoadOptions& options)
        : Source(source), OnNode(onNode), Options(options) {}

    // Writes "source:line: message" to the load errors, leaving out the line when it is 0. It
    // counts the fault, keeps the first one's text and marks the load failed.
    void Fail(size_t line, const std::string& message) override {
        std::string text = std::string(Source);
        if (line > 0) text += ":" + FormatInt(static_cast<int64_t>(line));
        text += ": " + message;
        AddLoadError(text);
        if (Errors++ == 0) FirstError = text;
        Ok = false;
    }

    // One step of a line: a number off its column, named by the field table and in the
    // load errors already, is the step's fault, and the table reads on.
    template <typename Step> void Guarded(Step step) {
        // A runtime_error that NamedNumber does not recognise is thrown on, out of the load. A
        // recognised one is counted without another AddLoadError, because it is already listed.
        try {
            step();
        } catch (const std::runtime_error& refused) {
            if (!NamedNumber(refused)) throw;
            if (Errors++ == 0) FirstError = refused.what();
            Ok = false;
        }
    }

    // The node is taken by value so its line can be stamped on it before it is recorded and passed
    // on.
    void AddNode(TCircuitNotationNode node, size_t line) override {
        node.Line = line;
        if (Twin.Recording()) Twin.Node(node);
        // AddCircuitNode gives no result. A refusal shows as an unchanged CircuitNodeCount, and
        // the id is looked up first so a repeat can be told from a new node.
        const int32_t before = CircuitNodeCount;
        const int32_t existing = FindCircuitNode(node.Id);
        AddCircuitNode(node.Id, node.Prev, node.R, node.Closed, node.DependZ, node.DependO,
                       node.ClickGain, node.Sw);
        if (CircuitNodeCount == before) {
            Ok = false; // refused, already reported
            return;
        }
        // A repeat records the id, this line and the id's first line in this load, or 0 when that
        // is not known. emplace leaves an existing first line in place.
        const auto first = Record.FirstLine.find(node.Id);
        if (existing != 0)
            Record.Repeats.push_back(
                {node.Id, line, first != Record.FirstLine.end() ? first->second : 0});
        Record.FirstLine.emplace(node.Id, line);
        Record.Nodes.push_back({node.Id, node.Prev, node.DependZ, node.DependO, node.Sw, line});
        // CircuitNodeCount, as it stands after the add, is passed as the new node's index both
        // here and to OnNode.
        for (int position : node.Positions) SetClosedInPosition(CircuitNodeCount, position, 1);
        if (OnNode) OnNode(node, CircuitNodeCount);
    }

    void AddLink(int32_t from, int32_t to, uint8_t directed, size_t line) override {
        // Unlike AddNode, a link is recorded with no check on whether AddCircuitLink accepted it.
        if (Twin.Recording()) Twin.Link(from, to, directed, line);
        AddCircuitLink(from, to, directed);
        Record.Links.push_back({from, to, line});
    }

    void Entries(std::string_view text, size_t line) {
        // Rows, chains and runs parse the whole line at once, with any number fault confined to
        // that line.
        if (Current == Section::Rows || Current == Section::Chains || Current == Section::Runs) {
            Guarded([&] { Whole(text, line); });
            return;
        }
        while (!text.empty()) {
            // Link entries split on semicolons, blanks, commas and tabs. Node entries split only
            // on ';', because their attributes hold blanks and commas, as in "drawn(1,2)".
            const size_t cut =
                Current == Section::Links ? text.find_first_of("; ,\t") : text.find(';');
            std::string_view entry = Trim(text.substr(0, cut));
            text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
            bool last = false;
            // A full stop ends the list only on the line's last entry. "1<0; 2<1." reads two nodes
            // and closes the nodes: list. Empty pieces, such as after a trailing ';', are skipped.
            if (text.empty() && !entry.empty() && entry.back() == '.') {
                entry = Trim(entry.substr(0, entry.size() - 1));
                last = true;
            }
            if (!entry.empty()) Guarded([&] { Entry(entry, line); });
            if (last) {
                Current = Section::None;
                ListLine = 0;
            }
            // Entry can reset Current for an entry outside any list, so the rest of the line is
            // dropped.
            if (Current == Section::None) return;
        }
    }

    void Entry(std::string_view entry, size_t line) {
        std::string error;
        if (Current == Section::Nodes) {
            TCircuitNotationNode node;
            // A group mark may stand as an entry of a nodes: list and is handled as a mark, not as
            // a node.
            if (StartsWith(entry, "group ")) {
                Group(entry, line);
            } else if (NodeEntry(entry, node, error)) {
                AddNode(node, line);
            } else {
                Fail(line, error);
            }
        } else if (Current == Section::Links) {
            int32_t from = 0, to = 0;
            uint8_t directed = 0;
            if (ParseLinkEntry(entry, from, to, directed, error)) {
                AddLink(from, to, directed, line);
            } else {
                Fail(line, error);
            }
        } else {
            Fail(line, "entry outside a nodes:, rows:, chains:, runs: or links: list");
            // Reset so that the rest of the line is not read as further entries.
            Current = Section::None;
        }
    }

    // A row (one node), a chain or a run (a run of nodes) takes the whole line.
    void Whole(std::string_view text, size_t line) {
        text = Trim(text);
        if (text.empty()) return;
        std::string error;
        const std::vector<std::string_view> words = Words(text);
        // "page N" is accepted in rows and runs, not in chains. It sets the page for the following
        // lines of that section.
        if ((Current == Section::Rows || Current == Section::Runs) && words.size() == 2 &&
            words[0] == "page") {
            Page = Number(Columns().Page, words[1]);
            return;
        }
        if (Current == Section::Rows) {
            TCircuitNotationNode node;
            if (NodeRow(text, node, error)) {
                // A row without a drawing mark of its own lies on the page in force.
                if (Page > 0 && !node.NoDraw && !node.BothSheets && node.Sheets.empty())
                    node.Sheets.push_back(Page);
                AddNode(node, line);
            } else {
                Fail(line, error);
            }
            return;
        }
        if (Current == Section::Runs) {
            std::vector<TCircuitNotationNode> nodes;
            std::vector<TRunLink> links;
            if (!ParseCircuitRun(text, Page, nodes, links, error)) {
                Fail(line, error);
                return;
            }
            // Each link of a run is added right after the node whose index matches its After, so
            // links come in among the run's nodes.
            for (size_t k = 0; k < nodes.size(); ++k) {
                AddNode(nodes[k], line);
                for (const TRunLink& link : links)
                    if (link.After == k) AddLink(link.From, link.To, link.Directed, line);
            }
            return;
        }
        std::vector<TCircuitNotationNode> nodes;
        if (!NodeChain(text, nodes, error)) {
            Fail(line, error);
            return;
        }
        for (const TCircuitNotationNode& node : nodes) AddNode(node, line);
    }

    void Timing(std::string_view rest, size_t line) {
        const std::vector<std::string_view> words = Words(rest);
        // The only accepted shapes are "coil delay" and "coil delay hold node".
        const bool shape = words.size() == 2 || (words.size() == 4 && words[2] == "hold");
        if (!shape) {
            Fail(line, "bad timing, expected: timing coil delay [hold node]");
            return;
        }
        const int32_t coil = Number(Columns().Coil, words[0]);
        const auto delay = static_cast<uint8_t>(Number(Columns().Delay, words[1]));
        const int32_t hold = words.size() == 4 ? Number(Columns().Hold, words[3]) : 0;
        // RelayTimingOf gives the coil's timing to set in place. A later timing line for the same
        // coil overwrites the earlier one here, while both stay in the record.
        TRelayTiming& timing = RelayTimingOf(coil);
        timing.ReleaseDelay = delay;
        timing.HoldNode = hold;
        Record.Timings.push_back({coil, hold, line});
    }

    void Quirk(std::string_view rest, size_t line) {
        const std::vector<std::string_view> words = Words(rest);
        const bool absent = !words.empty() && words[0] == "absent";
        const bool repeat = !words.empty() && words[0] == "repeat";
        if ((!absent && !repeat) || words.size() < 2) {
            Fail(line, "bad quirk, expected: quirk absent|repeat ID...");
            return;
        }
        // Every id after the keyword goes into one set, so an id given twice is kept once.
        for (size_t k = 1; k < words.size(); ++k)
            (absent ? Record.Absent : Record.Repeatable).insert(Number(Columns().Node, words[k]));
    }

    void Group(std::string_view text, size_t line) {
        TGroupMark mark;
        if (!ParseGroupMark(text, mark)) {
            Fail(line, "bad group mark, expected: group [N...] begin [next] | group [N...] end");
            return;
        }
        // While a twin block is recording, the mark is kept for it before it is applied.
        if (Twin.Recording()) Twin.Group(mark, line);
        ApplyGroup(mark, line);
    }

    void ApplyGroup(const TGroupMark& mark, size_t line) override {
        const bool begin = mark.Begin;
        // The first group mark of the load fixes the form. After it, a mark of the other form is a
        // fault.
        if (mark.Numbers.empty() ? Numbered : Unnumbered) {
            Fail(line, "numbered and unnumbered group marks mixed");
            return;
        }
        (mark.Numbers.empty() ? Unnumbered : Numbered) = true;
        if (mark.Numbers.empty()) {
            // Unnumbered groups cannot nest. A refused BeginCircuitGroup sets Ok with no message
            // of its own.
            if (begin && UnnumberedOpen != 0) {
                Fail(line, "group begin inside the group begun at line " +
                               FormatInt(static_cast<int64_t>(UnnumberedOpen)));
            } else if (begin) {
                if (BeginCircuitGroup())
                    UnnumberedOpen = line;
                else
                    Ok = false;
            } else if (UnnumberedOpen == 0) {
                Fail(line, "group end without group begin");
            } else {
                EndCircuitGroup();
                UnnumberedOpen = 0;
            }
            return;
        }
        // A number may be begun only once in a load, even after it has ended. Begin sets First to
        // CircuitNodeCount, or one more with "next"; end sets Last to CircuitNodeCount. With 10
        // nodes loaded, "group 2 begin next" gives First 11, and after five more nodes "group 2
        // end" gives Last 15.
        for (int number : mark.Numbers) {
            const std::string name = "group " + FormatInt(number);
            if (begin && (OpenGroups.count(number) != 0 || WrittenGroups.count(number) != 0)) {
                Fail(line, name + " begun twice");
            } else if (begin) {
                OpenGroups[number] = line;
                CircuitGroups[static_cast<size_t>(number)].First =
                    static_cast<int16_t>(CircuitNodeCount + (mark.Next ? 1 : 0));
            } else if (OpenGroups.erase(number) == 0) {
                Fail(line, name + " end without " + name + " begin");
            } else {
                WrittenGroups.insert(number);
                CircuitGroups[static_cast<size_t>(number)].Last =
                    static_cast<int16_t>(CircuitNodeCount);
                // CircuitGroupCount grows to the highest number that has been ended.
                if (number > CircuitGroupCount) CircuitGroupCount = static_cast<uint8_t>(number);
            }
        }
    }

    // "variant N begin" ... "variant end": read only when the load's variant is N.
    void Variant(std::string_view text, size_t line) {
        // Stretches do not nest: a begin is taken only with none open, and an end only with one
        // open. Lines of the stretch are read only when N equals Options.Variant.
        const std::vector<std::string_view> words = Words(text);
        if (words.size() == 2 && words[1] == "end" && VariantLine != 0) {
            VariantLine = 0;
            Skipping = false;
        } else if (words.size() == 3 && words[2] == "begin" && VariantLine == 0) {
            const int32_t number = Number(Columns().Variant, words[1]);
            VariantLine = line;
            Skipping = number != Options.Variant;
        } else {
            Fail(line, VariantLine != 0
                           ? "bad variant mark inside the stretch of line " +
                                 FormatInt(static_cast<int64_t>(VariantLine))
                           : "bad variant mark, expected: variant N begin | variant end");
        }
    }

    // A statement other than a list entry ends a list without its full stop.
    void Statement(size_t line) {
        // Rows, chains and runs take one line each and stay open.
        if (ListLine == 0) return;
        // The fault is placed at the list's opening line. Only nodes: and links: lists set
        // ListLine.
        Fail(ListLine, "list not ended with a full stop before line " +
                           FormatInt(static_cast<int64_t>(line)));
        ListLine = 0;
        Current = Section::None;
    }

    void Open(Section section, std::string_view rest, size_t line) {
        // Any list still waiting for its full stop is closed, with a fault, before the new section
        // starts.
        Statement(line);
        Current = section;
        if (section == Section::Rows) Page = 0; // rows lie on their order's page unless told
        if (section == Section::Nodes || section == Section::Links) ListLine = line;
        // Text after the colon on the same line is read as the section's first entries.
        Entries(rest, line);
    }

    void Line(std::string_view text, size_t line) {
        // Everything from '#' is a comment.
        const size_t hash = text.find('#');
        if (hash != std::string_view::npos) text = text.substr(0, hash);
        // A line may be indented by blanks and tabs; a blank line is passed over.
        const size_t indent = text.find_first_not_of(" \t");
        if (indent == std::string_view::npos) return;
        text = Trim(text.substr(indent));
        // TNumberPlace, kept for the rest of this call, gives number faults this "FILE:LINE".
        Place.assign(Source);
        Place += ':';
        Place += FormatInt(static_cast<int64_t>(line));
        const TNumberPlace place(Place);
        // Variant lines are handled before the skip test, so a skipped stretch can still reach its
        // end.
        if (text == "variant" || StartsWith(text, "variant ")) {
            Statement(line);
            Guarded([&] { Variant(text, line); });
            return;
        }
        if (Skipping) return;
        if (StartsWith(text, "twin ")) {
            Statement(line);
            std::string error;
            Guarded([&] {
                if (!Twin.Statement(text.substr(5), line, *this, error)) Fail(line, error);
            });
        } else if (text == "group" || StartsWith(text, "group ")) {
            // A group mark may stand inside a node list, between two of its lines.
            if (Current != Section::Nodes) Statement(line);
            Guarded([&] { Group(text, line); });
        } else if (StartsWith(text, "timing ")) {
            Statement(line);
            Guarded([&] { Timing(text.substr(7), line); });
        } else if (StartsWith(text, "quirk ")) {
            Statement(line);
            Guarded([&] { Quirk(text.substr(6), line); });
        } else if (StartsWith(text, "nodes:")) {
            Open(Section::Nodes, text.substr(6), line);
        } else if (StartsWith(text, "rows:")) {
            Open(Section::Rows, text.substr(5), line);
        } else if (StartsWith(text, "chains:")) {
            Open(Section::Chains, text.substr(7), line);
        } else if (StartsWith(text, "runs:")) {
            Open(Section::Runs, text.substr(5), line);
        } else if (StartsWith(text, "links:")) {
            Open(Section::Links, text.substr(6), line);
        } else {
            // Any other line continues the open list, or fails as an entry outside a list.
            Entries(text, line);
        }
    }

    void Finish(size_t lines) {
        // The line count plus one is the line an unended list is reported before.
        Statement(lines + 1);
        Twin.Finish(*this);
        if (VariantLine != 0) Fail(VariantLine, "variant stretch without its end");
        if (UnnumberedOpen != 0) Fail(UnnumberedOpen, "group begin without group end");
        for (const auto& [number, line] : OpenGroups)
            Fail(line, "group " + FormatInt(number) + " begin without its end");
        // Numbered groups must run from 1 to the highest without gaps. Writing groups 1 and 3
        // reports "group 2 is never written".
        const int highest = WrittenGroups.empty() ? 0 : *WrittenGroups.rbegin();
        for (int number = 1; number < highest; ++number)
            if (WrittenGroups.count(number) == 0)
                Fail(0, "group " + FormatInt(number) + " is never written (groups run 1.." +
                            FormatInt(highest) + ")");
        CheckCircuitTable(Record, Options,
                          [&](size_t line, const std::string& m) { Fail(line, m); });
    }
};

} // namespace

namespace {

// The first blank-separated word must be "Id<Parent", and the following words are attributes.
// "12<3 open L5" gives Id 12, Prev 3, Closed 0 and R 5.
bool NodeEntry(std::string_view entry, TCircuitNotationNode& node, std::string& error) {
    node = TCircuitNotationNode{};
    entry = Trim(entry);
    const size_t blank = entry.find_first_of(" \t");
    const std::string_view head = entry.substr(0, blank);
    const size_t lt = head.find('<');
    if (lt == std::string_view::npos) {
        error = "bad node \"" + std::string(head) + "\", expected Id<Parent";
        return false;
    }
    node.Id = Number(Columns().Node, head.substr(0, lt));
    node.Prev = Number(Columns().Parent, head.substr(lt + 1));
    if (blank == std::string_view::npos) return true;
    for (const std::string_view attribute : Words(entry.substr(blank)))
        if (!ParseAttribute(attribute, node, error)) return false;
    return true;
}

// "Id Parent marks", with drawing marks allowed. The row is closed unless "open" is given. "7 3
// load 2 on 9" gives Id 7, Prev 3, R 2, DependZ 9 and Closed 1.
bool NodeRow(std::string_view row, TCircuitNotationNode& node, std::string& error) {
    node = TCircuitNotationNode{};
    const std::vector<std::string_view> words = Words(row);
    if (words.size() < 2) {
        error = "bad row \"" + std::string(Trim(row)) + "\", expected Id Parent marks";
        return false;
    }
    node.Id = Number(Columns().Node, words[0]);
    node.Prev = Number(Columns().Parent, words[1]);
    int closedMark = -1;
    if (!ParseWordMarks({words.begin() + 2, words.end()}, node, closedMark, error, true))
        return false;
    node.Closed = closedMark == 0 ? 0 : 1;
    return true;
}

// "P: a > b(marks) > c" or "=a > b": each node's parent is the node before it. The first node's
// parent is P, or, with '=', the node itself. A leading "- " is dropped, and marks inside
// parentheses are separated by ';'.
bool NodeChain(std::string_view chain, std::vector<TCircuitNotationNode>& nodes,
               std::string& error) {
    nodes.clear();
    chain = Trim(chain);
    if (StartsWith(chain, "- ")) chain = Trim(chain.substr(2));
    int32_t parent = 0;
    bool selfParent = false;
    if (StartsWith(chain, "=")) {
        selfParent = true;
        chain = chain.substr(1);
    } else {
        const size_t colon = chain.find(':');
        if (colon == std::string_view::npos) {
            error = "bad chain \"" + std::string(chain) + "\", expected P: a > b or =a > b";
            return false;
        }
        parent = Number(Columns().Parent, Trim(chain.substr(0, colon)));
        chain = chain.substr(colon + 1);
    }
    while (true) {
        const size_t step = chain.find('>');
        const std::string_view element = Trim(chain.substr(0, step));
        TCircuitNotationNode node;
        const size_t paren = element.find('(');
        int closedMark = -1;
        node.Id = Number(Columns().Node, Trim(element.substr(0, paren)));
        if (paren != std::string_view::npos) {
            if (element.back() != ')') {
                error = "bad chain node \"" + std::string(element) + "\"";
                return false;
            }
            std::string_view marks = element.substr(paren + 1, element.size() - paren - 2);
            while (true) {
                const size_t semi = marks.find(';');
                if (!ParseWordMarks(Words(marks.substr(0, semi)), node, closedMark, error, true))
                    return false;
                if (semi == std::string_view::npos) break;
                marks.remove_prefix(semi + 1);
            }
        }
        node.Prev = nodes.empty() ? (selfParent ? node.Id : parent) : nodes.back().Id;
        const bool driven = node.DependZ > 0 || node.DependO > 0 || node.Sw > 0;
        // Unless marked, a node driven by a coil or a control is open and any other is closed. "5:
        // 10 > 11(on 4) > 12" gives 10<5 closed, 11<10 open and 12<11 closed.
        node.Closed = closedMark >= 0 ? static_cast<uint8_t>(closedMark) : (driven ? 0 : 1);
        nodes.push_back(node);
        if (step == std::string_view::npos) return true;
        chain.remove_prefix(step + 1);
    }
}

// Alone, for tests and tools: a number off its column is the error, not a throw.
template <typename Parse> bool NumbersAsErrors(std::string& error, Parse parse) {
    try {
        return parse();
    } catch (const std::runtime_error& refused) {
        error = refused.what();
        return false;
    }
}

} // namespace

bool ParseCircuitNodeEntry(std::string_view entry, TCircuitNotationNode& node, std::string& error) {
    return NumbersAsErrors(error, [&] { return NodeEntry(entry, node, error); });
}

bool ParseCircuitNodeRow(std::string_view row, TCircuitNotationNode& node, std::string& error) {
    return NumbersAsErrors(error, [&] { return NodeRow(row, node, error); });
}

bool ParseCircuitNodeChain(std::string_view chain, std::vector<TCircuitNotationNode>& nodes,
                           std::string& error) {
    return NumbersAsErrors(error, [&] { return NodeChain(chain, nodes, error); });
}

namespace {

// Loads the lines; the first fault's text and the number of faults for the caller.
bool LoadLines(const std::vector<std::string_view>& lines, std::string_view source,
               const TCircuitNodeAdded& onNode, const TCircuitLoadOptions& options,
               std::string& firstError, int& errors) {
    // The node count before the load goes into the record for CheckCircuitTable, and lines are
    // numbered from 1.
    Loader loader(source, onNode, options);
    loader.Record.NodeCountBefore = CircuitNodeCount;
    for (size_t i = 0; i < lines.size(); ++i) loader.Line(lines[i], i + 1);
    loader.Finish(lines.size());
    firstError = loader.FirstError;
    errors = loader.Errors;
    return loader.Ok;
}

// The table's lines; a last line cut inside is named and left out (a number cut short
// could still be a node's). Whatever it held is then missing from the counts the unit
// states, which ends a unit's start.
bool ReadTable(std::string_view fileName, TTextLines& lines) {
    if (!ReadTextLineViews(ResolvePath(fileName), lines)) {
        AddLoadError("circuit table not found: " + std::string(fileName));
        return false;
    }
    // The last line is kept in the views; NoteUnendedLastLine is given whether it was cut inside.
    NoteUnendedLastLine(lines.EndsInsideLine, fileName, lines.Lines.size());
    return true;
}

} // namespace

bool LoadCircuitNotationLines(const std::vector<std::string>& lines, std::string_view source,
                              const TCircuitNodeAdded& onNode, const TCircuitLoadOptions& options) {
    // The first fault's text and the fault count are dropped; only success is returned.
    std::string first;
    int errors = 0;
    return LoadLines(LineViews(lines), source, onNode, options, first, errors);
}

bool LoadCircuitNotation(std::string_view fileName, const TCircuitNodeAdded& onNode,
                         const TCircuitLoadOptions& options) {
    TTextLines text;
    std::string first;
    int errors = 0;
    return ReadTable(fileName, text) &&
           LoadLines(text.Lines, fileName, onNode, options, first, errors);
}

void LoadUnitCircuit(std::string_view fileName, const TCircuitNodeAdded& onNode,
                     const TCircuitLoadOptions& options) {
    TTextLines text;
    // Unlike LoadCircuitNotation, a missing table or a failed load throws instead of returning
    // false.
    if (!ReadTable(fileName, text))
        throw std::runtime_error("circuit table not found: " + std::string(fileName));
    std::string first;
    int errors = 0;
    const int32_t keptBefore = LoadErrorsKept();
    if (LoadLines(text.Lines, fileName, onNode, options, first, errors)) return;
    // A failure with no counted fault comes from a refusal that sets Ok alone, such as a refused
    // node or group begin, and is reported as full tables.
    if (errors == 0) first = std::string(fileName) + ": the circuit tables are full";
    // The list caps one kind of fault: the note says how many of the rest it holds.
    first += MoreFaultsNote(errors - 1, LoadErrorsKept() - keptBefore - 1);
    throw std::runtime_error(VisibleControls(first));
}
