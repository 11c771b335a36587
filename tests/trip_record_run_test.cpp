// The trip record of a whole run on the demo route: a line every 0.1 s through minute
// 29, otherwise a line only when a recorded value changes, and the trailer.
#include "run_program.h"

#include <cmath>
#include <map>
#include <regex>

namespace {

struct TTripLine {
    std::string Text;
    std::vector<std::string> Fields; // distance, speed, EPK, signal, clock, pressure, tag, limit
};

// Whether a line records something the line before did not: the pressure is written
// with two decimals, so a change above 0.05 shows as at least 0.05.
bool Changed(const TTripLine& a, const TTripLine& b) {
    for (size_t k : {1u, 2u, 3u, 6u, 7u})
        if (a.Fields[k] != b.Fields[k]) return true;
    return std::fabs(std::stod(a.Fields[5]) - std::stod(b.Fields[5])) >= 0.05 - 1e-9;
}

} // namespace

TEST_F(RunFolderTest, TripRecordWritesEveryStepOfMinute29AndOtherwiseOnlyChanges) {
    CopyDemo();
    // 9:28 to 9:30:10 standing: the minute before, minute 29 and a few seconds after.
    AddSettings("IsWriteStrip=1\r\nHour=9\r\nMinute=28\r\n");
    const TRunResult run = Run({"--headless", "--until", "130", "--seed", "1"});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    std::filesystem::path record;
    for (const auto& e : std::filesystem::directory_iterator(dir / "strips")) record = e.path();
    ASSERT_FALSE(record.empty());
    const std::string text = Read(std::filesystem::relative(record, dir).string());
    const std::vector<std::string> all = TextLines(text);
    ASSERT_GT(all.size(), 8u) << text;

    // Eight fields each closed by ';': 12345.67;54;1;5;36000;5.00;0;60;
    const std::regex form(R"(-?\d+\.\d\d;-?\d+;\d+;\d+;\d+;-?\d+\.\d\d;\d;-?\d+;)");
    std::vector<TTripLine> lines;
    for (size_t i = 6; i + 2 < all.size(); ++i) {
        ASSERT_TRUE(std::regex_match(all[i], form)) << "line " << i + 1 << ": " << all[i];
        lines.push_back({all[i], SplitFields(all[i], ';')});
    }
    std::map<int, int> perSecond;
    for (const TTripLine& line : lines) ++perSecond[std::stoi(line.Fields[4])];
    // 9:29:00 is 34140 s; every 0.1 s step of the minute writes a line.
    for (int s = 34141; s <= 34199; ++s) EXPECT_EQ(perSecond[s], 10) << s;
    // Outside it, a line only where a recorded value changed.
    int outside = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const int clock = std::stoi(lines[i].Fields[4]);
        if (clock >= 34140 && clock <= 34200) continue;
        ++outside;
        EXPECT_TRUE(Changed(lines[i], lines[i - 1])) << lines[i - 1].Text << " / " << lines[i].Text;
    }
    EXPECT_GT(outside, 0);
    EXPECT_EQ(perSecond.begin()->first, 34080) << "the first line at the start, 9:28";
    // The trailer's two lines close the file, without a line end.
    EXPECT_FALSE(text.ends_with("\n"));
    EXPECT_FALSE(std::regex_match(all[all.size() - 2], form)) << all[all.size() - 2];
    EXPECT_FALSE(std::regex_match(all.back(), form)) << all.back();
}
