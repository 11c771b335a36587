// The field table's fixtures for the scenario files.
#include "tests/fields/field_fixtures.h"
#include "tests/fields/stated_readings.h"

#include "base/clock.h"
#include "base/element_faults.h"
#include "base/files.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/scenario.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

constexpr int kSegments = 40;
constexpr double kSegmentLength = 1000.0;
const char* const kScenarioFile = "routes/r/scenaries/s.sc";

// A route folder of this program's own, made once: both tracks straight along +x,
// kSegments of a kilometre.
class TRouteFolder {
public:
    TRouteFolder() {
        std::filesystem::create_directories(path / "routes/r/scenaries");
        for (int track = 1; track <= 2; ++track) {
            std::vector<std::string> lines;
            const std::string y = std::to_string(5 * (track - 1));
            for (int i = 1; i <= kSegments; ++i) {
                const auto x = [](int k) { return FormatReal((k - 1) * kSegmentLength, 1); };
                lines.push_back(x(i) + "," + y + ",0," + x(i + 1) + "," + y + ",0," +
                                std::to_string(i == 1 ? -1 : i - 1) + "," +
                                std::to_string(i == kSegments ? -2 : i + 1) + ",0,1," +
                                std::to_string(i * 1000) + ";");
            }
            WriteTextLines((path / ("routes/r/route" + std::to_string(track) + ".trk")).string(),
                           lines);
        }
    }
    ~TRouteFolder() { std::filesystem::remove_all(path); }
    TRouteFolder(const TRouteFolder&) = delete;
    TRouteFolder& operator=(const TRouteFolder&) = delete;

    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("magistral_scenario_fields_" + std::to_string(getpid()));
};

// The world as the start leaves it before the scenario, the train on segment 20, in the
// route folder while it lives.
class TScenarioWorld {
public:
    TScenarioWorld() {
        static const TRouteFolder folder;
        std::filesystem::current_path(folder.path);
        ResetSettings();
        ResetSimState();
        ResetClock();
        ResetObjects();
        ResetSvetofors();
        ResetTraffic();
        ResetScenario();
        ResetElementFaults();
        ResetInstructorEvents();
        RegisterInstructorEvents();
        Route = 1;
        RouteDirection = 1;
        RoutePath = "r";
        LocomotiveType = kChs4;
        TrackLoadWith("routes\\r", false);
        CurrentSegment = 20;
        LeadSection() = TLocoSection{};
        LeadSection().X = 19500;
    }
    ~TScenarioWorld() { std::filesystem::current_path(previous); }
    TScenarioWorld(const TScenarioWorld&) = delete;
    TScenarioWorld& operator=(const TScenarioWorld&) = delete;

private:
    std::filesystem::path previous = std::filesystem::current_path();
};

// A valid scenario with every numeric field once, as {Field} placeholders.
const char* const kTemplate[] = {
    "; every field once",
    "*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*",
    "{ExitHour}\t{ExitMinute}\t{TroubleRate1}\t{TroubleRate2}\t{TroubleRate3}\t{TroubleRate4}\t"
    "{TroubleRate5}\t{TroubleRate6}\t{TroubleRate7}\t{TroubleRate8}\t{TroubleRate9}\t"
    "{TroubleRate10}\t{FaultResetLocked}",
    "[timetable]",
    "{StopSegment}\tA\t{ArrivalHour}.{ArrivalMinute}.{ArrivalSecond}\t"
    "{DepartureHour}.{DepartureMinute}.{DepartureSecond}",
    "[restrictions]",
    "{RestrictionFirst}\t{RestrictionLimit}\t{RestrictionLast}",
    "[loc_troubles]",
    "{FaultElement}\t{FaultMode}\t{FaultDelay}",
    "[static]",
    "hut\t{StaticDistance}\t{StaticLateral}\t{StaticHeight}",
    "[removal traffic]",
    "{RemovalSegment}\t{RemovalSpeed}\twagon\t{VehicleSpacing}",
    "[oncoming traffic]",
    "{TrainNumber}\t{OncomingHour}\t{OncomingMinute}\t{OncomingSpeed}\t{TriggerDistance}\ter9\t21",
    "[troubles]",
    "{TroubleSegment}\t{TroubleEvent}\t{TroubleState}\t{TroubleDelay}\tПетарда!",
    "[branch_tracks]",
    "3\t{BranchShift}\t\tfirst",
    "{BranchEnd}\t2\t-{BranchSignal}",
    "18\t0",
};

