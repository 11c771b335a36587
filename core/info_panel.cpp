#include "core/info_panel.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/language.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "core/readings.h"
#include "core/receiver.h"
#include "core/screen_texts.h"
#include "core/second_step_parts.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "world/scenario.h"
#include "world/track.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The engine places text by its top edge, and the labels stand above the line (limits
// 25, station names 40 pixels higher): a band reaching higher than y 45 would run them
// off the top of the screen. A climb that would leave the band re-enters at the bottom,
// a fall at the top, and that wrap (half the band or more) is not drawn as a segment.
constexpr int32_t kProfileTop = 45, kProfileBottom = 145;

// The panel's texts so far. A profile label that would cover one moves by its own height,
// up first, then down, to the nearest clear place inside the window, so limits of short
// segments do not run together and none runs through the force column; where none is
// clear it stays at its own place. None is left out.
class TPlacedTexts {
public:
    explicit TPlacedTexts(const TTextMeasure& measure) : measure_(measure) {}
    void Add(const TDrawOp& op) {
        boxes_.push_back({op.X, op.Y, Measure(measure_.Width, op), Measure(measure_.Height, op)});
    }
    int32_t Width(const std::string& text, double scale) const {
        return measure_.Width ? measure_.Width(text.c_str(), scale) : 0;
    }
    // The row where a text at (x, y) stands.
    int32_t Row(int32_t x, int32_t y, const std::string& text, double scale) const {
        const int32_t w = Width(text, scale);
        const int32_t h = measure_.Height ? measure_.Height(text.c_str(), scale) : 0;
        if (Clear(x, y, w, h) || h <= 0) return y;
        for (int32_t k = 1;; ++k) {
            const int32_t up = y - k * h, down = y + k * h;
            const bool upInside = up >= 0, downInside = down + h <= ScreenHeight;
            if (!upInside && !downInside) return y;
            if (upInside && Clear(x, up, w, h)) return up;
            if (downInside && Clear(x, down, w, h)) return down;
        }
    }

private:
    struct TBox {
        int32_t X, Y, W, H;
    };
    bool Clear(int32_t x, int32_t y, int32_t w, int32_t h) const {
        for (const TBox& b : boxes_)
            if (x < b.X + b.W && b.X < x + w && y < b.Y + b.H && b.Y < y + h) return false;
        return true;
    }
    static int32_t Measure(TTextSize size, const TDrawOp& op) {
        return size ? size(op.Text.c_str(), op.Scale) : 0;
    }
    const TTextMeasure& measure_;
    std::vector<TBox> boxes_;
};

void Label(TDrawList& ops, TPlacedTexts& placed, int32_t x, int32_t y, const std::string& text,
           int32_t colour, int32_t alpha) {
    // The profile runs on to the window's edge: a label there ends at the edge instead.
    x = std::max(0, std::min(x, ScreenWidth - placed.Width(text, 0.6)));
    placed.Add(AddText(ops, x, placed.Row(x, y, text, 0.6), text, colour, 0.6, alpha));
}

