// The VL80T with its KLUB (LocNum 1155) driven through the program: from the freight
// drive's preparation the driver enters the track data on the KLUB's keypad, the display
// turns to the electronic map, and under way its speed figures agree with the trace.
#include "unit_drive.h"

#include <regex>

namespace {

// The keypad slides out at the right edge of the 1024 x 768 window, three quarters
// down; its picture is 344 pixels wide. Centres of the keys used, in picture pixels.
constexpr int kPadLeft = 1024 - 344, kPadTop = 768 / 4 * 3;
struct TKey {
    int X, Y;
};
constexpr TKey kTrackEntry{76, 18}, kDigit1{240, 79}, kEnter{158, 18};

// The mouse on `key` at `t`, a click a tenth later.
std::string Press(double t, TKey key) {
    std::ostringstream out;
    out << t << " mouse " << kPadLeft + key.X << " " << kPadTop + key.Y << "\n"
        << t + 0.1 << " click left\n";
    return out.str();
}

// What the display shows in one dumped frame: the two speed figures before its clock,
// the status row after it, and the text lines (prompt and entry).
struct TKlubShown {
    std::string Speed, Permitted;
    std::vector<std::string> Status;
    std::string Prompt, Entry;
};

TKlubShown KlubShown(const std::vector<std::string>& texts) {
    TKlubShown shown;
    const std::regex clock("\\d\\d:\\d\\d:\\d\\d"), figure("\\d\\d\\d");
    const auto at = std::find_if(texts.begin(), texts.end(),
                                 [&](const std::string& t) { return std::regex_match(t, clock); });
    if (at == texts.end()) return shown;
    std::vector<std::string> figures;
    for (auto it = at - std::min<ptrdiff_t>(at - texts.begin(), 6); it != at; ++it)
        if (std::regex_match(*it, figure)) figures.push_back(*it);
    if (figures.size() == 2) {
        shown.Speed = figures[0];
        shown.Permitted = figures[1];
    }
    for (auto it = at + 1; it != texts.end() && shown.Status.size() < 5; ++it)
        shown.Status.push_back(*it);
    // The prompt is indented 11 characters, the entry 52.
    for (auto it = at + 1; it != texts.end(); ++it) {
        if (it->starts_with(std::string(52, ' ')))
            shown.Entry = it->substr(52);
        else if (it->starts_with(std::string(11, ' ')))
            shown.Prompt = it->substr(11);
    }
    return shown;
}

std::string ThreeDigits(double v) {
    const std::string text = std::to_string(std::lround(v));
    return std::string(3 - std::min<size_t>(3, text.size()), '0') + text;
}

class Vl80tKlubDriveTest : public UnitDriveTest {};

TEST_F(Vl80tKlubDriveTest, TakesTheTrackDataAndShowsTheSpeeds) {
    PrepareRun("Settings_vl80t_klub.ini");
    // The drive as far as the first notches, the track entry while standing ready.
    std::string lines = ScriptBefore(SourcePath("demo/scripts/drive_vl80t.txt"), 92);
    lines += "57.0 mouse 1015 640\n"; // the keypad slides out under the cursor
    lines += Press(58.5, kTrackEntry) + "59.0 dump\n";
    lines += Press(59.2, kDigit1) + Press(59.6, kEnter) + "60.0 dump\n";
    lines += Press(60.2, kDigit1) + Press(60.6, kEnter) + "61.0 dump\n";
    lines += "61.5 mouse 500 300\n80.0 dump\n90.0 dump\n";
    std::string dumps;
    const std::vector<TTraceRow> trace = RunLines(lines, 91, &dumps);
    ASSERT_GT(trace.size(), 85u);

    // The track number asked and shown, then its sign; the carrier frequency stands where
    // the map's mark will.
    const TKlubShown asked = KlubShown(Dumped3d(dumps, 59));
    EXPECT_EQ(asked.Prompt, "номер пути");
    ASSERT_EQ(asked.Status.size(), 5u);
    EXPECT_EQ(asked.Status[2], "25");
    const TKlubShown sign = KlubShown(Dumped3d(dumps, 60));
    EXPECT_EQ(sign.Prompt, "признак прав.");
    ASSERT_EQ(sign.Status.size(), 5u);
    EXPECT_EQ(sign.Status[3], "1");
    // Entered: the electronic map's mark, track 1 right, the signal ahead and its name.
    const TKlubShown map = KlubShown(Dumped3d(dumps, 61));
    ASSERT_EQ(map.Status.size(), 5u);
    EXPECT_EQ(map.Status[2], "ЭК");
    EXPECT_EQ(map.Status[3], "1ПР");
    EXPECT_EQ(map.Prompt, "СВЕТОФОР");
    EXPECT_FALSE(map.Entry.empty());

    // Without the map the green code permits 160; with it the track's own limit.
    EXPECT_EQ(Num(At(trace, 60), "permitted_speed"), 160.0);
    const TTraceRow& mapped = At(trace, 62);
    EXPECT_LE(Num(mapped, "permitted_speed"),
              DemoSpeedLimit(static_cast<int>(Num(mapped, "segment"))) + 5);
    EXPECT_GT(Num(mapped, "permitted_speed"), 20);

    // Under way the figures are the trace's: the speed rounded, the permitted speed.
    for (double t : {61.0, 80.0, 90.0}) {
        const TKlubShown shown = KlubShown(Dumped3d(dumps, t));
        const TTraceRow& row = At(trace, t);
        EXPECT_EQ(shown.Permitted, ThreeDigits(Num(row, "permitted_speed"))) << t;
        ASSERT_FALSE(shown.Speed.empty()) << t;
        EXPECT_NEAR(std::stod(shown.Speed), Num(row, "speed"), 1.0) << t;
    }
    EXPECT_GT(Num(At(trace, 90), "speed"), 5.0);
    EXPECT_GT(Num(At(trace, 90), "controller_position"), 5.0);
}

} // namespace
