// The field table's fixtures for the data files: the saved state, the font description,
// the language file, a unit's sheets and its circuit table. Each loads a small valid file
// through the program's own reader, one field written as given.
#include "base/clock.h"
#include "base/driver_input.h"
#include "base/field_table.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/sim_state.h"
#include "core/saved_state.h"
#include "core/tests/saved_run.h"
#include "engine/mvf_format.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/scenario_run.h"
#include "equipment/scheme_sheets.h"
#include "equipment/score.h"
#include "tests/fields/field_fixtures.h"
#include "tests/fields/stated_readings.h"
#include "world/scenario.h"
#include "world/traffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The fixtures' own folder, the working folder while a file of it is read; gone after.
class TInDataFolder {
public:
    TInDataFolder() : previous_(fs::current_path()) {
        fs::create_directories(Root());
        fs::current_path(Root());
    }
    ~TInDataFolder() {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(Root(), ignored);
    }
    TInDataFolder(const TInDataFolder&) = delete;
    TInDataFolder& operator=(const TInDataFolder&) = delete;
    static void Write(const fs::path& name, const std::string& bytes) {
        if (name.has_parent_path()) fs::create_directories(name.parent_path());
        std::ofstream(name, std::ios::binary) << bytes;
    }

private:
    static fs::path Root() {
        return fs::temp_directory_path() / ("magistral_data_fields_" + std::to_string(getpid()));
    }
    fs::path previous_;
};

// ---- The saved state: a run of run.scn, as in its own tests.

// Where each field stands: its line (0-based), the fields before it on the line, and
// what the model holds of it once the file is taken.
struct TSavedField {
    std::string_view Field;
    size_t Line;
    size_t Before;
    double (*Model)();
};

const TSavedField kSavedFields[] = {
    {"час", 1, 0, [] { return double(ClockHour); }},
    {"минута", 1, 1, [] { return double(ClockMinute); }},
    {"секунда", 1, 2, [] { return double(ClockSecond); }},
    {"сегмент поезда", 2, 0, [] { return double(CurrentSegment); }},
    {"пункт расписания", 3, 0, [] { return double(TimetableIndex); }},
    {"сегмент попутного поезда", 4, 0, [] { return double(TrafficTrainSegment); }},
    {"встречный поезд", 5, 0, [] { return double(OncomingTrafficIndex); }},
    {"пробег", 5, 1, [] { return Odometer; }},
    {"положение крана локомотива", 6, 0, [] { return double(LocoValvePosition); }},
    {"скорость", 7, 0, [] { return double(ConsoleSpeed); }},
    {"оценка", 8, 0, [] { return double(DriverScore); }},
    {"задержка", 11, 0, [] { return double(SceneryTroubles[3].Delay); }},
};

std::optional<double> LoadSavedField(std::string_view field, std::string_view text) {
    const TInDataFolder folder;
    TInDataFolder::Write("routes/demo/scenaries/run.scn", kSavedRunScenario);
    StartSavedRun();
    for (const TSavedField& f : kSavedFields) {
        if (f.Field != field) continue;
        std::vector<std::string> lines = GoodSavedState();
        std::vector<std::string> parts;
        for (size_t at = 0, tab = 0; tab != std::string::npos; at = tab + 1) {
            tab = lines[f.Line].find('\t', at);
            parts.push_back(lines[f.Line].substr(at, tab - at));
        }
        parts[f.Before] = std::string(text);
        lines[f.Line] = parts[0];
        for (size_t k = 1; k < parts.size(); ++k) lines[f.Line] += "\t" + parts[k];
        LoadSavedStateLines(lines, "saved.sc1");
        return f.Model();
    }
    throw std::logic_error("no saved-state field " + std::string(field));
}

const TAddFieldFixture kSavedState{TFieldFixture{
    .File = "saved.sc*",
    .Load = LoadSavedField,
    .LoadCut =
        [] {
            const TInDataFolder folder;
            TInDataFolder::Write("routes/demo/scenaries/run.scn", kSavedRunScenario);
            StartSavedRun();
            LoadSavedStateLines(GoodSavedState(), "saved.sc1", true);
        },
}};

