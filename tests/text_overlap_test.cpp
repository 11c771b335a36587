// Every built unit at 1024x768, 1280x720 and 1920x1080, through the program: the texts
// of the cab view as the run starts (with a scenario's briefing and a score message),
// the timetable, the information panel, the diagnostic overlay, F1 over the briefing and
// every schematic sheet, whole (the numbers beyond the screen come into it as the sheet
// is moved). No text box covers another (a 2-D box: the dump's position and the font's
// measure; a 3-D text's: its ink as the window camera shows it), no text over the cab is
// cut by the window's edge, and the briefing's lines stay inside its box, which is as
// wide as the first line.
#include "dumped_texts.h"
#include "unit_drive.h"
#include "units/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct TShownFrame {
    double Seconds;
    const char* What;
    bool Panel = false; // the information panel over the cab
};
// F keys share a quarter-second lock: a tap at least 0.3 s after the one before. F3
// steps through the schematic sheets (eight at most) with the node numbers, the first
// once more with the circuit's state (F1).
constexpr const char* kScript = "0.5 key DELETE tap\n" // a score message, shown 5 s
                                "1.0 dump\n"
                                "1.2 key F2 tap\n" // the briefing's next page: the timetable
                                "1.6 dump\n"
                                "1.7 key F1 tap\n"
                                "2.1 dump\n"
                                "2.2 key F1 tap\n"
                                "2.6 key F2 tap\n"
                                "3.0 key F9 tap\n"
                                "3.4 dump\n"
                                "3.5 key F9 tap\n"
                                "3.8 key F2 tap\n" // the briefing again, with a scenario
                                "4.1 key F1 tap\n"
                                "4.5 dump\n"
                                "4.6 key F1 tap\n"
                                "4.9 key F2 tap\n" // no text page under the sheets
                                "5.2 key F3 tap\n"
                                "5.6 dump\n"
                                "5.7 key F1 tap\n"
                                "6.1 dump\n"
                                "6.2 key F1 tap\n"
                                "6.5 key F3 tap\n"
                                "6.9 dump\n"
                                "7.0 key F3 tap\n"
                                "7.4 dump\n"
                                "7.5 key F3 tap\n"
                                "7.9 dump\n"
                                "8.0 key F3 tap\n"
                                "8.4 dump\n"
                                "8.5 key F3 tap\n"
                                "8.9 dump\n"
                                "9.0 key F3 tap\n"
                                "9.4 dump\n"
                                "9.5 key F3 tap\n"
                                "9.9 dump\n";
constexpr TShownFrame kFrames[] = {{1.0, "the cab view at the start"},
                                   {1.6, "the second text page"},
                                   {2.1, "the information panel (F1)", true},
                                   {3.4, "the diagnostic overlay (F9)"},
                                   {4.5, "F1 pressed over the briefing", true},
                                   {5.6, "the first schematic sheet (F3)"},
                                   {6.1, "the first sheet with the circuit's state (F1)"},
                                   {6.9, "the second sheet"},
                                   {7.4, "the third sheet"},
                                   {7.9, "the fourth sheet"},
                                   {8.4, "the fifth sheet"},
                                   {8.9, "the sixth sheet"},
                                   {9.4, "the seventh sheet"},
                                   {9.9, "the eighth sheet"}};

// The frames that show the cab: its 3-D texts (the KLUB display, the desk's own) count
// there too, and every 2-D text lies whole on the window (where the view puts the cab's
// own is the eye's and the desk's; a sheet's numbers beyond the screen come into it as
// the sheet is moved).
constexpr size_t kCabFrames = 5;

struct TScreen {
    int Width, Height;
};

// The cab's own 3-D texts lie within reach of the eye; the world's beyond it are hidden
// by the cab or far off. A text of one mark (the KLUB dial's dots) is none to read.
bool ReadableInTheCab(const TTextBox& box) {
    return box.Depth < 3.0 && box.Text.find_first_not_of(" .") != std::string::npos;
}

