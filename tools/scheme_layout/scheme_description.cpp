// Reading of a unit's sheet description.
//
//   sheet PAGE WIDTH HEIGHT BITMAP          a sheet and its bitmap size and file name
//   area PAGE X1 Y1 X2 Y2                   where the sheet's segments lie
//   kinds PAGE K0 K1 K2 K3 K4 K5 K6         segment counts by kind on the sheet
//   sheetbreak ORDER [PAGE]                 nodes from this builder order on lie on PAGE
//                                           (2 when not given); before the first, page 1
//   repeat PAGE FROM                        PAGE's segments lie where their counterparts'
//                                           lie on FROM (pages that share one bitmap)
//   twin NODE OF                            NODE's counterpart on the page PAGE repeats
//   extra PAGE NODE K0 K1 K2 K3 K4 K5 K6    on a repeating PAGE, NODE's segments beyond
//                                           (negative: short of) its counterpart's
//   before NODE KIND PAGE X1 Y1 X2 Y2       a segment added before the first node
//   fixed NODE KIND PAGE X1 Y1 X2 Y2        a segment of a node at a given place, all the
//                                           node draws on PAGE being fixed so
//   given NODE KIND PAGE X1 Y1 X2 Y2        a segment of a node at a given place, its others
//                                           laid out by the tool after it
//   after NODE KIND PAGE X1 Y1 X2 Y2        the same, after those the tool lays out
//   segments NODE COUNT [PAGE]              a node's segment count on PAGE, or on each of
//                                           its sheets
//   count PAGE FROM TO N                    the nodes of builder orders FROM..TO draw N
//                                           segments on PAGE (order 0: those before the
//                                           first node)
//   shape NODE K0 K1 K2 K3 K4 K5 K6         a node's symbols (kind 2: at least)
//   hint KIND NODE NODE ...                 nodes that carry a symbol of this kind first
//   label PAGE NODE CAPTION                 a hover label naming NODE ('-' for none)
#include "tools/scheme_layout/scheme_layout.h"

#include "base/text.h"

#include <algorithm>
#include <sstream>

namespace {

bool ReadInts(std::istringstream& in, int* values, int count) {
    std::string word;
    for (int i = 0; i < count; ++i) {
        if (!(in >> word)) return false;
        const int32_t v = ReadInt(word);
        if (v == 0 && word != "0" && word != "-0") return false;
        values[i] = v;
    }
    return true;
}

bool ReadWire(std::istringstream& in, TSchemeWire& wire) {
    int v[7];
    if (!ReadInts(in, v, 7)) return false;
    if (v[1] < 0 || v[1] >= kWireKindCount || v[2] < 1 || v[2] > 255) return false;
    for (int i = 3; i < 7; ++i)
        if (v[i] < INT16_MIN || v[i] > INT16_MAX) return false;
    wire.NodeId = v[0];
    wire.Kind = static_cast<uint8_t>(v[1]);
    wire.Page = static_cast<uint8_t>(v[2]);
    wire.X1 = static_cast<int16_t>(v[3]);
    wire.Y1 = static_cast<int16_t>(v[4]);
    wire.X2 = static_cast<int16_t>(v[5]);
    wire.Y2 = static_cast<int16_t>(v[6]);
    return true;
}

TSheetPlan& SheetOf(TSheetDescription& out, int page) {
    for (TSheetPlan& sheet : out.Sheets)
        if (sheet.Page == page) return sheet;
    out.Sheets.emplace_back();
    out.Sheets.back().Page = page;
    return out.Sheets.back();
}

std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    const size_t start = rest.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    const size_t end = rest.find_last_not_of(" \t\r");
    return rest.substr(start, end - start + 1);
}

} // namespace