void TrackProfile(TDrawList& ops, TPlacedTexts& placed) {
    const int32_t sw = ScreenWidth;
    int32_t x = 275, y = 70;
    int32_t lastLimit = 0;
    for (int32_t s = TailSegment; x < sw && s > 0 && s < TrackSegmentCount; s += RouteDirection) {
        const TTrackSegment* seg = TrackSegmentAt(Route, s);
        if (seg == nullptr || RouteDirection == 0) break;
        int32_t colour = 0x1199FF;
        if (seg->Tag == "0" || seg->Tag.empty())
            colour = 0x00FF00;
        else if (std::abs(ReadInt(seg->Tag)) > 250)
            colour = 0x00FFFF;
        const double plan = std::hypot(seg->X1 - seg->X2, seg->Y1 - seg->Y2);
        const int32_t dx = RoundToInt(plan / 10.0);
        const int32_t x2 = x + dx;
        int32_t y2 = y + RouteDirection * RoundToInt((seg->Z1 - seg->Z2) * 4.0);
        if (y2 < kProfileTop) y2 = kProfileBottom;
        if (y2 > kProfileBottom) y2 = kProfileTop;
        if (std::abs(y - y2) < (kProfileBottom - kProfileTop) / 2)
            AddLine(ops, x, y, x2, y2, colour, 128, 2.0);
        const TTrackSegment* next = TrackSegmentAt(Route, s + 1);
        if (seg->Chainage % 1000 == 0 && (next == nullptr || next->Chainage != seg->Chainage))
            Label(ops, placed, x, y, std::to_string(seg->Chainage / 1000), 0x00FF00, 128);
        if (s == CurrentSegment) AddFilledCircle(ops, x, y - 4, 2, 0x0000FF, 128);
        if (seg->SpeedLimit != lastLimit) {
            lastLimit = seg->SpeedLimit;
            Label(ops, placed, x - dx, y - 25, std::to_string(seg->SpeedLimit), 0x3333FF, 200);
        }
        for (int32_t k = 1; k <= TimetableCount && static_cast<size_t>(k) < Timetable.size(); ++k) {
            const TTimetableEntry& entry = Timetable[static_cast<size_t>(k)];
            if (entry.StopSegment != s) continue;
            Label(ops, placed, x, y - 40, entry.StationName, 0x00BBFF, 196);
            AddLine(ops, x, y, x, y - 30, 0x00BBFF, 196, 1.0);
        }
        const TTrackSegment* here1 = TrackSegmentAt(1, s);
        const TTrackSegment* before1 = TrackSegmentAt(1, s - 1);
        if (s > 1 && here1 != nullptr && before1 != nullptr && before1->Catenary != here1->Catenary)
            AddLine(ops, x, y, x, y - 20, 0xFF8888, 200, 1.0);
        x = x2;
        y = y2;
    }
}

void Forces(TDrawList& ops) {
    const double w = WagonsCoupled == 1 ? 1.0 : 0.0;
    const int32_t textX = 3 * (ScreenWidth / 4);
    const int32_t barX = RoundToInt(3.0 * ScreenWidth / 4.0);
    struct Row {
        int32_t textY, lang, value, colour, direction;
        bool kn;
    };
    const Row rows[] = {
        {45, 99, RoundToInt(CouplerSlack * 100.0 * w), 0xAAAAFF, 1, false},
        {60, 100, RoundToInt(w * WagonsResistance + LocoResistance), 0x00FFFF, -1, true},
        {75, 101, RoundToInt(w * WagonsGradeForce + LocoGradeForce), 0x00FF00, 1, true},
        {90, 102, RoundToInt(TotalTractiveForce), 0x0000FF, 1, true},
        {105, 103, RoundToInt(w * WagonsBrakeForce + TotalBrakeForce), 0xFFAAAA, -1, true},
        {120, 104, RoundToInt(w * WagonsNetForce + LocoNetForce), 0xFFFFFF, 1, true},
    };
    // Each bar lies in the gap under its own text: the texts stand 15 pixels apart and
    // are about 11 high at this scale, so a bar 20 below would cross the next one.
    constexpr int32_t kBarBelowText = 12;
    for (const Row& r : rows) {
        AddText(ops, textX, r.textY,
                LangText(r.lang) + "= " + std::to_string(r.value) + (r.kn ? "кН" : ""), r.colour,
                0.5, 200);
        const int32_t barY = r.textY + kBarBelowText;
        // Summed as reals: a saturated value must not overflow the bar's end.
        AddLine(ops, barX, barY, RoundToInt(barX + r.direction * double(r.value)), barY, r.colour,
                200, 2.0);
    }
}

// A line gives way to the panel's texts: it is left out where it would cross one and
// drawn on beyond it, so the profile runs on under the force column, a long bar under
// the left column and the chart's grid under the train's mass, and both keep their
// places. A line keeps off a text's box wholly: one along its top edge lies on the
// letters' tops.
struct TArea {
    double X1, Y1, X2, Y2;
};

