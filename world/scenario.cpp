#include "world/scenario.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/angles.h"
#include "base/clock.h"
#include "base/element_faults.h"
#include "base/field_table.h"
#include "base/files.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/settings_checks.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "base/train_keys.h"
#include "world/field_reading.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"
#include "world/world_engine.h"

std::vector<TTimetableEntry> Timetable(1);
int32_t TimetableCount = 0;
std::vector<TSceneryTraffic> RemovalTraffic(1);
int16_t RemovalTrafficCount = 0;
std::vector<int16_t> RemovalTrafficSegments(1);
std::vector<int16_t> RemovalTrafficSpeeds(1);
int16_t RemovalTrafficIndex = 0;
std::vector<TSceneryTraffic> OncomingTraffic(1);
int16_t OncomingTrafficCount = 0;
uint8_t OncomingTrafficIndex = 0;
std::vector<TSceneryTrouble> SceneryTroubles(1);
uint8_t SceneryTroubleCount = 0;
std::vector<std::string> BriefingLines(1);
uint8_t BriefingCount = 0;
std::array<std::string, kMaxRestrictionTexts + 1> RestrictionTexts{};
uint8_t RestrictionTextCount = 0;
double ExitSignalTime = 0.0;
std::array<int16_t, 11> TroubleRates{};
uint8_t FaultResetLocked = 0;

