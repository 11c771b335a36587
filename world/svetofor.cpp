/*
 * Places the line-side signals of both tracks by walking each track from its start, and records
 * for every signal the segments of the block that leads up to it. Each update then works out
 * aspects and ALSN codes and finds the signal whose block holds the train. LoadSvetofors resets
 * the table and reads track 1, then track 2, so track 2's signals follow track 1's in the 1-based
 * table; it then binds the models. UpdateSvetofors closes signals whose block ahead is occupied
 * and passes aspects backward from the route's last signal. UpdateAlsnCodes and FindSvetoforAhead
 * read the resulting codes for CurrentSegment. All state lives in the globals below.
 */
#include "world/svetofor.h"

#include <algorithm>
#include <cmath>

#include "base/angles.h"
#include "base/field_table.h"
#include "base/files.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "world/field_reading.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/track.h"
#include "world/traffic.h"

std::array<TSvetofor, kMaxSignals + 1> Svetofors{};
int16_t SvetoforCount = 0;
int16_t SvetoforTrack1Count = 0;
int32_t AlsnCode = 0;
int32_t SignalAheadCode = 0;
int32_t SignalAheadDistance = 0;
std::string SignalAheadType;
std::string SignalAheadName;
std::string SignalAheadLabel;
int32_t ObstacleSegment = 0;
int32_t SignalTexture = 0;
int32_t SignalEnterModel = 0;
int32_t SignalExitModel = 0;
int32_t SignalLineModel = 0;
int32_t SignalPredModel = 0;
int32_t RouteIndicatorModel = 0;

namespace {

// Reads Kind by 1-based position, as the kind rules count it: KindChar(s, 5) on "ab_entr" gives
// 'n'. A kind shorter than position gives '\0', so a short kind matches no rule. Position must be
// at least 1.
char KindChar(const TSvetofor& s, size_t position) {
    return s.Kind.size() >= position ? s.Kind[position - 1] : '\0';
}

// Aspect the signal behind receives when the block in front of it is free; -1 leaves
// it unchanged.
int32_t AspectBehind(int32_t aspect) {
    // Each step opens one aspect more, up to 4: behind a signal at 1 the chain runs 2, 3, 4, 4 and
    // so on. Both 20 and 21 yield 22, which in turn yields 4.
    switch (aspect) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
    case 4:
    case 22:
        return 4;
    case 20:
    case 21:
        return 22;
    default:
        return -1;
    }
}

// Shows 1 with code 1 on signal i and marks the block ahead of it, which signal i + 1 holds, as
// not free. The backward pass in UpdateSvetofors then leaves signal i at 1 instead of deriving it
// from i + 1. Callers pass at most last - 1, so i + 1 stays in range.
void Close(int32_t i) {
    Svetofors[i + 1].SectionFree = 0;
    Svetofors[i].Aspect = 1;
    Svetofors[i].Code = 1;
}

// Section is 1-based. Once kMaxSectionSegments entries are stored, each further segment overwrites
// the last slot, so the count never exceeds the array.
void AppendSection(TSvetofor& s, int32_t segment) {
    if (s.SectionCount < kMaxSectionSegments)
        s.Section[++s.SectionCount] = segment;
    else
        s.Section[kMaxSectionSegments] = segment; // a longer block keeps its latest segment
}

// Sums Length3D over segments 1..TrackSegmentCounts[track]; only the signal walk uses it, to bound
// its steps.
double TrackLength(int track) {
    double total = 0.0;
    for (int32_t i = 1; i <= TrackSegmentCounts[track]; ++i) total += Tracks[track][i].Length3D;
    return total;
}

// Returns nullptr when Route is neither 1 nor 2 or the index lies outside the vector. Callers pass
// segment - 1, so segment 0 gives nullptr rather than an out-of-range read.
const TTrackSegment* ActiveSegment(int32_t index) {
    if (Route != 1 && Route != 2) return nullptr;
    if (index < 0 || index >= static_cast<int32_t>(Tracks[Route].size())) return nullptr;
    return &Tracks[Route][index];
}

} // namespace

// A kind whose first character is 'p' gives code 0 whatever it shows. Otherwise aspects fold into
// codes 0 to 3: 2, 20 and 21 give 2, and 3, 4 and 22 give 3.
int32_t SvetoforCode(const TSvetofor& signal, int32_t aspect) {
    if (KindChar(signal, 1) == 'p') return 0;
    switch (aspect) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
    case 20:
    case 21:
        return 2;
    case 3:
    case 4:
    case 22:
        return 3;
    default:
        return aspect; // only the server sends other values
    }
}