struct TPiece {
    int32_t X1, Y1, X2, Y2;
};

// The stretch [t0, t1] of the segment from (x, y) along (dx, dy) inside the open area;
// false when it passes by or only runs along an edge.
bool Inside(double x, double y, double dx, double dy, const TArea& r, double& t0, double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x - r.X1, r.X2 - x, y - r.Y1, r.Y2 - y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] <= 0.0) return false;
        } else if (p[i] < 0.0) {
            t0 = std::max(t0, q[i] / p[i]);
        } else {
            t1 = std::min(t1, q[i] / p[i]);
        }
    }
    return t1 - t0 > 1e-9;
}

// A cut end rounded to whole pixels toward the rest of its piece, so it stays on the
// side of the edge it was cut at.
int32_t Toward(double v, int32_t to) {
    return static_cast<int32_t>(to < v ? std::floor(v) : std::ceil(v));
}

// Cuts the stretch inside the area out of a piece; false when there is none.
bool Cut(const TPiece& p, const TArea& r, std::vector<TPiece>& out) {
    const double dx = p.X2 - p.X1, dy = p.Y2 - p.Y1;
    double t0 = 0.0, t1 = 1.0;
    if (!Inside(p.X1, p.Y1, dx, dy, r, t0, t1)) {
        out.push_back(p);
        return false;
    }
    const auto keep = [&](const TPiece& q) {
        if ((q.X2 - q.X1) * dx + (q.Y2 - q.Y1) * dy > 0.0) out.push_back(q);
    };
    if (t0 > 0.0) keep({p.X1, p.Y1, Toward(p.X1 + t0 * dx, p.X1), Toward(p.Y1 + t0 * dy, p.Y1)});
    if (t1 < 1.0) keep({Toward(p.X1 + t1 * dx, p.X2), Toward(p.Y1 + t1 * dy, p.Y2), p.X2, p.Y2});
    return true;
}

void LinesGiveWayToTexts(TDrawList& ops, const TDrawList& later, const TTextMeasure& measure) {
    if (!measure.Width || !measure.Height) return;
    if (std::none_of(ops.begin(), ops.end(),
                     [](const TDrawOp& op) { return op.Kind == TDrawKind::Line; }))
        return;
    struct TBox {
        int32_t X, Y, W, H;
    };
    std::vector<TBox> texts;
    for (const TDrawList* list : std::initializer_list<const TDrawList*>{&ops, &later})
        for (const TDrawOp& op : *list)
            if (op.Kind == TDrawKind::Text || op.Kind == TDrawKind::Label)
                texts.push_back({op.X, op.Y, measure.Width(op.Text.c_str(), op.Scale),
                                 measure.Height(op.Text.c_str(), op.Scale)});
    TDrawList out;
    out.reserve(ops.size());
    for (TDrawOp& op : ops) {
        if (op.Kind != TDrawKind::Line) {
            out.push_back(std::move(op));
            continue;
        }
        const double grow = op.Width / 2.0;
        std::vector<TArea> areas;
        for (const TBox& b : texts)
            areas.push_back({b.X - grow, b.Y - grow, b.X + b.W + grow, b.Y + b.H + grow});
        std::vector<TPiece> pieces{{op.X, op.Y, op.X2, op.Y2}};
        // A rounded end can touch another text: cut again until nothing is cut, and
        // leave out what still crosses one after a few rounds.
        bool cut = true;
        for (int round = 0; cut && round < 4; ++round) {
            cut = false;
            for (const TArea& area : areas) {
                std::vector<TPiece> next;
                for (const TPiece& p : pieces) cut = Cut(p, area, next) || cut;
                pieces = std::move(next);
            }
        }
        for (const TPiece& p : pieces) {
            std::vector<TPiece> clear;
            bool crosses = false;
            for (const TArea& area : areas) crosses = Cut(p, area, clear) || crosses;
            if (crosses) continue;
            TDrawOp& piece = out.emplace_back(op);
            piece.X = p.X1;
            piece.Y = p.Y1;
            piece.X2 = p.X2;
            piece.Y2 = p.Y2;
        }
    }
    ops = std::move(out);
}