namespace {

// Where a data line of the scenario is: its file and line, for messages.
struct LineContext {
    const std::string& file;
    int line;
    [[noreturn]] void Fail(const std::string& what) const {
        FailWorldLoad(LineMessage(file, line, what));
    }
    void Report(const std::string& what) const { AddLoadError(LineMessage(file, line, what)); }
    // How a field's message opens: "<file>: line <n>".
    std::string Where() const { return file + ": line " + std::to_string(line); }
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    int position = 1;
    while (position <= static_cast<int>(line.size()))
        fields.push_back(NextToken(line, '\t', position));
    return fields;
}

const std::string& Field(const std::vector<std::string>& fields, size_t k) {
    static const std::string empty;
    return k < fields.size() ? fields[k] : empty;
}

const TFieldRow& ScenarioRow(std::string_view field) {
    return FieldRow("scenario", field);
}

// Field k by its row of the field table; `high` narrows the row's range (a segment of
// the track). A row that refuses ends the start naming the file, line and field.
int32_t IntField(const LineContext& at, const std::vector<std::string>& fields, size_t k,
                 std::string_view field, std::optional<double> high = {}) {
    return FieldIntValue(ScenarioRow(field), at.Where(), Field(fields, k), high);
}

double RealField(const LineContext& at, const std::vector<std::string>& fields, size_t k,
                 std::string_view field) {
    return FieldRealValue(ScenarioRow(field), at.Where(), Field(fields, k));
}

// The track's segments a field may name, at most `limit`.
double SegmentsUpTo(int32_t limit) {
    return std::min(TrackSegmentCount, limit);
}

bool InActiveTrack(int64_t segment) {
    return segment >= 1 && segment <= TrackSegmentCount;
}

std::vector<TTrackSegment>& ActiveTrack() {
    return Tracks[Route == 2 ? 2 : 1];
}

std::string LocationText(int32_t segment) {
    const int32_t chainage = InActiveTrack(segment) ? ActiveTrack()[segment].Chainage : 0;
    return FormatInt(ChainageKilometre(chainage)) + "ПК" + FormatInt(ChainagePicket(chainage));
}

// ---- Header -----------------------------------------------------------------------

// The settings the first header line may give, by field; "*" leaves a key as it is.
constexpr const char* kHeaderKeys[] = {"LocomotiveType",
                                       "WagonsAmount",
                                       "WagonsWithCondition",
                                       "BrakePressureOn100",
                                       "Adhesion",
                                       "CompoundPercent",
                                       "WheelDiametr",
                                       "SpeedometerWearFactor",
                                       "StartMeter",
                                       "ChargingPressure",
                                       "TMdensity",
                                       "NoAir",
                                       "Hour",
                                       "Minute"};

// Header line 1's field `k` must be a number of its kind: anything else ends the start;
// what number is used is its Settings.ini row's business.
void RequireNumber(const LineContext& at, size_t k, const std::string& text) {
    constexpr size_t kReals[] = {4, 5, 9, 10};
    const bool real = std::find(std::begin(kReals), std::end(kReals), k) != std::end(kReals);
    const TFieldRow anyNumber{.File = "scenario",
                              .Field = kHeaderKeys[k],
                              .Type = real ? TFieldType::Real : TFieldType::Int,
                              .Low = -std::numeric_limits<double>::max(),
                              .High = std::numeric_limits<double>::max(),
                              .Outside = TOutside::Refuse,
                              .Strict = true};
    FieldRealValue(anyNumber, at.Where(), text);
}

// The values go through the rows of their Settings.ini keys, named with this file and
// line. Only the compound share is read leniently (its row names a text that is no
// number); any other field that is no number, and an empty one, ends the start.
void ReadHeader1(const LineContext& at, const std::string& line) {
    const std::vector<std::string> f = SplitTabs(line);
    constexpr size_t kCompound = 5, kStart = 8;
    for (size_t k = 0; k < std::size(kHeaderKeys); ++k) {
        const std::string& text = Field(f, k);
        if (text == "*" || (k == kCompound && text.find_first_not_of(" \t") != text.npos)) continue;
        RequireNumber(at, k, text);
    }
    if (Field(f, 0) != "*") {
        const int32_t type = FieldIntValue(SettingRow("LocomotiveType"), at.Where(), Field(f, 0));
        // The unit in use was loaded from the settings; a scenario cannot change it.
        if (type != LocomotiveType)
            at.Report("сценарий задаёт другой тип локомотива " + FormatInt(type) +
                      ", используется " + FormatInt(LocomotiveType));
    }
    // Once the track is loaded the train stands on it already: a start off it is named
    // and the start the train has is kept; before, the placement checks it.
    bool keepStart = false;
    if (Field(f, kStart) != "*" && TrackSegmentCount > 0) {
        const TIntReading start = ReadIntChecked(Field(f, kStart));
        keepStart = start.Overflow || !InActiveTrack(start.Value);
        if (keepStart)
            at.Report("StartMeter=" + Field(f, kStart) + " вне пути 1.." +
                      FormatInt(TrackSegmentCount) + ", взято " + FormatInt(StartMeter));
    }
    ReadTrainKeys({.Where = at.Where(),
                   .Unit = LocomotiveType,
                   .Value = [&](const std::string& key) -> std::optional<std::string> {
                       const size_t k = static_cast<size_t>(
                           std::find(std::begin(kHeaderKeys), std::end(kHeaderKeys), key) -
                           std::begin(kHeaderKeys));
                       if (k == 0 || k >= std::size(kHeaderKeys) || Field(f, k) == "*" ||
                           (k == kStart && keepStart))
                           return std::nullopt;
                       return Field(f, k);
                   }});
}

void ReadHeader2(const LineContext& at, const std::string& line) {
    const std::vector<std::string> f = SplitTabs(line);
    const int32_t hours = IntField(at, f, 0, "ExitHour");
    const int32_t minutes = IntField(at, f, 1, "ExitMinute");
    ExitSignalTime = hours * 3600.0 + minutes * 60.0;
    SetEventState(kEventExitSignal, 1);
    // A rate is a chance in 10000 a second.
    for (size_t k = 1; k <= 10; ++k)
        TroubleRates[k] =
            static_cast<int16_t>(IntField(at, f, k + 1, "TroubleRate" + std::to_string(k)));
    // Field 13 is read leniently and only tested for 0: a whole number other than 0 and 1
    // locks as 1 does, named; the row reads the rest (text after the number, no number).
    const std::string& locked = Field(f, 12);
    const TIntReading reading = ReadIntChecked(locked);
    if (reading.Overflow || (reading.Clean && reading.Value != 0 && reading.Value != 1)) {
        at.Report("FaultResetLocked=" + CutChars(locked, 40) + " не 0, взято 1");
        FaultResetLocked = 1;
    } else {
        FaultResetLocked = IntField(at, f, 12, "FaultResetLocked") != 0 ? 1 : 0;
    }
}

// ---- Sections -----------------------------------------------------------------------

// "h.mm" or "h.mm.ss" as a fraction of a day, each part by its row (`rows`: hour,
// minute, second); a time of more parts ends the start.
double DayTime(const LineContext& at, const std::string& text, const char* what,
               const std::array<const char*, 3>& rows) {
    int32_t parts[3] = {0, 0, 0};
    size_t count = 0, from = 0;
    for (;;) {
        const size_t dot = text.find('.', from);
        if (count == 3) at.Fail(std::string(what) + " " + CutChars(text, 40) + " is not h.mm");
        const std::string part = text.substr(from, dot == text.npos ? text.npos : dot - from);
        parts[count] = FieldIntValue(ScenarioRow(rows[count]), at.Where(), part);
        ++count;
        if (dot == text.npos) break;
        from = dot + 1;
    }
    return (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0;
}

void ReadTimetable(const LineContext& at, const std::vector<std::string>& f) {
    TTimetableEntry entry;
    entry.StopSegment = IntField(at, f, 0, "StopSegment", TrackSegmentCount);
    entry.StationName = CutChars(Field(f, 1), 25);
    entry.Arrival =
        DayTime(at, Field(f, 2), "arrival", {"ArrivalHour", "ArrivalMinute", "ArrivalSecond"});
    entry.Departure = DayTime(at, Field(f, 3), "departure",
                              {"DepartureHour", "DepartureMinute", "DepartureSecond"});
    Timetable.push_back(entry);
    ++TimetableCount;
}

void AddRestrictionText(const LineContext& at, const std::string& text) {
    if (RestrictionTextCount >= kMaxRestrictionTexts) {
        at.Report("more than 20 restriction texts; the text is left out");
        return;
    }
    RestrictionTexts[++RestrictionTextCount] = CutChars(text, 50);
}

void ReadRestriction(const LineContext& at, const std::string& line,
                     const std::vector<std::string>& f) {
    if (line[0] == ':') {
        AddRestrictionText(at, line);
        return;
    }
    const int32_t first = IntField(at, f, 0, "RestrictionFirst");
    const int32_t limit = IntField(at, f, 1, "RestrictionLimit");
    const int32_t last = IntField(at, f, 2, "RestrictionLast");
    // The segments between the two, in either order, that the track has; the others
    // are passed over.
    const int32_t count = std::max(TrackSegmentCount, 0);
    const int32_t from = std::max(std::min(first, last), 1);
    const int32_t to = std::min(std::max(first, last), count);
    std::vector<TTrackSegment>& track = ActiveTrack();
    for (int32_t i = from; i <= to; ++i)
        track[static_cast<size_t>(i)].SpeedLimit = static_cast<int16_t>(limit);
    const auto onTrack = [count](int32_t segment) {
        return std::clamp(segment, 1, std::max(count, 1));
    };
    if (from > to) {
        at.Report("ограничение " + FormatInt(first) + ".." + FormatInt(last) + " вне пути 1.." +
                  FormatInt(count) + " пропущено");
    } else {
        // 0 is no limit to the speed readers: the line lifts the speed file's limit.
        if (limit == 0)
            at.Report("RestrictionLimit=" + CutChars(Field(f, 1), 40) +
                      " снимает ограничение скорости на сегментах " + FormatInt(from) + ".." +
                      FormatInt(to) + ", взято 0");
        // An end off the track: the limit runs to the track's end. Segment 0 is the
        // files' "from the start".
        const std::pair<const char*, int32_t> ends[] = {{"RestrictionFirst", first},
                                                        {"RestrictionLast", last}};
        for (const auto& [name, end] : ends)
            if (end != 0 && !InActiveTrack(end))
                at.Report(std::string(name) + "=" + FormatInt(end) + " вне пути 1.." +
                          FormatInt(count) + ", сегменты вне пути пропущены, взято " +
                          FormatInt(end < from ? from : to));
    }
    // The boards stand before the restriction; the placement keeps them on the track.
    const auto boardAt = [](int64_t segment) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(segment, 1, std::max(TrackSegmentCount, 1)));
    };
    if (Random(5) != 0)
        PlaceObjectAtSegment("yellow_board", boardAt(int64_t{first} - 15 * RouteDirection), 3.0);
    if (Random(10) != 0) {
        PlaceObjectAtSegment("nachalo_board", boardAt(int64_t{first} - RouteDirection), 3.0);
        PlaceObjectAtSegment("konec_board", boardAt(last), 3.0);
    }
    AddRestrictionText(at, ": " + LocationText(onTrack(first)) + " - " +
                               LocationText(onTrack(last)) +
                               "         :  ДО ОТМ  :    " + FormatInt(limit));
}