// The saved state of run.scn (two oncoming trains, a trouble on event 8 at line 12) with
// one field written as given.
const TAddStatedReadings kSavedReadings{
    // A time past midnight the clock can hold: 25:10:30, and 08:10 less five minutes.
    {.File = "saved.sc*",
     .Field = "час",
     .Written = "25",
     .Expected = 25 * 3600 + 10 * 60 + 30,
     .Probe = [] { return ClockSeconds; }},
    {.File = "saved.sc*",
     .Field = "минута",
     .Written = "-5",
     .Expected = 8 * 3600 - 5 * 60 + 30,
     .Probe = [] { return ClockSeconds; }},
    {.File = "saved.sc*", .Field = "оценка", .Written = "2000000", .Expected = 2000000},
    // The oncoming entry's low 8 bits; 300 is entry 44, which the scenario lacks.
    {.File = "saved.sc*", .Field = "встречный поезд", .Written = "258", .Expected = 2},
    {.File = "saved.sc*",
     .Field = "встречный поезд",
     .Written = "300",
     .Outcome = TStatedOutcome::Refused,
     .Departure = "entry 44 indexes past the scenario's oncoming trains"},
    {.File = "saved.sc*", .Field = "скорость", .Written = "-12.34", .Expected = -12},
    {.File = "saved.sc*", .Field = "скорость", .Written = "0.50", .Expected = 0},
    {.File = "saved.sc*", .Field = "пробег", .Written = "1234.56", .Expected = 1234.56},
    // A trouble on an event other than fog and rain keeps a saved delay of 0.
    {.File = "saved.sc*", .Field = "задержка", .Written = "0", .Expected = 0},
};

// ---- The engine's font description, through the engine's own parser.

std::string FontText(std::string_view field, std::string_view text) {
    std::string size = "18", width = "15";
    (field == "size" ? size : width) = std::string(text);
    return "MVF1\nfile=DejaVuSans.ttf\nsize=" + size + "\nwidth=" + width + "\n";
}

std::optional<double> ParsedFont(const std::string& text, std::string_view field) {
    MvfHeader header;
    std::string reason;
    if (!ParseMvf(text, header, reason)) throw std::runtime_error("font.mvf: " + reason);
    return field == "size" ? header.Size : header.Width;
}

const TAddFieldFixture kFont{TFieldFixture{
    .File = "font.mvf",
    .Load = [](std::string_view field,
               std::string_view text) { return ParsedFont(FontText(field, text), field); },
    .LoadCut = [] { ParsedFont("MVF1\nfile=DejaVuSans.ttf\nsize=18\nwidth=1", "width"); },
}};

// ---- The language file: the place the text is taken at.

std::optional<double> LoadLanguage(const std::string& bytes) {
    const TInDataFolder folder;
    ResetLanguage();
    TInDataFolder::Write("lang/x.txt", bytes);
    LoadLanguageFile("lang\\x.txt");
    for (int place = 1; place <= kLangStringMax; ++place)
        if (LangText(place) == "hello") return place;
    return std::nullopt;
}

const TAddFieldFixture kLanguage{TFieldFixture{
    .File = "lang\\*",
    .Load = [](std::string_view,
               std::string_view text) { return LoadLanguage(std::string(text) + ".hello;\r\n"); },
    .LoadCut = [] { LoadLanguage("1.hello;\r\n2.wor"); },
}};

// The number before the '.' is not read: a text is taken by its place.
const TAddStatedReadings kLanguageReadings{
    {.File = "lang\\*", .Field = "номер", .Written = "12", .Expected = 1},
    {.File = "lang\\*", .Field = "номер", .Written = "x", .Expected = 1},
};

// ---- A unit's sheets: one page as large as a coordinate may be, one segment, one label.

const TSchemeSheetTotals kOneSegment = {{{32768, 32768, {0, 0, 1, 0, 0, 0, 0}}}, 1};

std::optional<double> LoadSheets(const std::string& bytes, std::string_view field) {
    const TInDataFolder folder;
    TInDataFolder::Write("sheets.dat", bytes);
    TSchemeSheetData data;
    LoadUnitSchemeSheets("sheets.dat", kOneSegment, data);
    const TSchemeWire& wire = data.WiresOf.begin()->second.front();
    if (field == "node") return wire.NodeId;
    if (field == "kind") return wire.Kind;
    if (field == "page") return wire.Page;
    return field == "x" ? wire.X1 : wire.Y1;
}

