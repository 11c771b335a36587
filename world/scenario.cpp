#include "world/scenario.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/angles.h"
#include "base/clock.h"
#include "base/element_faults.h"
#include "base/files.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/random.h"
#include "base/settings.h"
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

int32_t StrictInt(const LineContext& at, const std::vector<std::string>& fields, size_t k) {
    int32_t value = 0;
    if (!ReadStrictInt(Field(fields, k), value))
        at.Fail("field " + std::to_string(k + 1) + " is not a whole number");
    return value;
}

double StrictReal(const LineContext& at, const std::vector<std::string>& fields, size_t k) {
    double value = 0.0;
    if (!ReadStrictReal(Field(fields, k), value))
        at.Fail("field " + std::to_string(k + 1) + " is not a number");
    return value;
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

// The values go through the checks of their Settings.ini keys, named with this file and
// line. Only the compound share is read leniently; any other field that is no number
// ends the start.
void ReadHeader1(const LineContext& at, const std::string& line) {
    const std::vector<std::string> f = SplitTabs(line);
    if (Field(f, 0) != "*") {
        const int32_t type = StrictInt(at, f, 0);
        // The unit in use was loaded from the settings; a scenario cannot change it.
        if (static_cast<uint16_t>(type) != LocomotiveType)
            at.Report("сценарий задаёт другой тип локомотива " + FormatInt(type) +
                      ", используется " + FormatInt(LocomotiveType));
    }
    constexpr size_t kReals[] = {4, 9, 10};
    for (size_t k = 1; k < std::size(kHeaderKeys); ++k) {
        if (Field(f, k) == "*" || k == 5) continue;
        if (std::find(std::begin(kReals), std::end(kReals), k) != std::end(kReals))
            StrictReal(at, f, k);
        else
            StrictInt(at, f, k);
    }
    // Once the track is loaded a start off it is refused here; before, the placement
    // refuses it.
    bool keepStart = false;
    if (Field(f, 8) != "*" && TrackSegmentCount > 0) {
        const int32_t start = StrictInt(at, f, 8);
        keepStart = !InActiveTrack(start);
        if (keepStart)
            at.Report("StartMeter " + FormatInt(start) + " lies outside the track; kept " +
                      FormatInt(StartMeter));
    }
    ReadTrainKeys({.Where = at.file + ": line " + std::to_string(at.line),
                   .Unit = LocomotiveType,
                   .Value = [&](const std::string& key) -> std::optional<std::string> {
                       const size_t k = static_cast<size_t>(
                           std::find(std::begin(kHeaderKeys), std::end(kHeaderKeys), key) -
                           std::begin(kHeaderKeys));
                       if (k == 0 || k >= std::size(kHeaderKeys) || Field(f, k) == "*" ||
                           (k == 8 && keepStart))
                           return std::nullopt;
                       return Field(f, k);
                   }});
}

void ReadHeader2(const LineContext& at, const std::string& line) {
    const std::vector<std::string> f = SplitTabs(line);
    const int32_t hours = StrictInt(at, f, 0);
    const int32_t minutes = StrictInt(at, f, 1);
    ExitSignalTime = hours * 3600.0 + minutes * 60.0;
    SetEventState(kEventExitSignal, 1);
    // A rate is a chance in 10000 a second: beyond that it would wrap in 16 bits.
    for (size_t k = 1; k <= 10; ++k) {
        const int32_t rate = StrictInt(at, f, k + 1);
        const int32_t used = std::clamp(rate, 0, 10000);
        if (used != rate)
            at.Report("поле " + std::to_string(k + 2) + " (частота отказов " + std::to_string(k) +
                      ") " + FormatInt(rate) + " вне 0..10000, взято " + FormatInt(used));
        TroubleRates[k] = static_cast<int16_t>(used);
    }
    FaultResetLocked = ReadInt(Field(f, 12)) != 0 ? 1 : 0;
}

// ---- Sections -----------------------------------------------------------------------

void ReadTimetable(const LineContext& at, const std::vector<std::string>& f) {
    TTimetableEntry entry;
    entry.StopSegment = StrictInt(at, f, 0);
    if (!InActiveTrack(entry.StopSegment)) at.Report("stop segment outside the track");
    entry.StationName = CutChars(Field(f, 1), 25);
    if (!ReadDayTime(Field(f, 2), entry.Arrival)) at.Fail("arrival time cannot be read");
    if (!ReadDayTime(Field(f, 3), entry.Departure)) at.Fail("departure time cannot be read");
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
    const int32_t first = StrictInt(at, f, 0);
    const int32_t limit = StrictInt(at, f, 1);
    const int32_t last = StrictInt(at, f, 2);
    std::vector<TTrackSegment>& track = ActiveTrack();
    const int64_t low = std::max<int64_t>(std::min(first, last), 1);
    const int64_t high = std::min<int64_t>(std::max(first, last), TrackSegmentCount);
    for (int64_t i = low; i <= high; ++i) track[i].SpeedLimit = static_cast<int16_t>(limit);
    if (!InActiveTrack(first) || !InActiveTrack(last))
        at.Report("restriction segment outside the track (1.." + FormatInt(TrackSegmentCount) +
                  ")");
    // The boards stand before the restriction; the file's numbers may be anywhere in 32
    // bits, so the offset is taken in 64 and the placement keeps it on the track.
    const auto boardAt = [](int64_t segment) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(segment, 1, std::max(TrackSegmentCount, 1)));
    };
    if (Random(5) != 0)
        PlaceObjectAtSegment("yellow_board", boardAt(int64_t{first} - 15 * RouteDirection), 3.0);
    if (Random(10) != 0) {
        PlaceObjectAtSegment("nachalo_board", boardAt(int64_t{first} - RouteDirection), 3.0);
        PlaceObjectAtSegment("konec_board", last, 3.0);
    }
    AddRestrictionText(at, ": " + LocationText(first) + " - " + LocationText(last) +
                               "         :  ДО ОТМ  :    " + FormatInt(limit));
}