// With three fields the numbers must be numbers; with a height they are read leniently.
// The object is walked along the track by its distance; a walk past the track's end stops
// there, which is named with the metres the object stands from the train.
void ReadStatic(const LineContext& at, const std::vector<std::string>& f) {
    const bool lenient = f.size() >= 4;
    const auto number = [&](size_t k, std::string_view field) {
        TFieldRow row = ScenarioRow(field);
        row.Strict = !lenient;
        return FieldRealValue(row, at.Where(), Field(f, k));
    };
    const double distance = number(1, "StaticDistance");
    const double lateral = number(2, "StaticLateral");
    const double height = lenient ? RealField(at, f, 3, "StaticHeight") : 0.0;
    const TTrackWalk walk =
        PlaceObjectAhead(Field(f, 0), distance, lateral, static_cast<float>(height));
    if (std::fabs(walk.Short) > 0.001)
        at.Report("StaticDistance=" + CutChars(Field(f, 1), 40) +
                  " за концом пути, объект поставлен у конца пути, взято " +
                  FieldUsedText(walk.Walked, TFieldType::Real));
}

void ReadVehicles(const LineContext& at, const std::vector<std::string>& f, size_t from,
                  TSceneryTraffic& entry) {
    bool overflow = false;
    for (size_t k = from; !Field(f, k).empty(); k += 2) {
        const double spacing = RealField(at, f, k + 1, "VehicleSpacing");
        if (entry.VehicleCount >= kMaxTrainVehicles) {
            overflow = true; // read, not stored
            continue;
        }
        ++entry.VehicleCount;
        entry.VehicleNames[entry.VehicleCount] = Field(f, k);
        entry.VehicleSpacings[entry.VehicleCount] = static_cast<float>(spacing);
    }
    if (overflow) at.Report("more than 50 vehicles; the first 50 are kept");
}