bool IsKnownSignalKind(const std::string& kind) {
    // Indices here are 0-based, so at(3, 'l') tests the character that KindChar reads at position
    // 4. A kind too short for one test fails only that test.
    auto at = [&](size_t i, char c) { return kind.size() > i && kind[i] == c; };
    return at(0, 'p') || at(3, 'l') || at(3, 'e') || at(3, 'r') || at(4, 'n') || at(4, 'x') ||
           at(4, 'o');
}

int32_t FirstRouteSvetofor() {
    return Route == 2 ? SvetoforTrack1Count + 1 : 1;
}

int32_t LastRouteSvetofor() {
    if (Route == 1) return SvetoforTrack1Count;
    if (Route == 2) return SvetoforCount;
    return 0;
}

void ReadSvetoforLines(const std::vector<std::string>& lines, int track,
                       const std::string& fileName) {
    // Looked up once and reused for every signal line of every file.
    static const TFieldRow& kSegment = FieldRow("svetofor*.dat", "segment");
    if (track != 1 && track != 2) return;
    const int32_t count = TrackSegmentCounts[track];
    // A line counts as listed when it is neither empty nor a ';' comment, the same test the main
    // loop uses to skip lines.
    const bool listed = std::any_of(lines.begin(), lines.end(),
                                    [](const std::string& t) { return !t.empty() && t[0] != ';'; });
    // Without a track no signal can stand: one line says so instead of one per signal.
    if (count < 1) {
        if (listed)
            AddLoadError(fileName + ": its signals are left out: track " + std::to_string(track) +
                         " holds no segments");
        return;
    }
    if (!listed)
        ReportNoRows(fileName,
                     "нет ни одного светофора, путь " + std::to_string(track) + " без светофоров");
    // Track 1 is walked from the start point of its first segment in steps of 5, track 2 from the
    // end point of its last segment in steps of -10. w is the walk's current segment.
    const bool forward = track == 1;
    const double step = forward ? 5.0 : -10.0;
    double x = 0, y = 0, z = 0, h = 0, p = 0;
    int32_t w = forward ? 1 : count;
    if (count >= 1) {
        const TTrackSegment& s = Tracks[track][w];
        x = forward ? s.X1 : s.X2;
        y = forward ? s.Y1 : s.Y2;
        z = forward ? s.Z1 : s.Z2;
        TrackMove(x, y, z, 0.0, h, p, w, static_cast<uint8_t>(track));
    }
    // Holds the last segment appended to any block, and it carries over between signals, so the
    // segment where one signal's walk stopped opens the next signal's block. Example with segments
    // longer than a step and signals on segments 3 and 6 of track 1: the first signal gets block
    // 1, 2 and the second gets 3, 4, 5.
    int32_t lastRecorded = 0;
    // A walk over the whole track needs at most its length in steps (plus one per
    // segment for joints); beyond that the links loop and the walk stops.
    int64_t stepsLeft = static_cast<int64_t>(TrackLength(track) / std::fabs(step)) + 2 * count + 16;
    // Once set, no later signal walks: each one stands where the walk stopped.
    bool stuck = false;
    bool overflowReported = false;
    // These hold the line and segment of the previous signal for the order check; previousLine 0
    // means no signal has been read yet.
    int previousLine = 0;
    int32_t previousSegment = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        const std::string& text = lines[line];
        if (text.empty() || text[0] == ';') continue;
        // Lines past the table's limit are skipped and not numbered, and only the first of them is
        // named.
        if (SvetoforCount >= kMaxSignals) {
            if (!overflowReported)
                AddLoadError(LineMessage(fileName, static_cast<int>(line + 1),
                                         "more than 500 signals; the rest are left out"));
            overflowReported = true;
            continue;
        }
        const int lineNumber = static_cast<int>(line + 1);
        int position = 1;
        const std::string segmentField = NextToken(text, '\t', position);
        const std::string kind = NextToken(text, '\t', position);
        // Signals are numbered by their lines (the server's aspects come in that order), so
        // no line is left out or refused: the segment is read leniently, and the walk below
        // never leaves the track whatever it says.
        const int32_t v = LineFieldIntValue(kSegment, fileName, lineNumber, segmentField);
        // offTrack covers both sides and pastEnd tells them apart. On track 1 a segment above
        // count lies where the walk ends, while one below 1 is never walked toward, so that signal
        // stands at the walk's current point.
        const bool offTrack = v < 1 || v > count;
        const bool pastEnd = forward ? v > count : v < 1;
        if (offTrack) {
            AddLoadError(LineMessage(
                fileName, lineNumber,
                "segment " + std::to_string(v) + " is not on track " + std::to_string(track) +
                    " (segments 1.." + std::to_string(count) + "): the signal stands " +
                    (pastEnd ? "at the track's end" : "where the walk is, with an empty block")));
        } else if (previousLine > 0 && (forward ? v <= previousSegment : v >= previousSegment)) {
            // A signal's block runs from the signal before it to its own segment, and the
            // walk never goes back: a repeated or lower segment gives an empty block there.
            AddLoadError(LineMessage(
                fileName, lineNumber,
                "segment " + std::to_string(v) +
                    (v == previousSegment ? " is that of the signal on line "
                                          : (forward ? " lies behind the signal on line "
                                                     : " lies ahead of the signal on line ")) +
                    std::to_string(previousLine) + " (segment " + std::to_string(previousSegment) +
                    "): the signal stands where that one stands, with an empty block"));
        }
        // An unknown kind still gets its signal, kept as written; only the message is added.
        if (!IsKnownSignalKind(kind))
            AddLoadError(LineMessage(fileName, lineNumber,
                                     "signal kind \"" + CutChars(kind, 20) +
                                         "\" is none the signals know ('p' first, 'l', 'e' or "
                                         "'r' fourth, 'n', 'x' or 'o' fifth): a plain block "
                                         "signal, drawn without a body (lamps and plates only)"));
        // Set even for an off-track or out-of-order segment, so the next line is compared with
        // this line's value.
        previousLine = lineNumber;
        previousSegment = v;
        // Clearing the slot before filling it keeps nothing from an earlier load. Every signal
        // starts at aspect 1 with code 1.
        TSvetofor& s = Svetofors[++SvetoforCount];
        s = TSvetofor{};
        s.Kind = kind;
        s.Name = NextToken(text, '\t', position);
        s.Marker = NextToken(text, '\t', position);
        s.Aspect = 1;
        s.Code = 1;
        s.Segment = v;
        // Either way the walk stops at the track's last segment, as it meets it.
        while (!stuck && count >= 1 && (forward ? (w < v && w < count) : (w > 1 && w > v))) {
            // A walk that takes several steps within one segment appends that segment only once.
            if (w != lastRecorded) {
                AppendSection(s, w);
                lastRecorded = w;
            }
            const double oldX = x, oldY = y, oldZ = z;
            const int32_t oldW = w;
            TrackMove(x, y, z, step, h, p, w, static_cast<uint8_t>(track));
            // Unchanged segment and position mean TrackMove could go no further. stepsLeft is
            // shared by all signals of the file: on 10 segments of length 10 on track 1 it starts
            // at 100 / 5 + 20 + 16 = 56.
            if ((w == oldW && x == oldX && y == oldY && z == oldZ) || --stepsLeft <= 0) {
                // A chain end (or a looped chain) before the listed segment: the signals
                // from here on stand where the walk stopped.
                AddLoadError(LineMessage(fileName, lineNumber,
                                         "the track ends before the signal's segment"));
                stuck = true;
            }
        }
        // The signal stands 2.5 to the side of the walk point, with h in degrees. With h = 0 the
        // offset is (0, -2.5) and Heading is 90; with h = 90 it is (2.5, 0) and Heading is 0.
        s.X = x + 2.5 * std::sin(h / kDegPerRad);
        s.Y = y - 2.5 * std::cos(h / kDegPerRad);
        s.Z = z;
        s.Slope = -p * kDegPerRad;
        s.Heading = 90.0 - h;
        s.AngleY = 0.0;
    }
    // Track 1 must be read before track 2, as LoadSvetofors does, so that FirstRouteSvetofor and
    // LastRouteSvetofor split the table at the right index.
    if (track == 1) SvetoforTrack1Count = SvetoforCount;
}

