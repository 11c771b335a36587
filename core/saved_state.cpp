#include "core/saved_state.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/field_table.h"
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
constexpr std::string_view kFile = "saved.sc*";

// The values of lines 2 to 9, read before anything is taken over.
struct TSavedFixed {
    int32_t Hour = 0, Minute = 0, Second = 0;
    int32_t Segment = 0, Timetable = 0, TrafficSegment = 0, Oncoming = 0;
    double Odometer = 0.0;
    int32_t Valve = 0;
    double Speed = 0.0;
    int32_t Score = 0;
};

// Where a message about line `line` of the file starts when the start ends there.
std::string Where(const std::string& fileName, int line) {
    return LineMessage(fileName, line, "сохранённое состояние не принято");
}

[[noreturn]] void Refuse(const std::string& fileName, int line, const std::string& why) {
    FailWorldLoad(Where(fileName, line) + ": " + why);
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

// The fields of one line in order (split at TAB and blank), or the whole line as one
// field, each read through its row of the field table. A saved row refuses whatever it
// cannot take as written, and its refusal says the state is not taken; the few values
// taken otherwise (low bits, a clock bounded to 32 bits) are named as other files name
// them, and are read last, once nothing is left to refuse the file.
class TLineFields {
public:
    TLineFields(const std::vector<std::string>& lines, int line, const std::string& fileName)
        : text_(lines[static_cast<size_t>(line - 1)]), refused_(Where(fileName, line)),
          taken_(LineWhere(fileName, line)) {}
    int32_t Int(std::string_view field, std::optional<double> high = {}) {
        return FieldIntValue(FieldRow(kFile, field), Place(), Next(), high);
    }
    double Real(std::string_view field) {
        return FieldRealValue(FieldRow(kFile, field), Place(), Next());
    }
    int32_t WholeInt(std::string_view field, std::optional<double> high = {}) {
        return FieldIntValue(FieldRow(kFile, field), Place(), text_, high);
    }
    double WholeReal(std::string_view field) {
        return FieldRealValue(FieldRow(kFile, field), Place(), text_);
    }
    void Skip() { Next(); }
    // A clock field by its row, which refuses what no clock holds; the value it gives is
    // left to Clock.
    void Check(std::string_view field) { Int(field); }
    // A clock field of `unitSeconds` after `before` seconds, checked by its row before: it
    // gives way so that their sum stays within 32 bits.
    int32_t Clock(std::string_view field, double before, int32_t unitSeconds) {
        TFieldRow row = FieldRow(kFile, field);
        const TClockFieldRange range = ClockFieldRange(before, unitSeconds, row.Low, row.High);
        row.Low = range.Low;
        row.High = range.High;
        row.Outside = TOutside::Nearest;
        return FieldIntValue(row, Place(), Next());
    }

private:
    TFieldPlace Place() const { return {.Taken = taken_, .Refused = refused_}; }
    std::string Next() { return NextToken2(text_, '\t', ' ', position_); }
    const std::string& text_;
    std::string refused_, taken_;
    int position_ = 1;
};

// Segments a position may name on a track: both the count and the table bound it.
int32_t SegmentsOf(size_t track) {
    const auto& segments = Tracks[track];
    const int32_t stored = segments.empty() ? 0 : static_cast<int32_t>(segments.size()) - 1;
    return std::min(TrackSegmentCounts[track], stored);
}

// The fields of lines 2 to 9 that need no scenario, read before it: a file that is no
// saved state is named by its first field before its scenario is looked for. The hour is
// read here and the minute and second only checked (they are read last, where they may
// give way with a note); the timetable entry and the oncoming train are read within the
// scenario once it is loaded. The valve may read -1 while its release key is held.
TSavedFixed ReadFixed(const std::vector<std::string>& lines, const std::string& fileName) {
    const size_t active = Route == 1 || Route == 2 ? static_cast<size_t>(Route) : 0;
    TSavedFixed f;
    TLineFields clock(lines, 2, fileName);
    f.Hour = clock.Int("час");
    clock.Check("минута");
    clock.Check("секунда");
    f.Segment = TLineFields(lines, 3, fileName)
                    .WholeInt("сегмент поезда",
                              active == 0 ? 0 : std::min(SegmentsOf(active), TrackSegmentCount));
    f.TrafficSegment =
        TLineFields(lines, 5, fileName).WholeInt("сегмент попутного поезда", SegmentsOf(3));
    TLineFields progress(lines, 6, fileName);
    progress.Skip(); // the oncoming train, within the scenario's
    f.Odometer = progress.Real("пробег");
    f.Valve = TLineFields(lines, 7, fileName).WholeInt("положение крана локомотива");
    f.Speed = TLineFields(lines, 8, fileName).WholeReal("скорость");
    f.Score = TLineFields(lines, 9, fileName).WholeInt("оценка");
    return f;
}

// The delays of the trouble lines the file holds (none for an empty line), each
// checked before any is taken over.
std::vector<std::optional<int32_t>> ReadTroubleDelays(const std::vector<std::string>& lines,
                                                      const std::string& fileName) {
    std::vector<std::optional<int32_t>> delays;
    const size_t troubles = TroublesHeld();
    for (size_t i = 1; i <= troubles && kFixedLines + i - 1 < lines.size(); ++i) {
        static const TFieldRow& kDelay = FieldRow(kFile, "задержка");
        const std::string& line = lines[kFixedLines + i - 1];
        if (line.empty())
            delays.emplace_back();
        else
            delays.emplace_back(
                FieldIntValue(kDelay, Where(fileName, static_cast<int>(kFixedLines + i)), line));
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

// The clock's seconds stay within 32 bits, as every start keeps them: the minute gives
// way to the hour, the second to both.
void ReadMinuteAndSecond(TSavedFixed& f, const std::vector<std::string>& lines,
                         const std::string& fileName) {
    TLineFields clock(lines, 2, fileName);
    clock.Skip();
    f.Minute = clock.Clock("минута", 3600.0 * f.Hour, 60);
    f.Second = clock.Clock("секунда", 3600.0 * f.Hour + 60.0 * f.Minute, 1);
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

void LoadSavedStateLines(std::vector<std::string> lines, const std::string& fileName,
                         bool endsInsideLine) {
    // A last line without its end is read (the program writes every line's end, so it
    // is named: a cut number still refuses the file by its row).
    NoteUnendedLastLine(endsInsideLine, fileName, lines.size());
    if (lines.size() < static_cast<size_t>(kFixedLines))
        Refuse(fileName, static_cast<int>(lines.size()) + 1,
               "файл обрезан (" + FormatInt(static_cast<int64_t>(lines.size())) + " строк из " +
                   FormatInt(kFixedLines) + ")");
    const std::string& scenario = lines[0];
    if (!scenario.empty() && !IsPlainFileName(scenario))
        Refuse(fileName, 1, "имя сценария \"" + scenario + "\" не имя файла в папке scenaries");
    TSavedFixed fixed = ReadFixed(lines, fileName);

    if (!scenario.empty()) {
        try {
            LoadScenario(scenario);
        } catch (const std::runtime_error& e) {
            Refuse(fileName, 1, std::string("сценарий не загружен: ") + e.what());
        }
    }
    // Within the scenario's timetable and oncoming trains; what may be taken with a note
    // comes last, so a refused file names its refusal alone.
    fixed.Timetable =
        TLineFields(lines, 4, fileName).WholeInt("пункт расписания", TimetableCount + 1);
    const std::vector<std::optional<int32_t>> delays = ReadTroubleDelays(lines, fileName);
    fixed.Oncoming = TLineFields(lines, 6, fileName).Int("встречный поезд", OncomingTrafficCount);
    ReadMinuteAndSecond(fixed, lines, fileName);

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
    bool cut = false;
    if (!ReadTextLines(fileName, lines, kMaxSavedStateBytes, nullptr, &cut))
        FailWorldLoad("File not found: " + fileName);
    LoadSavedStateLines(std::move(lines), fileName, cut);
}
