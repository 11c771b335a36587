// The field table's fixtures for the route files: each loads a small valid file through
// its reader with one field written as given, and answers what the model took.
#include "tests/fields/field_fixtures.h"
#include "tests/fields/stated_readings.h"

#include "base/files.h"
#include "base/settings.h"
#include "world/objects.h"
#include "world/svetofor.h"
#include "world/tests/fake_engine.h"
#include "world/track.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// The files' comma-separated fields are named "field N (...)": N is their place.
size_t FieldPlace(std::string_view field) {
    size_t place = 0;
    const std::string_view digits = field.substr(std::string_view("field ").size());
    std::from_chars(digits.data(), digits.data() + digits.size(), place);
    if (!field.starts_with("field ") || place == 0)
        throw std::logic_error("no place in " + std::string(field));
    return place;
}

std::string Joined(const std::vector<std::string>& fields, char separator) {
    std::string line;
    for (const std::string& field : fields) line += field + separator;
    return line;
}

// A route folder of its own for the loaders that read files, the working folder while
// it lives.
class TRouteFolder {
public:
    TRouteFolder() {
        root_ = std::filesystem::temp_directory_path() /
                ("magistral_route_fields_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "routes" / "r");
        std::filesystem::create_directories(root_ / "data");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
    }
    ~TRouteFolder() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(root_);
    }
    TRouteFolder(const TRouteFolder&) = delete;
    TRouteFolder& operator=(const TRouteFolder&) = delete;
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path root_, previous_;
};

std::string WholeFile(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Lines ended by CR LF, the last one cut after `keep` of its characters.
std::string CutFile(std::vector<std::string> lines, size_t keep) {
    const std::string last = lines.back().substr(0, keep);
    lines.pop_back();
    return WholeFile(lines) + last;
}

// Three segments of 10 m along x whose ends meet, none linked: any link line 2 gives
// that names a neighbour joins, and any point it gives leaves the others whole.
std::vector<std::vector<std::string>> TrackFields() {
    std::vector<std::vector<std::string>> lines;
    for (int i = 0; i < 3; ++i)
        lines.push_back({std::to_string(10 * i), "0", "0", std::to_string(10 * i + 10), "0", "0",
                         "-1", "-2", "0", "1", std::to_string(1000 * i)});
    return lines;
}

std::vector<std::string> TrackLines(const std::vector<std::vector<std::string>>& fields) {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& line : fields) {
        std::string text = Joined(line, ',');
        text.back() = ';';
        lines.push_back(text);
    }
    return lines;
}

// `count` segments of 10 m along x, linked into one chain.
std::vector<std::string> ChainLines(int count) {
    std::vector<std::vector<std::string>> fields;
    for (int i = 1; i <= count; ++i)
        fields.push_back({std::to_string(10 * (i - 1)), "0", "0", std::to_string(10 * i), "0", "0",
                          std::to_string(i == 1 ? -1 : i - 1),
                          std::to_string(i == count ? -2 : i + 1), "0", "1",
                          std::to_string(1000 * i)});
    return TrackLines(fields);
}

void ResetRoute() {
    ResetTrack();
    ResetSvetofors();
    ResetObjects();
    Route = 1;
}

// Track 1 as the active track of `count` segments.
void LoadChain(int count) {
    ReadTrackLines(ChainLines(count), 1, true, "route1.trk");
    TrackSegmentCount = TrackSegmentCounts[1];
}

std::optional<double> LoadTrackField(std::string_view field, std::string_view text) {
    ResetRoute();
    std::vector<std::vector<std::string>> fields = TrackFields();
    const size_t place = FieldPlace(field);
    fields[1][place - 1] = std::string(text);
    ReadTrackLines(TrackLines(fields), 1, true, "route1.trk");
    const TTrackSegment& s = Tracks[1][2];
    switch (place) {
    case 1:
        return s.X1;
    case 2:
        return s.Y1;
    case 3:
        return s.Z1;
    case 4:
        return s.X2;
    case 5:
        return s.Y2;
    case 6:
        return s.Z2;
    case 7:
        return s.PrevSegment;
    case 8:
        return s.NextSegment;
    case 10:
        return s.Catenary;
    case 11:
        return s.Chainage;
    }
    throw std::logic_error("route*.trk has no field " + std::string(field));
}