const TAddFieldFixture kSheets{TFieldFixture{
    .File = "sheets.dat",
    .Load =
        [](std::string_view field, std::string_view text) {
            std::string node = "5", kind = "2", page = "1", x = "10", y = "20";
            const std::string written(text);
            if (field == "node") node = written;
            if (field == "kind") kind = written;
            if (field == "page") page = written;
            if (field == "x") x = written;
            if (field == "y") y = written;
            return LoadSheets("seg " + node + " " + kind + " " + page + " " + x + " " + y +
                                  " 30 40\nlabel 1 1 2 3 4 caption\n",
                              field);
        },
    .LoadCut = [] { LoadSheets("seg 5 2 1 10 20 30 40\nlabel 1 1 2 3 4 capt", "node"); },
}};

// ---- A unit's circuit table: each kind of column in a table where any number of its
// range is valid (a node it names is declared absent after it, so a refusal comes first).

// The text with its sign dropped, for the quirk line that declares the named node.
std::string Unsigned(std::string_view text) {
    return std::string(text.starts_with('-') ? text.substr(1) : text);
}

struct TCircuitField {
    std::string_view Field;
    std::string (*Table)(const std::string& text);
    double (*Model)(const TCircuitNotationNode& added);
};

const TCircuitNode& FirstNode() {
    return CircuitNodes.at(1);
}

// The twin of node 11 built after the block, as the digit or place give it.
double TwinOfEleven() {
    return CircuitNodes.at(2).Id;
}

const TCircuitField kCircuitFields[] = {
    {"node", [](const std::string& t) { return "nodes: " + t + "<0.\n"; },
     [](const TCircuitNotationNode&) { return double(FirstNode().Id); }},
    {"parent",
     [](const std::string& t) { return "nodes: 5<" + t + ".\nquirk absent " + Unsigned(t) + "\n"; },
     [](const TCircuitNotationNode&) { return double(FirstNode().Prev); }},
    {"coil",
     [](const std::string& t) { return "nodes: 5<0 on" + t + ".\nquirk absent " + t + "\n"; },
     [](const TCircuitNotationNode&) { return double(FirstNode().DependZ); }},
    {"control", [](const std::string& t) { return "nodes: 5<0 ctl" + t + "(1).\n"; },
     [](const TCircuitNotationNode&) { return double(FirstNode().Sw); }},
    {"position", [](const std::string& t) { return "nodes: 5<0 ctl7(1," + t + ").\n"; },
     [](const TCircuitNotationNode&) {
         // The other position closed than 1, or 1 itself.
         for (int k = 0; k < kClosedInPositionCount; ++k)
             if (FirstNode().ClosedInPosition[k] != 0 && k + kLowestControlPosition != 1)
                 return double(k + kLowestControlPosition);
         return 1.0;
     }},
    {"load", [](const std::string& t) { return "nodes: 5<0 L" + t + ".\n"; },
     [](const TCircuitNotationNode&) { return double(FirstNode().R); }},
    {"click", [](const std::string& t) { return "nodes: 5<0 g" + t + ".\n"; },
     [](const TCircuitNotationNode&) { return double(FirstNode().ClickGain); }},
    {"page", [](const std::string& t) { return "nodes: 5<0 drawn(1," + t + ").\n"; },
     [](const TCircuitNotationNode& added) { return double(added.Sheets.back()); }},
    {"link",
     [](const std::string& t) {
         return "nodes: 5<0.\nlinks: 5-" + t + ".\nquirk absent " + Unsigned(t) + "\n";
     },
     [](const TCircuitNotationNode&) { return double(CircuitLinks.at(1).ToId); }},
    // "next" keeps the mark numbered when the number is left out.
    {"group",
     [](const std::string& t) {
         return "group " + t + " begin next\nnodes: 5<0.\ngroup " + t + " end\n";
     },
     [](const TCircuitNotationNode&) { return double(CircuitGroupCount); }},
    {"delay", [](const std::string& t) { return "nodes: 5<0.\ntiming 5 " + t + "\n"; },
     [](const TCircuitNotationNode&) { return double(RelayTimingOf(5).ReleaseDelay); }},
    {"hold",
     [](const std::string& t) {
         return "nodes: 5<0.\ntiming 5 1 hold " + t + "\nquirk absent " + Unsigned(t) + "\n";
     },
     [](const TCircuitNotationNode&) { return double(RelayTimingOf(5).HoldNode); }},
    // The load reads variant 0's stretches: the node is there when the number was 0.
    {"variant",
     [](const std::string& t) { return "variant " + t + " begin\nnodes: 5<0.\nvariant end\n"; },
     [](const TCircuitNotationNode&) { return CircuitNodeCount == 1 ? 0.0 : NAN; }},
    {"digit",
     [](const std::string& t) {
         return "twin begin\nnodes: 11<0.\ntwin end\ntwin digit 1 " + t + "\ntwin build\n";
     },
     [](const TCircuitNotationNode&) { return TwinOfEleven() - 10; }},
    {"place",
     [](const std::string& t) {
         return "twin begin\nnodes: 11<0.\ntwin end\ntwin place " + t + " 11\ntwin build\n";
     },
     [](const TCircuitNotationNode&) { return 1 + std::log10(TwinOfEleven() - 11); }},
};