// No two texts of the frame dumped at `seconds` cover each other; in a frame of the cab
// its 3-D texts count too, and no 2-D text is cut by the window's edge.
void ExpectTextsApart(const std::string& dumps, double seconds, bool cab, TScreen screen,
                      const std::string& what) {
    std::vector<TTextBox> boxes = Dumped2d(dumps, seconds);
    if (cab) {
        for (const TTextBox& b : boxes)
            EXPECT_TRUE(b.X >= 0 && b.Y >= 0 && b.X + b.W <= screen.Width &&
                        b.Y + b.H <= screen.Height)
                << what << ": \"" << b.Text << "\" at " << b.X << "," << b.Y << " (" << b.W << "x"
                << b.H << ") is cut by the window's edge";
        for (const TTextBox& b : Dumped3dBoxes(dumps, seconds))
            if (ReadableInTheCab(b)) boxes.push_back(b);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const TTextBox &a = boxes[i], &b = boxes[j];
            EXPECT_FALSE(Overlap(a, b))
                << what << ": \"" << a.Text << "\" at " << a.X << "," << a.Y << " (" << a.W << "x"
                << a.H << ") and \"" << b.Text << "\" at " << b.X << "," << b.Y << " (" << b.W
                << "x" << b.H << ")";
        }
}

// A stop of the run's timetable: its station's name is written over its segment.
struct TStop {
    int Segment;
    std::string Name;
};

// The timetable of the scenario the run's settings name (scenery above 3), read from the
// demo's UTF-8 copy; none for a free run.
std::vector<TStop> RunTimetable(const std::filesystem::path& settings,
                                const std::filesystem::path& scenarios) {
    std::ifstream in(settings);
    int scenery = 0;
    std::string name;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("scenery=")) scenery = std::atoi(line.c_str() + 8);
        if (line.starts_with("SceneryName=")) name = line.substr(12);
    }
    std::vector<TStop> stops;
    if (scenery <= 3 || name.empty()) return stops;
    std::ifstream scenario(scenarios / name);
    bool timetable = false;
    for (std::string line; std::getline(scenario, line);) {
        if (line.starts_with("[")) timetable = line.starts_with("[timetable]");
        std::istringstream fields(line);
        std::string segment, station;
        if (timetable && std::getline(fields, segment, '\t') && std::getline(fields, station, '\t'))
            stops.push_back({std::atoi(segment.c_str()), station});
    }
    return stops;
}

// Every kilometre post and timetable station of the information panel's profile is
// written. The demo route's 300 segments are 100 m long, 10 pixels of the profile, and
// kilometre n begins on segment 10n + 1 (track 1 driven toward rising segments, track 2
// toward falling ones): the posts stand 100 pixels apart, so where most of them stand
// gives where the profile starts. Each post and station whose segment the profile reaches
// (from x 275 to the window's width) is written at that segment's x, at whatever height,
// or ends at the window's edge where the edge would cut it.
void ExpectProfileLabels(const std::vector<TTextBox>& texts, const std::vector<TStop>& stops,
                         TScreen screen, const std::string& what) {
    std::map<std::pair<int, int>, int> votes; // direction and the post 0's x
    for (const TTextBox& t : texts) {
        if (t.X < 275 || t.X >= screen.Width || t.Text.empty() || t.Text.size() > 2 ||
            t.Text.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int km = std::stoi(t.Text);
        ++votes[{1, t.X - 100 * km}];
        ++votes[{-1, t.X + 100 * km}];
    }
    const auto best =
        std::max_element(votes.begin(), votes.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_TRUE(best != votes.end() && best->second >= 2) << what << ": no kilometre posts found";
    const auto [direction, zero] = best->first;
    // The post of kilometre 0 stands on segment 1, 10 pixels a segment from the tail's.
    const int tail = direction > 0 ? (285 - zero) / 10 : (zero - 265) / 10;
    std::vector<std::pair<std::string, int>> want;
    for (int s = tail, x = 275; x < screen.Width && s > 0 && s < 300; s += direction, x += 10) {
        if ((s - 1) % 10 == 0) want.emplace_back(std::to_string((s - 1) / 10), x);
        for (const TStop& stop : stops)
            if (stop.Segment == s) want.emplace_back(stop.Name, x);
    }
    // Named copies: clang does not let a lambda capture a structured binding.
    for (const auto& label : want) {
        const std::string& text = label.first;
        const int x = label.second;
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const TTextBox& t) {
                                    return t.Text == text &&
                                           (t.X == x || (t.X < x && t.X + t.W == screen.Width));
                                }))
            << what << ": the profile's \"" << text << "\" at x " << x << " is missing";
    }
}

