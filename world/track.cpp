#include "world/track.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "base/angles.h"
#include "base/field_table.h"
#include "base/files.h"
#include "base/load_errors.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/text.h"
#include "world/field_reading.h"

std::array<std::vector<TTrackSegment>, 4> Tracks{
    std::vector<TTrackSegment>(1), std::vector<TTrackSegment>(1), std::vector<TTrackSegment>(1),
    std::vector<TTrackSegment>(1)};
std::array<int32_t, 4> TrackSegmentCounts{};
int32_t TrackSegmentCount = 0;

namespace {

// Joints farther apart than this are a break in the chain, not rounding.
constexpr double kMaxJointGap = 0.5;

void ComputeDerived(TTrackSegment& s) {
    s.Heading = static_cast<float>(TrackSegmentHeading(s));
    const double dx = static_cast<double>(s.X2) - s.X1;
    const double dy = static_cast<double>(s.Y2) - s.Y1;
    const double dz = static_cast<double>(s.Z2) - s.Z1;
    s.PlanLength = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    const double plan = s.PlanLength;
    s.Length3D = static_cast<float>(std::sqrt(plan * plan + dz * dz));
}

double Gap(float x1, float y1, float z1, float x2, float y2, float z2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double dz = static_cast<double>(z2) - z1;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

constexpr std::string_view kChainHint = ": a line repeated, missing or out of order";
constexpr std::string_view kPreviousField = "field 7 (previous segment)";
constexpr std::string_view kNextField = "field 8 (next segment)";

// "field 8 (next segment)=4: ": the link a fault of the chain is found at, as it was used.
std::string LinkNamed(bool previous, int32_t link) {
    return std::string(previous ? kPreviousField : kNextField) + "=" + std::to_string(link) + ": ";
}

// A line repeated, dropped or moved breaks the chain where the links meet: a move would
// spin on one segment or jump to another place. Most such lines link a segment to
// itself (its neighbour's number is now its own), which names the line best.
std::string SelfLinkFault(const TTrackSegment& s, int32_t i) {
    if (s.PrevSegment != i && s.NextSegment != i) return {};
    return LinkNamed(s.PrevSegment == i, i) + "segment " + std::to_string(i) +
           " is linked to itself" + std::string(kChainHint);
}

// Empty when segment i starts where its previous segment ends and ends where its next
// one starts.
std::string JointFault(const std::vector<TTrackSegment>& table, int32_t i) {
    const TTrackSegment& s = table[i];
    for (const bool previous : {true, false}) {
        const int32_t other = previous ? s.PrevSegment : s.NextSegment;
        if (other < 1) continue;
        const TTrackSegment& o = table[other];
        const double gap = previous ? Gap(o.X2, o.Y2, o.Z2, s.X1, s.Y1, s.Z1)
                                    : Gap(s.X2, s.Y2, s.Z2, o.X1, o.Y1, o.Z1);
        if (gap > kMaxJointGap)
            return LinkNamed(previous, other) + "segment " + std::to_string(i) +
                   (previous ? " starts " : " ends ") + FormatReal(gap, 1) +
                   (previous ? " m from the end" : " m from the start") + " of segment " +
                   std::to_string(other) + (previous ? ", its previous one" : ", its next one") +
                   std::string(kChainHint);
    }
    return {};
}

} // namespace

void ReadTrackLines(const std::vector<std::string>& lines, int track, bool active,
                    const std::string& fileName) {
    if (track != 1 && track != 2) return;
    std::vector<TTrackSegment>& table = Tracks[track];
    table.assign(1, TTrackSegment{});
    if (active) Tracks[3].assign(1, TTrackSegment{});
    table.reserve(lines.size() + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        TTrackSegment segment;
        ParseTrackLine(lines[i], segment, fileName, static_cast<int>(i + 1));
        table.push_back(segment);
        if (active) Tracks[3].push_back(segment);
    }
    const int32_t count = static_cast<int32_t>(table.size()) - 1;
    TrackSegmentCounts[track] = count;
    if (active) TrackSegmentCounts[3] = count;
    for (int32_t i = 1; i <= count; ++i)
        if (table[i].PlanLength <= 0.0f)
            AddLoadError(LineMessage(fileName, i, "segment without plan length"));
    // A line missing or repeated shows best where a segment now links to itself; a link
    // past the last segment is checked once the count is known.
    for (int32_t i = 1; i <= count; ++i) {
        const std::string fault = SelfLinkFault(table[i], i);
        if (!fault.empty()) FailWorldLoad(LineMessage(fileName, i, fault));
    }
    static const TFieldRow& kPrevious = FieldRow("route*.trk", kPreviousField);
    static const TFieldRow& kNext = FieldRow("route*.trk", kNextField);
    for (int32_t i = 1; i <= count; ++i) {
        for (const auto& [row, link] :
             {std::pair{&kPrevious, table[i].PrevSegment}, std::pair{&kNext, table[i].NextSegment}})
            if (link > count) LineFieldIntValue(*row, fileName, i, std::to_string(link), count);
    }
    for (int32_t i = 1; i <= count; ++i) {
        const std::string fault = JointFault(table, i);
        if (!fault.empty()) FailWorldLoad(LineMessage(fileName, i, fault));
    }
}

namespace {

void ReadTrackFile(const std::string& fileName, int track, bool active) {
    std::vector<std::string> lines;
    TFileRead read = TFileRead::Ok;
    if (!ReadRouteLines(fileName, lines, &read))
        FailWorldLoad(read == TFileRead::Missing
                          ? "Track file not found: " + fileName
                          : "Track file " + fileName + ": " + FileReadReason(read));
    ReadTrackLines(lines, track, active, fileName);
}

// A link names a segment or, by its own "none", no segment; whether the file holds that
// segment is checked once all its lines are read.
int32_t ReadTrackLink(const TFieldRow& row, int32_t none, std::string_view text,
                      std::string_view fileName, int line) {
    const int32_t link = LineFieldIntValue(row, fileName, line, text);
    if (link == none || link >= 1) return link;
    FailWorldLoad(LineWhere(fileName, line) + ": " + std::string(row.Field) + "=" +
                  CutChars(text, 40) + " не отрезок и не " + std::to_string(none) +
                  " (нет соседа)");
}

} // namespace

void ParseTrackLine(std::string_view line, TTrackSegment& segment, std::string_view fileName,
                    int lineNumber) {
    static const TFieldRow* const kPoint[6] = {
        &FieldRow("route*.trk", "field 1 (start x)"), &FieldRow("route*.trk", "field 2 (start y)"),
        &FieldRow("route*.trk", "field 3 (start z)"), &FieldRow("route*.trk", "field 4 (end x)"),
        &FieldRow("route*.trk", "field 5 (end y)"),   &FieldRow("route*.trk", "field 6 (end z)")};
    static const TFieldRow& kPrevious = FieldRow("route*.trk", kPreviousField);
    static const TFieldRow& kNext = FieldRow("route*.trk", kNextField);
    static const TFieldRow& kCatenary = FieldRow("route*.trk", "field 10 (catenary)");
    static const TFieldRow& kDistance = FieldRow("route*.trk", "field 11 (distance mark)");
    int position = 1;
    std::string_view fields[12];
    for (std::string_view& field : fields) field = NextTokenView2(line, ',', ';', position);
    double point[6];
    for (int k = 0; k < 6; ++k)
        point[k] = LineFieldRealValue(*kPoint[k], fileName, lineNumber, fields[k]);
    const int32_t prev = ReadTrackLink(kPrevious, -1, fields[6], fileName, lineNumber);
    const int32_t next = ReadTrackLink(kNext, -2, fields[7], fileName, lineNumber);
    const int32_t catenary = LineFieldIntValue(kCatenary, fileName, lineNumber, fields[9]);
    const int32_t chainage = LineFieldIntValue(kDistance, fileName, lineNumber, fields[10]);
    segment = TTrackSegment{};
    segment.X1 = static_cast<float>(point[0]);
    segment.Y1 = static_cast<float>(point[1]);
    segment.Z1 = static_cast<float>(point[2]);
    segment.X2 = static_cast<float>(point[3]);
    segment.Y2 = static_cast<float>(point[4]);
    segment.Z2 = static_cast<float>(point[5]);
    segment.PrevSegment = prev;
    segment.NextSegment = next;
    segment.Tag = CutChars(fields[8], 5);
    segment.Catenary = static_cast<uint8_t>(catenary);
    segment.Chainage = chainage;
    ComputeDerived(segment);
}

namespace {

// One end of a speed line's range that reaches the track. 0 and the track's count, which
// say "from the start" and "to the end", are read as they stand; other ends off
// 1 .. count - 1 are named with the nearest segment that takes a limit, which gives the
// loop the same range.
int32_t SpeedLineEnd(const TFieldRow& row, const std::string& fileName, int lineNumber,
                     std::string_view text, int32_t count) {
    int32_t value = 0;
    if (ReadStrictInt(text, value) && (value == 0 || value == count)) return value;
    return LineFieldIntValue(row, fileName, lineNumber, text, count - 1);
}

} // namespace

void ApplySpeedLines(const std::vector<std::string>& lines, bool klubInstalled,
                     const std::string& fileName) {
    static const TFieldRow& kFirst = FieldRow("speeds*.dat", "first segment");
    static const TFieldRow& kLast = FieldRow("speeds*.dat", "last segment");
    static const TFieldRow& kSpeed = FieldRow("speeds*.dat", "speed");
    if (Route != 1 && Route != 2) return;
    std::vector<TTrackSegment>& table = Tracks[Route];
    const int32_t count =
        std::min<int32_t>(TrackSegmentCount, static_cast<int32_t>(table.size()) - 1);
    bool rows = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == ';') continue;
        rows = true;
        const int lineNumber = static_cast<int>(i + 1);
        int position = 1;
        const std::string f1 = NextToken(line, '\t', position);
        const std::string f2 = NextToken(line, '\t', position);
        const std::string f3 = NextToken(line, '\t', position);
        const std::optional<int32_t> speed = LineFieldInt(kSpeed, fileName, lineNumber, f3);
        if (!speed) continue;
        // Indices outside 1 .. count - 1 are passed over and the line limits the rest; a
        // line that reaches none of them (by the files' integer reading) limits nothing.
        const int32_t low0 = std::min(ReadInt(f1), ReadInt(f2));
        const int32_t high0 = std::max(ReadInt(f1), ReadInt(f2));
        if (high0 < 1 || low0 > count - 1) {
            AddLoadError(LineMessage(fileName, lineNumber,
                                     "отрезки " + std::to_string(low0) + ".." +
                                         std::to_string(high0) + " вне пути (ограничения на 1.." +
                                         std::to_string(count - 1) +
                                         "), строка ничего не ограничивает"));
            continue;
        }
        const int32_t first = SpeedLineEnd(kFirst, fileName, lineNumber, f1, count);
        const int32_t last = SpeedLineEnd(kLast, fileName, lineNumber, f2, count);
        // Either order covers the same range; the last segment never gets a limit here.
        const int32_t low = std::max(std::min(first, last), 1);
        const int32_t high = std::min(std::max(first, last), count - 1);
        const int16_t limit = static_cast<int16_t>(*speed + (klubInstalled ? 3 : 0));
        for (int32_t k = low; k <= high; ++k) table[k].SpeedLimit = limit;
    }
    if (!rows)
        ReportNoRows(fileName, "нет ни одной строки ограничений, путь без ограничений скорости");
}

