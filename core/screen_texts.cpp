/*
 * Builds the core's 2-D overlay draw lists from global state, each call returning a fresh
 * TDrawList. Text widths and heights come through a TTextMeasure whose functions may be absent, in
 * which case they count as zero. DrawUnderSheet briefly replaces the engine's DrawText2D with
 * TextUnderSheet through three file-scope variables. While the replacement is active, a text lying
 * wholly inside the sheet is dropped, and any other text is drawn and its box recorded. A guard
 * object puts the engine's entry back when `draw` returns or throws.
 */
#include "core/screen_texts.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/language.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/panel_registries.h"
#include "equipment/scenario_run.h"
#include "equipment/score.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/traffic.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Keeps alpha within 0..255, so a SmokeLevel of 300 draws at 255.
int32_t Display(int32_t alpha) {
    return std::clamp(alpha, 0, 255);
}

// With no measuring function the result is 0, so text is laid out as if it had no size.
int32_t Measure(TTextSize size, const std::string& text, double scale) {
    return size ? size(text.c_str(), scale) : 0;
}

// The text entry DrawUnderSheet stands in for while it runs, the sheet's area and where
// it adds the boxes.
decltype(DrawText2D) engineText = nullptr;
TSchemeTextBox underSheet;
std::vector<TSchemeTextBox>* besideSheet = nullptr;

void TextUnderSheet(int32_t font, int32_t x, int32_t y, const char* text, int32_t colour,
                    int32_t alpha, double scale) {
    // Outside DrawUnderSheet besideSheet is null, so the text goes straight to the engine.
    if (text != nullptr && besideSheet != nullptr) {
        // A missing measure function gives zero size, and the text is then tested as a point at
        // (x, y).
        const int32_t w = GetTextWidth != nullptr ? GetTextWidth(font, text, scale) : 0;
        const int32_t h = GetTextHeight != nullptr ? GetTextHeight(font, text, scale) : 0;
        const TSchemeTextBox& s = underSheet;
        // Summed wide: a text far off must not overflow the test.
        if (x >= s.X && y >= s.Y && int64_t{x} + w <= int64_t{s.X} + s.W &&
            int64_t{y} + h <= int64_t{s.Y} + s.H)
            return;
        besideSheet->push_back({x, y, w, h, true});
    }
    // Texts that lie partly or wholly outside the sheet still reach the engine.
    engineText(font, x, y, text, colour, alpha, scale);
}

void BriefingPage(TDrawList& ops, const TTextMeasure& measure) {
    // Lines are indexed from 1, so the count is bounded by size minus 1; an empty vector gives -1
    // and no lines are drawn.
    const int32_t briefing = std::min<int32_t>(BriefingCount, int32_t(BriefingLines.size()) - 1);
    const int32_t restrictions = std::min<int32_t>(RestrictionTextCount, kMaxRestrictionTexts);
    // Without a briefing line the first restriction text sets the width.
    const std::string& first = briefing >= 1 ? BriefingLines[1] : RestrictionTexts[1];
    // The width is the first line at scale 0.75 plus 5. The height is 20 per line, counting the
    // closing LangText(120) line, plus 10. For example, 2 briefing lines and 1 restriction give
    // 4*20+10 = 90.
    AddTexture(ops, CommonTextureAt(50), 0, 0, Measure(measure.Width, first, 0.75) + 5,
               (briefing + restrictions + 1) * 20 + 10, 0.0f, 225, kDrawWhite);
    for (int32_t k = 1; k <= briefing; ++k)
        AddText(ops, 5, 20 * (k - 1), BriefingLines[static_cast<size_t>(k)], kDrawBlack, 0.75, 200);
    for (int32_t k = 1; k <= restrictions; ++k)
        AddText(ops, 3, 20 * (k - 1) + 20 * briefing, RestrictionTexts[static_cast<size_t>(k)],
                kDrawBlack, 0.75, 200);
    AddText(ops, 3, 20 * (briefing + restrictions), LangText(120), 0xDD, 0.75, 200);
}

int32_t EntryKilometre(const TTimetableEntry& entry) {
    const bool active = Route == 1 || Route == 2;
    const auto& track = Tracks[active ? static_cast<size_t>(Route) : 1];
    const int32_t s = entry.StopSegment;
    // An unknown stop segment shows kilometre 1. Otherwise the chainage in metres is divided by
    // 1000 and counted from 1, so 2500 m shows as kilometre 3.
    if (s < 1 || static_cast<size_t>(s) >= track.size()) return 1;
    return track[static_cast<size_t>(s)].Chainage / 1000 + 1;
}

void TimetablePage(TDrawList& ops, const TTextMeasure& measure) {
    const int32_t count = std::min<int32_t>(TimetableCount, int32_t(Timetable.size()) - 1);
    // The table moves down 130 pixels for each unit of InfoPanelShown, so the panel stays clear.
    const int32_t top = 130 * InfoPanelShown;
    AddShadedRectangle(ops, 0, 20 + top, 350, 20 * count + 2, kDrawBlack, {128, 0, 0, 128});
    for (int32_t k = 1; k <= count; ++k) {
        const TTimetableEntry& e = Timetable[static_cast<size_t>(k)];
        const int32_t y = 20 * k + top;
        // The current entry is drawn brighter (200 against 100); its kilometre uses a-32 and its
        // times a+54.
        const int32_t a = k == TimetableIndex ? 200 : 100;
        AddText(ops, 2, y, e.StationName, kDrawWhite, 0.7, a);
        AddText(ops, Measure(measure.Width, e.StationName, 0.7) + 2, y - 3,
                std::to_string(EntryKilometre(e)), kDrawWhite, 0.55, a - 32);
        const double times[4] = {e.Arrival, e.ActualArrival, e.Departure, e.ActualDeparture};
        // Times of zero or less stay blank; the four columns sit at x 150, 200, 250 and 300.
        for (int i = 0; i < 4; ++i)
            if (times[i] > 0.0)
                AddText(ops, 150 + 50 * i, y, TimeToText(times[i]), kDrawWhite, 0.7, a + 54);
        // The difference is shown only when both departures are known and they differ. A later
        // actual departure shows "+" and an earlier one shows "-", each with its own colour.
        if (times[2] > 0.0 && times[3] > 0.0 && times[3] != times[2]) {
            const bool late = times[3] > times[2];
            AddText(ops, 350, y, (late ? "+" : "-") + TimeToText(std::fabs(times[3] - times[2])),
                    late ? 0xFF : 0xEEFF, 0.7, 200);
        }
    }
}

} // namespace