const std::map<std::string, std::string, std::less<>> kValid = {
    {"ExitHour", "8"},           {"ExitMinute", "5"},      {"TroubleRate1", "1"},
    {"TroubleRate2", "2"},       {"TroubleRate3", "3"},    {"TroubleRate4", "4"},
    {"TroubleRate5", "5"},       {"TroubleRate6", "6"},    {"TroubleRate7", "7"},
    {"TroubleRate8", "8"},       {"TroubleRate9", "9"},    {"TroubleRate10", "10"},
    {"FaultResetLocked", "1"},   {"StopSegment", "25"},    {"ArrivalHour", "9"},
    {"ArrivalMinute", "30"},     {"ArrivalSecond", "15"},  {"DepartureHour", "9"},
    {"DepartureMinute", "31"},   {"DepartureSecond", "0"}, {"RestrictionFirst", "5"},
    {"RestrictionLimit", "40"},  {"RestrictionLast", "8"}, {"FaultElement", "1234"},
    {"FaultMode", "1"},          {"FaultDelay", "30"},     {"StaticDistance", "30"},
    {"StaticLateral", "4"},      {"StaticHeight", "2.5"},  {"RemovalSegment", "12"},
    {"RemovalSpeed", "60"},      {"VehicleSpacing", "14"}, {"TrainNumber", "2401"},
    {"OncomingHour", "10"},      {"OncomingMinute", "30"}, {"OncomingSpeed", "90"},
    {"TriggerDistance", "3000"}, {"TroubleSegment", "11"}, {"TroubleEvent", "47"},
    {"TroubleState", "1"},       {"TroubleDelay", "20"},   {"BranchEnd", "15"},
    {"BranchShift", "4.5"},      {"BranchSignal", "17"},
};

// The template's lines with `field` written as `text` and every other field valid.
std::vector<std::string> ScenarioLines(std::string_view field, std::string_view text) {
    std::vector<std::string> lines;
    for (const char* line : kTemplate) {
        std::string written = line;
        for (size_t open = written.find('{'); open != std::string::npos;
             open = written.find('{', open)) {
            const size_t close = written.find('}', open);
            const std::string name = written.substr(open + 1, close - open - 1);
            const std::string value = name == field ? std::string(text) : kValid.at(name);
            written.replace(open, close - open + 1, value);
            open += value.size();
        }
        lines.push_back(written);
    }
    return lines;
}

// The segment a point of the straight track lies on.
int32_t SegmentAt(double x) {
    return static_cast<int32_t>(std::floor(x / kSegmentLength)) + 1;
}

// The scenery object of a type, or nullptr.
const TSceneryObject* Placed(const std::string& type) {
    for (int32_t i = 1; i <= SceneryObjectCount; ++i)
        if (SceneryObjects[static_cast<size_t>(i)].TypeName == type)
            return &SceneryObjects[static_cast<size_t>(i)];
    return nullptr;
}

// Seconds of a day fraction, kept as a real (a time need not lie within one day).
double SecondsOf(double fraction) {
    return std::round(fraction * 86400.0);
}

// The segments the restriction limits to its speed, lowest and highest.
std::pair<int32_t, int32_t> Limited() {
    int32_t low = 0, high = 0;
    for (int32_t i = 1; i <= TrackSegmentCount; ++i)
        if (Tracks[1][static_cast<size_t>(i)].SpeedLimit != 0) {
            if (low == 0) low = i;
            high = i;
        }
    return {low, high};
}

// The second branch line's end E as the track shows it: segment 3 opens the stretch that
// E closes (shifted by 4.5, tagged at E), the third line (end 18) shifts on from E by 2.
// An end off the track tags nothing; one before it lets the third line shift from
// segment 1 (as -1 would), one past it leaves the first stretch running to the track's
// end (as the count + 1 would); 0 opens a new first stretch, so 18 is left untagged.
double BranchEnd() {
    const auto& t = Tracks[1];
    for (int32_t i = 1; i <= TrackSegmentCount; ++i)
        if (i != 3 && i != 18 && t[static_cast<size_t>(i)].Tag == "b") return i;
    if (t[18].Tag != "b") return 0;
    if (t[1].BranchShift == 2.0f) return -1;
    if (t[static_cast<size_t>(TrackSegmentCount)].BranchShift == 4.5f) return TrackSegmentCount + 1;
    return t[18].BranchShift == 4.5f ? 18 : 3;
}

