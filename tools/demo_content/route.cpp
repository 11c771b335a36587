#include "tools/demo_content/route.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace demo {

namespace {

constexpr double kDeg = 180.0 / std::numbers::pi;

// The line from its first to its last segment: 300 segments of 100 m.
const std::vector<Leg> kLegs = {
    {25, 0, 0},     // 1-25: station Sosnovka, level
    {15, 1000, 5},  // 26-40: left curve, rising
    {20, 0, 8},     // 41-60: straight, steep rise
    {12, -750, -4}, // 61-72: right curve, falling
    {18, 0, 0},     // 73-90: station Ozyornaya with the crossover, level
    {20, 0, -6},    // 91-110: falling
    {15, 1000, -2}, // 111-125: left curve, gently falling
    {20, 0, 0},     // 126-145: station Kamenka, level
    {15, 0, 3},     // 146-160: rising; the unelectrified gap
    {25, -2000, 6}, // 161-185: long right curve, rising
    {30, 0, -5},    // 186-215: falling
    {20, 750, 0},   // 216-235: left curve, level
    {30, 0, 4},     // 236-265: rising
    {35, 0, 0},     // 266-300: level to the end of the line
};

std::string CurveTag(double radius) {
    if (radius == 0) return "";
    const int r = static_cast<int>(std::lround(std::abs(radius)));
    return (radius > 0 ? "" : "-") + std::to_string(r);
}

} // namespace

std::string Num(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s(buf);
    if (s == "-0.000") s = "0.000";
    return s;
}

DemoRoute BuildDemoRoute() {
    DemoRoute r;
    r.folder = "demo";
    r.stations = {{"Сосновка", 8, 16, 12},
                  {"Озёрная", 76, 82, 80},
                  {"Каменка", 132, 138, 135},
                  {"Берёзовка", 246, 254, 250}};
    // AC 25 kV in two kinds (25: 25 Hz track circuits, 1: 50 Hz), a short gap without
    // wires, then DC 3 kV to the end.
    r.catenary = {{1, 130, 25}, {131, 150, 1}, {151, 160, 0}, {161, 300, 3}};
    r.crossover = 84;

    // Track 1 joints and segment headings.
    std::vector<double> jx{0.0}, jy{0.0}, jz{120.0}, heads;
    std::vector<std::string> tags;
    double h = 0.0;
    for (const Leg& leg : kLegs)
        for (int k = 0; k < leg.segments; ++k) {
            const double turn = leg.radius == 0 ? 0.0 : kSegmentLength / leg.radius;
            const double chord = h + turn / 2;
            h += turn;
            jx.push_back(jx.back() + kSegmentLength * std::cos(chord));
            jy.push_back(jy.back() + kSegmentLength * std::sin(chord));
            jz.push_back(jz.back() + kSegmentLength * leg.grade / 1000.0);
            heads.push_back(chord);
            tags.push_back(CurveTag(leg.radius));
        }
    const int n = static_cast<int>(heads.size());
    tags[static_cast<size_t>(r.crossover - 1)] = "1-2";
    tags[static_cast<size_t>(r.crossover)] = "2-1";

    auto catenaryOf = [&r](int seg) {
        for (const CatenaryStretch& c : r.catenary)
            if (seg >= c.first && seg <= c.last) return c.kind;
        return 0;
    };

    // Track 2 joints: track 1 joints moved left along the bisector of the two
    // neighbouring segments, so that both tracks keep their spacing in curves.
    std::vector<double> kx, ky;
    for (int j = 0; j <= n; ++j) {
        const double ha = heads[static_cast<size_t>(std::max(0, j - 1))];
        const double hb = heads[static_cast<size_t>(std::min(n - 1, j))];
        const double nx = -std::sin(ha) - std::sin(hb), ny = std::cos(ha) + std::cos(hb);
        const double len = std::hypot(nx, ny);
        const double cosHalf = std::cos((hb - ha) / 2);
        kx.push_back(jx[static_cast<size_t>(j)] + nx / len * kTrackSpacing / cosHalf);
        ky.push_back(jy[static_cast<size_t>(j)] + ny / len * kTrackSpacing / cosHalf);
    }

    for (int k = 1; k <= n; ++k) {
        const auto a = static_cast<size_t>(k - 1), b = static_cast<size_t>(k);
        const int prev = k == 1 ? -1 : k - 1, next = k == n ? -2 : k + 1;
        const int chain = (k - 1) * static_cast<int>(kSegmentLength);
        r.track1.push_back(
            {jx[a], jy[a], jz[a], jx[b], jy[b], jz[b], prev, next, tags[a], catenaryOf(k), chain});
        std::string tag2 = tags[a];
        if (tag2 == "1-2")
            tag2 = "2-1";
        else if (tag2 == "2-1")
            tag2 = "1-2";
        r.track2.push_back(
            {kx[a], ky[a], jz[a], kx[b], ky[b], jz[b], prev, next, tag2, catenaryOf(k), chain});
    }

    // Speed limits: line speed, stations, the crossover and the sharper curves. The
    // last segment of a track never takes a limit from this file.
    const std::vector<SpeedLine> common = {
        {1, 299, 120, "line"},        {1, 25, 60, "Sosnovka"},   {61, 72, 100, "curve 750"},
        {73, 90, 80, "Ozyornaya"},    {83, 86, 60, "crossover"}, {126, 145, 80, "Kamenka"},
        {216, 235, 100, "curve 750"},
    };
    r.speeds1 = common;
    r.speeds2 = common;

    // Automatic block signals. Track 1 is driven toward rising segments: odd names,
    // entry "Ч" before each station and exit "Ч<n>" after it. Track 2 is driven
    // toward falling segments: even names, entry "Н" and exit "Н<n>". Line signals
    // fill the gaps at most 15 segments apart; the one before an entry signal is
    // the approach signal ("1" or "2"). Each file ends in a closed terminal signal.
    struct Fixed {
        int segment;
        std::string kind, name, marker;
    };
    auto fill = [](const std::vector<Fixed>& fixed, bool rising, int odd) {
        std::vector<SignalLine> out;
        int number = odd ? 11 : 12;
        for (size_t i = 0; i < fixed.size(); ++i) {
            // No line signals between the entry and the exit of one station.
            const bool inStation =
                i > 0 && fixed[i - 1].kind == "ab_entr" && fixed[i].kind == "ab_exit";
            if (i > 0 && !inStation) {
                const int from = fixed[i - 1].segment, to = fixed[i].segment;
                const int gap = std::abs(to - from);
                const int spans = (gap + 14) / 15;
                for (int p = 1; p < spans; ++p) {
                    const int seg = from + (rising ? 1 : -1) * gap * p / spans;
                    const bool approach = p == spans - 1 && fixed[i].kind == "ab_entr";
                    const std::string name = approach ? (odd ? "1" : "2") : std::to_string(number);
                    if (!approach) number += 2;
                    out.push_back({seg, "ab_line", name, (p % 3 == 2) ? "4" : ""});
                }
            }
            out.push_back({fixed[i].segment, fixed[i].kind, fixed[i].name, fixed[i].marker});
        }
        return out;
    };
    r.signals1 = fill({{18, "ab_exit", "Ч1", ""},
                       {74, "ab_entr", "Ч", ""},
                       {88, "ab_exit", "Ч2", "Y"},
                       {128, "ab_entr", "Ч", ""},
                       {142, "ab_exit", "Ч3", ""},
                       {298, "ab_entr", "ЧД", ""}},
                      true, 1);
    r.signals2 = fill({{296, "ab_line", "300", ""},
                       {147, "ab_entr", "Н", ""},
                       {125, "ab_exit", "Н3", ""},
                       {92, "ab_entr", "Н", ""},
                       {72, "ab_exit", "Н2", "Y"},
                       {28, "ab_entr", "Н", ""},
                       {6, "ab_exit", "Н1", ""},
                       {2, "ab_entr", "НД", ""}},
                      false, 0);
    return r;
}

