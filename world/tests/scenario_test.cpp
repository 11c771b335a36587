#include "world/tests/fake_engine.h"
#include "world/tests/world_fixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "base/clock.h"
#include "base/field_table.h"
#include "base/random.h"
#include "base/settings.h"
#include "equipment/circuit.h"
#include "equipment/scenario_run.h"

namespace {

const std::string kHeader1 = "*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*";
const std::string kHeader2 = "9\t30\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0";

class ScenarioTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ResetCircuit();
        RoutePath = "r";
        LoadStraightRoute(300, 10.0);
        WriteLines("routes/r/svetofor1.dat", {"50\tab_line\tA", "100\tab_line\tB"});
        WriteLines("routes/r/svetofor2.dat", {"50\tab_line\tC"});
        LoadSvetofors("routes\\r");
        CurrentSegment = 20;
        LeadSection().X = 195;
    }
    // Writes the scenario with the two neutral header lines and loads it.
    void Load(const std::vector<std::string>& body, const std::string& h1 = kHeader1,
              const std::string& h2 = kHeader2) {
        std::vector<std::string> lines = {h1, h2};
        lines.insert(lines.end(), body.begin(), body.end());
        WriteLines("routes/r/scenaries/s.sc", lines);
        LoadScenario("s.sc");
    }
    bool HasErrorContaining(const std::string& text) const {
        for (int32_t i = 1; i <= ErrorLineCount; ++i)
            if (ErrorLines[i].find(text) != std::string::npos) return true;
        return false;
    }
    FakeEngine engine;
};

TEST_F(ScenarioTest, HeaderLineOneOverridesTheSettings) {
    LocomotiveType = kChs4;
    WagonsAmount = 20;
    StartMeter = 30;
    ClockHour = 10;
    ClockMinute = 15;
    ClockSeconds = 10 * 3600 + 15 * 60 + 42.5;
    WriteLines("routes/r/scenaries/s.sc", {"", "; comment", kHeader1, ";", kHeader2});
    LoadScenario("s.sc");
    EXPECT_EQ(WagonsAmount, 20);
    EXPECT_EQ(StartMeter, 30);
    EXPECT_DOUBLE_EQ(ClockSeconds, 10 * 3600 + 15 * 60); // back to the whole minute
    EXPECT_EQ(GetSetting("LocomotiveType").IntValue, 0);

    ResetLoadErrors();
    Load({}, "880\t40\t5\t80\t0.3\tx\t1250\t0\t250\t5.2\t1.5\t1\t7\t45");
    EXPECT_EQ(LocomotiveType, kChs4); // the loaded unit stays
    EXPECT_TRUE(HasErrorContaining("880"));
    EXPECT_TRUE(HasErrorContaining("s.sc: line 1: CompoundPercent=x не число, взято 0"));
    EXPECT_EQ(WagonsAmount, 40);
    EXPECT_EQ(WagonsWithCondition, 5);
    EXPECT_EQ(BrakePressureOn100, 80);
    EXPECT_DOUBLE_EQ(Adhesion, 0.3);
    EXPECT_DOUBLE_EQ(CompoundPercent, 0.0); // lenient: not a number reads as 0
    EXPECT_EQ(WheelDiametr, 1250);
    EXPECT_EQ(SpeedometerWearFactor, 1); // below 1 is taken as 1
    EXPECT_EQ(StartMeter, 250);
    EXPECT_FLOAT_EQ(ChargingPressure, 5.2f);
    EXPECT_FLOAT_EQ(TMdensity, 1.5f);
    EXPECT_EQ(NoAir, 1);
    EXPECT_DOUBLE_EQ(ClockSeconds, 7 * 3600 + 45 * 60);

    ResetLoadErrors();
    Load({}, "*\t500\t*\t*\t*\t*\t*\t*\t9999\t*\t*\t*\t*\t*");
    EXPECT_EQ(WagonsAmount, kMaxWagons);
    // The train stands on the track already: a start off it is named, the start kept.
    EXPECT_EQ(StartMeter, 250);
    EXPECT_TRUE(HasErrorContaining("s.sc: line 1: StartMeter=9999 вне пути 1..300, взято 250"));
}

TEST_F(ScenarioTest, HeaderLineTwoSetsDepartureAndRates) {
    Load({}, kHeader1, "8\t5\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t2x");
    EXPECT_DOUBLE_EQ(ExitSignalTime, 8 * 3600 + 5 * 60);
    EXPECT_EQ(EventState(kEventExitSignal), 1);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(TroubleRates[k], k);
    EXPECT_EQ(FaultResetLocked, 1);
}

// Rates, fault delays, speeds ahead and train numbers keep their low 16 bits as a signed
// number, named: 40000 is -25536, which the scenario step takes as it takes any value below
// 0. A rate below 1 never fires (40000 once fired every second), a train ahead waits
// |speed| seconds, a fault of a delay below 1 is in effect at once.
TEST_F(ScenarioTest, SixteenBitFieldsKeepTheirLowBits) {
    Load({"[loc_troubles]", "1234\t1\t40000", "[removal traffic]", "120\t40000\twagon",
          "[oncoming traffic]", "70001\t10\t30\t90\t3000\ter9"},
         kHeader1,
         "9\t30\t40000\t40000\t40000\t40000\t40000\t40000\t40000\t40000\t40000\t40000\t0");
    for (size_t k = 1; k <= 10; ++k) EXPECT_EQ(TroubleRates[k], -25536) << k;
    ASSERT_EQ(ElementFaultCount, 1);
    EXPECT_EQ(ElementFaults[1].Delay, -25536);
    EXPECT_EQ(RemovalTrafficSpeeds[1], -25536);
    EXPECT_EQ(OncomingTraffic[1].TrainNumber, 4465);
    for (const char* message : {"line 2: TroubleRate1=40000 взяты младшие 16 бит, взято -25536",
                                "line 2: TroubleRate10=40000 взяты младшие 16 бит, взято -25536",
                                "line 4: FaultDelay=40000 взяты младшие 16 бит, взято -25536",
                                "line 6: RemovalSpeed=40000 взяты младшие 16 бит, взято -25536",
                                "line 8: TrainNumber=70001 взяты младшие 16 бит, взято 4465"})
        EXPECT_TRUE(HasErrorContaining(std::string("s.sc: ") + message)) << message;

    AddFaultCandidate(77, 0);
    TrainSpeed = 0.0; // trouble 9 would fire on a standing train
    for (int second = 0; second < 100; ++second) RunScenarioStep();
    EXPECT_EQ(ElementFaultCount, 1);
    EXPECT_FALSE(EventOn(31));
    EXPECT_EQ(RemovalTrafficSpeeds[1], -25436);
    EXPECT_EQ(TrafficTrainSpeed, 0.0);
}