// What the world holds for each field after the load; nullopt where the record that
// carries it is not there.
std::optional<double> Held(const std::string& field) {
    static const std::map<std::string, std::function<std::optional<double>()>> kHeld = {
        // Each part of a time with the others as the template writes them.
        {"ExitHour", [] { return (ExitSignalTime - 5 * 60) / 3600.0; }},
        {"ExitMinute", [] { return (ExitSignalTime - 8 * 3600) / 60.0; }},
        {"FaultResetLocked", [] { return FaultResetLocked; }},
        {"StopSegment", [] { return Timetable[1].StopSegment; }},
        {"ArrivalHour", [] { return (SecondsOf(Timetable[1].Arrival) - 30 * 60 - 15) / 3600; }},
        {"ArrivalMinute", [] { return (SecondsOf(Timetable[1].Arrival) - 9 * 3600 - 15) / 60; }},
        {"ArrivalSecond", [] { return SecondsOf(Timetable[1].Arrival) - 9 * 3600 - 30 * 60; }},
        {"DepartureHour", [] { return (SecondsOf(Timetable[1].Departure) - 31 * 60) / 3600; }},
        {"DepartureMinute", [] { return (SecondsOf(Timetable[1].Departure) - 9 * 3600) / 60; }},
        {"DepartureSecond", [] { return SecondsOf(Timetable[1].Departure) - 9 * 3600 - 31 * 60; }},
        // The end of the limited stretch on the field's side: the other end is 8 or 5.
        {"RestrictionFirst",
         [] { return Limited().first == 8 ? Limited().second : Limited().first; }},
        {"RestrictionLimit", [] { return Tracks[1][Limited().first].SpeedLimit; }},
        {"RestrictionLast",
         [] { return Limited().second == 5 ? Limited().first : Limited().second; }},
        {"FaultElement", [] { return ElementFaults[1].Id; }},
        {"FaultMode", [] { return ElementFaults[1].Mode; }},
        {"FaultDelay", [] { return ElementFaults[1].Delay; }},
        // The train stood at x 19500 when the section was read; the track runs along +x.
        {"StaticDistance", [] { return Placed("hut")->X - 19500.0; }},
        {"StaticLateral", [] { return -Placed("hut")->Y; }},
        {"StaticHeight", [] { return Placed("hut")->Z; }},
        {"RemovalSegment", [] { return RemovalTrafficSegments[1]; }},
        {"RemovalSpeed", [] { return RemovalTrafficSpeeds[1]; }},
        {"VehicleSpacing", [] { return RemovalTraffic[1].VehicleSpacings[1]; }},
        {"TrainNumber", [] { return OncomingTraffic[1].TrainNumber; }},
        {"OncomingHour", [] { return (OncomingTraffic[1].StartTime - 30 * 60) / 3600.0; }},
        {"OncomingMinute", [] { return (OncomingTraffic[1].StartTime - 10 * 3600) / 60.0; }},
        // m/s in a float of 24 bits: read back in km/h, the 32-bit ends may round past.
        {"OncomingSpeed",
         [] {
             return std::clamp(std::round(OncomingTraffic[1].Speed * 3.6), -2147483648.0,
                               2147483647.0);
         }},
        {"TriggerDistance", [] { return OncomingTraffic[1].TriggerDistance; }},
        {"BranchEnd", BranchEnd},
        {"BranchShift", [] { return Tracks[1][4].BranchShift; }},
        {"BranchSignal", [] { return SegmentAt(Placed("signal_exit")->X); }},
    };
    if (field.starts_with("TroubleRate")) return TroubleRates[std::stoul(field.substr(11))];
    if (field.starts_with("Trouble")) {
        if (SceneryTroubleCount < 1) return std::nullopt;
        const TSceneryTrouble& t = SceneryTroubles[1];
        return field == "TroubleSegment" ? t.TriggerSegment
               : field == "TroubleEvent" ? t.EventNumber
               : field == "TroubleState" ? t.NewState
                                         : t.Delay;
    }
    return kHeld.at(field)();
}