std::vector<std::string> TrackLines(const std::vector<TrackSegment>& track) {
    std::vector<std::string> lines;
    for (const TrackSegment& s : track)
        lines.push_back(Num(s.x1) + "," + Num(s.y1) + "," + Num(s.z1) + "," + Num(s.x2) + "," +
                        Num(s.y2) + "," + Num(s.z2) + "," + std::to_string(s.prev) + "," +
                        std::to_string(s.next) + "," + s.tag + "," + std::to_string(s.catenary) +
                        "," + std::to_string(s.chainage) + ";");
    return lines;
}

std::vector<std::string> SpeedLines(const std::vector<SpeedLine>& speeds) {
    std::vector<std::string> lines = {";first\tlast\tkm/h\tnote"};
    for (const SpeedLine& s : speeds)
        lines.push_back(std::to_string(s.first) + "\t" + std::to_string(s.last) + "\t" +
                        std::to_string(s.speed) + "\t" + s.note);
    return lines;
}

std::vector<std::string> SignalLines(const std::vector<SignalLine>& signals) {
    std::vector<std::string> lines = {";segment\tkind\tname\tmarker"};
    for (const SignalLine& s : signals)
        lines.push_back(std::to_string(s.segment) + "\t" + s.kind + "\t" + s.name + "\t" +
                        s.marker);
    return lines;
}

TrackPlace PlaceOn(const std::vector<TrackSegment>& track, int segment, double along) {
    const TrackSegment& s = track.at(static_cast<size_t>(segment - 1));
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, dz = s.z2 - s.z1;
    const double len = std::hypot(dx, dy);
    const double t = along / len;
    double heading = std::atan2(dy, dx) * kDeg;
    if (heading < 0) heading += 360.0;
    return TrackPlace{s.x1 + dx * t, s.y1 + dy * t, s.z1 + dz * t, heading};
}

} // namespace demo
