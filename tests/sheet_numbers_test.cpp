// Every built unit's schematic sheets through the program at three screen sizes: F3 steps
// through every sheet, each shown as it opens, moved 400 pixels to the right, zoomed to 1.4
// and moved, at zoom 1.2 moved by (-400, -200), and moved to its far corner. Every node
// number the sheet drawing writes (one at each run of a node's segments on the page, in
// order) is in the dumped frame; none covers another, the caption, the score or the version
// line, nor touches a text the unit writes over the cab view where the sheet's picture
// leaves it in sight (box: the dump's position and the font's measure; the texts the picture
// covers wholly are not written); each stands at the place its segment gives
// it or at most three 12-pixel steps (at the zoom) from it along its row or along the rows
// a step above and below, further only where none of those places was clear; and one whose
// own place lies on the screen is drawn on it.
#include "base/text.h"
#include "dumped_texts.h"
#include "unit_drive.h"
#include "units/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A number the drawing writes: its node and the sums of the end points of the segment its
// run starts with (twice the centre on the sheet). The M62 draws its one node's number
// itself: no segment of the sheets gives its place.
struct TSheetNumber {
    std::string Node;
    int SumX = 0, SumY = 0;
    bool FromSegment = true;
};

// The numbers the drawing writes on each page, in order: one where a segment of the
// page belongs to another node than the page's segment before it. From the unit's laid-out
// sheets; the M62 draws its one node's five wires itself.
std::map<int, std::vector<TSheetNumber>> NumbersByPage(const std::filesystem::path& sheets,
                                                       const std::string& folder) {
    std::map<int, std::vector<TSheetNumber>> numbers;
    if (folder == "m62") numbers[1] = {{"4051", 0, 0, false}};
    std::ifstream in(sheets);
    std::map<int, std::string> last;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb, node;
        int kind = 0, page = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!(words >> verb >> node >> kind >> page >> x1 >> y1 >> x2 >> y2) || verb != "seg")
            continue;
        if (last[page] != node) numbers[page].push_back({node, x1 + x2, y1 + y2});
        last[page] = node;
    }
    return numbers;
}

// Each page's bitmap size, from the unit's sheet description (code page 1251: the
// statement and its figures are ASCII).
std::map<int, std::pair<int, int>> SheetSizes(const std::filesystem::path& description) {
    std::map<int, std::pair<int, int>> sizes;
    std::ifstream in(description);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb;
        int page = 0, width = 0, height = 0;
        if (words >> verb >> page >> width >> height && verb == "sheet")
            sizes[page] = {width, height};
    }
    return sizes;
}

struct TScreen {
    int Width, Height;
};

struct TSheetFrame {
    int Page;
    double Seconds;
    std::string What;
    float Zoom; // as the program keeps it: 0.2 added or taken away at each wheel step
};

// F3 and the wheel share a quarter-second lock: one at least 0.3 s after the other. The
// arrows move the sheet 20 pixels a tick (40 a second) as far as its edges let them; the
// pointer rests mid-screen, away from the edges that move it too.
class TSheetScript {
public:
    explicit TSheetScript(const TScreen& screen) {
        lines_ << "0.5 mouse " << screen.Width / 2 << " " << screen.Height / 2 << "\n";
    }
    std::string Build(int pages, std::vector<TSheetFrame>& frames) {
        for (int page = 1; page <= pages; ++page) {
            Tap("key F3");
            zoom_ = 1.0f;
            Dump(page, "as it opens", frames);
            Hold({"RIGHT"}, 0.5);
            Dump(page, "moved 400 pixels right", frames);
            Hold({"LEFT"}, 0.5);
            Wheel(1);
            Wheel(1);
            Dump(page, "at zoom 1.4", frames);
            Hold({"RIGHT", "DOWN"}, 0.25);
            Dump(page, "at zoom 1.4, moved", frames);
            Wheel(-1);
            Hold({"RIGHT"}, 0.25);
            Dump(page, "at zoom 1.2, moved by (-400, -200)", frames);
            Wheel(-1);
            Hold({"LEFT", "UP"}, 0.5);
            Hold({"RIGHT", "DOWN"}, 2.0);
            Dump(page, "moved to its far corner", frames);
        }
        return lines_.str();
    }

private:
    void Tap(const std::string& what) {
        lines_ << t_ << " " << what << (what.starts_with("key") ? " tap\n" : "\n");
        t_ += 0.3;
    }
    void Wheel(int step) {
        Tap("wheel " + std::to_string(step));
        zoom_ = step > 0 ? zoom_ + 0.2f : zoom_ - 0.2f;
    }
    void Hold(std::initializer_list<const char*> keys, double seconds) {
        for (const char* key : keys) lines_ << t_ << " key " << key << " down\n";
        for (const char* key : keys) lines_ << t_ + seconds << " key " << key << " up\n";
        t_ += seconds + 0.1;
    }
    void Dump(int page, const char* what, std::vector<TSheetFrame>& frames) {
        t_ += 0.1;
        lines_ << t_ << " dump\n";
        frames.push_back({page, t_, what, zoom_});
        t_ += 0.1;
    }
    std::ostringstream lines_;
    double t_ = 0.6;
    float zoom_ = 1.0f;
};