void LoadCutTrack() {
    TRouteFolder folder;
    ResetRoute();
    const std::vector<std::string> lines = ChainLines(3);
    TRouteFolder::Write("routes/r/route1.trk", CutFile(lines, lines[2].size() - 3));
    TRouteFolder::Write("routes/r/route2.trk", WholeFile(ChainLines(3)));
    TrackLoadWith("routes\\r", false);
}

// A speed line over a track of 6 segments; a segment field reads back as the end of
// the range the line limits (0 and 6, never limited, as their neighbours 1 and 5).
constexpr int kSpeedTrack = 6;

// "speed with KLUB" is the speed on a locomotive with the KLUB fitted.
std::optional<double> LoadSpeedField(std::string_view field, std::string_view text) {
    ResetRoute();
    LoadChain(kSpeedTrack);
    for (TTrackSegment& s : Tracks[1]) s.SpeedLimit = -1; // no line has been here
    std::vector<std::string> line = {"2", "4", "60", "note"};
    const bool first = field == "first segment", last = field == "last segment";
    const bool klub = field == "speed with KLUB";
    if (first) line[1] = std::to_string(kSpeedTrack - 1);
    if (last) line[0] = "1";
    line[first ? 0 : last ? 1 : 2] = std::string(text);
    ApplySpeedLines({"; first\tlast\tkm/h", Joined(line, '\t')}, klub, "speeds1.dat");
    std::vector<int> limited;
    for (int k = 1; k <= kSpeedTrack; ++k)
        if (Tracks[1][k].SpeedLimit != -1) limited.push_back(k);
    if (limited.empty()) return std::nullopt;
    if (first) return limited.front();
    if (last) return limited.back();
    return Tracks[1][limited.front()].SpeedLimit;
}

void LoadCutSpeeds() {
    TRouteFolder folder;
    ResetRoute();
    TRouteFolder::Write("routes/r/route1.trk", WholeFile(ChainLines(6)));
    TRouteFolder::Write("routes/r/route2.trk", WholeFile(ChainLines(6)));
    // "60" cut to "6": a limit the file never meant.
    TRouteFolder::Write("routes/r/speeds1.dat",
                        CutFile({";first\tlast\tkm/h\tnote", "1\t5\t60\tstation"}, 5));
    TrackLoadWith("routes\\r", false);
}

// The second signal of track 1 (a track of 10 segments), after one on segment 5; "kind"
// writes its kind (on segment 7) instead.
std::optional<double> LoadSignalField(std::string_view field, std::string_view text) {
    if (field != "segment" && field != "kind")
        throw std::logic_error("svetofor*.dat has no " + std::string(field));
    ResetRoute();
    LoadChain(10);
    const std::string line = field == "kind" ? "7\t" + std::string(text) + "\tA\t"
                                             : std::string(text) + "\tab_line\tA\t";
    ReadSvetoforLines({"; signals", "5\tab_line\tfirst\t", line}, 1, "svetofor1.dat");
    if (SvetoforCount < 2) return std::nullopt;
    return Svetofors[2].Segment;
}

void LoadCutSignals() {
    TRouteFolder folder;
    ResetRoute();
    TRouteFolder::Write("routes/r/route1.trk", WholeFile(ChainLines(10)));
    TRouteFolder::Write("routes/r/route2.trk", WholeFile(ChainLines(10)));
    TrackLoadWith("routes\\r", false);
    for (const char* model :
         {"signal_enter", "signal_exit", "signal_line", "signal_pred", "sig_ukaz"})
        AddObjectType(model).Model = 1;
    const std::string whole = "3\tab_line\tA\t\r\n";
    TRouteFolder::Write("routes/r/svetofor1.dat",
                        whole + CutFile({"6\tab_line\tB\t", "9\tab_exit\tChekhov"}, 13));
    TRouteFolder::Write("routes/r/svetofor2.dat", "8\tab_line\tD\t\r\n");
    LoadSvetofors("routes\\r");
}

