// The field table's fixtures for the scenario files.
#include "tests/fields/field_fixtures.h"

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
    "{BranchEnd}\t0\t-{BranchSignal}",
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

// Seconds of a day fraction, as the timetable keeps its times.
int32_t DaySeconds(double fraction) {
    return static_cast<int32_t>(std::lround(fraction * 86400.0));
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

// What the world holds for each field after the load; nullopt where the record that
// carries it is not there.
std::optional<double> Held(const std::string& field) {
    static const std::map<std::string, std::function<std::optional<double>()>> kHeld = {
        {"ExitHour", [] { return std::floor(ExitSignalTime / 3600.0); }},
        {"ExitMinute", [] { return std::fmod(ExitSignalTime, 3600.0) / 60.0; }},
        {"FaultResetLocked", [] { return FaultResetLocked; }},
        {"StopSegment", [] { return Timetable[1].StopSegment; }},
        {"ArrivalHour", [] { return DaySeconds(Timetable[1].Arrival) / 3600; }},
        {"ArrivalMinute", [] { return DaySeconds(Timetable[1].Arrival) / 60 % 60; }},
        {"ArrivalSecond", [] { return DaySeconds(Timetable[1].Arrival) % 60; }},
        {"DepartureHour", [] { return DaySeconds(Timetable[1].Departure) / 3600; }},
        {"DepartureMinute", [] { return DaySeconds(Timetable[1].Departure) / 60 % 60; }},
        {"DepartureSecond", [] { return DaySeconds(Timetable[1].Departure) % 60; }},
        {"RestrictionFirst", [] { return Limited().first; }},
        {"RestrictionLimit", [] { return Tracks[1][Limited().first].SpeedLimit; }},
        {"RestrictionLast", [] { return Limited().second; }},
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
        {"OncomingHour", [] { return std::floor(OncomingTraffic[1].StartTime / 3600.0); }},
        {"OncomingMinute", [] { return std::fmod(OncomingTraffic[1].StartTime, 3600.0) / 60.0; }},
        {"OncomingSpeed", [] { return std::round(OncomingTraffic[1].Speed * 3.6); }},
        {"TriggerDistance", [] { return OncomingTraffic[1].TriggerDistance; }},
        // Segment 3 opens the stretch; the second line's end closes it.
        {"BranchEnd",
         [] {
             int32_t end = 0;
             for (int32_t i = 1; i <= TrackSegmentCount; ++i)
                 if (i != 3 && Tracks[1][static_cast<size_t>(i)].Tag == "b") end = i;
             return end;
         }},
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