std::optional<double> LoadScenarioField(std::string_view field, std::string_view text) {
    const TScenarioWorld world;
    WriteTextLines(kScenarioFile, ScenarioLines(field, text));
    LoadScenario("s.sc");
    return Held(std::string(field));
}

// The valid file, its last line cut short.
void LoadCutScenario() {
    const TScenarioWorld world;
    std::string bytes;
    for (const std::string& line : ScenarioLines("", "")) bytes += line + "\r\n";
    bytes.resize(bytes.size() - 6);
    std::ofstream(kScenarioFile, std::ios::binary) << bytes;
    LoadScenario("s.sc");
}

const TAddFieldFixture kScenarioFixture{
    TFieldFixture{.File = "scenario", .Load = LoadScenarioField, .LoadCut = LoadCutScenario}};

} // namespace

namespace {

using enum TStatedOutcome;

bool Tagged(size_t segment) {
    return Tracks[1][segment].Tag == "b";
}

// The template's track has 40 segments; its restriction runs 5..8, its branch lines end
// at 3, the field's end and 18.
const TAddStatedReadings kScenarioReadings{
    // Header line 2: strict integers; the rates keep their low 16 bits as a signed number
    // (40000 is below 1: never), field 13 is lenient.
    {.File = "scenario", .Field = "ExitHour", .Written = "25", .Expected = 25},
    {.File = "scenario",
     .Field = "ExitMinute",
     .Written = "90",
     .Expected = 8 * 3600 + 90 * 60,
     .Probe = [] { return ExitSignalTime; }},
    {.File = "scenario", .Field = "ExitHour", .Written = "9.5", .Outcome = Refused},
    {.File = "scenario", .Field = "ExitMinute", .Written = "x", .Outcome = Refused},
    {.File = "scenario", .Field = "TroubleRate1", .Written = "-1", .Expected = -1},
    {.File = "scenario", .Field = "TroubleRate2", .Written = "20000", .Expected = 20000},
    {.File = "scenario", .Field = "TroubleRate4", .Written = "12.7", .Outcome = Refused},
    {.File = "scenario", .Field = "TroubleRate3", .Written = "40000", .Expected = -25536},
    {.File = "scenario", .Field = "TroubleRate5", .Written = "70001", .Expected = 4465},
    {.File = "scenario", .Field = "FaultResetLocked", .Written = "-1", .Expected = 1},
    {.File = "scenario", .Field = "FaultResetLocked", .Written = "0", .Expected = 0},
    {.File = "scenario", .Field = "FaultResetLocked", .Written = "x", .Expected = 0},
    {.File = "scenario", .Field = "FaultResetLocked", .Written = "", .Expected = 0},
    // [timetable]: a ';' line is a data line; a time is read as written.
    {.File = "scenario", .Field = "StopSegment", .Written = ";10", .Outcome = Refused},
    {.File = "scenario", .Field = "ArrivalHour", .Written = "24", .Expected = 24},
    {.File = "scenario", .Field = "ArrivalMinute", .Written = "75", .Expected = 75},
    {.File = "scenario",
     .Field = "StopSegment",
     .Written = "41",
     .Outcome = Refused,
     .Departure = "a stop off the track: segments are checked against it"},
    // [restrictions]: either order; segments off the track are passed over.
    {.File = "scenario", .Field = "RestrictionFirst", .Written = "20", .Expected = 20},
    {.File = "scenario", .Field = "RestrictionLast", .Written = "45", .Expected = 40},
    {.File = "scenario",
     .Field = "RestrictionLast",
     .Written = "45",
     .Expected = 40,
     .Probe = [] { return Tracks[1][40].SpeedLimit; }},
    {.File = "scenario", .Field = "RestrictionFirst", .Written = "-3", .Expected = 1},
    {.File = "scenario", .Field = "RestrictionLimit", .Written = "500", .Expected = 500},
    {.File = "scenario",
     .Field = "RestrictionLimit",
     .Written = "-40",
     .Outcome = Refused,
     .Departure = "a limit below 1 is none to the speed readers: it would lift the limit"},
    {.File = "scenario",
     .Field = "RestrictionLimit",
     .Written = "40000",
     .Outcome = Refused,
     .Departure = "16 bits turn it negative, which lifts the limit"},
    // [loc_troubles]: a delay of 0 or less is in effect at once; its low 16 bits, signed.
    {.File = "scenario", .Field = "FaultDelay", .Written = "-5", .Expected = -5},
    {.File = "scenario", .Field = "FaultDelay", .Written = "40000", .Expected = -25536},
    {.File = "scenario",
     .Field = "FaultMode",
     .Written = "7",
     .Outcome = Refused,
     .Departure = "the mode picks one of four faults and its text in the trip record"},
    // [static] with a height: read leniently as reals. The object is walked along the
    // track, 19500 m to the first point of its last segment and 20500 m to its end: a walk
    // past the end stops on that first point.
    {.File = "scenario", .Field = "StaticDistance", .Written = "30m", .Expected = 30},
    {.File = "scenario", .Field = "StaticDistance", .Written = "20000", .Expected = 20000},
    {.File = "scenario", .Field = "StaticDistance", .Written = "-15000", .Expected = -15000},
    {.File = "scenario", .Field = "StaticDistance", .Written = "25000", .Expected = 19500},
    // [removal traffic] and [oncoming traffic]: strict integers, an empty spacing is 0;
    // speeds ahead and train numbers keep their low 16 bits as a signed number.
    {.File = "scenario", .Field = "RemovalSpeed", .Written = "500", .Expected = 500},
    {.File = "scenario", .Field = "RemovalSpeed", .Written = "-30", .Expected = -30},
    {.File = "scenario", .Field = "RemovalSpeed", .Written = "40000", .Expected = -25536},
    {.File = "scenario", .Field = "VehicleSpacing", .Written = "150", .Expected = 150},
    {.File = "scenario", .Field = "VehicleSpacing", .Written = "", .Expected = 0},
    {.File = "scenario", .Field = "VehicleSpacing", .Written = "wide", .Outcome = Refused},
    {.File = "scenario",
     .Field = "RemovalSegment",
     .Written = "41",
     .Outcome = Refused,
     .Departure = "a traffic segment off the track: checked against it"},
    {.File = "scenario", .Field = "OncomingHour", .Written = "25", .Expected = 25},
    {.File = "scenario", .Field = "OncomingSpeed", .Written = "500", .Expected = 500},
    {.File = "scenario", .Field = "TrainNumber", .Written = "-5", .Expected = -5},
    {.File = "scenario", .Field = "TrainNumber", .Written = "70001", .Expected = 4465},
    {.File = "scenario", .Field = "TrainNumber", .Written = "40000", .Expected = -25536},
    // [troubles]: lenient integers; a state keeps its low 8 bits.
    {.File = "scenario", .Field = "TroubleSegment", .Written = "38.7", .Expected = 38},
    {.File = "scenario", .Field = "TroubleDelay", .Written = "-5", .Expected = -5},
    {.File = "scenario", .Field = "TroubleState", .Written = "5", .Expected = 5},
    {.File = "scenario", .Field = "TroubleState", .Written = "300", .Expected = 44},
    {.File = "scenario", .Field = "TroubleState", .Written = "-1", .Expected = 255},
    {.File = "scenario",
     .Field = "TroubleSegment",
     .Written = "x",
     .Outcome = LeftOut,
     .Departure = "its 0 lies off the track: segments are checked against it"},
    {.File = "scenario",
     .Field = "TroubleEvent",
     .Written = "300",
     .Outcome = LeftOut,
     .Departure = "no such event: event numbers are checked"},
    // [branch_tracks]: a positive shift moves the stretch to the right; segments off the
    // track are neither shifted nor tagged; only an end of 0 opens a new first stretch.
    {.File = "scenario",
     .Field = "BranchShift",
     .Written = "4.5",
     .Expected = -4.5,
     .Probe = [] { return Tracks[1][10].Y1; }},
    {.File = "scenario",
     .Field = "BranchEnd",
     .Written = "45",
     .Expected = 0,
     .Probe = [] { return Tagged(40) ? 1.0 : 0.0; }},
    {.File = "scenario",
     .Field = "BranchEnd",
     .Written = "-5",
     .Expected = 2,
     .Probe = [] { return Tracks[1][10].BranchShift; }},
    {.File = "scenario",
     .Field = "BranchEnd",
     .Written = "0",
     .Expected = 0,
     .Probe = [] { return Tagged(18) ? 1.0 : 0.0; }},
    {.File = "scenario", .Field = "BranchSignal", .Written = "37", .Expected = 37},
};

} // namespace
