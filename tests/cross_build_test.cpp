// Every unit's demo drive, with the pointer over the cab and on the KLUB keypad, gives
// the same trace and the same dumped frames from this tree's program as from another
// tree's (the sanitizer tree against the plain one): a run depends on the seed and the
// script only, never on how fast the build runs.
#include "unit_drive.h"

#include "units/dispatch.h"

namespace {

struct TCrossRun {
    std::string Name;
    std::string Settings;
    std::string Script;
};

std::vector<TCrossRun> CrossRuns() {
    std::vector<TCrossRun> runs;
    for (const TUnitRow* row : BuiltUnitRows())
        runs.push_back({row->Facts.Name, row->Facts.Demo.Settings, row->Facts.Demo.DriveScript});
    // The variants whose locomotive number carries the KLUB with its keypad.
    runs.push_back({"ChS8_KLUB", "Settings_chs8_klub.ini", "demo/scripts/drive_chs8.txt"});
    runs.push_back({"VL80T_KLUB", "Settings_vl80t_klub.ini", "demo/scripts/drive_vl80t.txt"});
    return runs;
}

// The drive stops here: prepared, notched up and under way, as the sanitizer drives do.
constexpr double kHorizon = 160;

int SettingOf(const std::string& settings, const std::string& key, int fallback) {
    std::istringstream in(settings);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key + "=")) return std::atoi(line.c_str() + key.size() + 1);
    return fallback;
}

// Pointer steps over the drive: a walk over the cab; twice (standing, and under way when
// even a slow build is seconds into its run) the keypad slid out at the right edge and
// its track-entry key, a digit and Enter clicked, then the pointer back in the middle;
// a dumped frame every ten seconds and after each click.
std::string PointerSteps(int width, int height) {
    const int padLeft = width - 344, padTop = height / 4 * 3;
    std::ostringstream out;
    out << "2.0 mouse " << width / 4 << " " << height / 3 << "\n"
        << "2.5 mouse " << width * 3 / 4 << " " << height * 2 / 3 << "\n"
        << "3.0 mouse " << width / 2 << " " << height / 2 << "\n";
    const int keys[][2] = {{76, 18}, {240, 79}, {158, 18}};
    for (const double start : {57.0, 140.0}) {
        out << start << " mouse " << width - 9 << " " << padTop + 40 << "\n";
        double t = start + 1.5;
        for (const auto& key : keys) {
            out << t << " mouse " << padLeft + key[0] << " " << padTop + key[1] << "\n"
                << t + 0.1 << " click left\n"
                << t + 0.3 << " dump\n";
            t += 0.4;
        }
        out << t << " mouse " << width / 2 << " " << height / 2 << "\n";
    }
    for (int s = 10; s < kHorizon; s += 10) out << s << " dump\n";
    return out.str();
}

void PrintTo(const TCrossRun& run, std::ostream* out) {
    *out << run.Name;
}

class CrossBuildTest : public UnitDriveTest, public ::testing::WithParamInterface<TCrossRun> {};

TEST_P(CrossBuildTest, TraceAndDumpsMatchTheOtherTree) {
    const char* fromEnv = std::getenv("MAGISTRAL_REFERENCE_BUILD_DIR");
    const std::string reference = fromEnv != nullptr ? fromEnv : MAGISTRAL_REFERENCE_BUILD;
    if (reference.empty())
        GTEST_SKIP() << "no other tree to compare with (configure with "
                        "-DMAGISTRAL_REFERENCE_BUILD=<tree>)";
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(reference) / "magistral"))
        << reference << " holds no built program";
    const TCrossRun& run = GetParam();
    PrepareRun(run.Settings);
    const std::string settings = Read("Settings.ini");
    const std::string lines = ScriptBefore(SourcePath(run.Script), kHorizon) +
                              PointerSteps(SettingOf(settings, "ScreenWidth", 1024),
                                           SettingOf(settings, "ScreenHeight", 768));

    std::string dumps;
    RunLines(lines, kHorizon, &dumps);
    const std::string trace = Read("t.csv");
    ASSERT_GT(TextLines(trace).size(), static_cast<size_t>(kHorizon) - 5);
    ASSERT_NE(dumps.find("dump 142.600"), std::string::npos);

    // The same folder and script; the other tree's program and engine.
    buildDir = reference;
    for (const char* engine : {"Morvane.so", "Morvane_comp.so"}) {
        std::filesystem::remove(dir / engine);
        std::filesystem::create_symlink(buildDir / engine, dir / engine);
    }
    std::string otherDumps;
    RunLines(lines, kHorizon, &otherDumps);
    const std::string otherTrace = Read("t.csv");

    // The first line that differs, rather than two whole files.
    auto firstDifference = [](const std::string& a, const std::string& b) {
        const std::vector<std::string> x = TextLines(a), y = TextLines(b);
        for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
            const std::string l = i < x.size() ? x[i] : "(none)";
            const std::string r = i < y.size() ? y[i] : "(none)";
            if (l != r) return "line " + std::to_string(i + 1) + ":\n  " + l + "\n  " + r;
        }
        return std::string();
    };
    EXPECT_EQ(firstDifference(trace, otherTrace), "") << "trace";
    EXPECT_EQ(firstDifference(dumps, otherDumps), "") << "dumps";
}

std::string RunName(const ::testing::TestParamInfo<TCrossRun>& param) {
    return param.param.Name;
}

INSTANTIATE_TEST_SUITE_P(DemoDrives, CrossBuildTest, ::testing::ValuesIn(CrossRuns()), RunName);

} // namespace