void TrackLoadWith(const std::string& routeFolder, bool klubInstalled) {
    ResetTrack();
    ReadTrackFile(routeFolder + "\\route1.trk", 1, Route == 1);
    ReadTrackFile(routeFolder + "\\route2.trk", 2, Route == 2);
    TrackSegmentCount = (Route == 1 || Route == 2) ? TrackSegmentCounts[Route] : 0;
    // Nothing could be placed or moved on an empty track.
    if ((Route == 1 || Route == 2) && TrackSegmentCount < 1)
        FailWorldLoad("Track file holds no track segments: " + routeFolder + "\\route" +
                      std::to_string(Route) + ".trk");
    // The other track only carries traffic and its signals; the run goes on without them.
    for (int track : {1, 2})
        if (track != Route && TrackSegmentCounts[track] < 1)
            AddLoadError("Track file holds no track segments: " + routeFolder + "\\route" +
                         std::to_string(track) + ".trk");
    const std::string speedFile = routeFolder + "\\speeds" + std::to_string(Route) + ".dat";
    std::vector<std::string> lines;
    if (CanOpenFile(speedFile) && ReadRouteLines(speedFile, lines))
        ApplySpeedLines(lines, klubInstalled, speedFile);
}

void TrackLoad(const std::string& routeFolder) {
    TrackLoadWith(routeFolder, KlubInstalled != 0);
}

