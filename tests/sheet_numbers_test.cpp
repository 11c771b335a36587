// Every built unit's schematic sheets through the program at three screen sizes: F3 steps
// through every sheet, each shown as it opens, zoomed to 1.4 and then moved. Every node
// number the sheet drawing writes (one at each run of a node's segments on the page, in
// order) is in the dumped frame, and no number covers another, the caption or the version
// line (box: the dump's position and the font's measure).
#include "dumped_texts.h"
#include "unit_drive.h"
#include "units/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The numbers the drawing writes on each page, in order: one where a segment of the
// page belongs to another node than the page's segment before it. From the unit's laid-out
// sheets; the M62 draws its one node's five wires itself.
std::map<int, std::vector<std::string>> NumbersByPage(const std::filesystem::path& sheets,
                                                      const std::string& folder) {
    std::map<int, std::vector<std::string>> numbers;
    if (folder == "m62") numbers[1] = {"4051"};
    std::ifstream in(sheets);
    std::map<int, std::string> last;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb, node;
        int kind = 0, page = 0;
        if (!(words >> verb >> node >> kind >> page) || verb != "seg") continue;
        if (last[page] != node) numbers[page].push_back(node);
        last[page] = node;
    }
    return numbers;
}

struct TScreen {
    int Width, Height;
};

struct TSheetFrame {
    int Page;
    double Seconds;
    const char* What;
};

// F3 and the wheel share a quarter-second lock: one at least 0.3 s after the other. The
// arrows move the sheet 20 pixels a tick; the pointer rests mid-screen, away from the
// edges that move it too.
std::string SheetScript(const TScreen& screen, int pages, std::vector<TSheetFrame>& frames) {
    std::ostringstream script;
    script << "0.5 mouse " << screen.Width / 2 << " " << screen.Height / 2 << "\n";
    double t = 0.6;
    for (int page = 1; page <= pages; ++page) {
        script << t << " key F3 tap\n" << t + 0.4 << " dump\n";
        frames.push_back({page, t + 0.4, "as it opens"});
        script << t + 0.5 << " wheel 1\n" << t + 0.8 << " wheel 1\n" << t + 1.1 << " dump\n";
        frames.push_back({page, t + 1.1, "at zoom 1.4"});
        script << t + 1.2 << " key RIGHT down\n"
               << t + 1.2 << " key DOWN down\n"
               << t + 1.45 << " key RIGHT up\n"
               << t + 1.45 << " key DOWN up\n"
               << t + 1.6 << " dump\n";
        frames.push_back({page, t + 1.6, "at zoom 1.4, moved"});
        t += 1.8;
    }
    return script.str();
}

class SheetNumbersTest
    : public UnitDriveTest,
      public ::testing::WithParamInterface<std::tuple<const TUnitRow*, TScreen>> {};

TEST_P(SheetNumbersTest, EveryNumberIsWrittenClearOfTheOthers) {
    const TUnitFacts& unit = std::get<0>(GetParam())->Facts;
    const TScreen screen = std::get<1>(GetParam());
    const std::map<int, std::vector<std::string>> expected =
        NumbersByPage(buildDir / "demo" / "Data" / unit.Folder / "sheets.dat", unit.Folder);
    if (expected.empty()) GTEST_SKIP() << unit.Name << " writes no node numbers";
    PrepareRun(unit.Demo.Settings);
    AddSettings("\r\nScreenWidth=" + std::to_string(screen.Width) +
                "\r\nScreenHeight=" + std::to_string(screen.Height) + "\r\n");
    std::vector<TSheetFrame> frames;
    const std::string script = SheetScript(screen, expected.rbegin()->first, frames);
    std::string dumps;
    RunLines(script, frames.back().Seconds + 0.2, &dumps);
    for (const TSheetFrame& frame : frames) {
        const auto page = expected.find(frame.Page);
        if (page == expected.end()) continue;
        const std::vector<std::string>& want = page->second;
        const std::vector<TTextBox> texts = Dumped2d(dumps, frame.Seconds);
        const std::string where =
            std::string(unit.Name) + ", sheet " + std::to_string(frame.Page) + " " + frame.What;
        // The numbers are written one after another, before the caption.
        std::vector<std::string> written;
        for (const TTextBox& t : texts) written.push_back(t.Text);
        const auto run = std::search(written.begin(), written.end(), want.begin(), want.end());
        if (run == written.end()) {
            std::map<std::string, int> missing;
            for (const std::string& n : want) ++missing[n];
            for (const std::string& n : written)
                if (missing.count(n) != 0) --missing[n];
            std::string names;
            for (const auto& [n, count] : missing)
                if (count > 0) names += " " + n;
            ADD_FAILURE() << where << ": of " << want.size() << " numbers, missing:" << names;
            continue;
        }
        const size_t first = static_cast<size_t>(run - written.begin());
        std::vector<TTextBox> shown(texts.begin() + static_cast<std::ptrdiff_t>(first),
                                    texts.begin() +
                                        static_cast<std::ptrdiff_t>(first + want.size()));
        for (const TTextBox& t : texts) {
            const bool caption = t.X == 10 && t.Y == 10;
            const bool version = t.X == 1 && t.Y == screen.Height - 20;
            if (caption || version) shown.push_back(t);
        }
        for (size_t i = 0; i < want.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const TTextBox &a = shown[i], &b = shown[j];
                EXPECT_FALSE(Overlap(a, b))
                    << where << ": \"" << a.Text << "\" at " << a.X << "," << a.Y << " (" << a.W
                    << "x" << a.H << ") and \"" << b.Text << "\" at " << b.X << "," << b.Y << " ("
                    << b.W << "x" << b.H << ")";
            }
    }
}

std::string RunName(const ::testing::TestParamInfo<std::tuple<const TUnitRow*, TScreen>>& param) {
    const TScreen screen = std::get<1>(param.param);
    return std::string(std::get<0>(param.param)->Facts.Name) + "_" + std::to_string(screen.Width) +
           "x" + std::to_string(screen.Height);
}

INSTANTIATE_TEST_SUITE_P(BuiltUnits, SheetNumbersTest,
                         ::testing::Combine(::testing::ValuesIn(BuiltUnitRows()),
                                            ::testing::Values(TScreen{1024, 768},
                                                              TScreen{1280, 720},
                                                              TScreen{1920, 1080})),
                         RunName);

} // namespace