void ReadRemovalTraffic(const LineContext& at, const std::vector<std::string>& f) {
    // Below 0 a segment means "behind the own train"; its size must still be a segment.
    const double reach = SegmentsUpTo(INT16_MAX);
    TFieldRow segmentRow = ScenarioRow("RemovalSegment");
    segmentRow.Low = -reach;
    const int32_t segment = FieldIntValue(segmentRow, at.Where(), Field(f, 0), reach);
    const int32_t speed = IntField(at, f, 1, "RemovalSpeed");
    TSceneryTraffic entry;
    ReadVehicles(at, f, 2, entry);
    if (RemovalTrafficCount >= INT16_MAX) {
        at.Report("more than 32767 trains ahead; the train is left out");
        return;
    }
    RemovalTraffic.push_back(entry);
    RemovalTrafficSegments.push_back(static_cast<int16_t>(segment));
    RemovalTrafficSpeeds.push_back(static_cast<int16_t>(speed));
    ++RemovalTrafficCount;
    RemovalTrafficIndex = 1;
}

void ReadOncomingTraffic(const LineContext& at, const std::vector<std::string>& f) {
    TSceneryTraffic entry;
    entry.TrainNumber = static_cast<int16_t>(IntField(at, f, 0, "TrainNumber"));
    const int32_t hours = IntField(at, f, 1, "OncomingHour");
    const int32_t minutes = IntField(at, f, 2, "OncomingMinute");
    entry.StartTime = hours * 3600.0 + minutes * 60.0;
    entry.Speed = static_cast<float>(IntField(at, f, 3, "OncomingSpeed") / 3.6);
    entry.TriggerDistance = IntField(at, f, 4, "TriggerDistance");
    ReadVehicles(at, f, 5, entry);
    if (OncomingTrafficCount >= INT16_MAX) {
        at.Report("more than 32767 oncoming trains; the train is left out");
        return;
    }
    OncomingTraffic.push_back(entry);
    ++OncomingTrafficCount;
    OncomingTrafficIndex = 1;
}

