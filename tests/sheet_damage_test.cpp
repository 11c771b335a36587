// A unit's schematic segment file damaged: the start ends, naming the file, the line and
// the reason, as for a damaged circuit table, and errors.log stays short.
#include "run_program.h"
#include "units/dispatch.h"

#include <functional>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? end : end + 1 - from));
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

// The number of a segment line in the middle of the file (1-based).
size_t MiddleSegment(const std::vector<std::string>& lines) {
    for (size_t k = lines.size() / 2; k < lines.size(); ++k)
        if (lines[k].starts_with("seg ")) return k + 1;
    return 0;
}

struct Damage {
    const char* What;
    // The damaged file from the unit's lines, and what the message says: its line
    // number and reason.
    std::function<std::string(std::vector<std::string>, std::string& said)> Apply;
};

const Damage kDamages[] = {
    {"empty",
     [](std::vector<std::string>, std::string& said) {
         said = ":1: page 1 holds 0 kind 0 segments";
         return std::string();
     }},
    {"cut at a line boundary",
     [](std::vector<std::string> lines, std::string& said) {
         lines.resize(lines.size() / 2);
         said = ":" + std::to_string(lines.size()) + ": page ";
         return Join(lines);
     }},
    {"a line deleted",
     [](std::vector<std::string> lines, std::string& said) {
         lines.erase(lines.begin() + static_cast<long>(MiddleSegment(lines) - 1));
         said = ":" + std::to_string(lines.size()) + ": page ";
         return Join(lines);
     }},
    {"a line repeated",
     [](std::vector<std::string> lines, std::string& said) {
         const size_t at = MiddleSegment(lines);
         lines.insert(lines.begin() + static_cast<long>(at), lines[at - 1]);
         said = ":" + std::to_string(at + 1) + ": the same segment as line " + std::to_string(at);
         return Join(lines);
     }},
    {"the file tripled",
     [](std::vector<std::string> lines, std::string& said) {
         size_t first = 0;
         while (!lines[first].starts_with("seg ")) ++first;
         said = ":" + std::to_string(lines.size() + first + 1) + ": node ";
         return Join(lines) + Join(lines) + Join(lines);
     }},
    {"a negative coordinate",
     [](std::vector<std::string> lines, std::string& said) {
         const size_t at = MiddleSegment(lines);
         std::string& line = lines[at - 1];
         size_t field = 0;
         for (int k = 0; k < 4; ++k) field = line.find(' ', field) + 1;
         line.replace(field, line.find(' ', field) - field, "-5");
         said = ":" + std::to_string(at) + ": x=-5 вне 0..";
         return Join(lines);
     }},
};

class SheetDamageTest : public RunFolderTest {
protected:
    // The unit's demo run with its sheets.dat damaged; the message the start ended with.
    std::string RunDamaged(const TUnitRow& row, const Damage& damage, std::string& said) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        CopyDemo();
        std::filesystem::copy_file(buildDir / "demo" / row.Facts.Demo.Settings,
                                   dir / "Settings.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string file = "Data/" + std::string(row.Facts.Folder) + "/sheets.dat";
        const std::string bytes = damage.Apply(Lines(Read(file)), said);
        std::filesystem::remove(dir / file);
        Write(file, bytes);
        const TRunResult run = Run({"--headless", "--until", "1"});
        EXPECT_TRUE(run.Exited && run.ExitCode == 1) << damage.What << ": " << run.Stderr;
        // A flood of faults is counted, not listed.
        EXPECT_LT(TextLines(Read("errors.log")).size(), 200u) << damage.What;
        return run.Stderr;
    }
};

TEST_F(SheetDamageTest, EachDamageEndsTheStartNamingLineAndReason) {
    std::vector<const TUnitRow*> units;
    for (const TUnitRow* row : BuiltUnitRows())
        if (row->Facts.Demo.Settings != nullptr &&
            std::filesystem::exists(buildDir / "demo" / "Data" / row->Facts.Folder / "sheets.dat"))
            units.push_back(row);
    ASSERT_GE(units.size(), 7u);
    // Every damage on the first unit, and one on each unit's own file, in turn.
    std::vector<std::pair<const TUnitRow*, const Damage*>> runs;
    for (const Damage& damage : kDamages) runs.push_back({units[0], &damage});
    for (size_t u = 1; u < units.size(); ++u)
        runs.push_back({units[u], &kDamages[u % std::size(kDamages)]});
    for (const auto& [row, damage] : runs) {
        std::string said;
        const std::string message = RunDamaged(*row, *damage, said);
        const std::string name = std::string(row->Facts.Folder) + "\\sheets.dat" + said;
        EXPECT_NE(message.find(name), std::string::npos)
            << row->Facts.Name << ", " << damage->What << ": expected \"" << name << "\" in\n"
            << message;
    }
}

} // namespace