void LeftColumn(TDrawList& ops) {
    // The grade of the track: a frame drawn between the sound step's bump and the next
    // tick would show the bump as a grade several times the track's.
    const double pitch = LocoSectionCount >= 1 ? TrackPitchUnder(LocoSections[0]) : 0.0;
    AddText(ops, 5, 85, LangText(106) + "= " + FormatReal(pitch * 1000.0, 1) + "‰", 0x00FF00, 0.75,
            200);
    AddText(ops, 5, 100,
            LangText(107) + "= " + std::to_string(RoundToInt(TrainSpeed)) + LangText(109), 0x5EF0B9,
            0.75, 200);
    AddText(ops, 5, 115, LangText(108) + "= " + FormatReal(TrainAcceleration, 3) + LangText(110),
            0x5EF0B9, 0.75, 200);
    AddText(ops, 5, 130,
            std::to_string(RoundToInt(TrainChainage)) + "  " + std::to_string(CurrentSegment) +
                "  " + ClockHourText + ":" + ClockMinuteText,
            0x00FF00, 0.75, 200);
}

int32_t PressureY(double p) {
    return RoundToInt(80.0 - 10.0 * p);
}

void PressureChart(TDrawList& ops) {
    for (int32_t y = 10; y <= 80; y += 10) AddLine(ops, 0, y, 250, y, 0x00FF00, 64, 1.0);
    if (LocoSectionCount < 1) return;
    const TCarBrakeUnit& loco = LocoSections[0].BrakeUnit;
    const int32_t auxY = PressureY(loco.AuxReservoir.Pressure);
    AddLine(ops, 10, auxY, 20, auxY, 0x00FF00, 128, 2.0);
    const int32_t groups =
        std::min<int32_t>(BrakeGroupCount, static_cast<int32_t>(BrakeGroups.size()) - 1);
    if (WagonsAmount <= 0 || groups < 1) return;
    for (int32_t g = 1; g <= groups; ++g) {
        const int32_t y = PressureY(BrakeGroups[static_cast<size_t>(g)].AuxReservoir.Pressure);
        AddLine(ops, 20 * g, y, 20 * g + 20, y, 0x00FF00, 128, 2.0);
    }
    const double locoCylinder = loco.BrakeCylinder.Pressure;
    AddFilledRectangle(ops, 10, PressureY(locoCylinder), 10, RoundToInt(10.0 * locoCylinder),
                       0x00FFFF, 255);
    for (int32_t g = 1; g <= groups; ++g) {
        const double p = BrakeGroups[static_cast<size_t>(g)].BrakeCylinder.Pressure;
        AddFilledRectangle(ops, 20 * g, PressureY(p), 20, RoundToInt(10.0 * p), 0x00FFFF, 128);
    }
    int32_t level = PressureY(loco.BrakePipe.Pressure);
    AddLine(ops, 10, level, 20, level, 0x0000FF, 255, 2.0);
    for (int32_t g = 1; g <= groups; ++g) {
        const int32_t y = PressureY(BrakeGroups[static_cast<size_t>(g)].BrakePipe.Pressure);
        AddLine(ops, 20 * g, level, 20 * g, y, 0x0000FF, 196, 1.0);
        AddLine(ops, 20 * g, y, 20 * g + 20, y, 0x0000FF, 196, 2.0);
        level = y;
    }
    const int32_t right = 20 * groups + 22;
    AddText(ops, right, 5, std::to_string(TrainMass) + LangText(50), 0xFFFF00, 0.6, 196);
    AddText(ops, right, 20, std::to_string(WagonsAmount) + LangText(9), 0x00FF00, 0.6, 196);
}