double TrackSegmentHeading(const TTrackSegment& segment) {
    const double dx = static_cast<double>(segment.X2) - segment.X1;
    const double dy = static_cast<double>(segment.Y2) - segment.Y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0) return 0.0; // no direction: a degenerate segment reads as heading 0
    const double a = std::acos(std::min(1.0, std::fabs(dx) / length)) * kDegPerRad;
    if (dx >= 0 && dy >= 0) return a;
    if (dx < 0 && dy >= 0) return 180.0 - a;
    if (dx < 0 && dy < 0) return 180.0 + a;
    return 360.0 - a;
}

TTrackWalk TrackMove(double& x, double& y, double& z, double distance, double& heading,
                     double& pitch, int32_t& segment, uint8_t track) {
    TTrackWalk walk;
    if (track < 1 || track > 3) return walk;
    const std::vector<TTrackSegment>& table = Tracks[track];
    const int32_t count = static_cast<int32_t>(table.size()) - 1;
    if (segment < 1 || segment > count) return walk;
    double d = distance;
    // A ring of real segments is lapped as often as the distance asks; crossings that
    // cover no plan track (zero-length or vertical segments, turning back at a joint)
    // are capped, which ends a loop of such segments. The overall bound lies far beyond
    // any real move (10,000 km of 10 m segments) and only keeps absurd distances finite.
    int64_t crossingsLeft = 2 * static_cast<int64_t>(count) + 16;
    int64_t totalLeft = 1'000'000;
    while (true) {
        const TTrackSegment& s = table[segment];
        const double dx = static_cast<double>(s.X2) - s.X1;
        const double dy = static_cast<double>(s.Y2) - s.Y1;
        const double dz = static_cast<double>(s.Z2) - s.Z1;
        if (s.PlanLength > 0.0f) {
            const double cx = x + d * dx / s.PlanLength;
            const double cy = y + d * dy / s.PlanLength;
            if (cx >= std::min(s.X1, s.X2) && cx <= std::max(s.X1, s.X2) &&
                cy >= std::min(s.Y1, s.Y2) && cy <= std::max(s.Y1, s.Y2)) {
                x = cx;
                y = cy;
                z += d * dz / s.Length3D;
                walk.Walked += d;
                break;
            }
        } else if (d == 0.0) {
            break;
        }
        float r;
        if (d > 0 && s.NextSegment != -2 && crossingsLeft > 0 && totalLeft > 0) {
            r = static_cast<float>(std::sqrt((s.X2 - x) * (s.X2 - x) + (s.Y2 - y) * (s.Y2 - y) +
                                             (s.Z2 - z) * (s.Z2 - z)));
            segment = s.NextSegment;
            const TTrackSegment& n = table[segment];
            x = n.X1;
            y = n.Y1;
            z = n.Z1;
        } else if (d < 0 && s.PrevSegment != -1 && crossingsLeft > 0 && totalLeft > 0) {
            r = -static_cast<float>(std::sqrt((s.X1 - x) * (s.X1 - x) + (s.Y1 - y) * (s.Y1 - y) +
                                              (s.Z1 - z) * (s.Z1 - z)));
            segment = s.PrevSegment;
            const TTrackSegment& p = table[segment];
            x = p.X2;
            y = p.Y2;
            z = p.Z2;
        } else {
            // A chain end in the direction of motion: the point stays.
            if ((d > 0 && s.NextSegment == -2) || (d < 0 && s.PrevSegment == -1)) walk.Short = d;
            break;
        }
        walk.Walked += r;
        --totalLeft;
        if (s.PlanLength <= 0.0f || std::fabs(r) < 0.001f) --crossingsLeft;
        if (std::fabs(d - r) <= 0.0001) break;
        d -= r;
    }
    const TTrackSegment& s = table[segment];
    const double dz = static_cast<double>(s.Z2) - s.Z1;
    const double slope =
        s.Length3D > 0.0f ? std::asin(std::clamp(dz / s.Length3D, -1.0, 1.0)) : 0.0;
    if (track == 2) {
        heading = s.Heading + 180.0;
        pitch = -slope;
    } else {
        heading = s.Heading;
        pitch = slope;
    }
    return walk;
}

