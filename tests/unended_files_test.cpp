// Many editors save a text file without a line end after its last line. Every line-based
// file of the demo folder and of every unit, saved that way, must load what the intact
// file loads: the same first seconds (trace, signal aspects, the information panel's
// profile of limits and stations ahead) and the same errors.log but for one note a file.
#include "base/field_table.h"
#include "base/files.h"
#include "unit_drive.h"

#include <set>

namespace {

// One variant a unit, together reading every line-based file of the demo folder: each
// unit's circuit and sheets, every scenario, track 2 and its files (the freight run).
constexpr const char* kVariants[] = {
    "Settings_chs4kvr_passenger.ini",
    "Settings_freight.ini",
    "Settings_chs4t.ini",
    "Settings_chs8.ini",
    "Settings_vl80t.ini",
    "Settings_vl82.ini",
    "Settings_m62.ini",
    "Settings_2te10u.ini",
    "Settings_ed4m.ini",
    "Settings_ed9m.ini",
    "Settings_2es5k.ini",
    "Settings_chs7.ini",
};

bool IsLineBased(const std::filesystem::path& file) {
    static const std::set<std::string> kinds = {".ini", ".dat", ".txt", ".scn",
                                                ".trk", ".ref", ".map", ".mvf"};
    return kinds.contains(file.extension().string());
}

class UnendedFilesTest : public UnitDriveTest, public ::testing::WithParamInterface<const char*> {
protected:
    struct TSeen {
        std::string Trace, Signals, Dumps, Errors;
    };
    // The first seconds with the information panel shown from the start.
    TSeen Watch() {
        std::string dumps;
        std::filesystem::remove(dir / "errors.log");
        Write("watch.script", "0.1 key F1 tap\n1.0 dump\n3.0 dump\n");
        RunScript(dir / "watch.script",
                  {"--until", "4", "--signal-trace", (dir / "signals.csv").string()}, &dumps);
        return {Read("t.csv"), Read("signals.csv"), dumps, Read("errors.log")};
    }
    // Each line-based file written anew without the line end of its last line; the names
    // of those whose other lines end (the ones a note may name).
    std::set<std::string> CutLastLineEnds() const {
        std::set<std::string> cut;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::filesystem::path& path = entry.path();
            if (!entry.is_regular_file() && !entry.is_symlink()) continue;
            if (!IsLineBased(path) || IsRunOutput(std::filesystem::relative(path, dir)) ||
                path.filename() == "dumps.txt")
                continue;
            std::ifstream in(path, std::ios::binary);
            std::string bytes(std::istreambuf_iterator<char>(in), {});
            in.close();
            size_t end = bytes.size();
            while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
            if (end == bytes.size()) continue;
            bytes.resize(end);
            std::filesystem::remove(path); // the link, not the file it points to
            std::ofstream(path, std::ios::binary) << bytes;
            if (bytes.find_first_of("\r\n") != std::string::npos)
                cut.insert(path.filename().string());
        }
        return cut;
    }
};

TEST_P(UnendedFilesTest, AFileWithoutItsLastLineEndLoadsAsTheIntactOne) {
    PrepareRun(GetParam());
    const TSeen intact = Watch();
    ASSERT_FALSE(intact.Trace.empty());
    ASSERT_NE(intact.Dumps.find("dump 3"), std::string::npos);

    const std::set<std::string> cut = CutLastLineEnds();
    ASSERT_TRUE(cut.contains("Settings.ini"));
    const TSeen unended = Watch();
    EXPECT_EQ(unended.Trace, intact.Trace);
    EXPECT_EQ(unended.Signals, intact.Signals);
    EXPECT_EQ(unended.Dumps, intact.Dumps);

    // errors.log: the intact run's lines, and a note for each file read without its end.
    std::vector<std::string> others;
    std::set<std::string> noted;
    for (const std::string& line : TextLines(Cp1251ToUtf8(unended.Errors))) {
        if (line.find(kUnendedLastLine) == std::string::npos) {
            others.push_back(line);
            continue;
        }
        for (const std::string& name : cut)
            if (line.find(name) != std::string::npos) noted.insert(name);
    }
    EXPECT_EQ(others, TextLines(Cp1251ToUtf8(intact.Errors)));
    EXPECT_TRUE(noted.contains("Settings.ini")) << Cp1251ToUtf8(unended.Errors);
}

INSTANTIATE_TEST_SUITE_P(Variants, UnendedFilesTest, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<const char*>& variant) {
                             std::string name = variant.param;
                             name = name.substr(9, name.size() - 13); // "Settings_x.ini"
                             return name;
                         });

} // namespace