double EnergySum() {
    double sum = 0.0;
    for (int s = 0; s < std::min<int>(LocoSectionCount, kMaxLocoSections); ++s)
        sum += LocoSections[static_cast<size_t>(s)].EnergyMeter;
    return sum;
}

// The meters' sum cut to whole units; a runaway meter shows the limit, not undefined
// behaviour.
int64_t WholeEnergy() {
    const double sum = EnergySum();
    if (sum != sum) return 0;
    if (sum >= 9223372036854775807.0) return INT64_MAX;
    if (sum <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(sum);
}

int32_t EngineTextWidth(const char* text, double scale) {
    return GetTextWidth != nullptr ? GetTextWidth(MainFont, text, scale) : 0;
}

int32_t EngineTextHeight(const char* text, double scale) {
    return GetTextHeight != nullptr ? GetTextHeight(MainFont, text, scale) : 0;
}

// The driver's next step, in a box at the bottom right.
void HintLine(TDrawList& ops, const TTextMeasure& measure) {
    if (Professional != 0 || InfoPanelShown != 1 || ReceiverPresent != 0 || HintText.empty())
        return;
    const int32_t w = measure.Width ? measure.Width(HintText.c_str(), 0.75) : 0;
    const int32_t h = measure.Height ? measure.Height(HintText.c_str(), 0.75) : 0;
    TDrawOp& op = AddLabel(ops, ScreenWidth - w - 5, ScreenHeight - h - 1, HintText, 0.75);
    op.Colour = 0xEEFF9D;
    op.Alpha = 200;
    op.BoxColour = 0;
    op.BoxAlpha = 100;
}

} // namespace

TDrawList BuildTrainInfoPanel(const TTextMeasure& measure, const TDrawList& later) {
    TDrawList ops;
    // Drawn last, but the profile's labels keep off it too.
    TDrawList hint;
    HintLine(hint, measure);
    if (InfoPanelShown == 1 && CurrentView == 0 && CurrentSchemePage == 0 && !BriefingShown()) {
        AddFilledRectangle(ops, 0, 0, ScreenWidth, 150, 0, 128);
        Forces(ops);
        LeftColumn(ops);
        PressureChart(ops);
        TPlacedTexts placed(measure);
        for (const TDrawList* list : std::initializer_list<const TDrawList*>{&ops, &later, &hint})
            for (const TDrawOp& op : *list)
                if (op.Kind == TDrawKind::Text || op.Kind == TDrawKind::Label) placed.Add(op);
        TrackProfile(ops, placed);
    } else if (InfoPanelShown == 0 && CurrentView == 0 && CurrentSchemePage == 0) {
        // Above the version line: the top left is the units' status lines' and the
        // briefing's.
        AddText(ops, 2, ScreenHeight - 36,
                "FPS=" + std::to_string(Fps) + " " + LangText(85) + std::to_string(WholeEnergy()) +
                    LangText(86),
                0xFFFFFF, 0.6, 128);
    }
    ops.insert(ops.end(), hint.begin(), hint.end());
    // Only where the lines fall: a headless frame no one sees skips the measuring.
    if (DrawingSeen()) LinesGiveWayToTexts(ops, later, measure);
    return ops;
}

TTextMeasure EngineTextMeasure() {
    return {EngineTextWidth, EngineTextHeight};
}

void DrawTrainInfoPanel(const TDrawList& later) {
    DrawOps(BuildTrainInfoPanel(EngineTextMeasure(), later));
}

double ApplyCabPitch() {
    const double a = TrainAcceleration, s = CouplerSlack, m = CouplerSlackLimit;
    double k = 1.0;
    if (a > 0.0 && s > 0.01)
        k = m / s;
    else if (a < 0.0 && s < m - 0.01)
        k = m / (m - s);
    k = std::min(k, 2.0);
    const double size = std::sqrt(10.0 * std::fabs(a)) * 8.5 * k / 15.0;
    AccelTiltTarget = a > 0.0 ? size : -size;
    return AccelTilt;
}