// Header line 1 with the given fields (0-based) and "*" elsewhere.
std::string Header1(const std::map<size_t, std::string>& fields) {
    std::string line;
    for (size_t k = 0; k < 14; ++k) {
        if (k > 0) line += '\t';
        line += fields.count(k) ? fields.at(k) : "*";
    }
    return line;
}

// A header value goes through the check of its Settings.ini key: its range or fallback
// is used, and errors.log names the file and line, the value written and what is used.
TEST_F(ScenarioTest, HeaderValuesAreCheckedAsTheirSettingsKeys) {
    struct TCase {
        uint16_t Unit;
        std::string Line1, Line2;
        double (*Value)();
        double Used;
        const char* Message;
    };
    const TCase cases[] = {
        {kChs4, Header1({{12, "2147483647"}}), kHeader2, [] { return double(ClockHour); }, 596523,
         "s.sc: line 1: Hour=2147483647 вне -596523..596523, взято 596523"},
        {kChs4, Header1({{12, "2147483648"}}), kHeader2, [] { return double(ClockHour); }, 596523,
         "s.sc: line 1: Hour=2147483648 вне -596523..596523, взято 596523"},
        {kChs4, Header1({{4, "1e300"}}), kHeader2, [] { return Adhesion; }, 1,
         "s.sc: line 1: Adhesion=1e300 вне 0..1, взято 1"},
        {kChs4, Header1({{4, "-5"}}), kHeader2, [] { return Adhesion; }, 0,
         "s.sc: line 1: Adhesion=-5 вне 0..1, взято 0"},
        {kChs4, Header1({{5, "-1e300"}}), kHeader2, [] { return CompoundPercent; }, 0,
         "s.sc: line 1: CompoundPercent=-1e300 вне 0..1, взято 0"},
        {kChs4, Header1({{3, "-2147483647"}}), kHeader2, [] { return double(BrakePressureOn100); },
         0, "s.sc: line 1: BrakePressureOn100=-2147483647 вне 0..1000, взято 0"},
        {kChs4, Header1({{9, "1e300"}}), kHeader2, [] { return double(ChargingPressure); }, 10,
         "s.sc: line 1: ChargingPressure=1e300 вне 0..10, взято 10"},
        {kChs4, Header1({{10, "1e30"}}), kHeader2, [] { return double(TMdensity); }, 10,
         "s.sc: line 1: TMdensity=1e30 вне 0..10, взято 10"},
        {kChs4, Header1({{1, "-5"}}), kHeader2, [] { return double(WagonsAmount); }, 0,
         "s.sc: line 1: WagonsAmount=-5 вне 0..100, взято 0"},
        {kEd4m, Header1({{1, "1"}}), kHeader2, [] { return double(WagonsAmount); }, 3,
         "s.sc: line 1: WagonsAmount=1 вне 3..100, взято 3"},
        {kEd4m, Header1({{1, "9"}, {2, "50"}}), kHeader2,
         [] { return double(WagonsWithCondition); }, 9,
         "s.sc: line 1: WagonsWithCondition=50 вне 1..9, взято 9"},
        // A count of cars given alone is checked against the special cars already set.
        {kEd4m, Header1({{1, "3"}}), kHeader2, [] { return double(WagonsWithCondition); }, 2, ""},
        {kChs4, Header1({{1, "1"}}), kHeader2, [] { return double(WagonsWithCondition); }, 1,
         "s.sc: line 1: WagonsWithCondition=2 вне 0..1, взято 1"},
        {kChs4, Header1({{6, "5"}}), kHeader2, [] { return double(WheelDiametr); }, 1200,
         "s.sc: line 1: WheelDiametr=5 вне 500..2000, взято 1200"},
        {kChs4, Header1({{7, "0"}}), kHeader2, [] { return double(SpeedometerWearFactor); }, 1,
         "s.sc: line 1: SpeedometerWearFactor=0"},
        {kChs4, Header1({{11, "2"}}), kHeader2, [] { return double(NoAir); }, 2,
         "s.sc: line 1: NoAir=2 не 0 и не 1, взято 0"},
        // Field 13 is read leniently, and named.
        {kChs4, kHeader1, "9\t30\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\tnan",
         [] { return double(FaultResetLocked); }, 0,
         "s.sc: line 2: FaultResetLocked=nan не целое число, взято 0"},
        {kChs4, kHeader1, "9\t30\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t5x",
         [] { return double(FaultResetLocked); }, 1,
         "s.sc: line 2: FaultResetLocked=5x лишнее после числа, вне 0..1, взято 1"},
        // ... and tested for 0: any other number locks.
        {kChs4, kHeader1, "9\t30\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t-1",
         [] { return double(FaultResetLocked); }, 1,
         "s.sc: line 2: FaultResetLocked=-1 не 0, взято 1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        ResetLoadErrors();
        ResetScenario();
        LocomotiveType = c.Unit;
        WagonsAmount = 9;
        WagonsWithCondition = 2;
        Load({}, c.Line1, c.Line2);
        EXPECT_EQ(c.Value(), c.Used);
        if (*c.Message == '\0') {
            EXPECT_FALSE(HasErrorContaining("s.sc: line")) << ErrorLines[1];
        } else {
            EXPECT_TRUE(HasErrorContaining(c.Message)) << (ErrorLineCount > 0 ? ErrorLines[1] : "");
        }
    }
}

// Before the track is loaded (the start reads the header then) a start goes through its
// row as Settings.ini's does; the placement then checks it against the track.
TEST_F(ScenarioTest, AHeaderStartBeforeTheTrackGoesThroughItsRow) {
    const int32_t segments = TrackSegmentCount;
    TrackSegmentCount = 0;
    const std::pair<const char*, int32_t> cases[] = {
        {"-2147483648", 1}, {"2147483648", 2147483647}, {"301", 301}, {"12", 12}};
    for (const auto& [written, used] : cases) {
        SCOPED_TRACE(written);
        ResetLoadErrors();
        ResetScenario();
        StartMeter = 30;
        WriteLines("routes/r/scenaries/s.sc", {Header1({{8, written}}), kHeader2});
        ReadScenarioHeader("s.sc");
        EXPECT_EQ(StartMeter, used);
        EXPECT_EQ(HasErrorContaining(std::string("s.sc: line 1: StartMeter=") + written +
                                     " вне 1..2147483647, взято " + std::to_string(used)),
                  used != std::atoi(written));
    }
    TrackSegmentCount = segments;
}

// A section header the reader does not know loses lines: it is named with the file and
// line. A last line without its line end is read, and named.
TEST_F(ScenarioTest, UnknownSectionsAndACutFileAreNamed) {
    Load({"[removal tranfic]", "10\t60\twagon"});
    EXPECT_EQ(RemovalTrafficCount, 0);
    EXPECT_TRUE(HasErrorContaining("s.sc: line 3: неизвестный раздел [removal tranfic], его "
                                   "строки пропущены (похож на [removal traffic])"));

    struct TCase {
        const char* Ending;
        bool Cut;
    } cases[] = {{"", true}, {"\r\n", false}, {"\n", false}};
    for (const TCase& c : cases) {
        ResetLoadErrors();
        ResetScenario();
        std::ofstream("routes/r/scenaries/s.sc", std::ios::binary)
            << kHeader1 << "\r\n"
            << kHeader2 << "\r\n[timetable]\r\n25\tA\t9.30\t9.31" << c.Ending;
        LoadScenario("s.sc");
        EXPECT_EQ(TimetableCount, 1);
        EXPECT_DOUBLE_EQ(Timetable[1].Departure, (9 * 3600 + 31 * 60) / 86400.0);
        EXPECT_EQ(HasErrorContaining("s.sc: line 4: " + std::string(kUnendedLastLine)), c.Cut)
            << c.Ending;
    }
}

// A field its row refuses ends the start, naming the file, the line and the field with
// what it says; so does a file that ends before its headers.
TEST_F(ScenarioTest, MalformedFilesStopTheStart) {
    struct TCase {
        std::vector<std::string> Lines;
        const char* Message;
    };
    const TCase cases[] = {
        {{";", ""}, "s.sc: the file ends before header line 1"},
        {{kHeader1}, "s.sc: the file ends before header line 2"},
        {{"x\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*", kHeader2},
         "s.sc: line 1: LocomotiveType=x не целое число"},
        {{"*\t*\t*\t*\t*\t\t*\t*\t*\t*\t*\t*\t*\t*", kHeader2},
         "s.sc: line 1: CompoundPercent= пусто"},
        {{"*\t*\t*\t*\t*\t*\t*\t*\t5x\t*\t*\t*\t*\t*", kHeader2},
         "s.sc: line 1: StartMeter=5x лишнее после числа"},
        {{kHeader1, "9\t30"}, "s.sc: line 2: TroubleRate1= пусто"},
        // Strict integers: a fraction is no integer either.
        {{kHeader1, "9\t30\tx\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"},
         "s.sc: line 2: TroubleRate1=x не целое число"},
        {{kHeader1, "9\t30\t0\t12.7\t0\t0\t0\t0\t0\t0\t0\t0\t0"},
         "s.sc: line 2: TroubleRate2=12.7 не целое число"},
        {{kHeader1, "2147483648\t30\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"},
         "s.sc: line 2: ExitHour=2147483648 вне -2147483648..2147483647"},
        {{kHeader1, "9.5\t30\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"},
         "s.sc: line 2: ExitHour=9.5 не целое число"},
        {{kHeader1, kHeader2, "[timetable]", ";10\tA\t9.30\t9.31"},
         "s.sc: line 4: StopSegment=;10 не целое число"},
        {{kHeader1, kHeader2, "[timetable]", "301\tA\t9.30\t9.31"},
         "s.sc: line 4: StopSegment=301 вне 1..300"},
        {{kHeader1, kHeader2, "[timetable]", "10\tA\t9:30\t9.31"},
         "s.sc: line 4: ArrivalHour=9:30 лишнее после числа"},
        {{kHeader1, kHeader2, "[timetable]", "10\tA\t9.\t9.31"},
         "s.sc: line 4: ArrivalMinute= пусто"},
        {{kHeader1, kHeader2, "[timetable]", "10\tA\t9.30.00.1\t9.31"},
         "s.sc: line 4: arrival 9.30.00.1 is not h.mm"},
        {{kHeader1, kHeader2, "[timetable]", "10\tA\t\t9.31"}, "s.sc: line 4: ArrivalHour= пусто"},
        {{kHeader1, kHeader2, "[restrictions]", "10\tfast\t20"},
         "s.sc: line 4: RestrictionLimit=fast не целое число"},
        // 65536 would be no limit in 16 bits, 40000 a negative one, and the speed
        // readers take a limit below 1 as none.
        {{kHeader1, kHeader2, "[restrictions]", "10\t65536\t20"},
         "s.sc: line 4: RestrictionLimit=65536 вне 0..32767"},
        {{kHeader1, kHeader2, "[restrictions]", "10\t40000\t20"},
         "s.sc: line 4: RestrictionLimit=40000 вне 0..32767"},
        {{kHeader1, kHeader2, "[restrictions]", "10\t-40\t20"},
         "s.sc: line 4: RestrictionLimit=-40 вне 0..32767"},
        {{kHeader1, kHeader2, "[restrictions]", "5.5\t40\t10"},
         "s.sc: line 4: RestrictionFirst=5.5 не целое число"},
        {{kHeader1, kHeader2, "[restrictions]", "5\t40\t2147483648"},
         "s.sc: line 4: RestrictionLast=2147483648 вне -2147483648..2147483647"},
        {{kHeader1, kHeader2, "[static]", "hut\tx\t4"}, "s.sc: line 4: StaticDistance=x не число"},
        {{kHeader1, kHeader2, "[removal traffic]", "10\t60\twagon\twide"},
         "s.sc: line 4: VehicleSpacing=wide не число"},
        {{kHeader1, kHeader2, "[removal traffic]", "5000\t60\twagon\t25"},
         "s.sc: line 4: RemovalSegment=5000 вне -300..300"},
        {{kHeader1, kHeader2, "[removal traffic]", "10\tfast\twagon\t25"},
         "s.sc: line 4: RemovalSpeed=fast не целое число"},
        {{kHeader1, kHeader2, "[oncoming traffic]", "2401a\t10\t30\t90\t3000\ter9\t21"},
         "s.sc: line 4: TrainNumber=2401a лишнее после числа"},
        {{kHeader1, kHeader2, "[oncoming traffic]", "2401\t10\t30\t90.5\t3000\ter9\t21"},
         "s.sc: line 4: OncomingSpeed=90.5 не целое число"},
        {{kHeader1, kHeader2, "[loc_troubles]", "101\t0"}, "s.sc: line 4: FaultDelay= пусто"},
        {{kHeader1, kHeader2, "[loc_troubles]", "101\t257\t0"},
         "s.sc: line 4: FaultMode=257 вне 0..3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines.back());
        ResetLoadErrors();
        WriteLines("routes/r/scenaries/s.sc", c.Lines);
        std::string refused;
        try {
            LoadScenario("s.sc");
        } catch (const std::runtime_error& e) {
            refused = e.what();
        }
        EXPECT_NE(refused.find(c.Message), std::string::npos) << refused;
        EXPECT_TRUE(HasErrorContaining(c.Message));
    }
    EXPECT_THROW(LoadScenario("absent.sc"), std::runtime_error);
    EXPECT_THROW(LoadScenario("../s.sc"), std::runtime_error);
}

// A file saved with a UTF-8 byte-order mark reads as it would without, whether a comment
// or the first header comes first.
TEST_F(ScenarioTest, AByteOrderMarkIsPassedOver) {
    std::filesystem::create_directories("routes/r/scenaries");
    for (const std::string& start : {"; passenger train\r\n" + kHeader1, kHeader1}) {
        SCOPED_TRACE(start);
        ResetLoadErrors();
        ResetScenario();
        std::ofstream("routes/r/scenaries/s.sc", std::ios::binary)
            << "\xEF\xBB\xBF" << start << "\r\n8\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
            << "[timetable]\r\n25\tA\t9.30\t9.31\r\n";
        LoadScenario("s.sc");
        EXPECT_DOUBLE_EQ(ExitSignalTime, 8 * 3600 + 5 * 60);
        EXPECT_EQ(TimetableCount, 1);
        EXPECT_FALSE(HasErrorContaining("s.sc: line")) << ErrorLines[1];
    }
}

// A scenario that cannot be read is named with the reason.
TEST_F(ScenarioTest, AnUnreadableFileIsNamedWithWhy) {
    std::filesystem::create_directories("routes/r/scenaries/folder.sc");
    std::ofstream("routes/r/scenaries/big.sc", std::ios::binary) << kHeader1;
    std::filesystem::resize_file("routes/r/scenaries/big.sc", kMaxDataFileBytes + 1);
    const std::pair<const char*, std::string> cases[] = {
        {"big.sc", "Scenario file routes\\r\\scenaries\\big.sc: larger than 67108864 bytes"},
        {"folder.sc", "Scenario file routes\\r\\scenaries\\folder.sc: not a regular file"},
        {"absent.sc", "Scenario file not found: routes\\r\\scenaries\\absent.sc"},
    };
    for (const auto& [name, message] : cases) {
        ResetLoadErrors();
        std::string refused;
        try {
            LoadScenario(name);
        } catch (const std::runtime_error& e) {
            refused = e.what();
        }
        EXPECT_EQ(refused, message);
        EXPECT_TRUE(HasErrorContaining(message));
    }
}

TEST_F(ScenarioTest, TimetableBriefingAndFaults) {
    Load({"ignored before any section", "[timetable]",
          "25\tЛеоново-Сортировочная-Товарная\t0\t9.30", "", "60\tB\t10.05.30\t10.07", "[unknown]",
          "1\t2\t3", "[briefing]", "Первая строка", std::string(120, 'x'), "[loc_troubles]",
          "1234\t1\t30"});
    ASSERT_EQ(TimetableCount, 2);
    EXPECT_EQ(Timetable[1].StopSegment, 25);
    EXPECT_EQ(Timetable[1].StationName, "Леоново-Сортировочная-Тов");
    EXPECT_DOUBLE_EQ(Timetable[1].Arrival, 0.0);
    EXPECT_DOUBLE_EQ(Timetable[1].Departure, (9 * 3600 + 30 * 60) / 86400.0);
    EXPECT_DOUBLE_EQ(Timetable[2].Arrival, (10 * 3600 + 5 * 60 + 30) / 86400.0);
    EXPECT_DOUBLE_EQ(Timetable[2].ActualArrival, 0.0);
    ASSERT_EQ(BriefingCount, 2);
    EXPECT_EQ(BriefingLines[1], "Первая строка");
    EXPECT_EQ(BriefingLines[2].size(), 100u);
    ASSERT_EQ(ElementFaultCount, 1);
    EXPECT_EQ(ElementFaults[1].Id, 1234);
    EXPECT_EQ(ElementFaults[1].Mode, 1);
    EXPECT_EQ(ElementFaults[1].Delay, 30);
}

TEST_F(ScenarioTest, RestrictionsLimitSegmentsPlaceBoardsAndWriteTexts) {
    for (int t : {1, 2}) {
        Tracks[t][100].Chainage = 12345;
        Tracks[t][120].Chainage = 12960;
    }
    struct Case {
        int route;
        std::map<std::string, int> boards; // expected segment of each board
    } cases[] = {
        {1, {{"yellow_board", 85}, {"nachalo_board", 99}, {"konec_board", 120}}},
        {2, {{"yellow_board", 115}, {"nachalo_board", 101}, {"konec_board", 120}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        std::map<std::string, int> seen;
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            RandomSeed(seed);
            Route = c.route;
            RouteDirection = c.route == 1 ? 1 : -1;
            TrackSegmentCount = 300;
            ResetScenario();
            ResetObjects();
            Load({"[restrictions]", ":free text", "100\t40\t120"});
            for (int32_t i = 1; i <= SceneryObjectCount; ++i) {
                const TSceneryObject& o = SceneryObjects[i];
                ASSERT_TRUE(c.boards.count(o.TypeName)) << o.TypeName;
                // Segment k starts at 10 (k - 1); the board stands 1 m into it.
                const double wantX = 10.0 * (c.boards.at(o.TypeName) - 1) + 1.0;
                EXPECT_NEAR(o.X, wantX, 1e-3) << o.TypeName;
                ++seen[o.TypeName];
            }
            const auto& track = Tracks[c.route];
            EXPECT_EQ(track[99].SpeedLimit, 0);
            EXPECT_EQ(track[100].SpeedLimit, 40);
            EXPECT_EQ(track[120].SpeedLimit, 40);
            EXPECT_EQ(track[121].SpeedLimit, 0);
            ASSERT_EQ(RestrictionTextCount, 2);
            EXPECT_EQ(RestrictionTexts[1], ":free text");
            for (auto& s : Tracks[c.route]) s.SpeedLimit = 0;
        }
        EXPECT_EQ(seen.size(), 3u); // every board appeared with some seed
    }
    Route = 1;
    RouteDirection = 1;
    const std::string text = RestrictionTexts[2];
    EXPECT_EQ(text, ": 13ПК3 - 13ПК10         :  ДО ОТМ  :    40");
    EXPECT_EQ(CharCount(text), 43u);
}

TEST_F(ScenarioTest, RestrictionTextsBeyondTwentyAreLeftOutButLimitsApply) {
    std::vector<std::string> body = {"[restrictions]"};
    for (int i = 0; i < 20; ++i) body.push_back(":text " + std::to_string(i));
    body.push_back("290\t25\t300");
    body.push_back("0\t15\t2");
    Load(body);
    EXPECT_EQ(RestrictionTextCount, 20);
    EXPECT_EQ(Tracks[1][300].SpeedLimit, 25); // the last segment may be limited here
    EXPECT_EQ(Tracks[1][1].SpeedLimit, 15);
    EXPECT_EQ(Tracks[3][300].SpeedLimit, 0);
    EXPECT_TRUE(HasErrorContaining("restriction texts"));
}

// Restrictions at the track's ends: the boards before them stay on the track.
TEST_F(ScenarioTest, RestrictionBoardsStayOnTheTrack) {
    for (int route : {1, 2}) {
        for (const char* line : {"0\t40\t5", "300\t40\t290"}) {
            SCOPED_TRACE(line);
            Route = route;
            RouteDirection = route == 1 ? 1 : -1;
            ResetLoadErrors();
            ResetObjects();
            for (uint64_t seed = 1; seed <= 10; ++seed) {
                RandomSeed(seed);
                ResetScenario();
                Load({"[restrictions]", line});
            }
            EXPECT_FALSE(HasErrorContaining("s.sc: line"));
            EXPECT_EQ(Tracks[route][line[0] == '0' ? 5 : 290].SpeedLimit, 40);
            for (int32_t i = 1; i <= SceneryObjectCount; ++i) {
                EXPECT_GE(SceneryObjects[i].X, 0.0);
                EXPECT_LE(SceneryObjects[i].X, 3000.0);
            }
        }
    }
    Route = 1;
    RouteDirection = 1;
}

// A restriction reaching past the track limits the segments the track has and passes
// over the others, named; its boards stand where they would, kept on the track.
TEST_F(ScenarioTest, RestrictionsReachingPastTheTrackLimitWhatItHas) {
    Tracks[1][290].Chainage = 12345;
    Tracks[1][300].Chainage = 12960;
    const std::map<std::string, int> boards = {
        {"yellow_board", 275}, {"nachalo_board", 289}, {"konec_board", 300}};
    std::map<std::string, int> seen;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        RandomSeed(seed);
        ResetLoadErrors();
        ResetScenario();
        ResetObjects();
        Load({"[restrictions]", "290\t40\t400"});
        for (int32_t i = 1; i <= SceneryObjectCount; ++i) {
            const TSceneryObject& o = SceneryObjects[i];
            ASSERT_TRUE(boards.count(o.TypeName)) << o.TypeName;
            EXPECT_NEAR(o.X, 10.0 * (boards.at(o.TypeName) - 1) + 1.0, 1e-3) << o.TypeName;
            ++seen[o.TypeName];
        }
        EXPECT_EQ(Tracks[1][289].SpeedLimit, 0);
        EXPECT_EQ(Tracks[1][290].SpeedLimit, 40);
        EXPECT_EQ(Tracks[1][300].SpeedLimit, 40);
        // The text names the stretch the track has.
        EXPECT_EQ(RestrictionTexts[1], ": 13ПК3 - 13ПК10         :  ДО ОТМ  :    40");
        EXPECT_TRUE(HasErrorContaining("s.sc: line 4: RestrictionLast=400 вне пути 1..300, "
                                       "сегменты вне пути пропущены, взято 300"));
    }
    EXPECT_EQ(seen.size(), 3u);

    ResetLoadErrors();
    Load({"[restrictions]", "-5\t25\t3", "400\t60\t500", "500\t60\t500"});
    EXPECT_EQ(Tracks[1][1].SpeedLimit, 25);
    EXPECT_EQ(Tracks[1][3].SpeedLimit, 25);
    EXPECT_EQ(Tracks[1][4].SpeedLimit, 0);
    EXPECT_EQ(Tracks[1][300].SpeedLimit, 40); // no segment of 400..500 is on the track
    EXPECT_TRUE(HasErrorContaining("s.sc: line 4: RestrictionFirst=-5 вне пути 1..300, "
                                   "сегменты вне пути пропущены, взято 1"));
    EXPECT_TRUE(HasErrorContaining("s.sc: line 5: ограничение 400..500 вне пути 1..300 пропущено"));
    EXPECT_TRUE(HasErrorContaining("s.sc: line 6: ограничение 500..500 вне пути 1..300 пропущено"));
}

// A limit of 0 is no limit to the speed readers: the line lifts the speed file's limit on
// its segments, and says so.
TEST_F(ScenarioTest, ARestrictionOfZeroLiftsTheLimitAndIsNamed) {
    WriteLines("routes/r/speeds1.dat", {"1\t299\t60"});
    LoadStraightRoute(300, 10.0);
    Load({"[restrictions]", "5\t0\t8"});
    EXPECT_EQ(Tracks[1][4].SpeedLimit, 60);
    for (size_t i = 5; i <= 8; ++i) EXPECT_EQ(Tracks[1][i].SpeedLimit, 0) << i;
    EXPECT_EQ(Tracks[1][9].SpeedLimit, 60);
    EXPECT_TRUE(HasErrorContaining("s.sc: line 4: RestrictionLimit=0 снимает ограничение скорости "
                                   "на сегментах 5..8, взято 0"));
}

TEST_F(ScenarioTest, StaticScenery) {
    Load({"[static]", "hut\t30\t4", "mast\t20\t-3\t2.5", "tank\tx\t1\t1", "tree\t1e300\t-1e300",
          "bush\t5\t1\t", "post\t2000\t0", "pole\t-5\t0", "rock\t-3000\t0"});
    ASSERT_EQ(SceneryObjectCount, 8);
    // The leading section was at x 195 on segment 20 when the section was read.
    EXPECT_NEAR(SceneryObjects[1].X, 225, 1e-3);
    EXPECT_NEAR(SceneryObjects[1].Y, -4, 1e-3);
    EXPECT_NEAR(SceneryObjects[1].Z, 0, 1e-3);
    EXPECT_NEAR(SceneryObjects[2].Y, 3, 1e-3);
    EXPECT_NEAR(SceneryObjects[2].Z, 2.5, 1e-3);
    // Scenery is read leniently, and what is used instead is named.
    EXPECT_NEAR(SceneryObjects[3].X, 195, 1e-3);
    EXPECT_TRUE(HasErrorContaining("s.sc: line 6: StaticDistance=x не число, взято 0"));
    EXPECT_NEAR(SceneryObjects[4].Y, 1000, 1e-3);
    EXPECT_TRUE(
        HasErrorContaining("s.sc: line 7: StaticLateral=-1e300 вне -1000..1000, взято -1000"));
    EXPECT_NEAR(SceneryObjects[5].Z, 0, 1e-3); // no height: on the ground, without a word
    EXPECT_FALSE(HasErrorContaining("s.sc: line 8"));
    // Any distance is walked along the track; a walk past its end stops where the track
    // walk stops, on the first point of the last segment (the last point of the first
    // going back), named with the metres the object stands from the train.
    EXPECT_NEAR(SceneryObjects[6].X, 2195, 1e-3);
    EXPECT_NEAR(SceneryObjects[7].X, 190, 1e-3);
    EXPECT_FALSE(HasErrorContaining("s.sc: line 9"));
    EXPECT_FALSE(HasErrorContaining("s.sc: line 10"));
    EXPECT_NEAR(SceneryObjects[4].X, 2990, 1e-3);
    EXPECT_TRUE(HasErrorContaining(
        "s.sc: line 7: StaticDistance=1e300 за концом пути, объект поставлен у конца пути, "
        "взято 2795"));
    EXPECT_NEAR(SceneryObjects[8].X, 10, 1e-3);
    EXPECT_TRUE(HasErrorContaining("s.sc: line 11: StaticDistance=-3000 за концом пути, объект "
                                   "поставлен у конца пути, взято -185"));
}

TEST_F(ScenarioTest, TrafficEntries) {
    TrafficTrain.VehicleCount = 1; // the free run's one wagon, as the start leaves it
    std::string fifty = "120\t60", sixty = "-5\t0";
    for (int k = 1; k <= 50; ++k) fifty += "\tw" + std::to_string(k) + "\t" + std::to_string(k);
    for (int k = 1; k <= 60; ++k) sixty += "\tv" + std::to_string(k) + "\t";
    Load({"[removal traffic]", fifty, sixty, "[oncoming traffic]",
          "2401\t10\t30\t90\t3000\ter9\t21\ter9"});
    ASSERT_EQ(RemovalTrafficCount, 2);
    EXPECT_EQ(RemovalTrafficIndex, 1);
    EXPECT_EQ(RemovalTrafficSegments[1], 120);
    EXPECT_EQ(RemovalTrafficSpeeds[1], 60);
    EXPECT_EQ(RemovalTraffic[1].VehicleCount, 50);
    EXPECT_EQ(RemovalTraffic[1].VehicleNames[50], "w50");
    EXPECT_FLOAT_EQ(RemovalTraffic[1].VehicleSpacings[50], 50);
    EXPECT_EQ(RemovalTraffic[2].VehicleCount, 50);
    EXPECT_FLOAT_EQ(RemovalTraffic[2].VehicleSpacings[3], 0);
    EXPECT_EQ(RemovalTrafficSegments[2], -5);
    EXPECT_TRUE(HasErrorContaining("more than 50 vehicles"));
    ASSERT_EQ(OncomingTrafficCount, 1);
    const TSceneryTraffic& o = OncomingTraffic[1];
    EXPECT_EQ(o.TrainNumber, 2401);
    EXPECT_DOUBLE_EQ(o.StartTime, 10 * 3600 + 30 * 60);
    EXPECT_FLOAT_EQ(o.Speed, static_cast<float>(90 / 3.6));
    EXPECT_EQ(o.TriggerDistance, 3000);
    EXPECT_EQ(o.VehicleCount, 2);
    EXPECT_EQ(OncomingTrafficIndex, 1);
    // The first train ahead stands at the start of its segment of the unaltered track.
    EXPECT_EQ(TrafficTrain.Segment, 120);
    EXPECT_DOUBLE_EQ(TrafficTrain.Vehicles[1].X, 1190);
    // ... and is left for the scenario step to compose from its entry.
    EXPECT_EQ(TrafficTrain.VehicleCount, 0);
}

// A full traffic table leaves further trains out, named alike for both kinds.
TEST_F(ScenarioTest, TrainsBeyondAFullTrafficTableAreNamed) {
    RemovalTrafficCount = INT16_MAX;
    OncomingTrafficCount = INT16_MAX;
    Load({"[removal traffic]", "10\t60\twagon", "[oncoming traffic]",
          "2401\t10\t30\t90\t3000\ter9"});
    EXPECT_EQ(RemovalTraffic.size(), 1u);
    EXPECT_EQ(OncomingTraffic.size(), 1u);
    EXPECT_TRUE(
        HasErrorContaining("s.sc: line 4: more than 32767 trains ahead; the train is left out"));
    EXPECT_TRUE(
        HasErrorContaining("s.sc: line 6: more than 32767 oncoming trains; the train is left out"));
}

TEST_F(ScenarioTest, CatalogueEntriesAndTroubles) {
    WriteLines("routes/r/scenaries/m.mvm", {"x"});
    WriteLines("routes/r/scenaries/d.bmp", {"x"});
    Load({"[ref]", "hut\tm.mvm\td.bmp\tn.bmp", "[troubles]", "40\t47\t1\t20\tПетарда!",
          "41 \t99\t1\t0\tnone", "x\t5\t2"});
    ASSERT_EQ(ObjectTypeCount, 1);
    EXPECT_NE(ObjectTypes[1].Model, 0);
    EXPECT_NE(ObjectTypes[1].DayTexture, 0);
    EXPECT_EQ(ObjectTypes[1].NightTexture, 0);
    EXPECT_TRUE(HasErrorContaining("не найден файл ночной текстуры routes\\r\\scenaries\\n.bmp"));
    ASSERT_EQ(SceneryTroubleCount, 1); // event 99 is not in the table; "x" is no place
    EXPECT_TRUE(HasErrorContaining("event 99"));
    EXPECT_TRUE(HasErrorContaining("s.sc: line 8: TroubleSegment=x не целое число, строка "
                                   "пропущена"));
    EXPECT_EQ(SceneryTroubles[1].TriggerSegment, 40);
    EXPECT_EQ(SceneryTroubles[1].EventNumber, 47);
    EXPECT_EQ(SceneryTroubles[1].Delay, 20);
    EXPECT_EQ(SceneryTroubles[1].Fired, 0);
    EXPECT_EQ(SceneryTroubles[1].Text, "Петарда!");
}

// Troubles are read leniently, as the number that begins each field, named where text
// follows it. A place off the track or an event that does not exist leaves the trouble
// out; a state keeps its byte's bits; a delay beyond what the saved state keeps takes the
// nearer end. Each is named with its line.
TEST_F(ScenarioTest, TroubleFieldsAreNamedWithWhatIsUsed) {
    struct TCase {
        const char* Line;
        int Segment, State, Delay; // Segment -1: the trouble is left out
        const char* Message;
    };
    const TCase cases[] = {
        {"40\t47\t1\t20", 40, 1, 20, ""},
        {"88.7\t47\t1\t20", 88, 1, 20, "TroubleSegment=88.7 не целое число, взято 88"},
        {"88x\t47\t1\t20", 88, 1, 20, "TroubleSegment=88x лишнее после числа, взято 88"},
        {"65624\t47\t1\t20", -1, 0, 0, "TroubleSegment=65624 вне 1..300, строка пропущена"},
        {"x\t47\t1\t20", -1, 0, 0, "TroubleSegment=x не целое число, строка пропущена"},
        {"40\t303\t1\t20", -1, 0, 0, "TroubleEvent=303 вне 1..255, строка пропущена"},
        {"40\t47\t5\t20", 40, 5, 20, ""},
        {"40\t47\t300\t20", 40, 44, 20, "TroubleState=300 взяты младшие 8 бит, взято 44"},
        {"40\t47\t-1\t20", 40, 255, 20, "TroubleState=-1 взяты младшие 8 бит, взято 255"},
        {"40\t47\t1\t5x", 40, 1, 5, "TroubleDelay=5x лишнее после числа, взято 5"},
        {"40\t47\t1\t-5", 40, 1, -5, ""}, // fires as soon as the place is reached
        {"40\t47\t1\t-2147483648", 40, 1, -1000000000,
         "TroubleDelay=-2147483648 вне -1000000000..1000000000, взято -1000000000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        ResetLoadErrors();
        ResetScenario();
        Load({"[troubles]", c.Line});
        ASSERT_EQ(SceneryTroubleCount, c.Segment < 0 ? 0 : 1);
        if (c.Segment >= 0) {
            EXPECT_EQ(SceneryTroubles[1].TriggerSegment, c.Segment);
            EXPECT_EQ(SceneryTroubles[1].NewState, c.State);
            EXPECT_EQ(SceneryTroubles[1].Delay, c.Delay);
        }
        if (*c.Message == '\0') {
            EXPECT_FALSE(HasErrorContaining("s.sc: line")) << ErrorLines[1];
        } else {
            EXPECT_TRUE(HasErrorContaining(std::string("s.sc: line 4: ") + c.Message))
                << (ErrorLineCount > 0 ? ErrorLines[1] : "");
        }
    }
}

TEST_F(ScenarioTest, BranchLinesShiftTagAndLabel) {
    Load({"[branch_tracks]", "100 0", "150\t4.5", "200 0", "250\t0\t-37", "260\t0\tЧ2"});
    EXPECT_EQ(Tracks[1][100].Tag, "b");
    EXPECT_EQ(Tracks[1][150].Tag, "b");
    EXPECT_EQ(Tracks[1][200].Tag, "b");
    EXPECT_EQ(Tracks[1][151].Tag, "0");
    EXPECT_FLOAT_EQ(Tracks[1][120].Y1, 0); // S0 was 0 on the second line
    EXPECT_FLOAT_EQ(Tracks[1][150].Y1, 0);
    for (int i : {151, 175, 200}) {
        EXPECT_FLOAT_EQ(Tracks[1][i].Y1, -4.5f) << i; // to the right of travel
        EXPECT_FLOAT_EQ(Tracks[1][i].BranchShift, 4.5f) << i;
    }
    EXPECT_FLOAT_EQ(Tracks[1][201].Y1, 0);
    EXPECT_FLOAT_EQ(Tracks[3][175].Y1, 0); // the unaltered copy
    // "-37": an exit signal object beside segment 37, labelled, and signals near it too.
    const TSceneryObject& exit = SceneryObjects[SceneryObjectCount];
    EXPECT_EQ(exit.TypeName, "signal_exit");
    EXPECT_EQ(exit.Label, "НЧ3");
    EXPECT_NEAR(exit.X, 361, 1e-3);
    EXPECT_NEAR(exit.Y, -2.5, 1e-3);
    EXPECT_EQ(Svetofors[1].Label, "НЧ3"); // A at x 495 lies within 300 m of it
    EXPECT_EQ(Svetofors[2].Label, "");    // B at x 995 does not, nor near segment 260
}

// Segments off the track are neither shifted nor tagged, and only an end of 0 opens a
// new first stretch: an end before the track closes a stretch as any other end does.
TEST_F(ScenarioTest, BranchEndsOffTheTrackShiftAndTagOnlyTheTrack) {
    Load({"[branch_tracks]", "250\t4.5", "400\t0"});
    EXPECT_EQ(Tracks[1][250].Tag, "b");
    EXPECT_NE(Tracks[1][300].Tag, "b");
    EXPECT_FLOAT_EQ(Tracks[1][251].Y1, -4.5f);
    EXPECT_FLOAT_EQ(Tracks[1][300].BranchShift, 4.5f);

    const auto reload = [&](int route) {
        Route = route;
        RouteDirection = route == 1 ? 1 : -1;
        LoadStraightRoute(300, 10.0);
        ResetScenario();
    };
    reload(1);
    Load({"[branch_tracks]", "100\t0", "-5\t4.5", "150\t0"});
    for (int i : {1, 99, 150}) EXPECT_FLOAT_EQ(Tracks[1][i].BranchShift, 4.5f) << i;
    EXPECT_FLOAT_EQ(Tracks[1][151].BranchShift, 0.0f);
    EXPECT_EQ(Tracks[1][100].Tag, "b");
    EXPECT_EQ(Tracks[1][150].Tag, "b");

    reload(1);
    Load({"[branch_tracks]", "100\t4.5", "0\t0", "150\t4.5", "200\t0"});
    EXPECT_FLOAT_EQ(Tracks[1][120].BranchShift, 0.0f);
    EXPECT_FLOAT_EQ(Tracks[1][175].BranchShift, 4.5f);
    EXPECT_EQ(Tracks[1][100].Tag, "b");
    EXPECT_EQ(Tracks[1][150].Tag, "b");

    // Route 2 walks down from the previous end: to the track's start.
    reload(2);
    Load({"[branch_tracks]", "200\t0", "150\t4.5", "-5\t0"});
    for (int i : {1, 149}) EXPECT_FLOAT_EQ(Tracks[2][i].BranchShift, 4.5f) << i;
    EXPECT_FLOAT_EQ(Tracks[2][150].BranchShift, 0.0f);
    EXPECT_EQ(Tracks[2][150].Tag, "b");
    reload(1);
}

TEST_F(ScenarioTest, BranchSignalFieldLabelsNearbySignals) {
    // The first line only opens the stretch: its signal field is not read.
    Load({"[branch_tracks]", "20 0 Х1", "90 0 Ч2", "300 0 -45 ЧМ"});
    EXPECT_EQ(Svetofors[1].Label, "ЧМ"); // within 300 m of the exit object at segment 45
    EXPECT_EQ(Svetofors[2].Label, "Ч2"); // B at x 995 lies within 500 m of segment 90
    EXPECT_EQ(Svetofors[3].Label, "ЧМ"); // track 2's signal is near too
}

// The exit signal's field "-N" is read whole by the files' integer reading, and N's size
// is the segment: a field that is no number, or a segment off the track, is named.
TEST_F(ScenarioTest, AnExitSignalsFieldIsReadWholeByTheIntegerReading) {
    struct Case {
        const char* Field;
        int32_t Segment;
        const char* Named; // "" none
    };
    const Case cases[] = {
        {"-37", 37, ""},
        {"-0x25", 37, ""},
        {"-+4", 1, "BranchSignal=-+4 не целое число, взято 1"},
        {"--4", 1, "BranchSignal=--4 не целое число, взято 1"},
        {"-", 1, "BranchSignal=- не целое число, взято 1"},
        {"-37.9", 37, "BranchSignal=-37.9 не целое число, взято 37"},
        {"-40x", 40, "BranchSignal=-40x лишнее после числа, взято 40"},
        {"-0", 1, "BranchSignal=-0 вне 1..300, взято 1"},
        {"-99999999999", 300, "BranchSignal=-99999999999 вне 1..300, взято 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        ResetScenario();
        ResetObjects();
        ResetLoadErrors();
        Load({"[branch_tracks]", "100\t0", std::string("250\t0\t") + c.Field});
        const TSceneryObject& exit = SceneryObjects[SceneryObjectCount];
        EXPECT_EQ(exit.TypeName, "signal_exit");
        // Placed 1 m into its segment; segment k starts at 10 (k - 1).
        EXPECT_NEAR(exit.X, 10.0 * (c.Segment - 1) + 1.0, 1e-3);
        std::vector<std::string> named;
        for (const std::string& line : LoadErrorsSnapshot())
            if (line.find("BranchSignal") != std::string::npos) named.push_back(line);
        if (*c.Named == '\0') {
            EXPECT_EQ(named, std::vector<std::string>{});
        } else {
            EXPECT_EQ(named.size(), 1u) << testing::PrintToString(named);
            for (const std::string& line : named)
                EXPECT_TRUE(line.ends_with("s.sc: line 5: " + std::string(c.Named))) << line;
        }
    }
}

TEST_F(ScenarioTest, LeadingSectionEndsTenMetresBack) {
    Load({});
    EXPECT_NEAR(LeadSection().X, 185, 1e-6);
    EXPECT_EQ(CurrentSegment, 19);
    EXPECT_DOUBLE_EQ(LeadSection().ViewX, LeadSection().X);
    // Near the chain start the first move stops on segment 1's end point.
    LeadSection().X = 50;
    CurrentSegment = 6;
    ResetScenario();
    Load({});
    EXPECT_NEAR(LeadSection().X, 110, 1e-6);
}

} // namespace