void ReadRef(const std::vector<std::string>& f) {
    const std::string rest = RoutePath + "\\scenaries\\";
    const std::string folder = "routes\\" + rest;
    TObjectType& entry = AddObjectType(Field(f, 0));
    if (CanOpenFile(folder + Field(f, 1)))
        entry.Model = EngineLoadModel(folder + Field(f, 1));
    else
        AddLoadError("не найден файл модели routes\\" + rest + Field(f, 1));
    if (CanOpenFile(folder + Field(f, 2)))
        entry.DayTexture = EngineLoadTextureFromFile(folder + Field(f, 2), -1);
    else
        AddLoadError("не найден файл текстуры routes\\" + rest + Field(f, 2));
    if (!Field(f, 3).empty()) {
        if (CanOpenFile(folder + Field(f, 3)))
            entry.NightTexture = EngineLoadTextureFromFile(folder + Field(f, 3), -1);
        else
            AddLoadError("не найден файл ночной текстуры routes\\" + rest + Field(f, 3));
    }
}

void ReadTrouble(const LineContext& at, const std::vector<std::string>& f) {
    if (SceneryTroubleCount >= kMaxSceneryTroubles) {
        at.Report("more than 255 troubles; the trouble is left out");
        return;
    }
    const std::string where = at.Where();
    const std::optional<int32_t> segment =
        FieldInt(ScenarioRow("TroubleSegment"), where, Field(f, 0), SegmentsUpTo(INT16_MAX));
    if (!segment) return;
    const std::optional<int32_t> event = FieldInt(ScenarioRow("TroubleEvent"), where, Field(f, 1));
    if (!event) return;
    if (!IsInstructorEvent(*event)) {
        at.Report("trouble names event " + FormatInt(*event) + ", which does not exist");
        return;
    }
    TSceneryTrouble trouble;
    trouble.TriggerSegment = static_cast<int16_t>(*segment);
    trouble.EventNumber = static_cast<uint8_t>(*event);
    trouble.NewState = static_cast<uint8_t>(IntField(at, f, 2, "TroubleState"));
    trouble.Delay = IntField(at, f, 3, "TroubleDelay");
    trouble.Text = Field(f, 4);
    SceneryTroubles.push_back(trouble);
    ++SceneryTroubleCount;
}

void LabelSignalsNear(double x, double y, double radius, const std::string& label) {
    for (int32_t i = 1; i <= SvetoforCount; ++i) {
        const double dx = Svetofors[i].X - x, dy = Svetofors[i].Y - y;
        if (std::sqrt(dx * dx + dy * dy) < radius) Svetofors[i].Label = label;
    }
}