std::optional<double> LoadMapField(std::string_view field, std::string_view text) {
    ResetRoute();
    // The label line's numbers, by the kind that reads one.
    for (const auto& [name, kind] : {std::pair{"light range", "light"}, {"an_p arms", "an_p1"}}) {
        if (field != name) continue;
        const std::vector<std::string> lines = {std::string(kind) + ";1;2;3;4;5;6;",
                                                std::string(text)};
        LoadRouteMapLines(LineViews(lines), "route1.map");
        return SceneryObjects.at(1).LabelNumber;
    }
    std::vector<std::string> fields = {"pole", "1", "2", "3", "4", "5", "6"};
    const size_t place = FieldPlace(field);
    fields.at(place - 1) = std::string(text);
    const std::vector<std::string> lines = {Joined(fields, ';'), "12"};
    LoadRouteMapLines(LineViews(lines), "route1.map");
    const TSceneryObject& o = SceneryObjects.at(1);
    const float values[] = {o.X, o.Y, o.Z, o.AngleX, o.AngleY, o.Heading};
    return values[place - 2];
}

void LoadCutMap() {
    TRouteFolder folder;
    const FakeEngine engine; // every model and picture loads
    ResetRoute();
    TRouteFolder::Write("routes/r/m.mvm", "x");
    TRouteFolder::Write("routes/r/p.bmp", "x");
    TRouteFolder::Write("routes/r/objects.ref", "pole\tm.mvm\tp.bmp\r\n");
    // The second post's label "15" cut to "1".
    TRouteFolder::Write("routes/r/route1.map",
                        CutFile({"pole;1;2;3;0;0;90;", "12", "pole;7;8;9;0;0;90;", "15"}, 1));
    LoadRouteMap("routes\\r");
}

// The catalogues hold names and files, no numbers: only a cut line can hide in them.
std::optional<double> NoNumbers(std::string_view field, std::string_view) {
    throw std::logic_error("a catalogue has no number " + std::string(field));
}

void LoadCutObjects() {
    TRouteFolder folder;
    const FakeEngine engine; // every model and picture loads
    ResetRoute();
    for (const char* name : {"m.mvm", "day.bmp", "night.bmp"})
        TRouteFolder::Write(std::string("routes/r/") + name, "x");
    // The second entry's night texture cut off at the tab before it.
    TRouteFolder::Write(
        "routes/r/objects.ref",
        CutFile({"[smooth]", "a\tm.mvm\tday.bmp\tnight.bmp", "b\tm.mvm\tday.bmp\tnight.bmp"}, 15));
    LoadObjectsRef("routes\\r\\");
}

void LoadCutTraffic() {
    TRouteFolder folder;
    const FakeEngine engine; // every model and picture loads
    ResetRoute();
    for (const char* name : {"m.mvm", "day.bmp", "night.bmp"})
        TRouteFolder::Write(std::string("data/") + name, "x");
    TRouteFolder::Write("data/traffic.ref", CutFile({"plac_wagon\tm.mvm\tday.bmp\tnight.bmp",
                                                     "gondola\tm.mvm\tday.bmp\tnight.bmp"},
                                                    21));
    LoadTrafficRef("data\\");
}

const TAddFieldFixture kTrack{TFieldFixture{"route*.trk", LoadTrackField, LoadCutTrack}};
const TAddFieldFixture kSpeeds{TFieldFixture{"speeds*.dat", LoadSpeedField, LoadCutSpeeds}};
const TAddFieldFixture kSignals{TFieldFixture{"svetofor*.dat", LoadSignalField, LoadCutSignals}};
const TAddFieldFixture kMap{TFieldFixture{"route*.map", LoadMapField, LoadCutMap}};
const TAddFieldFixture kObjects{TFieldFixture{"objects.ref", NoNumbers, LoadCutObjects}};
const TAddFieldFixture kTraffic{TFieldFixture{"traffic.ref", NoNumbers, LoadCutTraffic}};

} // namespace

