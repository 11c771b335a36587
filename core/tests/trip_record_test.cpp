#include "base/clock.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "base/train_keys.h"
#include "base/unit_facts.h"
#include "core/trace.h"
#include "core/trip_record.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_state.h"
#include "units/vl82/vl82_state.h"
#include "world/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

void SetLang(int n, const std::string& text) {
    LangStrings[n] = text;
}

} // namespace

TEST(TripRecord, HeaderNamesTheTrainRouteAndTask) {
    ResetSettings();
    ResetLanguage();
    ResetSimState();
    SetLang(26, "Машинист");
    SetLang(9, "ваг.");
    SetLang(51, "осей");
    SetLang(41, "путь 1");
    SetLang(25, "м");
    SetLang(53, " свободный");
    LocomotiveType = kVl80t;
    student = "Петров";
    WagonsAmount = 10;
    TrainMass = 600;
    SectionMass = 95;
    RoutePath = "demo";
    Route = 1;
    scenery = 1;
    const std::string header = TripHeaderText("13.12.2026", "9.05.07");
    EXPECT_EQ(header, "13.12.2026 9.05.07\r\nМашинист Петров\r\nVL80t\r\n10 ваг. 600,40 осей\r\n"
                      "demo,путь 1\r\n0 м свободный\r\n");
    LocomotiveType = 1;
    scenery = 7;
    SceneryName = "test.sc";
    const std::string other = TripHeaderText("d", "t");
    EXPECT_NE(other.find("\r\n_______\r\n"), std::string::npos);
    EXPECT_NE(other.find("0 мtest.sc\r\n"), std::string::npos);
}

TEST(TripRecord, LineIsDueOnEveryRecordedChange) {
    TTripValues last;
    last.Speed = 54;
    last.Limit = 60;
    last.Pressure = 5.0f;
    struct Case {
        const char* what;
        void (*change)(TTripValues&);
        int minute;
        bool due;
    } cases[] = {
        {"nothing", [](TTripValues&) {}, 10, false},
        {"speed within the wheel factor", [](TTripValues& v) { v.Speed = 55; }, 10, false},
        {"speed beyond it", [](TTripValues& v) { v.Speed = 56; }, 10, true},
        {"epk", [](TTripValues& v) { v.Epk = 1; }, 10, true},
        {"signal", [](TTripValues& v) { v.Signal = 4; }, 10, true},
        {"small pressure change", [](TTripValues& v) { v.Pressure = 5.04f; }, 10, false},
        {"pressure", [](TTripValues& v) { v.Pressure = 4.9f; }, 10, true},
        {"tag", [](TTripValues& v) { v.Tag = 1; }, 10, true},
        {"limit", [](TTripValues& v) { v.Limit = 80; }, 10, true},
        {"minute 29", [](TTripValues&) {}, 29, true},
        {"distance alone", [](TTripValues& v) { v.Distance = 900; }, 10, false},
    };
    for (const Case& c : cases) {
        TTripValues now = last;
        c.change(now);
        EXPECT_EQ(TripLineDue(now, last, false, 1.0, c.minute), c.due) << c.what;
    }
    EXPECT_TRUE(TripLineDue(last, last, true, 1.0, 0));
}

TEST(TripRecord, LineHasEightFieldsEachClosedBySemicolon) {
    TTripValues v;
    v.Distance = 12345.674;
    v.Speed = 54;
    v.Epk = 1;
    v.Signal = 5;
    v.Clock = 36000;
    v.Pressure = 5.0f;
    v.Limit = 60;
    EXPECT_EQ(TripLineText(v), "12345.67;54;1;5;36000;5.00;0;60;");
}