// State of the branch lines carried from one line to the next.
struct BranchState {
    int32_t endSegment = 0;
    double shift = 0.0;
};

void ShiftSegment(TTrackSegment& s, double shift) {
    const double h = s.Heading * kRadPerDeg;
    const float dx = static_cast<float>(shift * std::sin(h));
    const float dy = static_cast<float>(shift * std::cos(h));
    if (Route == 1) {
        s.X1 += dx, s.Y1 -= dy, s.X2 += dx, s.Y2 -= dy;
    } else {
        s.X1 -= dx, s.Y1 += dy, s.X2 -= dx, s.Y2 += dy;
    }
    s.BranchShift = static_cast<float>(shift);
}

void ReadBranch(const LineContext& at, const std::string& line, BranchState& state) {
    std::vector<std::string> f;
    int position = 1;
    while (position <= static_cast<int>(line.size()))
        f.push_back(NextToken2(line, '\t', ' ', position));
    // Every end before the track acts as -1 does, every one past it as the count + 1.
    const int32_t e = IntField(at, f, 0, "BranchEnd", TrackSegmentCount + 1.0);
    const double shift = RealField(at, f, 1, "BranchShift");
    std::vector<TTrackSegment>& track = ActiveTrack();
    // A line after an end of 0 (as before the first line) only opens a stretch.
    if (state.endSegment == 0) {
        state.endSegment = e;
        state.shift = shift;
        return;
    }
    if (std::fabs(state.shift) > 0.2) {
        // Route 1 walks up from the previous end, route 2 down; only the track's own
        // segments are shifted.
        const int64_t low = Route == 1 ? int64_t{state.endSegment} + 1 : e;
        const int64_t high = Route == 1 ? e : int64_t{state.endSegment} - 1;
        for (int64_t i = std::max<int64_t>(low, 1); i <= std::min<int64_t>(high, TrackSegmentCount);
             ++i)
            ShiftSegment(track[static_cast<size_t>(i)], state.shift);
    }
    if (InActiveTrack(state.endSegment)) track[static_cast<size_t>(state.endSegment)].Tag = "b";
    if (InActiveTrack(e)) track[static_cast<size_t>(e)].Tag = "b";
    const std::string& signal = Field(f, 2);
    if (!signal.empty()) {
        if (signal[0] == '-') {
            const int32_t n = IntField(at, f, 2, "BranchSignal", std::max(TrackSegmentCount, 1));
            const int32_t before = SceneryObjectCount;
            PlaceObjectAtSegment("signal_exit", n, 2.5);
            if (SceneryObjectCount > before) {
                TSceneryObject& placed = SceneryObjects[SceneryObjectCount];
                placed.Label = CutChars(Field(f, 3).empty() ? "НЧ3" : Field(f, 3), 5);
                LabelSignalsNear(placed.X, placed.Y, 300.0, placed.Label);
            }
        } else if (InActiveTrack(e)) {
            LabelSignalsNear(track[static_cast<size_t>(e)].X1, track[static_cast<size_t>(e)].Y1,
                             500.0, signal);
        }
    }
    state.endSegment = e;
    state.shift = shift;
}

enum class Section {
    None,
    Timetable,
    Restrictions,
    Briefing,
    LocTroubles,
    Static,
    Removal,
    Oncoming,
    Ref,
    Troubles,
    Branches
};

constexpr std::pair<const char*, Section> kSectionNames[] = {
    {"[timetable]", Section::Timetable},
    {"[restrictions]", Section::Restrictions},
    {"[briefing]", Section::Briefing},
    {"[loc_troubles]", Section::LocTroubles},
    {"[static]", Section::Static},
    {"[removal traffic]", Section::Removal},
    {"[oncoming traffic]", Section::Oncoming},
    {"[ref]", Section::Ref},
    {"[troubles]", Section::Troubles},
    {"[branch_tracks]", Section::Branches},
};