void TrackJointCurvePoint(int32_t segment, double& outX, double& outY, double x, double y,
                          double& outHeading) {
    outX = x;
    outY = y;
    if (Route != 1 && Route != 2) return;
    const std::vector<TTrackSegment>& table = Tracks[Route];
    const int32_t count = static_cast<int32_t>(table.size()) - 1;
    if (segment < 1 || segment > count) return;
    const TTrackSegment& s = table[segment];
    const double h = s.Heading;
    outHeading = h + 180.0 * (Route - 1);
    // The curve joins this segment to its neighbour by index; a tag at the table's end
    // has no neighbour and keeps the straight track.
    const int32_t other = Route == 1 ? segment + 1 : segment - 1;
    if (other < 1 || other > count) return;
    const TTrackSegment& o = table[other];
    const double ux = std::cos(h / kDegPerRad);
    const double uy = std::sin(h / kDegPerRad);
    double p0x, p0y, p3x, p3y, p1x, p1y, p2x, p2y;
    if (Route == 1) {
        p0x = s.X1, p0y = s.Y1, p3x = o.X1, p3y = o.Y1;
        p1x = p0x + 35 * ux, p1y = p0y + 35 * uy;
        p2x = p3x - 35 * ux, p2y = p3y - 35 * uy;
    } else {
        p0x = s.X2, p0y = s.Y2, p3x = o.X2, p3y = o.Y2;
        p1x = p0x - 35 * ux, p1y = p0y - 35 * uy;
        p2x = p3x + 35 * ux, p2y = p3y + 35 * uy;
    }
    const double t = std::sqrt((x - p0x) * (x - p0x) + (y - p0y) * (y - p0y)) / 100.0;
    const double a = 1 - t;
    outX = a * a * a * p0x + 3 * a * a * t * p1x + 3 * a * t * t * p2x + t * t * t * p3x;
    outY = a * a * a * p0y + 3 * a * a * t * p1y + 3 * a * t * t * p2y + t * t * t * p3y;
    TTrackSegment chord;
    if (t > 0.4 && t < 0.55) {
        chord.X1 = static_cast<float>(p1x), chord.Y1 = static_cast<float>(p1y);
        chord.X2 = static_cast<float>(p2x), chord.Y2 = static_cast<float>(p2y);
        outHeading = TrackSegmentHeading(chord);
    } else if ((t >= 0 && t <= 0.4) || (t >= 0.55 && t < 0.75)) {
        chord.X1 = static_cast<float>(p0x), chord.Y1 = static_cast<float>(p0y);
        chord.X2 = static_cast<float>(p3x), chord.Y2 = static_cast<float>(p3y);
        outHeading = TrackSegmentHeading(chord);
    }
}

int32_t ChainageKilometre(int32_t chainage) {
    return chainage / 1000 + 1;
}

int32_t ChainagePicket(int32_t chainage) {
    const double km = chainage / 1000.0;
    return static_cast<int32_t>(RoundHalfEven((km - std::trunc(km)) * 10.0));
}

const TTrackSegment* TrackSegmentAt(int track, int32_t s) {
    if (track < 1 || track > 2) return nullptr;
    const auto& t = Tracks[static_cast<size_t>(track)];
    if (s < 1 || static_cast<size_t>(s) >= t.size()) return nullptr;
    return &t[static_cast<size_t>(s)];
}

void ResetTrack() {
    for (auto& table : Tracks) table.assign(1, TTrackSegment{});
    TrackSegmentCounts.fill(0);
    TrackSegmentCount = 0;
}