// A record opened in a run folder of its own, on a track of three segments with the
// train on segment 2, limited to 80.
class TripRecordFile : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        folder =
            std::filesystem::temp_directory_path() / ("magistral_trip_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        FreshRun();
    }
    void TearDown() override {
        CloseTripRecord();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        ResetAll();
    }
    // The train standing on segment 2, and no record yet.
    void FreshRun() const {
        CloseTripRecord();
        std::filesystem::remove_all(folder / "strips");
        ResetAll();
        Route = 1;
        std::vector<std::string> track;
        for (int i = 1; i <= 3; ++i)
            track.push_back(FormatInt(10 * (i - 1)) + ",0,0," + FormatInt(10 * i) + ",0,0," +
                            FormatInt(i == 1 ? -1 : i - 1) + "," + FormatInt(i == 3 ? -2 : i + 1) +
                            ",0,1;");
        ReadTrackLines(track, 1, true, "route1.trk");
        TrackSegmentCount = TrackSegmentCounts[1];
        Tracks[1][2].SpeedLimit = 80;
        CurrentSegment = 2;
        LocomotiveType = kVl80t;
        WheelsetCount = 1;
        Wheelsets[1].WheelSpeed = 0.0;
    }
    static void ResetAll() {
        ResetSettings();
        ResetSimState();
        ResetLanguage();
        ResetTrack();
        ResetVehicleRegistries();
        ResetTripRecord();
        ResetClock();
        ResetLoadErrors();
    }
    // The record's text so far, closed.
    std::string Closed() const {
        CloseTripRecord();
        std::string text;
        for (const auto& e : std::filesystem::directory_iterator(folder / "strips")) {
            std::ifstream in(e.path(), std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        return text;
    }
    std::filesystem::path previous, folder;
};

// A VL80T's speedometer and its limit read 1.5 times the wheel speed and the track's
// limit; a standing train writes its first line and then nothing until minute 29.
TEST_F(TripRecordFile, GainsALineOnlyWhenDue) {
    Odometer = 12345.674;
    ClockSeconds = 36000.0;
    ClockMinute = 0;

    OpenTripRecord();
    for (int step = 0; step < 5; ++step) WriteTripLine();
    ClockMinute = 29;
    ClockSeconds = 37740.0;
    WriteTripLine();
    WriteTripLine();
    ClockMinute = 30;
    Wheelsets[1].WheelSpeed = 10.0; // 36 km/h at the wheels reads 54
    WriteTripLine();

    const std::string text = Closed();
    const size_t first = text.find("12345.67;");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.substr(first, text.find("\r\n", first) - first),
              "12345.67;0;0;0;36000;0.00;0;120;");
    size_t lines = 0;
    for (size_t at = first; (at = text.find("12345.67;", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 4u) << text; // the first, two in minute 29, the speed change
    EXPECT_NE(text.find("12345.67;54;0;0;37740;0.00;0;120;"), std::string::npos) << text;
}

// Each field at its extreme: the record holds the nearest value its field holds (named
// once in errors.log), and the clock it writes is the one the run shows.
TEST_F(TripRecordFile, FieldsAtTheirExtremesNeverWrap) {
    // The clock as the settings start it, then as a scenario's header gives the hour alone.
    const auto startClock = [](const std::string& where, std::map<std::string, std::string> keys) {
        ReadTrainKeys({.Where = where,
                       .Unit = kChs4,
                       .Value = [keys](const std::string& key) -> std::optional<std::string> {
                           const auto found = keys.find(key);
                           if (found == keys.end()) return std::nullopt;
                           return found->second;
                       }});
    };
    struct Case {
        const char* What;
        std::function<void()> Set;
        size_t Field; // 0 distance, 1 speed, 4 clock, 7 limit
        std::string Recorded;
        std::string Named; // the errors.log line's end, "" none
    };
    const Case cases[] = {
        {"a limit a VL80T reads past 16 bits", [] { Tracks[1][2].SpeedLimit = 32767; }, 7, "32767",
         "ограничение=49150 вне -32768..32767, взято 32767"},
        {"the first limit it reads so", [] { Tracks[1][2].SpeedLimit = 21845; }, 7, "32767",
         "ограничение=32768 вне -32768..32767, взято 32767"},
        {"the highest limit it holds", [] { Tracks[1][2].SpeedLimit = 21844; }, 7, "32766", ""},
        {"the same limit on a unit that reads it as it is",
         [] {
             LocomotiveType = kChs4;
             Tracks[1][2].SpeedLimit = 32767;
         },
         7, "32767", ""},
        {"a runaway speed", [] { Wheelsets[1].WheelSpeed = 30000 / 3.6; }, 1, "32767",
         "скорость=45000 вне -32768..32767, взято 32767"},
        {"a runaway speed backwards", [] { Wheelsets[1].WheelSpeed = -30000 / 3.6; }, 1, "-32768",
         "скорость=-45000 вне -32768..32767, взято -32768"},
        {"the settings' hour and minute at their ends",
         [&] {
             startClock("Settings.ini", {{"Hour", "-596523"}, {"Minute", "-35791394"}});
         },
         4, "-2147483640", "Settings.ini: Minute=-35791394 вне -14..35791394, взято -14"},
        {"at their other ends",
         [&] {
             startClock("Settings.ini", {{"Hour", "596523"}, {"Minute", "35791394"}});
         },
         4, "2147483640", "Settings.ini: Minute=35791394 вне -35791394..14, взято 14"},
        {"a scenario's hour after the settings' minute",
         [&] {
             startClock("Settings.ini", {{"Minute", "-35791394"}});
             startClock("s.scn: line 1", {{"Hour", "-596523"}});
         },
         4, "-2147483640", "s.scn: line 1: Minute=-35791394 вне -14..35791394, взято -14"},
        {"the distance at its ends",
         [] {
             Odometer = 2e9;
             TripDistanceOffset = std::numeric_limits<int32_t>::max();
         },
         0, "4147483647.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FreshRun();
        c.Set();
        OpenTripRecord();
        for (int step = 0; step < 3; ++step) {
            WriteTripLine();
            TripLinePending = 1;
        }
        const std::string text = Closed();
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.find(';') != std::string::npos) lines.push_back(line);
        EXPECT_EQ(lines.size(), 3u) << text;
        // The clock the run shows, from the hour and minute it holds.
        const std::string shown =
            FormatInt(int64_t{ClockHour} * 3600 + int64_t{ClockMinute} * 60 + ClockSecond);
        for (const std::string& line : lines) {
            std::vector<std::string> fields;
            std::istringstream fieldsIn(line);
            for (std::string field; std::getline(fieldsIn, field, ';');) fields.push_back(field);
            EXPECT_EQ(fields.size(), 9u) << line; // the line end after the last ';'
            if (fields.size() != 9u) continue;
            EXPECT_EQ(fields[c.Field], c.Recorded);
            if (c.Field == 4) {
                EXPECT_EQ(fields[4], shown);
            }
        }
        std::vector<std::string> named;
        for (const std::string& line : LoadErrorsSnapshot())
            if (line.find("взято") != std::string::npos) named.push_back(line);
        EXPECT_EQ(named.size(), c.Named.empty() ? 0u : 1u) << testing::PrintToString(named);
        for (const std::string& line : named) EXPECT_TRUE(line.ends_with(c.Named)) << line;
    }
}

TEST(TripRecord, TrailerEndsWithoutLineEnd) {
    ResetLanguage();
    SetLang(85, "Счётчики: ");
    SetLang(86, " кВт*ч");
    SetLang(87, "Неисправности:");
    SetLang(92, "Перемычки:");
    EXPECT_EQ(TripTrailerText(), "Счётчики:  кВт*ч\r\nНеисправности: Перемычки:");
    LocoSectionCount = 2;
    LocoSections[0].EnergyMeter = 1234.5f;
    LocoSections[1].EnergyMeter = 77.6f;
    EXPECT_EQ(TripTrailerText(), "Счётчики: 1234 78  кВт*ч\r\nНеисправности: Перемычки:");
    LocoSectionCount = 0;
    LocoSections[0] = LocoSections[1] = TLocoSection{};
}

// Only faults in effect (delay exactly 0) are listed, and only wires that join two
// terminals of different nodes; a wire still being dragged joins nothing.
TEST(TripRecord, TrailerListsFaultsInEffectAndJoiningJumpers) {
    ResetLanguage();
    ResetCircuit();
    ResetPanelRegistries();
    SetLang(85, "C:");
    SetLang(86, "kWh");
    SetLang(87, "F:");
    SetLang(88, "open");
    SetLang(89, "closed");
    SetLang(90, "earth");
    SetLang(91, "leak");
    SetLang(92, "J:");
    AddElementFault(305, 0, 0);
    AddElementFault(306, 1, 12); // still waiting
    AddElementFault(307, 3, 0);
    AddElementFault(308, 2, -1); // acts, but its delay is not exactly 0
    AddTerminal(10, 10, 501, 1, 7);
    AddTerminal(20, 20, 502, 1, 7);
    AddTerminal(30, 30, 501, 1, 7);
    AddJumper(1, 1);
    Jumpers[1].B = 2;
    AddJumper(1, 1);
    Jumpers[2].B = 3; // both ends on node 501
    AddJumper(2, 1);  // dragged, B still 0
    EXPECT_EQ(TripTrailerText(), "C:kWh\r\nF:open 305;leak 307; J:501x502;");
    ResetCircuit();
    ResetPanelRegistries();
}

TEST(Trace, LineHasAColumnForEveryHeaderName) {
    ResetSimState();
    CurrentSegment = 12;
    Odometer = 100.5;
    TrainSpeedMs = 10.0;
    TrainSpeedKmh = 36.0;
    const std::string header = TraceHeader();
    const std::string line = TraceLine(3.0);
    EXPECT_EQ(std::count(header.begin(), header.end(), ','),
              std::count(line.begin(), line.end(), ','));
    EXPECT_EQ(line.substr(0, 26), "3.0,12,100.50,36.00,0.0000");
}

// The trace's motor current and force are the leading axle's, and say so: while it slips
// (here at 450 A, 12.5 kN) the others may pull at 1000 A; without wheelsets both are empty.
TEST(Trace, MotorColumnsAreTheLeadingAxles) {
    ResetSimState();
    ResetVehicleRegistries();
    const auto fields = [](const std::string& text) {
        std::vector<std::string> out(1);
        for (char c : text) {
            if (c == ',')
                out.emplace_back();
            else
                out.back() += c;
        }
        return out;
    };
    const std::vector<std::string> names = fields(TraceHeader());
    const auto value = [&](const std::string& name) {
        const auto column = std::find(names.begin(), names.end(), name);
        EXPECT_NE(column, names.end()) << name;
        return fields(TraceLine(1.0)).at(static_cast<size_t>(column - names.begin()));
    };
    EXPECT_EQ(value("motor_current_axle1"), "");
    EXPECT_EQ(value("tractive_force_axle1"), "");
    WheelsetCount = 2;
    Wheelsets[1].MotorCurrent = 450.0f;
    Wheelsets[1].TractiveForce = 12.5f;
    Wheelsets[2].MotorCurrent = 1000.0f;
    Wheelsets[2].TractiveForce = 40.0f;
    EXPECT_EQ(value("motor_current_axle1"), "450");
    EXPECT_EQ(value("tractive_force_axle1"), "12.5");
    ResetVehicleRegistries();
}

// The reservoir columns read the volumes the unit's row names, for every unit: a row
// with the ids shows their pressures, one without leaves the columns empty.
TEST(Trace, ReservoirsAreTheVolumesTheUnitsRowNames) {
    auto column = [](const std::string& line, int k) {
        std::istringstream in(line);
        std::string field;
        for (int i = 0; i <= k; ++i) std::getline(in, field, ',');
        return field;
    };
    for (const TUnitFacts& unit : UnitFactsRows()) {
        ResetSimState();
        ResetPneumatics();
        LocomotiveType = unit.Type;
        if (unit.Air.MainReservoir > 0) AddAirVolume(unit.Air.MainReservoir, 1000.0f, 8.25f);
        if (unit.Air.EqualisingReservoir > 0)
            AddAirVolume(unit.Air.EqualisingReservoir, 20.0f, 4.75f);
        const std::string line = TraceLine(1.0);
        EXPECT_EQ(column(line, 6), unit.Air.EqualisingReservoir > 0 ? "4.75" : "") << unit.Name;
        EXPECT_EQ(column(line, 7), unit.Air.MainReservoir > 0 ? "8.25" : "") << unit.Name;
    }
    ResetPneumatics();
    LocomotiveType = 0;
}

// Each row is in the file as soon as it is written, so a run can be watched from outside
// while it goes on.
TEST(Trace, RowsReachTheFileAsTheyAreWritten) {
    ResetSimState();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("trace_rows_" + std::to_string(getpid()));
    const std::string signals = path.string() + ".signals";
    ASSERT_TRUE(OpenTrace(path.string()));
    ASSERT_TRUE(OpenSignalTrace(signals));
    const auto lines = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        return std::count(all.begin(), all.end(), '\n');
    };
    for (int k = 1; k <= 3; ++k) {
        WriteTraceLine(k);
        WriteSignalTraceLine(k);
        EXPECT_EQ(lines(path.string()), k + 1) << "after row " << k;
        EXPECT_EQ(lines(signals), k + 1) << "after row " << k;
    }
    CloseTrace();
    std::filesystem::remove(path);
    std::filesystem::remove(signals);
}

// The controller column holds the position the driver reads: section 1's controller
// position, but the VL82's handle as its cab writes it ("КМЭ"), where its section holds
// the starting resistance, and the multiple units' handle, where theirs holds the ramp
// that follows it in fifths.
TEST(Trace, ControllerColumnIsThePositionTheDriverReads) {
    struct Case {
        uint16_t type;
        int8_t handle; // the VL82's or the multiple unit's
        float sectionPosition;
        const char* shown;
    };
    for (const Case& c :
         {Case{kChs4, 0, 7.0f, "7.00"}, Case{kM62, 0, 3.0f, "3.00"}, Case{kVl82, 0, 20.0f, "0.00"},
          Case{kVl82, 12, 3.5f, "12.00"}, Case{kVl82, -1, 20.0f, "-1.00"},
          Case{kEd4m, 3, 7.8f, "3.00"}, Case{kEd9m, 5, 23.0f, "5.00"},
          Case{kEd9m, -2, -0.4f, "-2.00"}, Case{kEd4m, 0, 0.0f, "0.00"}}) {
        ResetSimState();
        ResetVehicleRegistries();
        LocomotiveType = c.type;
        LocoSectionCount = 1;
        LocoSections[0].ControllerPosition = c.sectionPosition;
        Vl82.Controller = c.type == kVl82 ? c.handle : 0;
        Emu.ControllerHandle = c.type == kEd4m || c.type == kEd9m ? c.handle : 0;
        const std::string line = TraceLine(1.0);
        std::vector<std::string> fields(1);
        for (char ch : line) {
            if (ch == ',')
                fields.emplace_back();
            else
                fields.back() += ch;
        }
        EXPECT_EQ(fields.at(11), c.shown) << c.type << " " << int(c.handle);
    }
    Vl82.Controller = 0;
    Emu.ControllerHandle = 0;
    LocomotiveType = 0;
    ResetVehicleRegistries();
}
