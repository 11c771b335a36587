// The unit table: every row sound, every built row in the demo with a settings variant
// that selects it and loads without errors, and a scratch unit that registers with one
// row and fails loudly when a role is missing.
#include "base/settings.h"
#include "run_program.h"
#include "units/dispatch.h"

#include <functional>
#include <vector>

namespace {

void Nothing() {}
void NothingFor(uint8_t) {}

constexpr TUnitRoles kScratchRoles{
    .Load = Nothing,
    .Reset = Nothing,
    .Input = Nothing,
    .Logic = Nothing,
    .Update = Nothing,
    .AirStep = Nothing,
    .AuxStep = Nothing,
    .DrawCab = Nothing,
    .DrawPanel = Nothing,
    .DrawVehicle = NothingFor,
    .Free = Nothing,
};

TUnitRow ScratchRow() {
    return {{.Type = 9999,
             .Name = "Scratch",
             .Folder = "scratch",
             .Demo = {.Settings = "Settings_scratch.ini"}},
            kScratchRoles};
}

// The table's rows with `row` added, as a unit's one row adds itself.
std::vector<TUnitRow> WithRow(const TUnitRow& row) {
    std::vector<TUnitRow> rows(UnitRows().begin(), UnitRows().end());
    rows.push_back(row);
    return rows;
}

// The message CheckUnitTable throws, or "" when it accepts the rows.
std::string TableProblem(const std::vector<TUnitRow>& rows) {
    try {
        CheckUnitTable(rows);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(UnitTable, EveryRowIsSoundAndFoundByItsType) {
    EXPECT_EQ(TableProblem({UnitRows().begin(), UnitRows().end()}), "");
    for (const TUnitRow& row : UnitRows()) {
        EXPECT_EQ(FindUnitRow(row.Facts.Type), &row) << row.Facts.Name;
        // The facts the lower layers read are the row's own.
        const TUnitFacts* facts = FindUnitFacts(row.Facts.Type);
        ASSERT_NE(facts, nullptr) << row.Facts.Name;
        EXPECT_STREQ(facts->Folder, row.Facts.Folder);
        EXPECT_EQ(facts->Air.MainReservoir, row.Facts.Air.MainReservoir) << row.Facts.Name;
        EXPECT_TRUE(IsKnownUnitType(row.Facts.Type)) << row.Facts.Name;
        EXPECT_GT(row.Facts.SectionLength, 0.0f) << row.Facts.Name;
        EXPECT_GT(row.Facts.SectionMass, 0) << row.Facts.Name;
    }
    ASSERT_EQ(UnitFactsRows().size(), UnitRows().size());
    for (size_t i = 0; i < UnitRows().size(); ++i)
        EXPECT_EQ(UnitFactsRows()[i].Type, UnitRows()[i].Facts.Type);
    EXPECT_EQ(FindUnitRow(1), nullptr);
    EXPECT_FALSE(IsKnownUnitType(1));
    // The current unit's facts follow LocomotiveType; a code without a row has none.
    LocomotiveType = kChs4kvr;
    EXPECT_STREQ(CurrentUnitFacts().Folder, "chs4kvr");
    LocomotiveType = 1;
    EXPECT_STREQ(CurrentUnitFacts().Folder, "");
    EXPECT_EQ(CurrentUnitFacts().Air.MainReservoir, 0);
    LocomotiveType = 0;
}

TEST(UnitTable, AScratchUnitRegistersWithOneRow) {
    const std::vector<TUnitRow> rows = WithRow(ScratchRow());
    EXPECT_EQ(TableProblem(rows), "");
    EXPECT_TRUE(UnitBuilt(rows.back()));
    // Without an air step of its own, the unit's lead air ids let the core step its valves.
    TUnitRow byIds = ScratchRow();
    byIds.Roles.AirStep = nullptr;
    byIds.Facts.Air = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(TableProblem(WithRow(byIds)), "");
    // A row still to come has no roles and names no demo variant.
    TUnitRow toCome{{.Type = 9998, .Name = "ToCome", .Folder = "tocome"}, {}};
    EXPECT_FALSE(UnitBuilt(toCome));
    EXPECT_EQ(TableProblem(WithRow(toCome)), "");
}

TEST(UnitTable, AScratchUnitFailsLoudlyWhenARoleIsMissing) {
    struct Case {
        const char* Name;
        std::function<void(TUnitRow&)> Break;
        const char* Said; // in the message, after the unit's name
    };
    const Case cases[] = {
        {"no load", [](TUnitRow& r) { r.Roles.Load = nullptr; }, "lacks Load"},
        {"no reset", [](TUnitRow& r) { r.Roles.Reset = nullptr; }, "lacks Reset"},
        {"no input", [](TUnitRow& r) { r.Roles.Input = nullptr; }, "lacks Input"},
        {"no logic", [](TUnitRow& r) { r.Roles.Logic = nullptr; }, "lacks Logic"},
        {"no update", [](TUnitRow& r) { r.Roles.Update = nullptr; }, "lacks Update"},
        {"no air step, no ids", [](TUnitRow& r) { r.Roles.AirStep = nullptr; }, "lacks AirStep"},
        {"no air step, some ids",
         [](TUnitRow& r) {
             r.Roles.AirStep = nullptr;
             r.Facts.Air.MainReservoir = 902;
         },
         "lacks AirStep"},
        {"no aux step", [](TUnitRow& r) { r.Roles.AuxStep = nullptr; }, "lacks AuxStep"},
        {"no cab", [](TUnitRow& r) { r.Roles.DrawCab = nullptr; }, "lacks DrawCab"},
        {"no panel", [](TUnitRow& r) { r.Roles.DrawPanel = nullptr; }, "lacks DrawPanel"},
        {"no free", [](TUnitRow& r) { r.Roles.Free = nullptr; }, "lacks Free"},
        {"an EMU without its cars", [](TUnitRow& r) { r.Facts.MultipleUnit = true; },
         "lacks DrawPantographs"},
        {"no demo variant", [](TUnitRow& r) { r.Facts.Demo.Settings = nullptr; },
         "lacks a demo settings variant"},
        {"no folder", [](TUnitRow& r) { r.Facts.Folder = ""; }, "lacks a data folder"},
        {"two roles gone", [](TUnitRow& r) { r.Roles.Logic = r.Roles.Free = nullptr; },
         "lacks Logic, Free"},
        {"a variant without roles", [](TUnitRow& r) { r.Roles = {}; }, "lacks roles"},
        {"a type taken", [](TUnitRow& r) { r.Facts.Type = kChs4; }, "a second row for its type"},
        {"a folder taken", [](TUnitRow& r) { r.Facts.Folder = "chs4kvr"; },
         "its folder chs4kvr is another row's"},
    };
    for (const Case& c : cases) {
        TUnitRow row = ScratchRow();
        c.Break(row);
        const std::string problem = TableProblem(WithRow(row));
        EXPECT_NE(problem.find("unit Scratch ("), std::string::npos) << c.Name << ": " << problem;
        EXPECT_NE(problem.find(c.Said), std::string::npos) << c.Name << ": " << problem;
    }
    // The multiple unit's reset is the caller's; its cars are drawn by its own role.
    TUnitRow emu = ScratchRow();
    emu.Facts.MultipleUnit = true;
    emu.Roles.Reset = nullptr;
    emu.Roles.DrawPantographs = Nothing;
    EXPECT_EQ(TableProblem(WithRow(emu)), "");
}

// Every settings variant of the demo that names a built unit, run through the program.
class UnitVariantsTest : public RunFolderTest,
                         public ::testing::WithParamInterface<const TUnitRow*> {};

// The LocomotiveType a settings file names, or -1.
int SettingsType(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("LocomotiveType=")) return std::stoi(line.substr(15));
    return -1;
}

TEST_P(UnitVariantsTest, ItsDemoVariantsSelectItAndLoadWithoutErrors) {
    const TUnitFacts& unit = GetParam()->Facts;
    const std::filesystem::path settings = std::filesystem::path(MAGISTRAL_SOURCE_DIR) / "demo";
    ASSERT_TRUE(std::filesystem::exists(settings / "settings" / unit.Demo.Settings))
        << unit.Demo.Settings;
    EXPECT_EQ(SettingsType(settings / "settings" / unit.Demo.Settings), unit.Type);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(MAGISTRAL_SOURCE_DIR) /
                                        unit.Demo.DriveScript))
        << unit.Demo.DriveScript;
    CopyDemo();
    ASSERT_TRUE(std::filesystem::is_directory(dir / "Data" / unit.Folder / unit.Demo.LocNum));
    int variants = 0;
    for (const auto& entry : std::filesystem::directory_iterator(settings / "settings")) {
        if (SettingsType(entry.path()) != unit.Type) continue;
        ++variants;
        const std::string name = entry.path().filename().string();
        std::filesystem::copy_file(buildDir / "demo" / name, dir / "Settings.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(dir / "errors.log");
        const TRunResult run = Wait(Start(dir, {"--headless", "--seed", "1", "--until", "1"}), dir);
        EXPECT_TRUE(run.Exited && run.ExitCode == 0) << name << ": " << run.Stderr;
        EXPECT_EQ(Read("errors.log"), "") << name;
    }
    EXPECT_GE(variants, 1);
}

INSTANTIATE_TEST_SUITE_P(BuiltUnits, UnitVariantsTest, ::testing::ValuesIn(BuiltUnitRows()),
                         [](const auto& param) { return std::string(param.param->Facts.Name); });

} // namespace
