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
#include "world/scenario.h"
#include "world/traffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The fixtures' own folder, the working folder while a file of it is read.
class TInDataFolder {
public:
    TInDataFolder() : previous_(fs::current_path()) {
        fs::create_directories(Root());
        fs::current_path(Root());
    }
    ~TInDataFolder() { fs::current_path(previous_); }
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