// The argument 0 of ObjectTextureByName asks for the day texture. A name missing from the
// catalogue gives 0 and a load error.
void BindSvetoforModels() {
    SignalTexture = ObjectTextureByName("signal_line", 0);
    SignalEnterModel = ObjectModelByName("signal_enter");
    SignalExitModel = ObjectModelByName("signal_exit");
    SignalLineModel = ObjectModelByName("signal_line");
    SignalPredModel = ObjectModelByName("signal_pred");
    RouteIndicatorModel = ObjectModelByName("sig_ukaz");
}

void LoadSvetofors(const std::string& routeFolder) {
    ResetSvetofors();
    for (int track = 1; track <= 2; ++track) {
        const std::string fileName = routeFolder + "\\svetofor" + std::to_string(track) + ".dat";
        std::vector<std::string> lines;
        if (!ReadRouteLines(fileName, lines)) FailWorldLoad("Signal file not found: " + fileName);
        ReadSvetoforLines(lines, track, fileName);
    }
    BindSvetoforModels();
}

// Order matters. The last signal is forced to 1 and every block is first marked free; then
// occupancy closes signals, aspects pass backward, and finally instructor events override them
// all.
void UpdateSvetofors() {
    const int32_t first = FirstRouteSvetofor();
    const int32_t last = LastRouteSvetofor();
    if (last < first || last < 1) return;
    // The route's last signal has no signal ahead to derive from, so each update starts it at 1.
    Svetofors[last].Aspect = 1;
    Svetofors[last].Code = 1;
    for (int32_t i = first; i <= last; ++i) Svetofors[i].SectionFree = 1;

    const int32_t trafficSegment = TrafficTrain.Segment;
    const TTrackSegment* behindTraffic = ActiveSegment(trafficSegment - 1);
    // A traffic train counts as on the main line unless the segment behind it is shifted sideways
    // by 3 or more, and a train on a branch closes no signal.
    const bool trafficOnMain =
        behindTraffic == nullptr || std::fabs(behindTraffic->BranchShift) < 3.0f;
    for (int32_t i = first; i <= last - 1; ++i) {
        TSvetofor& signal = Svetofors[i];
        TSvetofor& next = Svetofors[i + 1];
        // Kinds with 'n' or 'x' as the fifth character close at once while their event is on.
        if (KindChar(signal, 5) == 'n' && EventOn(kEventEnterSignal)) Close(i);
        if (KindChar(signal, 5) == 'x' && EventOn(kEventExitSignal)) Close(i);
        // next.Section is the block between signal i and signal i + 1. The traffic train or the
        // obstacle on any of its segments closes signal i and gives that block code 0. The
        // backward pass keeps that code because Close cleared next's SectionFree.
        for (int32_t k = 1; k <= next.SectionCount; ++k) {
            const int32_t s = next.Section[k];
            if ((s == trafficSegment && trafficOnMain) || s == ObstacleSegment) {
                Close(i);
                next.Code = 0;
            }
        }
        // Route 1 blocks list their segments rising and route 2 blocks falling. These tests
        // therefore compare the segment after CurrentSegment with the block's second segment on
        // route 1 and with its lowest segment on route 2.
        if (Route == 1 && next.SectionCount >= 2 && CurrentSegment + 1 == next.Section[2])
            TrackTagFlag = 2;
        if (Route == 2 && next.SectionCount >= 1 &&
            CurrentSegment + 1 == next.Section[next.SectionCount])
            TrackTagFlag = 2;
        // A block segment whose preceding segment is tagged "b" with no branch shift gives signal
        // i the mark "Y"; nothing in this function sets Marker back.
        for (int32_t k = 1; k <= next.SectionCount; ++k) {
            const TTrackSegment* before = ActiveSegment(next.Section[k] - 1);
            if (before != nullptr && before->Tag == "b" && before->BranchShift == 0.0f)
                signal.Marker = "Y";
        }
    }

    // The pass runs from the last signal down, so each aspect is final before the signal behind
    // reads it. Example with all blocks free and no marks: the last signal at 1 gives the one
    // behind it 2, then 3, then 4 for all further back. A signal at 20 gives the one behind it 22,
    // and that one's predecessor gets 4.
    const uint8_t switchState = EventState(kEventStrelka);
    for (int32_t j = last; j >= first + 1; --j) {
        TSvetofor& ahead = Svetofors[j];
        TSvetofor& p = Svetofors[j - 1];
        if (ahead.SectionFree == 1) {
            // A signal at an aspect that AspectBehind does not handle, such as 0, leaves the one
            // behind with its previous aspect.
            const int32_t behind = AspectBehind(ahead.Aspect);
            if (behind >= 0) p.Aspect = behind;
        }
        // The "Y" mark turns 2 into 20 and anything above 2 into 21, and SvetoforCode gives both
        // of these code 2.
        if (p.Marker == "Y") {
            if (p.Aspect == 2)
                p.Aspect = 20;
            else if (p.Aspect > 2)
                p.Aspect = 21;
        }
        if (p.Kind == "ab_entr" || p.Kind == "ab_rout" || p.Kind == "ab_exit") {
            // Marker "I" makes switch state 0 the diverging one, while any other marker makes it
            // state 1. On a match the same remapping as for "Y" applies.
            const uint8_t diverging = p.Marker == "I" ? 0 : 1;
            if (switchState == diverging) {
                if (p.Aspect == 2)
                    p.Aspect = 20;
                else if (p.Aspect > 2)
                    p.Aspect = 21;
            }
        }
        // A signal whose own block was closed keeps the code it got while closing.
        if (p.SectionFree == 1) p.Code = SvetoforCode(p, p.Aspect);
        // This runs after the remappings, so any nonzero switch state overrides them for these
        // kinds: "ab_rout" (4th character 'r') and "ab_exit" (5th character 'x') both show 1 with
        // code 0.
        if ((KindChar(p, 5) == 'x' || KindChar(p, 4) == 'r') && switchState != 0) {
            p.Aspect = 1;
            p.Code = 0;
        }
    }

    // The first event that is on, counting up from kEventNoSignal, sets every route signal's
    // aspect and code to its offset from kEventNoSignal, overriding everything above. For example,
    // kEventNoSignal + 3 being on gives aspect 3 and code 3.
    for (int32_t i = first; i <= last; ++i) {
        TSvetofor& signal = Svetofors[i];
        for (int32_t e = kEventNoSignal; e <= kEventSignalGreen; ++e) {
            if (EventOn(e)) {
                signal.Aspect = e - kEventNoSignal;
                signal.Code = e - kEventNoSignal;
                break;
            }
        }
    }
}