std::string VersionText() {
    return "4.9.6.002 " + LangText(128);
}

TSchemeTextBox VersionBox(const TTextMeasure& measure) {
    const std::string text = VersionText();
    return {1, ScreenHeight - 20, Measure(measure.Width, text, 0.6),
            Measure(measure.Height, text, 0.6)};
}

bool BriefingShown() {
    return TextPage == 1 && (BriefingCount > 0 || RestrictionTextCount > 0);
}

TDrawList BuildTextPage(const TTextMeasure& measure) {
    TDrawList ops;
    if (TextPage == 1) {
        // With nothing to show, TextPage turns to 2 here, so the timetable is drawn in this same
        // call.
        if (BriefingCount > 0 || RestrictionTextCount > 0)
            BriefingPage(ops, measure);
        else
            TextPage = 2;
    }
    if (TextPage == 2 && scenery > 3 && DebugInfoShown == 0) TimetablePage(ops, measure);
    return ops;
}

TDrawList BuildSmoke() {
    TDrawList ops;
    if (SmokeLevel <= 10) return ops;
    const int32_t sw = ScreenWidth, sh = ScreenHeight;
    // The rise grows by one screen height every 40 ticks. Two copies one screen apart fill the
    // screen; with sh 800 and tick 10, the rise is 200 and the copies sit at -200 and 600.
    const int32_t rise = RoundToInt(TickCounter * static_cast<double>(sh) / 40.0);
    for (int32_t y : {-rise, sh - rise})
        AddTexture(ops, CommonTextureAt(7), 0, y, sw, sh, 0.0f, Display(SmokeLevel), kDrawWhite);
    return ops;
}

TDrawList BuildHandLamp(int32_t mouseX, int32_t mouseY) {
    TDrawList ops;
    if (CurrentView <= 0 || IsNight != 1) return ops;
    const int32_t sw = ScreenWidth;
    // A square twice the screen width is centred on the cursor. Its alpha drops from 255 to 175
    // when PanelLightOn is 1.
    AddTexture(ops, CommonTextureAt(8), mouseX - sw, mouseY - sw, 2 * sw, 2 * sw, 0.0f,
               Display(255 - 80 * PanelLightOn), kDrawBlack);
    return ops;
}

TDrawList BuildScore(const TTextMeasure& measure) {
    TDrawList ops;
    const std::string score = std::to_string(DriverScore);
    AddText(ops, ScreenWidth - Measure(measure.Width, score, 0.75) - 2, 0, score, kDrawWhite, 0.75,
            200);
    if (ScoreTextTimer > 0)
        AddText(ops, ScreenWidth - Measure(measure.Width, ScoreText, 0.65) - 2, 15, ScoreText,
                ScoreText.starts_with("+") ? 0x33FF33 : 0x3333FF, 0.65, Display(ScoreTextTimer));
    return ops;
}

TDrawList BuildNetworkLines() {
    TDrawList ops;
    if (MultiPlayer == 0) return ops;
    const int32_t x = ScreenWidth - 300;
    // Only the low 16 bits of the TrainNum setting are shown.
    const int32_t own = static_cast<uint16_t>(GetSetting("TrainNum").IntValue);
    AddText(ops, x, 2, LangText(127) + std::to_string(own), kDrawWhite, 0.7, 128);
    const TNetRemoteTrain& r = RemoteTrainRecord;
    AddText(ops, x, 20,
            std::to_string(r.Id) + " " + std::to_string(r.LocomotiveType) + " " +
                std::to_string(r.Segment) + " " + std::to_string(r.WagonCount) + " " +
                FormatReal(r.Speed, 2),
            kDrawWhite, 0.7, 128);
    return ops;
}

void DrawUnderSheet(void (*draw)(), const TSchemeTextBox& sheet,
                    std::vector<TSchemeTextBox>& boxes) {
    // Without an engine entry, or while a swap is already active, `draw` runs as it is, so the
    // saved entry is never overwritten.
    if (DrawText2D == nullptr || engineText != nullptr) {
        draw();
        return;
    }
    // The engine's entry comes back however `draw` ends.
    struct TStandIn {
        // The engine's entry is saved before it is replaced, and the destructor restores it even
        // if `draw` throws.
        TStandIn(const TSchemeTextBox& sheet, std::vector<TSchemeTextBox>& boxes) {
            engineText = DrawText2D;
            underSheet = sheet;
            besideSheet = &boxes;
            DrawText2D = TextUnderSheet;
        }
        ~TStandIn() {
            DrawText2D = engineText;
            engineText = nullptr;
            besideSheet = nullptr;
        }
        TStandIn(const TStandIn&) = delete;
        TStandIn& operator=(const TStandIn&) = delete;
    } standIn(sheet, boxes);
    draw();
}