void LoadCircuit(const std::string& table, TCircuitNotationNode& added) {
    const TInDataFolder folder;
    ResetCircuit();
    TInDataFolder::Write("circuit.txt", table);
    LoadUnitCircuit("circuit.txt", [&](const TCircuitNotationNode& node, int32_t) { added = node; },
                    {});
}

const TAddFieldFixture kCircuit{TFieldFixture{
    .File = "circuit.txt",
    .Load = [](std::string_view field, std::string_view text) -> std::optional<double> {
        for (const TCircuitField& f : kCircuitFields) {
            if (f.Field != field) continue;
            TCircuitNotationNode added;
            LoadCircuit(f.Table(std::string(text)), added);
            const double value = f.Model(added);
            if (std::isnan(value)) return std::nullopt;
            return value;
        }
        throw std::logic_error("no circuit column " + std::string(field));
    },
    .LoadCut =
        [] {
            TCircuitNotationNode added;
            LoadCircuit("nodes: 5<0.\nnodes: 6<0 L1", added);
        },
}};

} // namespace

// The engine reads its font description on its own, below the table: the ends of its
// ranges are the rows' ends.
TEST(DataFields, TheFontParserTakesTheRowsRangesExactly) {
    for (const TFieldRow& row : FieldTable()) {
        if (row.File != "font.mvf") continue;
        SCOPED_TRACE(std::string(row.Field));
        const auto load = [&](double value) {
            return ParsedFont(FontText(row.Field, std::to_string(static_cast<int>(value))),
                              row.Field);
        };
        EXPECT_EQ(load(row.Low), row.Low);
        EXPECT_EQ(load(row.High), row.High);
        EXPECT_THROW(load(row.Low - 1), std::runtime_error);
        EXPECT_THROW(load(row.High + 1), std::runtime_error);
    }
    EXPECT_EQ(FieldRow("font.mvf", "size").Low, MvfMinPixels);
    EXPECT_EQ(FieldRow("font.mvf", "size").High, MvfMaxPixels);
}

// The base layer cannot see the circuit's constants: the rows restate them.
TEST(DataFields, TheCircuitRowsAreTheCircuitsLimits) {
    for (std::string_view field : {"node", "coil", "control", "link", "hold"})
        EXPECT_EQ(FieldRow("circuit.txt", field).High, kMaxCircuitNodeId) << field;
    EXPECT_EQ(FieldRow("sheets.dat", "node").High, kMaxCircuitNodeId);
    EXPECT_EQ(FieldRow("circuit.txt", "parent").Low, -kMaxCircuitNodeId);
    EXPECT_EQ(FieldRow("circuit.txt", "group").High, kMaxCircuitGroups);
    EXPECT_EQ(FieldRow("circuit.txt", "position").Low, kLowestControlPosition);
    EXPECT_EQ(FieldRow("circuit.txt", "position").High,
              kLowestControlPosition + kClosedInPositionCount - 1);
    EXPECT_EQ(FieldRow("sheets.dat", "kind").High, kWireKindCount - 1);
    EXPECT_EQ(FieldRow("lang\\*", "номер").High, kLangStringMax);
}
