#include "core/saved_state.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/files.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/message_log.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "core/init.h"
#include "equipment/pneumatic.h"
#include "equipment/scenario_run.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "units/dispatch.h"
#include "world/field_reading.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/traffic.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace {

constexpr int kFixedLines = 9;
constexpr double kMaxSpeedKmh = 2000.0; // the console's speed range
// A trip earns or loses a few points a minute: far inside these, the next award cannot
// overflow, and the odometer stays a whole number of metres in 32 bits where it is cast.
constexpr double kMaxScore = 1000000.0;
constexpr double kMaxOdometer = 100000000.0; // metres

// The values of lines 2 to 9, read before anything is taken over.
struct TSavedFixed {
    int32_t Hour = 0, Minute = 0, Second = 0;
    int32_t Segment = 0, Timetable = 0, TrafficSegment = 0, Oncoming = 0;
    double Odometer = 0.0;
    int32_t Valve = 0;
    double Speed = 0.0;
    int32_t Score = 0;
    std::string OdometerText, SpeedText; // as written, for the messages
};

[[noreturn]] void Refuse(const std::string& fileName, int line, const std::string& why) {
    FailWorldLoad(LineMessage(fileName, line, "сохранённое состояние не принято: " + why));
}

// A scenario file name and nothing more: no folder, no drive, no way up.
bool IsPlainFileName(const std::string& name) {
    if (name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

// Troubles with a record to hold their delay.
size_t TroublesHeld() {
    return SceneryTroubles.empty()
               ? 0
               : std::min<size_t>(SceneryTroubleCount, SceneryTroubles.size() - 1);
}

// Reads the fields of one line in order (split at TAB and blank), or the whole line as
// one number, refusing the file at the first that is not a number of its kind.
class TLineFields {
public:
    TLineFields(const std::vector<std::string>& lines, int line, const std::string& fileName)
        : text_(lines[static_cast<size_t>(line - 1)]), line_(line), fileName_(fileName) {}
    int32_t Int(const char* what) { return ReadInt(Next(), what); }
    double Real(const char* what, std::string& written) {
        written = Next();
        return ReadReal(written, what);
    }
    int32_t WholeInt(const char* what) { return ReadInt(text_, what); }
    double WholeReal(const char* what, std::string& written) {
        written = text_;
        return ReadReal(text_, what);
    }

private:
    std::string Next() { return NextToken2(text_, '\t', ' ', position_); }
    int32_t ReadInt(const std::string& field, const char* what) const {
        int32_t value = 0;
        if (!ReadStrictInt(field, value)) Refuse(fileName_, line_, std::string(what) + " не число");
        return value;
    }
    double ReadReal(const std::string& field, const char* what) const {
        double value = 0.0;
        if (!ReadStrictReal(field, value))
            Refuse(fileName_, line_, std::string(what) + " не число");
        return value;
    }
    const std::string& text_;
    int line_;
    const std::string& fileName_;
    int position_ = 1;
};

TSavedFixed ReadFixed(const std::vector<std::string>& lines, const std::string& fileName) {
    TSavedFixed f;
    TLineFields clock(lines, 2, fileName);
    f.Hour = clock.Int("час");
    f.Minute = clock.Int("минута");
    f.Second = clock.Int("секунда");
    f.Segment = TLineFields(lines, 3, fileName).WholeInt("сегмент поезда");
    f.Timetable = TLineFields(lines, 4, fileName).WholeInt("пункт расписания");
    f.TrafficSegment = TLineFields(lines, 5, fileName).WholeInt("сегмент попутного поезда");
    TLineFields progress(lines, 6, fileName);
    f.Oncoming = progress.Int("встречный поезд");
    f.Odometer = progress.Real("пробег", f.OdometerText);
    f.Valve = TLineFields(lines, 7, fileName).WholeInt("положение крана локомотива");
    f.Speed = TLineFields(lines, 8, fileName).WholeReal("скорость", f.SpeedText);
    f.Score = TLineFields(lines, 9, fileName).WholeInt("оценка");
    return f;
}

// `written`: the field as the file has it (a real may be far beyond what FormatReal shows).
void CheckRange(const std::string& fileName, int line, const char* what, double value, double low,
                double high, const std::string& written = "") {
    if (value >= low && value <= high) return;
    Refuse(fileName, line,
           std::string(what) + " " +
               (written.empty() ? FormatInt(static_cast<int64_t>(value)) : written) + " вне " +
               FormatInt(static_cast<int64_t>(low)) + ".." + FormatInt(static_cast<int64_t>(high)));
}

// Segments a position may name on a track: both the count and the table bound it.
int32_t SegmentsOf(size_t track) {
    const auto& segments = Tracks[track];
    const int32_t stored = segments.empty() ? 0 : static_cast<int32_t>(segments.size()) - 1;
    return std::min(TrackSegmentCounts[track], stored);
}

// The ranges that depend on the route and the scenario just loaded. The hour may read
// 24 in the step that passes midnight; the valve -1 while its release key is held.
void CheckRanges(const TSavedFixed& f, const std::string& fileName) {
    const size_t active = Route == 1 || Route == 2 ? static_cast<size_t>(Route) : 0;
    CheckRange(fileName, 2, "час", f.Hour, 0, 24);
    CheckRange(fileName, 2, "минута", f.Minute, 0, 59);
    CheckRange(fileName, 2, "секунда", f.Second, 0, 59);
    CheckRange(fileName, 3, "сегмент поезда", f.Segment, 1,
               active == 0 ? 0 : std::min(SegmentsOf(active), TrackSegmentCount));
    CheckRange(fileName, 4, "пункт расписания", f.Timetable, 1, TimetableCount + 1);
    CheckRange(fileName, 5, "сегмент попутного поезда", f.TrafficSegment, 0, SegmentsOf(3));
    CheckRange(fileName, 6, "встречный поезд", f.Oncoming, 0, OncomingTrafficCount);
    CheckRange(fileName, 6, "пробег", f.Odometer, -kMaxOdometer, kMaxOdometer, f.OdometerText);
    CheckRange(fileName, 7, "положение крана локомотива", f.Valve, -1, 4);
    CheckRange(fileName, 8, "скорость", f.Speed, -kMaxSpeedKmh, kMaxSpeedKmh, f.SpeedText);
    CheckRange(fileName, 9, "оценка", f.Score, -kMaxScore, kMaxScore);
}

// The delays of the trouble lines the file holds (none for an empty line), each
// checked before any is taken over.
std::vector<std::optional<int32_t>> ReadTroubleDelays(const std::vector<std::string>& lines,
                                                      const std::string& fileName) {
    std::vector<std::optional<int32_t>> delays;
    const size_t troubles = TroublesHeld();
    for (size_t i = 1; i <= troubles && kFixedLines + i - 1 < lines.size(); ++i) {
        const std::string& line = lines[kFixedLines + i - 1];
        int32_t delay = 0;
        if (line.empty())
            delays.emplace_back();
        else if (ReadStrictInt(line, delay))
            delays.emplace_back(delay);
        else
            Refuse(fileName, static_cast<int>(kFixedLines + i), "задержка не число");
    }
    return delays;
}

// Troubles past the lines the file holds keep the scenario's delays. The fog and rain
// troubles are set apart by their own index, also after an empty line.
void RestoreTroubleDelays(const std::vector<std::optional<int32_t>>& delays) {
    for (size_t i = 1; i <= delays.size(); ++i) {
        TSceneryTrouble& trouble = SceneryTroubles[i];
        if (delays[i - 1]) trouble.Delay = *delays[i - 1];
        const int event = trouble.EventNumber;
        if (event == 33 || event == 34 || event == 61 || event == 62)
            trouble.Delay += static_cast<int32_t>(i);
    }
}

void TakeOver(const TSavedFixed& f) {
    ClockHour = f.Hour;
    ClockMinute = f.Minute;
    ClockSecond = f.Second;
    ClockSeconds = f.Hour * 3600.0 + f.Minute * 60.0 + f.Second;
    PublishClock();
    CurrentSegment = f.Segment;
    TimetableIndex = f.Timetable;
    TrafficTrainSegment = f.TrafficSegment;
    OncomingTrafficIndex = static_cast<uint8_t>(f.Oncoming);
    Odometer = f.Odometer;
    LocoValvePosition = f.Valve;
    // The process callback sets the speed from it on the first tick; below 1 km/h
    // the train stands.
    ConsoleSpeed = static_cast<int16_t>(std::trunc(f.Speed));
    DriverScore = f.Score;
}

// Section 1 10 m ahead of its segment's start (a fresh run stands 10 m behind it), the
// traffic train on the start of its own, and the train's brake pipe joined again.
void PlaceRestoredTrain() {
    PlaceLeadSection(10.0 * RouteDirection);
    if (TrafficTrainSegment > 0) {
        const TTrackSegment& s = Tracks[3][static_cast<size_t>(TrafficTrainSegment)];
        TrafficTrain.Vehicles[1].X = s.X1;
        TrafficTrain.Vehicles[1].Y = s.Y1;
        TrafficTrain.Vehicles[1].Z = s.Z1;
    }
    if (WagonsAmount * WagonsCoupled > 0 && TrainPipeCockId > 0)
        if (TAirCock* cock = FindAirCock(TrainPipeCockId)) cock->State = 1;
    if (BrakeValveCockId > 0)
        if (TAirCock* cock = FindAirCock(BrakeValveCockId)) cock->State = 1;
}

// The file SceneryName names, in the route's scenario folder.
std::string ChosenSavedState() {
    return "routes\\" + RoutePath + "\\scenaries\\" + SceneryName;
}

} // namespace

std::string SavedStateFileName() {
    return "routes\\" + RoutePath + "\\scenaries\\saved.sc" + FormatInt(Route);
}

std::vector<std::string> SavedStateLines() {
    std::vector<std::string> lines = {
        SceneryName,
        FormatInt(ClockHour) + "\t" + FormatInt(ClockMinute) + "\t" + FormatInt(ClockSecond),
        FormatInt(CurrentSegment),
        FormatInt(TimetableIndex),
        FormatInt(TrafficTrainSegment),
        FormatInt(OncomingTrafficIndex) + "\t" + FormatReal(Odometer, 2),
        FormatInt(LocoValvePosition),
        FormatReal(TrainSpeedKmh, 2),
        FormatInt(DriverScore),
    };
    const size_t troubles = TroublesHeld();
    for (size_t i = 1; i <= troubles; ++i) lines.push_back(FormatInt(SceneryTroubles[i].Delay));
    return lines;
}

void SaveState() {
    const std::string name = SavedStateFileName();
    const std::string path = ResolvePath(name);
    const std::string partial = path + ".part";
    std::error_code error;
    bool saved = WriteTextLines(partial, SavedStateLines());
    if (saved) std::filesystem::rename(partial, path, error);
    if (!saved || error) {
        std::filesystem::remove(partial, error);
        MessageText = "не удалось записать " + name + ": прежнее сохранение не изменено";
    } else {
        MessageText = LangText(84) + " " + RoutePath + "\\scenaries\\saved.sc" + FormatInt(Route);
    }
    MessageTimer = 227;
    EscDialog = 0;
}

void LoadSavedStateLines(const std::vector<std::string>& lines, const std::string& fileName) {
    if (lines.size() < static_cast<size_t>(kFixedLines))
        Refuse(fileName, static_cast<int>(lines.size()) + 1,
               "файл обрезан (" + FormatInt(static_cast<int64_t>(lines.size())) + " строк из " +
                   FormatInt(kFixedLines) + ")");
    const std::string& scenario = lines[0];
    if (!scenario.empty() && !IsPlainFileName(scenario))
        Refuse(fileName, 1, "имя сценария \"" + scenario + "\" не имя файла в папке scenaries");
    const TSavedFixed fixed = ReadFixed(lines, fileName);

    if (!scenario.empty()) {
        try {
            LoadScenario(scenario);
        } catch (const std::runtime_error& e) {
            Refuse(fileName, 1, std::string("сценарий не загружен: ") + e.what());
        }
    }
    CheckRanges(fixed, fileName);
    const std::vector<std::optional<int32_t>> delays = ReadTroubleDelays(lines, fileName);

    SceneryName = scenario;
    TakeOver(fixed);
    RestoreTroubleDelays(delays);
    UnitReset();
    SetEventState(kEventExitSignal, 0);
    PlaceRestoredTrain();
    // The carrier belongs to the segment the train now stands on, not the start one.
    ChooseAlsnFrequency();
}

void ReadSavedScenarioHeader() {
    std::vector<std::string> lines;
    const std::string fileName = ChosenSavedState();
    if (!ReadTextLines(fileName, lines, kMaxSavedStateBytes) || lines.empty() || lines[0].empty() ||
        !IsPlainFileName(lines[0]))
        return;
    try {
        ReadScenarioHeader(lines[0]);
    } catch (const std::runtime_error&) {
        // Named again, with the saved state, when LoadSavedState reads the scenario.
    }
}

void LoadSavedState() {
    const std::string fileName = ChosenSavedState();
    const std::string path = ResolvePath(fileName);
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error || !CanOpenFile(fileName)) FailWorldLoad("File not found: " + fileName);
    if (bytes > kMaxSavedStateBytes)
        Refuse(fileName, 1,
               "файл в " + FormatInt(static_cast<int64_t>(bytes)) + " байт не похож на сохранение");
    // Its positions belong to the track it was saved on.
    const std::string track = SceneryName.empty() ? "" : SceneryName.substr(SceneryName.size() - 1);
    if (track != FormatInt(Route))
        Refuse(fileName, 1,
               "сохранено на пути " + track + ", а поездка идёт по пути " + FormatInt(Route));
    std::vector<std::string> lines;
    if (!ReadTextLines(fileName, lines)) FailWorldLoad("File not found: " + fileName);
    LoadSavedStateLines(lines, fileName);
}