Section SectionOf(const std::string& line) {
    for (const auto& [name, section] : kSectionNames)
        if (line == name) return section;
    return Section::None;
}

// A header that names no section: its lines are passed over, so say which it was and
// the name it most likely meant (the same length, at most two letters apart).
void ReportUnknownSection(const LineContext& at, const std::string& line) {
    std::string meant;
    for (const auto& known : kSectionNames) {
        const std::string name = known.first;
        size_t differ = 0;
        for (size_t k = 0; k < std::min(name.size(), line.size()); ++k)
            differ += name[k] != line[k] ? 1 : 0;
        differ += std::max(name.size(), line.size()) - std::min(name.size(), line.size());
        if (differ <= 2) meant = name;
    }
    at.Report("неизвестный раздел " + CutChars(line, 40) + ", его строки пропущены" +
              (meant.empty() ? "" : " (похож на " + meant + ")"));
}

void FinishScenario() {
    if (RemovalTrafficIndex == 1) {
        const int32_t segment = RemovalTrafficSegments[1];
        if (segment >= 1 && segment <= TrackSegmentCounts[3]) {
            TrafficTrain.Segment = segment;
            TVehicle& v = TrafficTrain.Vehicles[1];
            v.X = Tracks[3][segment].X1;
            v.Y = Tracks[3][segment].Y1;
            v.Z = Tracks[3][segment].Z1;
            // The first train ahead is composed by the scenario step, as the next ones
            // are; the start left it the one wagon of the free run.
            if (RemovalTraffic[1].VehicleCount > 0) TrafficTrain.VehicleCount = 0;
        } else {
            AddLoadError("первый поезд впереди стоит вне пути: " + FormatInt(segment));
        }
    }
    TLocoSection& lead = LeadSection();
    int32_t segment = CurrentSegment;
    const uint8_t track = static_cast<uint8_t>(Route);
    TrackMove(lead.X, lead.Y, lead.Z, -110.0 * RouteDirection, lead.Heading, lead.Pitch, segment,
              track);
    TrackMove(lead.X, lead.Y, lead.Z, 100.0 * RouteDirection, lead.Heading, lead.Pitch, segment,
              track);
    CurrentSegment = segment;
    lead.ViewX = lead.X;
    lead.ViewY = lead.Y;
}

} // namespace

