// The field table's fixtures for the route files: each loads a small valid file through
// its reader with one field written as given, and answers what the model took.
#include "tests/fields/field_fixtures.h"

#include "base/files.h"
#include "base/settings.h"
#include "world/objects.h"
#include "world/svetofor.h"
#include "world/tests/fake_engine.h"
#include "world/track.h"

#include <charconv>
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

std::optional<double> LoadSpeedField(std::string_view field, std::string_view text) {
    ResetRoute();
    LoadChain(kSpeedTrack);
    for (TTrackSegment& s : Tracks[1]) s.SpeedLimit = -1; // no line has been here
    std::vector<std::string> line = {"2", "4", "60", "note"};
    const bool first = field == "first segment", last = field == "last segment";
    if (first) line[1] = std::to_string(kSpeedTrack - 1);
    if (last) line[0] = "1";
    line[first ? 0 : last ? 1 : 2] = std::string(text);
    ApplySpeedLines({"; first\tlast\tkm/h", Joined(line, '\t')}, false, "speeds1.dat");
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

std::optional<double> LoadSignalField(std::string_view field, std::string_view text) {
    if (field != "segment") throw std::logic_error("svetofor*.dat has no " + std::string(field));
    ResetRoute();
    LoadChain(10);
    ReadSvetoforLines({"; signals", std::string(text) + "\tab_line\tA\t"}, 1, "svetofor1.dat");
    if (SvetoforCount < 1) return std::nullopt;
    return Svetofors[1].Segment;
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