// The place the drawing gives each number on a sheet at (0, 0): its segment's centre at
// the zoom, 12 lower where that lies within 12 of the number before.
std::vector<std::pair<int, int>> OwnPlaces(const std::vector<TSheetNumber>& numbers, float zoom) {
    std::vector<std::pair<int, int>> places;
    int lastY = 0;
    for (const TSheetNumber& n : numbers) {
        const int cx = RoundToInt(n.SumX * static_cast<double>(zoom) / 2.0);
        int cy = RoundToInt(n.SumY * static_cast<double>(zoom) / 2.0);
        if (std::abs(cy - lastY) < 12) cy += 12;
        lastY = cy;
        places.emplace_back(cx, cy);
    }
    return places;
}

// The sheet's place on the screen: the move most numbers show from their own places.
std::pair<int, int> SheetOrigin(const std::vector<TTextBox>& shown,
                                const std::vector<std::pair<int, int>>& own) {
    std::map<std::pair<int, int>, int> votes;
    for (size_t i = 0; i < own.size(); ++i)
        ++votes[{shown[i].X - own[i].first, shown[i].Y - own[i].second}];
    return std::max_element(votes.begin(), votes.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The texts the screen writes over the sheet, which the numbers keep off: the unit's own
// at the top of the screen (written before the numbers, met at a touch), the score and
// its message at the top right, the version line. (The hover labels the sheet writes at
// the pointer lie over the numbers in their boxes.)
bool UnitsText(size_t index, size_t first) {
    return index < first;
}
bool ScreensText(const TTextBox& t, int screenWidth, int screenHeight) {
    const bool score = t.X + t.W == screenWidth - 2 && (t.Y == 0 || t.Y == 15);
    const bool version = t.X == 1 && t.Y == screenHeight - 20;
    return score || version;
}

// Whether a number at `a` meets a text of the frame: the unit's where they touch, any
// other where they overlap by more than the edge pixel of their leading.
bool Meets(const TTextBox& a, const TTextBox& b, bool unitsText) {
    return unitsText ? Touches(a, b) : Overlap(a, b);
}

bool OnScreen(int x, int y, int w, int h, const TScreen& screen) {
    return x >= 0 && y >= 0 && x + w <= screen.Width && y + h <= screen.Height;
}

// One frame's numbers (`texts` from `first` on, in order) against the places their
// segments give them on a sheet of `size` (0: not known) at `zoom`: each stands at its own
// place or at most three steps from it along its row or the rows a step above and below,
// further only where none of those places was clear when it was written (of the numbers
// before it and the frame's other texts, on the sheet and, where its own place lies on
// the screen, on the screen); and one whose own place lies on the screen is drawn on it.
void ExpectNearTheirPlaces(const std::vector<TTextBox>& texts, size_t first,
                           const std::vector<TSheetNumber>& numbers, float zoom,
                           std::pair<int, int> size, const TScreen& screen,
                           const std::string& where) {
    const std::vector<TTextBox> shown(texts.begin() + static_cast<std::ptrdiff_t>(first),
                                      texts.begin() +
                                          static_cast<std::ptrdiff_t>(first + numbers.size()));
    const std::vector<std::pair<int, int>> own = OwnPlaces(numbers, zoom);
    const auto [sheetX, sheetY] = SheetOrigin(shown, own);
    const int step = std::max(1, RoundToInt(12.0 * static_cast<double>(zoom)));
    const int sheetRight =
        size.first > 0 ? sheetX + RoundToInt(size.first * double{zoom}) : INT_MAX;
    const int sheetBottom =
        size.second > 0 ? sheetY + RoundToInt(size.second * double{zoom}) : INT_MAX;
    for (size_t i = 0; i < shown.size(); ++i) {
        const TTextBox& at = shown[i];
        const int x = sheetX + own[i].first, y = sheetY + own[i].second;
        const int dx = at.X - x, dy = at.Y - y;
        const bool onScreen = OnScreen(x, y, at.W, at.H, screen);
        const std::string number =
            where + " (sheet at " + std::to_string(sheetX) + "," + std::to_string(sheetY) +
            "): \"" + at.Text + "\" at " + std::to_string(at.X) + "," + std::to_string(at.Y) +
            ", " + std::to_string(dx) + "," + std::to_string(dy) + " from its place";
        EXPECT_TRUE(dx % step == 0 && dy % step == 0) << number << " (steps of " << step << ")";
        if (onScreen) {
            EXPECT_TRUE(OnScreen(at.X, at.Y, at.W, at.H, screen)) << number << ", off the screen";
        }
        if (std::abs(dx) <= 3 * step && std::abs(dy) <= step) continue;
        for (int j = -1; j <= 1; ++j)
            for (int k = -3; k <= 3; ++k) {
                TTextBox place = at;
                place.X = x + k * step;
                place.Y = y + j * step;
                bool clear = place.X >= sheetX && place.Y >= sheetY &&
                             place.X + place.W <= sheetRight && place.Y + place.H <= sheetBottom &&
                             (!onScreen || OnScreen(place.X, place.Y, at.W, at.H, screen));
                for (size_t t = 0; clear && t < texts.size(); ++t) {
                    const bool laterNumber = t >= first + i && t < first + shown.size();
                    if (!laterNumber && Meets(place, texts[t], UnitsText(t, first))) clear = false;
                }
                if (clear) {
                    ADD_FAILURE() << number << ", past the clear place " << place.X << ","
                                  << place.Y;
                    return;
                }
            }
    }
}

class SheetNumbersTest
    : public UnitDriveTest,
      public ::testing::WithParamInterface<std::tuple<const TUnitRow*, TScreen>> {};

TEST_P(SheetNumbersTest, EveryNumberIsWrittenNearItsPlaceClearOfTheOthers) {
    const TUnitFacts& unit = std::get<0>(GetParam())->Facts;
    const TScreen screen = std::get<1>(GetParam());
    const std::map<int, std::vector<TSheetNumber>> expected =
        NumbersByPage(buildDir / "demo" / "Data" / unit.Folder / "sheets.dat", unit.Folder);
    if (expected.empty()) GTEST_SKIP() << unit.Name << " writes no node numbers";
    PrepareRun(unit.Demo.Settings);
    AddSettings("\r\nScreenWidth=" + std::to_string(screen.Width) +
                "\r\nScreenHeight=" + std::to_string(screen.Height) + "\r\n");
    const std::map<int, std::pair<int, int>> sizes =
        SheetSizes(SourcePath("units/" + std::string(unit.Folder) + "/sheets.txt"));
    std::vector<TSheetFrame> frames;
    const std::string script = TSheetScript(screen).Build(expected.rbegin()->first, frames);
    std::string dumps;
    RunLines(script, frames.back().Seconds + 0.2, &dumps);
    for (const TSheetFrame& frame : frames) {
        const auto page = expected.find(frame.Page);
        if (page == expected.end()) continue;
        std::vector<std::string> want;
        for (const TSheetNumber& n : page->second) want.push_back(n.Node);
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
        const std::vector<TTextBox> shown(texts.begin() + static_cast<std::ptrdiff_t>(first),
                                          texts.begin() +
                                              static_cast<std::ptrdiff_t>(first + want.size()));
        if (page->second.front().FromSegment) {
            const auto size = sizes.find(frame.Page);
            ExpectNearTheirPlaces(texts, first, page->second, frame.Zoom,
                                  size != sizes.end() ? size->second : std::pair<int, int>{},
                                  screen, where);
        }
        for (size_t i = 0; i < want.size(); ++i)
            for (size_t t = 0; t < texts.size(); ++t) {
                const TTextBox &a = shown[i], &b = texts[t];
                const bool laterNumber = t > first + i && t < first + want.size();
                const bool caption = b.X == 10 && b.Y == 10;
                const bool unitsText = UnitsText(t, first);
                if (!laterNumber && !caption && !unitsText &&
                    !ScreensText(b, screen.Width, screen.Height))
                    continue;
                EXPECT_FALSE(Meets(a, b, unitsText))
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