void ReadStatic(const LineContext& at, const std::vector<std::string>& f) {
    double distance, lateral, height = 0.0;
    if (f.size() >= 4) {
        distance = ReadReal(Field(f, 1));
        lateral = ReadReal(Field(f, 2));
        height = ReadReal(Field(f, 3));
    } else {
        distance = StrictReal(at, f, 1);
        lateral = StrictReal(at, f, 2);
    }
    PlaceObjectAhead(Field(f, 0), distance, lateral, static_cast<float>(height));
}

void ReadVehicles(const LineContext& at, const std::vector<std::string>& f, size_t from,
                  TSceneryTraffic& entry) {
    bool overflow = false;
    for (size_t k = from; !Field(f, k).empty(); k += 2) {
        double spacing = 0.0;
        if (!Field(f, k + 1).empty()) spacing = StrictReal(at, f, k + 1);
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
    const int32_t segment = StrictInt(at, f, 0);
    const int32_t speed = StrictInt(at, f, 1);
    TSceneryTraffic entry;
    ReadVehicles(at, f, 2, entry);
    // A negative segment means "behind the own train"; its size must still be a segment.
    if (std::abs(static_cast<int64_t>(segment)) > std::min<int32_t>(TrackSegmentCount, INT16_MAX) ||
        RemovalTrafficCount >= INT16_MAX) {
        at.Report("traffic segment outside the track; the train is left out");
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
    entry.TrainNumber = static_cast<int16_t>(StrictInt(at, f, 0));
    const int32_t hours = StrictInt(at, f, 1);
    const int32_t minutes = StrictInt(at, f, 2);
    entry.StartTime = hours * 3600.0 + minutes * 60.0;
    entry.Speed = static_cast<float>(StrictInt(at, f, 3) / 3.6);
    entry.TriggerDistance = StrictInt(at, f, 4);
    ReadVehicles(at, f, 5, entry);
    if (OncomingTrafficCount >= INT16_MAX) return;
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
    const int32_t event = ReadInt(Field(f, 1));
    if (!IsInstructorEvent(event)) {
        at.Report("trouble names event " + FormatInt(event) + ", which does not exist");
        return;
    }
    TSceneryTrouble trouble;
    trouble.TriggerSegment = static_cast<int16_t>(ReadInt(Field(f, 0)));
    trouble.EventNumber = static_cast<uint8_t>(event);
    trouble.NewState = static_cast<uint8_t>(ReadInt(Field(f, 2)));
    trouble.Delay = ReadInt(Field(f, 3));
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

void ReadBranch(const std::string& line, BranchState& state) {
    std::vector<std::string> f;
    int position = 1;
    while (position <= static_cast<int>(line.size()))
        f.push_back(NextToken2(line, '\t', ' ', position));
    const int32_t e = ReadInt(Field(f, 0));
    std::vector<TTrackSegment>& track = ActiveTrack();
    if (state.endSegment == 0) { // the first line only opens the first stretch
        state.endSegment = e;
        state.shift = ReadReal(Field(f, 1));
        return;
    }
    if (std::fabs(state.shift) > 0.2) {
        int64_t low, high;
        if (Route == 1)
            low = static_cast<int64_t>(state.endSegment) + 1, high = e;
        else
            low = e, high = static_cast<int64_t>(state.endSegment) - 1;
        low = std::max<int64_t>(low, 1);
        high = std::min<int64_t>(high, TrackSegmentCount);
        for (int64_t i = low; i <= high; ++i) ShiftSegment(track[i], state.shift);
    }
    if (InActiveTrack(state.endSegment)) track[state.endSegment].Tag = "b";
    if (InActiveTrack(e)) track[e].Tag = "b";
    const std::string& signal = Field(f, 2);
    if (!signal.empty()) {
        if (signal[0] == '-') {
            const int64_t n = ReadInt(signal);
            const int32_t before = SceneryObjectCount;
            PlaceObjectAtSegment("signal_exit",
                                 static_cast<int32_t>(std::min<int64_t>(n < 0 ? -n : n, INT32_MAX)),
                                 2.5);
            if (SceneryObjectCount > before) {
                TSceneryObject& placed = SceneryObjects[SceneryObjectCount];
                placed.Label = CutChars(Field(f, 3).empty() ? "НЧ3" : Field(f, 3), 5);
                LabelSignalsNear(placed.X, placed.Y, 300.0, placed.Label);
            }
        } else if (InActiveTrack(e)) {
            LabelSignalsNear(track[e].X1, track[e].Y1, 500.0, signal);
        }
    }
    state.endSegment = e;
    state.shift = ReadReal(Field(f, 1));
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

bool ReadDayTime(const std::string& text, double& fraction) {
    int32_t parts[3] = {0, 0, 0};
    int count = 0;
    int position = 1;
    const int length = static_cast<int>(text.size());
    if (length == 0) return false;
    while (position <= length) {
        if (count == 3) return false;
        if (!ReadStrictInt(NextToken(text, '.', position), parts[count])) return false;
        ++count;
    }
    if (text.back() == '.') return false;
    if (parts[0] < 0 || parts[0] > 23 || parts[1] < 0 || parts[1] > 59 || parts[2] < 0 ||
        parts[2] > 59)
        return false;
    fraction = (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0;
    return true;
}

namespace {

// The file whose first header line the start has read already, kept for the rest.
struct TPendingScenario {
    std::string Name, FileName;
    std::vector<std::string> Lines;
    bool Cut = false;
};
std::optional<TPendingScenario> pending;

std::string ScenarioFileName(const std::string& name) {
    // The name comes from the settings or a saved state: a plain file name only.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == "..")
        FailWorldLoad("Scenario name is not a plain file name: " + name);
    return "routes\\" + RoutePath + "\\scenaries\\" + name;
}

// The lines of the file, and whether its last line ends without a line end: a file cut
// short loses its later sections, which nothing else would show.
TPendingScenario ReadScenarioFile(const std::string& name) {
    TPendingScenario file{name, ScenarioFileName(name), {}, false};
    TTextLines text;
    if (!ReadTextLineViews(file.FileName, text))
        FailWorldLoad("Scenario file not found: " + file.FileName);
    file.Lines.assign(text.Lines.begin(), text.Lines.end());
    file.Cut = !text.Bytes.empty() && text.Bytes.back() != '\n' && text.Bytes.back() != '\r';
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

void LoadLines(const std::vector<std::string>& lines, const std::string& fileName, bool headerRead,
               bool cut) {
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
    std::string sectionName = "заголовка";
    BranchState branch;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        const LineContext at{fileName, static_cast<int>(i + 1)};
        if (line[0] == '[') {
            section = SectionOf(line);
            sectionName = line;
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
            AddElementFault(StrictInt(at, f, 0), static_cast<uint8_t>(StrictInt(at, f, 1)),
                            static_cast<int16_t>(StrictInt(at, f, 2)));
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
            ReadBranch(line, branch);
            break;
        }
    }
    if (cut)
        AddLoadError(LineMessage(fileName, static_cast<int>(lines.size()),
                                 "файл обрывается посреди строки раздела " +
                                     CutChars(sectionName, 40) +
                                     ": похоже, он обрезан; взято то, что до обрыва"));
    FinishScenario();
}

} // namespace

void LoadScenarioLines(const std::vector<std::string>& lines, const std::string& fileName) {
    LoadLines(lines, fileName, false, false);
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
    LoadLines(file.Lines, file.FileName, headerRead, file.Cut);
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