namespace {

// A segment's limit after the speed fixture's line; 0 where no line has been.
double LimitOf(int segment) {
    const int16_t limit = Tracks[1][segment].SpeedLimit;
    return limit == -1 ? 0 : limit;
}

// How far the fixture's second signal stands from its first.
double SignalsApart() {
    return std::hypot(Svetofors[2].X - Svetofors[1].X, Svetofors[2].Y - Svetofors[1].Y);
}

constexpr std::string_view kNoSegment = "a link to no segment ends the start: indices are checked "
                                        "where they are read";

const TAddStatedReadings kRouteReadings{
    // route*.trk: integers by the files' reading; the catenary keeps its low 8 bits.
    {.File = "route*.trk", .Field = "field 10 (catenary)", .Written = "281", .Expected = 25},
    {.File = "route*.trk", .Field = "field 10 (catenary)", .Written = "-1", .Expected = 255},
    {.File = "route*.trk", .Field = "field 10 (catenary)", .Written = "25Hz", .Expected = 25},
    {.File = "route*.trk", .Field = "field 10 (catenary)", .Written = "x", .Expected = 0},
    {.File = "route*.trk", .Field = "field 10 (catenary)", .Written = "", .Expected = 0},
    {.File = "route*.trk",
     .Field = "field 11 (distance mark)",
     .Written = "400.5",
     .Expected = 400},
    {.File = "route*.trk", .Field = "field 11 (distance mark)", .Written = "-40.5", .Expected = 40},
    {.File = "route*.trk", .Field = "field 11 (distance mark)", .Written = "", .Expected = 0},
    {.File = "route*.trk",
     .Field = "field 11 (distance mark)",
     .Written = "20000000",
     .Expected = 20000000},
    {.File = "route*.trk", .Field = "field 7 (previous segment)", .Written = "1.5", .Expected = 1},
    {.File = "route*.trk", .Field = "field 8 (next segment)", .Written = "3.5", .Expected = 3},
    {.File = "route*.trk", .Field = "field 7 (previous segment)", .Written = "-1", .Expected = -1},
    {.File = "route*.trk", .Field = "field 8 (next segment)", .Written = "-2", .Expected = -2},
    // A point or a link that is no number, an empty one included, fails the start.
    {.File = "route*.trk",
     .Field = "field 1 (start x)",
     .Written = "x",
     .Outcome = TStatedOutcome::Refused},
    {.File = "route*.trk",
     .Field = "field 8 (next segment)",
     .Written = "",
     .Outcome = TStatedOutcome::Refused},
    {.File = "route*.trk",
     .Field = "field 7 (previous segment)",
     .Written = "0",
     .Outcome = TStatedOutcome::Refused,
     .Departure = kNoSegment},
    {.File = "route*.trk",
     .Field = "field 8 (next segment)",
     .Written = "-5",
     .Outcome = TStatedOutcome::Refused,
     .Departure = kNoSegment},
    {.File = "route*.trk",
     .Field = "field 7 (previous segment)",
     .Written = "4",
     .Outcome = TStatedOutcome::Refused,
     .Departure = kNoSegment},

    // speeds*.dat over 6 segments: "2 4 60", one field written (a first segment with the
    // last 5, a last one with the first 1); a segment reads back as the range's end.
    {.File = "speeds*.dat", .Field = "speed", .Written = "60", .Expected = 60},
    {.File = "speeds*.dat", .Field = "speed with KLUB", .Written = "60", .Expected = 63},
    {.File = "speeds*.dat", .Field = "speed", .Written = "100.5", .Expected = 100},
    {.File = "speeds*.dat",
     .Field = "speed",
     .Written = "x",
     .Outcome = TStatedOutcome::LeftOut,
     .Departure = "a speed that is no number would read 0 and lift the limit"},
    // Indices outside 1 .. count - 1 are passed over; the line limits the rest.
    {.File = "speeds*.dat", .Field = "first segment", .Written = "-3", .Expected = 1},
    {.File = "speeds*.dat", .Field = "last segment", .Written = "400", .Expected = 5},
    {.File = "speeds*.dat",
     .Field = "last segment",
     .Written = "400",
     .Expected = 60,
     .Probe = [] { return LimitOf(1); }},
    {.File = "speeds*.dat", .Field = "first segment", .Written = "0", .Expected = 1},
    {.File = "speeds*.dat",
     .Field = "last segment",
     .Written = "6",
     .Expected = 0,
     .Probe = [] { return LimitOf(6); }},
    {.File = "speeds*.dat", .Field = "last segment", .Written = "0", .Expected = 1},
    {.File = "speeds*.dat", .Field = "first segment", .Written = "4.7", .Expected = 4},
    {.File = "speeds*.dat", .Field = "first segment", .Written = "x", .Expected = 1},

    // svetofor*.dat over 10 segments: a signal on 5, then the one written.
    {.File = "svetofor*.dat", .Field = "segment", .Written = "8.5", .Expected = 8},
    {.File = "svetofor*.dat", .Field = "segment", .Written = "-3.5", .Expected = 3},
    {.File = "svetofor*.dat", .Field = "segment", .Written = "x", .Expected = 0},
    {.File = "svetofor*.dat", .Field = "segment", .Written = "0", .Expected = 0},
    {.File = "svetofor*.dat",
     .Field = "segment",
     .Written = "0",
     .Expected = 0,
     .Probe = [] { return Svetofors[2].SectionCount; }},
    {.File = "svetofor*.dat", .Field = "segment", .Written = "32.5", .Expected = 32},
    // The walk stops at the track's end: the signal stands on segment 10, block 5..9.
    {.File = "svetofor*.dat",
     .Field = "segment",
     .Written = "999999",
     .Expected = 9,
     .Probe = [] { return Svetofors[2].Section[Svetofors[2].SectionCount]; }},
    {.File = "svetofor*.dat",
     .Field = "segment",
     .Written = "999999",
     .Expected = 95,
     .Probe = [] { return Svetofors[2].X; }},
    // The same segment as the line before, or a lower one: an empty block where the
    // earlier signal stands.
    {.File = "svetofor*.dat",
     .Field = "segment",
     .Written = "5",
     .Expected = 0,
     .Probe = [] { return Svetofors[2].SectionCount; }},
    {.File = "svetofor*.dat",
     .Field = "segment",
     .Written = "5",
     .Expected = 0,
     .Probe = SignalsApart},
    {.File = "svetofor*.dat",
     .Field = "segment",
     .Written = "3",
     .Expected = 0,
     .Probe = [] { return Svetofors[2].SectionCount; }},
    {.File = "svetofor*.dat",
     .Field = "segment",
     .Written = "3",
     .Expected = 0,
     .Probe = SignalsApart},
    // No kind is refused; one beginning with 'p' gives no code.
    {.File = "svetofor*.dat",
     .Field = "kind",
     .Written = "zz",
     .Expected = 2,
     .Probe = [] { return Svetofors[2].SectionCount; }},
    {.File = "svetofor*.dat",
     .Field = "kind",
     .Written = "pzz",
     .Expected = 0,
     .Probe = [] { return SvetoforCode(Svetofors[2], 4); }},

    // route*.map: the label line's first 5 characters are the label, and its number is
    // the label's; an empty label gives a lamp 100.
    {.File = "route*.map", .Field = "field 7 (heading)", .Written = "90", .Expected = 90},
    {.File = "route*.map",
     .Field = "field 3 (y)",
     .Written = "twenty",
     .Outcome = TStatedOutcome::Refused},
    {.File = "route*.map", .Field = "light range", .Written = "", .Expected = 100},
    {.File = "route*.map", .Field = "light range", .Written = "250", .Expected = 250},
    {.File = "route*.map", .Field = "light range", .Written = "123456", .Expected = 12345},
    // The integer reading of a label with no number.
    {.File = "route*.map", .Field = "light range", .Written = "abc", .Expected = 0},
    {.File = "route*.map", .Field = "an_p arms", .Written = "3", .Expected = 3},
    {.File = "route*.map",
     .Field = "an_p arms",
     .Written = "1000",
     .Expected = 100,
     .Departure = "each arm is one more model drawn every frame: at most 100"},
};

} // namespace