bool ParseSheetDescription(const std::vector<std::string>& lines, TSheetDescription& out,
                           std::string& error) {
    out = TSheetDescription{};
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = lines[n];
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        bool ok = true;
        if (word == "sheet") {
            int v[3];
            std::string bitmap;
            ok = ReadInts(in, v, 3) && static_cast<bool>(in >> bitmap) && v[0] >= 1 &&
                 v[0] <= 255 && v[1] > 0 && v[2] > 0 && v[1] <= INT16_MAX && v[2] <= INT16_MAX;
            if (ok) {
                TSheetPlan& sheet = SheetOf(out, v[0]);
                sheet.Width = v[1];
                sheet.Height = v[2];
                sheet.Bitmap = bitmap;
            }
        } else if (word == "area") {
            int v[5];
            ok = ReadInts(in, v, 5) && v[0] >= 1 && v[0] <= 255 && v[1] < v[3] && v[2] < v[4];
            if (ok) {
                TSheetPlan& sheet = SheetOf(out, v[0]);
                sheet.X1 = v[1];
                sheet.Y1 = v[2];
                sheet.X2 = v[3];
                sheet.Y2 = v[4];
            }
        } else if (word == "kinds") {
            int v[1 + kWireKindCount];
            ok = ReadInts(in, v, 1 + kWireKindCount) && v[0] >= 1 && v[0] <= 255;
            for (int k = 0; ok && k < kWireKindCount; ++k) ok = v[1 + k] >= 0;
            if (ok) {
                TSheetPlan& sheet = SheetOf(out, v[0]);
                for (int k = 0; k < kWireKindCount; ++k) sheet.Kinds[k] = v[1 + k];
            }
        } else if (word == "sheetbreak") {
            int v[2] = {0, 2};
            ok = ReadInts(in, v, 1) && v[0] > 0;
            std::string page;
            if (ok && in >> page) {
                v[1] = ReadInt(page);
                std::string extra;
                ok = v[1] >= 1 && v[1] <= 255 && !(in >> extra);
            }
            if (ok) out.Breaks[v[0]] = v[1];
        } else if (word == "repeat" || word == "twin") {
            int v[2];
            std::string extra;
            ok = ReadInts(in, v, 2) && !(in >> extra);
            if (ok && word == "repeat") {
                ok = v[0] >= 1 && v[0] <= 255 && v[1] >= 1 && v[1] <= 255 && v[0] != v[1];
                if (ok) out.Repeats[v[0]] = v[1];
            }
            if (ok && word == "twin") out.Twins[v[0]] = v[1];
        } else if (word == "extra") {
            int v[2 + kWireKindCount];
            std::string more;
            ok = ReadInts(in, v, 2 + kWireKindCount) && !(in >> more) && v[0] >= 1 && v[0] <= 255 &&
                 v[1] != 0;
            if (ok)
                for (int k = 0; k < kWireKindCount; ++k) out.Extra[v[0]][v[1]][k] = v[2 + k];
        } else if (word == "before" || word == "fixed" || word == "given" || word == "after") {
            TSchemeWire wire;
            ok = ReadWire(in, wire);
            if (ok && word == "before") out.Before.push_back(wire);
            if (ok && word == "fixed") out.Fixed[wire.NodeId].push_back(wire);
            if (ok && word == "given") {
                std::vector<TSchemeWire>& given = out.Given[wire.NodeId];
                size_t& ahead = out.GivenAhead[wire.NodeId];
                given.insert(given.begin() + static_cast<std::ptrdiff_t>(ahead++), wire);
            }
            if (ok && word == "after") out.Given[wire.NodeId].push_back(wire);
        } else if (word == "segments") {
            int v[3] = {0, 0, 0};
            ok = ReadInts(in, v, 2) && v[1] > 0;
            std::string page, more;
            if (ok && in >> page) {
                v[2] = ReadInt(page);
                ok = v[2] >= 1 && v[2] <= 255 && !(in >> more);
            }
            if (ok) out.Segments[v[0]][v[2]] = v[1];
        } else if (word == "count") {
            int v[4];
            std::string more;
            ok = ReadInts(in, v, 4) && !(in >> more) && v[0] >= 1 && v[0] <= 255 && v[1] >= 0 &&
                 v[2] >= v[1] && v[3] >= 0;
            for (const TSheetDescription::TStretchCount& c : out.Stretches)
                ok = ok && (c.Page != v[0] || c.To < v[1] || v[2] < c.From);
            if (ok) out.Stretches.push_back({v[0], v[1], v[2], v[3]});
        } else if (word == "shape") {
            int v[1 + kWireKindCount];
            ok = ReadInts(in, v, 1 + kWireKindCount);
            for (int k = 0; ok && k < kWireKindCount; ++k) ok = v[1 + k] >= 0;
            if (ok)
                for (int k = 0; k < kWireKindCount; ++k) out.Shapes[v[0]][k] = v[1 + k];
        } else if (word == "hint") {
            int v[1];
            ok = ReadInts(in, v, 1) && v[0] >= 0 && v[0] < kWireKindCount && v[0] != kWireConductor;
            std::string id;
            while (ok && in >> id) {
                const int32_t node = ReadInt(id);
                ok = node != 0;
                if (ok) out.Hints[v[0]].push_back(node);
            }
        } else if (word == "label") {
            int v[1];
            std::string node;
            ok = ReadInts(in, v, 1) && v[0] >= 1 && v[0] <= 255 && static_cast<bool>(in >> node);
            TLabelPlan label;
            if (ok) {
                label.Page = v[0];
                label.Node = node == "-" ? 0 : ReadInt(node);
                ok = node == "-" || label.Node != 0;
                label.Caption = Rest(in);
                ok = ok && !label.Caption.empty();
            }
            if (ok) out.Labels.push_back(label);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + FormatInt(static_cast<int64_t>(n + 1)) + ": " + lines[n];
            return false;
        }
    }
    for (const auto& [page, nodes] : out.Extra)
        if (out.Repeats.count(page) == 0) {
            error = "page " + FormatInt(page) + " has extra segments but repeats no page";
            return false;
        }
    const auto described = [&](int page) {
        return std::any_of(out.Sheets.begin(), out.Sheets.end(),
                           [&](const TSheetPlan& s) { return s.Page == page; });
    };
    for (const TSheetDescription::TStretchCount& c : out.Stretches)
        if (out.Repeats.count(c.Page) != 0) {
            error = "page " + FormatInt(c.Page) + " repeats another: its counts are its own";
            return false;
        }
    for (const auto& [id, wires] : out.Given)
        if (out.Fixed.count(id) != 0) {
            error = "node " + FormatInt(id) + " has both fixed and given segments";
            return false;
        }
    for (const auto& [page, from] : out.Repeats) {
        if (!described(page) || !described(from) || out.Repeats.count(from) != 0) {
            error = "page " + FormatInt(page) + " repeats page " + FormatInt(from) +
                    ", which is no sheet or repeats another itself";
            return false;
        }
    }
    for (const TSheetPlan& a : out.Sheets)
        for (const TSheetPlan& b : out.Sheets) {
            const auto repeats = [&](int p, int q) {
                const auto it = out.Repeats.find(p);
                return it != out.Repeats.end() && it->second == q;
            };
            if (a.Page < b.Page && a.Bitmap == b.Bitmap && !repeats(a.Page, b.Page) &&
                !repeats(b.Page, a.Page)) {
                error = "pages " + FormatInt(a.Page) + " and " + FormatInt(b.Page) + " share " +
                        a.Bitmap + ": one must repeat the other";
                return false;
            }
        }
    for (const TSheetPlan& sheet : out.Sheets) {
        if (out.Repeats.count(sheet.Page) != 0 && sheet.X2 == 0) continue; // no area of its own
        if (sheet.Width <= 0 || sheet.X2 <= sheet.X1 || sheet.X2 >= sheet.Width ||
            sheet.Y2 >= sheet.Height || sheet.X1 < 0 || sheet.Y1 < 0) {
            error = "sheet " + FormatInt(sheet.Page) + ": its area must lie inside its bitmap";
            return false;
        }
    }
    return true;
}