// Recomputes every route signal's code from its aspect, then takes the code of the signal whose
// block holds CurrentSegment. If several blocks hold it, the later signal wins; if none does,
// AlsnCode keeps its previous value.
void UpdateAlsnCodes() {
    const int32_t first = FirstRouteSvetofor();
    const int32_t last = LastRouteSvetofor();
    if (last < first || last < 1) return;
    Svetofors[last].Aspect = 1;
    Svetofors[last].Code = 1;
    for (int32_t i = first; i <= last; ++i)
        Svetofors[i].Code = SvetoforCode(Svetofors[i], Svetofors[i].Aspect);
    for (int32_t i = first; i <= last; ++i) {
        const TSvetofor& signal = Svetofors[i];
        for (int32_t k = 1; k <= signal.SectionCount; ++k) {
            if (signal.Section[k] != CurrentSegment) continue;
            AlsnCode = signal.Code;
            SignalAheadCode = signal.Code;
            SignalAheadLabel = signal.Label;
        }
    }
}

// Unlike UpdateAlsnCodes, this clears AlsnCode first, so a train in no block reads 0; it also
// fills in the signal's name and distance.
void FindSvetoforAhead() {
    AlsnCode = 0;
    const int32_t first = FirstRouteSvetofor();
    const int32_t last = LastRouteSvetofor();
    const TLocoSection& lead = LeadSection();
    for (int32_t i = first; i <= last && i >= 1; ++i) {
        const TSvetofor& signal = Svetofors[i];
        for (int32_t k = 1; k <= signal.SectionCount; ++k) {
            if (signal.Section[k] != CurrentSegment) continue;
            AlsnCode = signal.Code;
            SignalAheadType = "СВЕТОФОР";
            SignalAheadName = signal.Name;
            // Distance is measured in x and y only, from the lead section to the signal, and
            // rounded half to even, so 12.5 gives 12.
            const double dx = lead.X - signal.X, dy = lead.Y - signal.Y;
            SignalAheadDistance = static_cast<int32_t>(RoundHalfEven(std::sqrt(dx * dx + dy * dy)));
            SignalAheadCode = signal.Code;
            SignalAheadLabel = signal.Label;
        }
    }
}

void ResetSvetofors() {
    // Element 0 is cleared as well.
    for (TSvetofor& s : Svetofors) s = TSvetofor{};
    SvetoforCount = 0;
    SvetoforTrack1Count = 0;
    AlsnCode = 0;
    SignalAheadCode = 0;
    SignalAheadDistance = 0;
    SignalAheadType.clear();
    SignalAheadName.clear();
    SignalAheadLabel.clear();
    ObstacleSegment = 0;
    SignalTexture = SignalEnterModel = SignalExitModel = SignalLineModel = SignalPredModel = 0;
    RouteIndicatorModel = 0;
}