namespace {

// The file whose first header line the start has read already, kept for the rest.
struct TPendingScenario {
    std::string Name, FileName;
    std::vector<std::string> Lines;
};
std::optional<TPendingScenario> pending;

std::string ScenarioFileName(const std::string& name) {
    // The name comes from the settings or a saved state: a plain file name only.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == "..")
        FailWorldLoad("Scenario name is not a plain file name: " + name);
    return "routes\\" + RoutePath + "\\scenaries\\" + name;
}

// The lines of the file, without a byte-order mark; a last line without its line end is
// read and named.
TPendingScenario ReadScenarioFile(const std::string& name) {
    TPendingScenario file{name, ScenarioFileName(name), {}};
    TTextLines text;
    TFileRead read = TFileRead::Ok;
    if (!ReadRouteLineViews(file.FileName, text, &read))
        FailWorldLoad(read == TFileRead::Missing
                          ? "Scenario file not found: " + file.FileName
                          : "Scenario file " + file.FileName + ": " + FileReadReason(read));
    file.Lines.assign(text.Lines.begin(), text.Lines.end());
    return file;
}

// The index of header line `header` at or after `i`.
size_t HeaderLine(const std::vector<std::string>& lines, size_t i, int header,
                  const std::string& fileName) {
    while (i < lines.size() && (lines[i].empty() || lines[i][0] == ';')) ++i;
    if (i >= lines.size())
        FailWorldLoad(fileName + ": the file ends before header line " + std::to_string(header));
    return i;
}

void LoadLines(const std::vector<std::string>& lines, const std::string& fileName,
               bool headerRead) {
    size_t i = 0;
    for (int header = 1; header <= 2; ++header) {
        i = HeaderLine(lines, i, header, fileName);
        const LineContext at{fileName, static_cast<int>(i + 1)};
        if (header == 2)
            ReadHeader2(at, lines[i]);
        else if (!headerRead)
            ReadHeader1(at, lines[i]);
        ++i;
    }
    Section section = Section::None;
    BranchState branch;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        const LineContext at{fileName, static_cast<int>(i + 1)};
        if (line[0] == '[') {
            section = SectionOf(line);
            if (section == Section::None) ReportUnknownSection(at, line);
            continue;
        }
        const std::vector<std::string> f =
            section == Section::Branches ? std::vector<std::string>{} : SplitTabs(line);
        switch (section) {
        case Section::None:
            break;
        case Section::Timetable:
            ReadTimetable(at, f);
            break;
        case Section::Restrictions:
            ReadRestriction(at, line, f);
            break;
        case Section::Briefing:
            if (BriefingCount >= kMaxBriefingLines) {
                at.Report("more than 255 briefing lines; the line is left out");
                break;
            }
            BriefingLines.push_back(CutChars(line, 100));
            ++BriefingCount;
            break;
        case Section::LocTroubles:
            AddElementFault(IntField(at, f, 0, "FaultElement"),
                            static_cast<uint8_t>(IntField(at, f, 1, "FaultMode")),
                            static_cast<int16_t>(IntField(at, f, 2, "FaultDelay")));
            break;
        case Section::Static:
            ReadStatic(at, f);
            break;
        case Section::Removal:
            ReadRemovalTraffic(at, f);
            break;
        case Section::Oncoming:
            ReadOncomingTraffic(at, f);
            break;
        case Section::Ref:
            ReadRef(f);
            break;
        case Section::Troubles:
            ReadTrouble(at, f);
            break;
        case Section::Branches:
            ReadBranch(at, line, branch);
            break;
        }
    }
    FinishScenario();
}

} // namespace

void LoadScenarioLines(const std::vector<std::string>& lines, const std::string& fileName) {
    LoadLines(lines, fileName, false);
}

void ReadScenarioHeader(const std::string& name) {
    TPendingScenario file = ReadScenarioFile(name);
    const size_t i = HeaderLine(file.Lines, 0, 1, file.FileName);
    ReadHeader1(LineContext{file.FileName, static_cast<int>(i + 1)}, file.Lines[i]);
    pending = std::move(file);
}

void LoadScenario(const std::string& name) {
    const bool headerRead = pending && pending->Name == name;
    const TPendingScenario file = headerRead ? std::move(*pending) : ReadScenarioFile(name);
    pending.reset();
    LoadLines(file.Lines, file.FileName, headerRead);
}

void ResetScenario() {
    pending.reset();
    Timetable.assign(1, TTimetableEntry{});
    TimetableCount = 0;
    RemovalTraffic.assign(1, TSceneryTraffic{});
    RemovalTrafficCount = 0;
    RemovalTrafficSegments.assign(1, 0);
    RemovalTrafficSpeeds.assign(1, 0);
    RemovalTrafficIndex = 0;
    OncomingTraffic.assign(1, TSceneryTraffic{});
    OncomingTrafficCount = 0;
    OncomingTrafficIndex = 0;
    SceneryTroubles.assign(1, TSceneryTrouble{});
    SceneryTroubleCount = 0;
    BriefingLines.assign(1, std::string());
    BriefingCount = 0;
    RestrictionTexts.fill(std::string());
    RestrictionTextCount = 0;
    ExitSignalTime = 0.0;
    TroubleRates.fill(0);
    FaultResetLocked = 0;
}