class TextOverlapTest : public UnitDriveTest,
                        public ::testing::WithParamInterface<std::tuple<const TUnitRow*, TScreen>> {
protected:
    const TUnitFacts& Unit() const { return std::get<0>(GetParam())->Facts; }
    TScreen Screen() const { return std::get<1>(GetParam()); }
    // The unit's demo run in the window size, the script's first line putting the pointer
    // in the middle: at an edge of the window it walks the viewer along the cab and turns
    // the view.
    std::string Prepare() {
        PrepareRun(Unit().Demo.Settings);
        AddSettings("\r\nScreenWidth=" + std::to_string(Screen().Width) +
                    "\r\nScreenHeight=" + std::to_string(Screen().Height) + "\r\n");
        return "0 mouse " + std::to_string(Screen().Width / 2) + " " +
               std::to_string(Screen().Height / 2) + "\n";
    }
    std::vector<TStop> Stops() const {
        return RunTimetable(dir / "Settings.ini", SourcePath("demo/scenaries"));
    }
};

TEST_P(TextOverlapTest, NoTextCoversAnother) {
    const TUnitFacts& unit = Unit();
    const TScreen screen = Screen();
    std::string dumps;
    RunLines(Prepare() + kScript, 10.0, &dumps);
    const std::vector<TStop> stops = Stops();
    for (size_t f = 0; f < std::size(kFrames); ++f) {
        const std::string what = std::string(unit.Name) + ", " + kFrames[f].What;
        EXPECT_FALSE(Dumped2d(dumps, kFrames[f].Seconds).empty()) << what;
        ExpectTextsApart(dumps, kFrames[f].Seconds, f < kCabFrames, screen, what);
        if (kFrames[f].Panel)
            ExpectProfileLabels(Dumped2d(dumps, kFrames[f].Seconds), stops, screen, what);
    }
    // The briefing, when the unit's run has one: its first line at (5, 0), the rest of
    // the page 20 pixels apart below it at x 3 or 5.
    const std::vector<TTextBox> start = Dumped2d(dumps, 1.0);
    const auto first = std::find_if(start.begin(), start.end(),
                                    [](const TTextBox& b) { return b.X == 5 && b.Y == 0; });
    if (first == start.end()) return;
    const int boxWidth = first->W + 5;
    for (const TTextBox& b : start)
        if ((b.X == 3 || b.X == 5) && b.Y % 20 == 0 && b.Y < 200) {
            EXPECT_LE(b.X + b.W, boxWidth) << unit.Name << ": \"" << b.Text << "\" runs out of "
                                           << "the briefing's box";
        }
}

// Under way the readouts carry wide figures, the view turns with the cab in the curves and
// leans as the train pulls, so the cab's 3-D texts stand elsewhere than at the start: the
// unit's own drive with the information panel on, a frame every ten seconds from the
// notching up on.
class TextOverlapUnderWayTest : public TextOverlapTest {};

TEST_P(TextOverlapUnderWayTest, NoTextCoversAnother) {
    std::ifstream in(SourcePath(Unit().Demo.DriveScript));
    std::string script = Prepare() + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    // Off the whole seconds where a drive dumps frames of its own.
    constexpr double kFirst = 60.05, kLast = 130.05;
    for (double s = kFirst; s <= kLast; s += 10) script += std::to_string(s) + " dump\n";
    std::string dumps;
    const std::vector<TTraceRow> trace = RunLines(script, kLast + 0.5, &dumps);
    const std::vector<TStop> stops = Stops();
    double top = 0;
    for (double s = kFirst; s <= kLast; s += 10) {
        top = std::max(top, Num(At(trace, s), "speed"));
        const std::string what = std::string(Unit().Name) + ", " + std::to_string(int(s)) + " s";
        ExpectTextsApart(dumps, s, true, Screen(), what);
        ExpectProfileLabels(Dumped2d(dumps, s), stops, Screen(), what);
    }
    EXPECT_GT(top, 10.0) << Unit().Name << " never got under way";
}

std::string RunName(const ::testing::TestParamInfo<std::tuple<const TUnitRow*, TScreen>>& param) {
    const TScreen screen = std::get<1>(param.param);
    return std::string(std::get<0>(param.param)->Facts.Name) + "_" + std::to_string(screen.Width) +
           "x" + std::to_string(screen.Height);
}

INSTANTIATE_TEST_SUITE_P(BuiltUnits, TextOverlapTest,
                         ::testing::Combine(::testing::ValuesIn(BuiltUnitRows()),
                                            ::testing::Values(TScreen{1024, 768},
                                                              TScreen{1280, 720},
                                                              TScreen{1920, 1080})),
                         RunName);
// The common window only: a drive under the sanitizers costs seconds.
INSTANTIATE_TEST_SUITE_P(BuiltUnits, TextOverlapUnderWayTest,
                         ::testing::Combine(::testing::ValuesIn(BuiltUnitRows()),
                                            ::testing::Values(TScreen{1280, 720})),
                         RunName);

} // namespace
