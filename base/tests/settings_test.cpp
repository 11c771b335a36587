#include "base/clock.h"
#include "base/field_table.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/settings_checks.h"
#include "base/tests/temp_folder.h"
#include "core/net_protocol.h"
#include "engine/window_limits.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

std::string BlankLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "\r\n";
    return lines;
}

class SettingsTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ResetSettings();
        ResetLanguage();
        ResetClock();
        ResetLoadErrors();
        Write("lang/ru.txt", "1.Один\r\n");
    }
    void ReadWith(const std::string& body) {
        Write("Settings.ini", "Lang=ru.txt\r\nLocomotiveType=523\r\n" + body);
        ReadSettings();
    }
    // The Settings.ini lines of errors.log: none, or exactly the lines of `error`.
    static void ExpectSettingsError(const std::string& input, const std::string& error) {
        std::vector<std::string> errors, expected;
        for (const std::string& e : LoadErrorsSnapshot())
            if (e.starts_with("Settings.ini")) errors.push_back(e);
        for (size_t from = 0; from < error.size();) {
            const size_t end = std::min(error.find('\n', from), error.size());
            expected.push_back(error.substr(from, end - from));
            from = end + 1;
        }
        EXPECT_EQ(errors, expected) << input;
    }
};

} // namespace

TEST_F(SettingsTest, ReadsEveryKindOfValue) {
    ReadWith("WagonsAmount=12.9\r\nStartMeter=-40.5\r\nRoutePath=My Route\r\nRoute = 2\r\n"
             "LocomotiveType=523\r\nLocomotiveType=880\r\nAdhesion=0.25\r\nChargingPressure=5.2\r\n"
             "ScreenWidth=$10400\r\nscenery=257\r\nMultiPlayer=-3\r\nFullScreen=2\r\nstudent="
             "\xc8\xe2\xe0\xed\xee\xe2\r\n"
             "no equals sign here at all, long line\r\nWagonsWithCondition=x0A\r\n");
    EXPECT_EQ(WagonsAmount, 12);
    EXPECT_EQ(StartMeter, 40); // the integer reading stops at '.' and drops the sign
    EXPECT_EQ(RoutePath, "My");
    EXPECT_EQ(Route, 0); // the key stored is "Route " with its blank
    EXPECT_EQ(LocomotiveType, 880);
    EXPECT_DOUBLE_EQ(Adhesion, 0.25);
    EXPECT_FLOAT_EQ(ChargingPressure, 5.2f);
    EXPECT_EQ(ScreenWidth, 0x0400); // the low 16 bits
    EXPECT_EQ(scenery, 1);          // the low byte
    EXPECT_EQ(MultiPlayer, 1);
    EXPECT_EQ(FullScreen, 2);
    EXPECT_EQ(student, "Иванов");
    EXPECT_EQ(WagonsWithCondition, 10);
    EXPECT_EQ(SettingCount, 17);
    const TSettingEntry bare = Settings[16];
    EXPECT_EQ(bare.Key, "no equals sign here at al"); // cut to 25
    EXPECT_EQ(bare.Value, "");
    EXPECT_EQ(GetSetting("Route ").Key, "Route "); // its value stops at the blank: empty
    EXPECT_EQ(GetSetting("Route ").Value, "");
    EXPECT_EQ(GetSetting("route").Key, "");
    EXPECT_EQ(GetSetting("Missing").IntValue, 0);
}

TEST_F(SettingsTest, CorrectsWheelsSpeedometerAndWagonCount) {
    ReadWith("WheelDiametr=-5\r\nSpeedometerWearFactor=0\r\nWagonsAmount=250\r\nCompoundPercent=0."
             "3\r\n");
    EXPECT_EQ(WheelDiametr, 1200);
    EXPECT_DOUBLE_EQ(WheelFactor, 1.0);
    EXPECT_EQ(SpeedometerWearFactor, 1);
    EXPECT_EQ(WagonsAmount, 100); // the wagon table's size
    EXPECT_DOUBLE_EQ(NonCompoundPercent, 0.7);

    ReadWith("WagonsAmount=-4\r\n");
    EXPECT_EQ(WagonsAmount, 0);
}

TEST_F(SettingsTest, WheelFactorDependsOnTheUnit) {
    struct Case {
        const char* type;
        double factor;
    } cases[] = {{"1462", 1000.0 / 1250},
                 {"21014", 1000.0 / 1250},
                 {"3154", 1.0},
                 {"3159", 1.0},
                 {"523", 1200.0 / 1250}};
    for (const Case& c : cases) {
        ReadWith(std::string("WheelDiametr=1250\r\nLocomotiveType=") + c.type + "\r\n");
        EXPECT_DOUBLE_EQ(WheelFactor, c.factor) << c.type;
    }
}

// No wrap at reading: 25 h and 90 min are 26:30, which the clock's first step shows and
// carries past midnight; a negative minute counts back from its hour.
TEST_F(SettingsTest, ClockStartsWhereTheHourAndMinuteSay) {
    ReadWith("Hour=25\r\nMinute=90\r\n");
    EXPECT_DOUBLE_EQ(ClockSeconds, 25 * 3600.0 + 90 * 60.0);
    EXPECT_EQ(ClockHour, 25);
    EXPECT_EQ(ClockMinute, 90);
    ClockStep();
    EXPECT_EQ(ClockHour, 26);
    EXPECT_EQ(ClockMinute, 30);
    EXPECT_EQ(ClockHourText, "26");
    ClockStep();
    EXPECT_EQ(ClockHour, 0);
    EXPECT_EQ(ClockSecond, 1);
    ExpectSettingsError("Hour=25, Minute=90", "");

    struct Case {
        const char* body;
        int32_t hour, minute; // after the first step
    } cases[] = {{"Hour=8\r\nMinute=-5\r\n", 7, 55}, {"Hour=-3.5\r\nMinute=0\r\n", 3, 0}};
    for (const Case& c : cases) {
        ResetClock();
        ReadWith(c.body);
        ClockStep();
        EXPECT_EQ(ClockHour, c.hour) << c.body;
        EXPECT_EQ(ClockMinute, c.minute) << c.body;
    }
}

// Numbers beyond 32 bits are out of range like any other, not "no whole number". The
// clock takes any hour and minute whose seconds fit in 32 bits.
TEST_F(SettingsTest, ClockAndNumbersOutOfRangeAreReportedByTheirLine) {
    struct Case {
        const char* body;
        double seconds;
        const char* error; // empty: none
    } cases[] = {
        {"Hour=99999999\r\n", 596523 * 3600.0,
         "Settings.ini: Hour=99999999 вне -596523..596523, взято 596523"},
        {"Hour=-3\r\n", -3 * 3600.0, ""},
        {"Hour=596523\r\nMinute=-35791394\r\n", 596523 * 3600.0 - 35791394 * 60.0, ""},
        {"Minute=-99999999\r\n", -35791394 * 60.0,
         "Settings.ini: Minute=-99999999 вне -35791394..35791394, взято -35791394"},
        {"Hour=12\r\nMinute=30\r\n", 12 * 3600.0 + 1800.0, ""},
        {"Hour=2147483648\r\n", 596523 * 3600.0,
         "Settings.ini: Hour=2147483648 вне -596523..596523, взято 596523"},
        {"StartMeter=99999999999\r\n", 0.0,
         "Settings.ini: StartMeter=99999999999 вне 1..2147483647, взято 2147483647"},
    };
    for (const Case& c : cases) {
        ResetLoadErrors();
        ResetClock();
        ReadWith(c.body);
        EXPECT_DOUBLE_EQ(ClockSeconds, c.seconds) << c.body;
        ExpectSettingsError(c.body, c.error);
    }
}

// Values the model cannot use as written: each key gets one line with the value as the
// file writes it and what is used, which is in the key's range; NaN and infinities never
// reach the model.
TEST_F(SettingsTest, NonsenseNumbersAreReportedOncePerKey) {
    struct Case {
        const char* line;
        const char* error; // empty: none
    } cases[] = {
        {"TMdensity=1e9", "Settings.ini: TMdensity=1e9 вне 0..10, взято 10"},
        {"TMdensity=0.15", ""},
        {"Route = 2", "Settings.ini: строка \"Route = 2\": пробел перед '=' входит в имя ключа, "
                      "ключ не узнан"},
        {"Adhesion= 0.3", "Settings.ini: строка \"Adhesion= 0.3\": значение кончается на первом "
                          "пробеле, прочитано пустым\nSettings.ini: Adhesion= пусто, взято 0"},
        // An empty ratio is a train without its brakes: named.
        {"BrakePressureOn100=", "Settings.ini: BrakePressureOn100= пусто, взято 0"},
        {"student=Ivan Petrov", ""}, // a text keeps its first word, as always
        {"Adhesion=NaN", "Settings.ini: Adhesion=NaN не конечное число, взято 0"},
        {"Adhesion=-0.3", "Settings.ini: Adhesion=-0.3 вне 0..1, взято 0"},
        {"CompoundPercent=1e300", "Settings.ini: CompoundPercent=1e300 вне 0..1, взято 1"},
        {"Adhesion=inf", "Settings.ini: Adhesion=inf не конечное число, взято 0"},
        {"Adhesion=0.25x", "Settings.ini: Adhesion=0.25x лишнее после числа, взято 0.25"},
        {"Adhesion=abc", "Settings.ini: Adhesion=abc не число, взято 0"},
        {"ChargingPressure=NaN", "Settings.ini: ChargingPressure=NaN не конечное число, взято 0"},
        {"ChargingPressure=1e300", "Settings.ini: ChargingPressure=1e300 вне 0..10, взято 10"},
        {"ChargingPressure=1e999",
         "Settings.ini: ChargingPressure=1e999 не конечное число, взято 0"},
        {"ChargingPressure=-5", "Settings.ini: ChargingPressure=-5 вне 0..10, взято 0"},
        {"ChargingPressure=5.0", ""},
        {"BrakePressureOn100=-33", "Settings.ini: BrakePressureOn100=-33 вне 0..1000, взято 0"},
        {"BrakePressureOn100=2147483647",
         "Settings.ini: BrakePressureOn100=2147483647 вне 0..1000, взято 1000"},
        {"WheelDiametr=0", "Settings.ini: WheelDiametr=0 вне 500..2000, взято 1200"},
        {"WheelDiametr=-5", "Settings.ini: WheelDiametr=-5 вне 500..2000, взято 1200"},
        {"WheelDiametr=12000", "Settings.ini: WheelDiametr=12000 вне 500..2000, взято 1200"},
        {"WheelDiametr=1250", ""},
        // A segment; one beyond the track is the placement's to name.
        {"StartMeter=-7", "Settings.ini: StartMeter=-7 вне 1..2147483647, взято 1"},
        {"StartMeter=99999", ""},
        {"WagonsAmount=10\r\nWagonsWithCondition=-3",
         "Settings.ini: WagonsWithCondition=-3 вне 0..10, взято 0"},
        {"WagonsAmount=3\r\nWagonsWithCondition=8",
         "Settings.ini: WagonsWithCondition=8 вне 0..3, взято 3"},
        // A multiple unit: at least three cars and one motor car, as many as it has cars.
        {"LocomotiveType=3154\r\nWagonsAmount=3\r\nWagonsWithCondition=8",
         "Settings.ini: WagonsWithCondition=8 вне 1..3, взято 3"},
        {"LocomotiveType=3159\r\nWagonsAmount=9\r\nWagonsWithCondition=-3",
         "Settings.ini: WagonsWithCondition=-3 вне 1..9, взято 1"},
        {"LocomotiveType=3154\r\nWagonsAmount=1\r\nWagonsWithCondition=1",
         "Settings.ini: WagonsAmount=1 вне 3..100, взято 3"},
        {"LocomotiveType=3154\r\nWagonsAmount=9\r\nWagonsWithCondition=4", ""},
        // Switches take 0 or 1; anything else is read as before and named with its effect.
        {"MultiPlayer=1.5e300",
         "Settings.ini: MultiPlayer=1.5e300 не 0 и не 1, взято 1 (включено)"},
        {"MultiPlayer=1", ""},
        {"Professional=abc", "Settings.ini: Professional=abc не 0 и не 1, взято 0 (выключено)"},
        {"FullScreen=2", "Settings.ini: FullScreen=2 не 0 и не 1, взято 0 (выключено)"},
        {"NoAir=257", "Settings.ini: NoAir=257 не 0 и не 1, взято 1 (включено)"},
        {"Vsync=5", "Settings.ini: Vsync=5 не 0 и не 1, взято 1 (включено)"},
        {"IsWriteStrip=2", "Settings.ini: IsWriteStrip=2 не 0 и не 1, взято 0 (выключено)"},
        {"Freight=1.0\r\nFreightWeight=600",
         "Settings.ini: Freight=1.0 не 0 и не 1, взято 1 (включено)"},
        {"LptCab=0", ""},
        {"WagonsAmount=-5", "Settings.ini: WagonsAmount=-5 вне 0..100, взято 0"},
        {"WagonsAmount=101", "Settings.ini: WagonsAmount=101 вне 0..100, взято 100"},
        {"WagonsAmount=99999999999",
         "Settings.ini: WagonsAmount=99999999999 вне 0..100, взято 100"},
        {"WagonsAmount=12.9", "Settings.ini: WagonsAmount=12.9 не целое число, взято 12"},
        {"LocomotiveType=0x20B", ""}, // integers are read in hexadecimal too
        {"Freight=1\r\nFreightWeight=1e9",
         "Settings.ini: FreightWeight=1e9 лишнее после числа, взято 1"},
        {"Freight=1\r\nFreightWeight=-3000",
         "Settings.ini: FreightWeight=-3000 вне 0..20000, взято 0"},
        {"Freight=0\r\nFreightWeight=1e9", ""}, // not read for a passenger train
        {"TMPressure=NaN", "Settings.ini: TMPressure=NaN не конечное число, взято 0"},
        {"TMPressure=1e300", "Settings.ini: TMPressure=1e300 вне 0..10, взято 10"},
        // Sent in 16 bits: the low 16 are kept.
        {"TrainNum=70000", "Settings.ini: TrainNum=70000 взяты младшие 16 бит, взято 4464"},
        {"TrainNum=-1", "Settings.ini: TrainNum=-1 взяты младшие 16 бит, взято 65535"},
        {"TrainNum=4464", ""},
        // Read for the run or the desk that uses them.
        {"NetPort=99999", ""},
        {"MultiPlayer=1\r\nNetPort=99999", "Settings.ini: NetPort=99999 вне 1..65535, взято 7691"},
        {"LptCab=1\r\nLptPort=-1", "Settings.ini: LptPort=-1 вне 0..255, взято 0"},
        {"ScreenWidth=$10400", "Settings.ini: ScreenWidth=$10400 взяты младшие 16 бит, взято 1024"},
        {"ScreenFrequency=65536", "Settings.ini: ScreenFrequency=65536 взяты младшие 16 бит, "
                                  "взято 0"},
        {"ScreenFrequency=5000", ""}, // the engine takes any
        // The window the engine opens instead of one it cannot.
        {"ScreenWidth=0", "Settings.ini: ScreenWidth=0 вне 64..16384, взято 1024"},
        {"ScreenHeight=65535", "Settings.ini: ScreenHeight=65535 вне 64..16384, взято 768"},
        {"ScreenWidth=1920\r\nScreenHeight=1080", ""},
        // 0..3 are the free runs' traffic, above 3 a scenario.
        {"scenery=-2147483648", "Settings.ini: scenery=-2147483648 взяты младшие 8 бит, взято 0"},
        {"scenery=nan", "Settings.ini: scenery=nan не целое число, взято 0"},
        {"scenery=1e300", "Settings.ini: scenery=1e300 лишнее после числа, взято 1"},
        {"scenery=1.5", "Settings.ini: scenery=1.5 не целое число, взято 1"},
        {"scenery=-1", "Settings.ini: scenery=-1 взяты младшие 8 бит, взято 255"},
        {"scenery=257", "Settings.ini: scenery=257 взяты младшие 8 бит, взято 1"},
        {"scenery=3", ""},
        // Steps of the factor's km/h: one wider than the dial shows no speed on it.
        {"SpeedometerWearFactor=2147483647",
         "Settings.ini: SpeedometerWearFactor=2147483647 вне 1..150, взято 150"},
        {"SpeedometerWearFactor=-3", "Settings.ini: SpeedometerWearFactor=-3 вне 1..150, взято 1"},
        {"SpeedometerWearFactor=25", ""},
        // The winter sky and scenery need exactly 1; the windscreen's snow its low byte.
        {"Winter=257", "Settings.ini: Winter=257 не 0 и не 1, взято 0 (выключено)"},
        // A value is read up to its first blank: what stands after it is named.
        {"LocNum=001 x", "Settings.ini: строка \"LocNum=001 x\": значение кончается на первом "
                         "пробеле, \"x\" не читается, взято 001"},
        {"RoutePath=My Route", "Settings.ini: строка \"RoutePath=My Route\": значение кончается "
                               "на первом пробеле, \"Route\" не читается, взято My"},
        {"Route=1   ", ""},
    };
    for (const Case& c : cases) {
        ResetLoadErrors();
        ResetClock();
        ReadWith(std::string(c.line) + "\r\n");
        ExpectSettingsError(c.line, c.error);
    }
    // What the model is given.
    ReadWith("Adhesion=NaN\r\nChargingPressure=1e300\r\nTMdensity=inf\r\nWheelDiametr=-1\r\n");
    EXPECT_EQ(Adhesion, 0.0);
    EXPECT_EQ(ChargingPressure, 10.0f);
    EXPECT_EQ(TMdensity, 0.0f);
    EXPECT_EQ(WheelDiametr, 1200);
    ReadWith("LocomotiveType=0x20B\r\nRoute=1\r\n");
    EXPECT_EQ(LocomotiveType, kChs4);
    EXPECT_NO_THROW(CheckSettings());
    ReadWith(
        "ScreenWidth=0\r\nScreenHeight=65535\r\nscenery=-1\r\nSpeedometerWearFactor=99999\r\n");
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenHeight, 768);
    EXPECT_EQ(scenery, 255);
    EXPECT_EQ(SpeedometerWearFactor, 150);
    ReadWith("ScreenFrequency=60\r\n"); // no size: the engine's own window
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenHeight, 768);
}

// Keys other parts read later from the table find the value used there: a brake pipe
// of 1e300 kgf/cm2 read -nan from the fifth second on.
TEST_F(SettingsTest, LaterReadersTakeTheValueUsed) {
    ReadWith("TMPressure=1e300\r\nFreight=1\r\nFreightWeight=-5\r\nTrainNum=70000\r\n"
             "WagonsAmount=4\r\nWagonsWithCondition=9\r\nMultiPlayer=1\r\nNetPort=0\r\n");
    EXPECT_EQ(GetSetting("TMPressure").RealValue, 10.0);
    EXPECT_EQ(GetSetting("FreightWeight").IntValue, 0);
    EXPECT_EQ(GetSetting("TrainNum").IntValue, 4464);
    EXPECT_EQ(GetSetting("WagonsWithCondition").IntValue, 4);
    EXPECT_EQ(GetSetting("TMPressure").Value, "1e300"); // the text stays as written
    // The network's later reading takes the port the start used, without a second word.
    const size_t named = LoadErrorsSnapshot().size();
    EXPECT_EQ(CheckedIntSetting("NetPort"), kNetPort);
    EXPECT_EQ(LoadErrorsSnapshot().size(), named);
    // An absent key takes its start value without a word.
    ResetLoadErrors();
    ReadWith("");
    EXPECT_EQ(GetSetting("TMPressure").RealValue, 0.0);
    EXPECT_EQ(WheelDiametr, 1200);
    EXPECT_EQ(StartMeter, 1);
    ExpectSettingsError("no numeric keys", "");
}

// The rows keep the engine's and the network's own numbers.
TEST(SettingRows, AgreeWithTheEngineAndTheNetwork) {
    const TFieldRow& width = SettingRow("ScreenWidth");
    EXPECT_EQ(width.Low, kMorvaneWindowMin);
    EXPECT_EQ(width.High, kMorvaneWindowMax);
    EXPECT_EQ(width.Fallback, kMorvaneDefaultWidth);
    EXPECT_EQ(SettingRow("ScreenHeight").Fallback, kMorvaneDefaultHeight);
    EXPECT_EQ(SettingRow("NetPort").Fallback, kNetPort);
    EXPECT_EQ(SettingRow("WagonsAmount").High, kMaxWagons);
}

TEST_F(SettingsTest, EmptyOrForeignSettingsSayWhatIsMissing) {
    struct Case {
        std::string body;
        const char* error;
    } cases[] = {
        {"", "Settings.ini: no LocomotiveType= line (the file is empty or not a settings file)"},
        {std::string("\x89PNG\r\n\x1a\n garbage"),
         "Settings.ini: no LocomotiveType= line (the file is empty "
         "or not a settings file)"},
        {"LocomotiveType=523\r\n", "Settings.ini: no Lang= line (the file is empty or not a "
                                   "settings file)"},
        // Written, but read otherwise: the line says why.
        {"Lang=ru.txt\r\nLocomotiveType =880\r\n",
         "Settings.ini: line 2 \"LocomotiveType =880\" has a blank before '=', so its key is "
         "\"LocomotiveType \", not LocomotiveType."},
        {"LocomotiveType=523\r\nLang  =ru.txt\r\n",
         "Settings.ini: line 2 \"Lang  =ru.txt\" has a blank before '=', so its key is \"Lang  \", "
         "not Lang."},
        {"Lang=ru.txt\r\nLocomotiveType= 880\r\n",
         "Settings.ini: the LocomotiveType= line has no value (a value ends at its first blank)."},
        {"Lang=ru.txt\r\n" + BlankLines(65534) + "LocomotiveType=523\r\n",
         "Settings.ini: the LocomotiveType= line is line 65536, past the 65535 lines a settings "
         "file is read to."},
    };
    for (const Case& c : cases) {
        Write("Settings.ini", c.body);
        std::string error;
        try {
            ReadSettings();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.body.substr(0, 80);
    }
    // Keys past the table's lines are named, not lost without a word.
    ResetLoadErrors();
    ReadWith(BlankLines(65533) + "Route=2\r\n\r\nWinter=1\r\n");
    EXPECT_EQ(Route, 0);
    ExpectSettingsError("keys past line 65535",
                        "Settings.ini: ключ Route в строке 65536 не читается: читаются только "
                        "первые 65535 строк файла (строк с ключами после них: 2)");
}

TEST_F(SettingsTest, MissingFilesAreFileNotFoundErrors) {
    EXPECT_THROW(
        try { ReadSettings(); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "File not found: Settings.ini");
            throw;
        },
        std::runtime_error);
    Write("Settings.ini", "LocomotiveType=523\r\nLang=absent.txt\r\n");
    EXPECT_THROW(
        try { ReadSettings(); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "File not found: lang\\absent.txt");
            throw;
        },
        std::runtime_error);
}

TEST_F(SettingsTest, GarbageNeverBreaksTheReader) {
    std::string garbage = "Lang=ru.txt\r\nLocomotiveType=523\r\n";
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
    garbage += "\r\n" + std::string(100000, '=') + "\r\nRoute=" + std::string(5000, '9') + "\r\n";
    garbage += std::string("\0\0\0=\0", 5) + "\r\n";
    Write("Settings.ini", garbage);
    // Fifty nines are no route: the start ends, saying so.
    EXPECT_THROW(ReadSettings(), std::runtime_error);
    EXPECT_GT(SettingCount, 2);
    for (size_t i = 1; i < Settings.size(); ++i) {
        EXPECT_LE(Settings[i].Value.size(), 50u * 3);
    }
    EXPECT_EQ(GetSetting("Route").Value.size(), 50u);
}

TEST_F(SettingsTest, StartUpChecksRouteAndUnit) {
    struct Case {
        const char* body;
        const char* error; // empty: accepted
    } cases[] = {
        {"Route=1\r\nLocomotiveType=523\r\n", ""},
        {"Route=2\r\nLocomotiveType=23152\r\n", ""},
        {"Route=3\r\nLocomotiveType=523\r\n", "Settings.ini: Route must be 1 or 2, found 3."},
        {"Route=1.5\r\nLocomotiveType=523\r\n", ""}, // read as 1, and named
        {"LocomotiveType=523\r\n", "Settings.ini: Route must be 1 or 2, found 0."},
        {"Route=1\r\nLocomotiveType=999\r\n", "Settings.ini: unknown LocomotiveType 999."},
        // 16 bits: 70000 is 4464, no unit; 66059 is 523.
        {"Route=1\r\nLocomotiveType=70000\r\n", "Settings.ini: unknown LocomotiveType 70000."},
        {"Route=1\r\nLocomotiveType=66059\r\n", ""},
        {"Route=1\r\nLocomotiveType=abc\r\n", "Settings.ini: unknown LocomotiveType abc."},
        {"Route=1\r\nLocomotiveType=523abc\r\n", ""}, // read as 523, and named
        // A Route line the reader does not take names itself.
        {"Route =1\r\n", "Settings.ini: line 3 \"Route =1\" has a blank before '=', so its key "
                         "is \"Route \", not Route."},
        {"Route= 1\r\n",
         "Settings.ini: the Route= line has no value (a value ends at its first blank)."},
        // A scenario run needs its scenario's name.
        {"Route=1\r\nscenery=0x10\r\n",
         "Settings.ini: scenery=0x10 starts a scenario (above 3), but SceneryName names none."},
        {"Route=1\r\nscenery=260\r\nSceneryName=\r\n",
         "Settings.ini: scenery=260 starts a scenario (above 3), but SceneryName names none."},
        {"Route=1\r\nscenery=256\r\n", ""}, // its low byte: 0, a free run
        {"Route=1\r\nscenery=4\r\nSceneryName=a.scn\r\n", ""},
        {"Route=1\r\nscenery=4\r\nMultiPlayer=1\r\n", ""}, // a multiplayer run loads none
    };
    for (const Case& c : cases) {
        ResetLoadErrors();
        std::string error;
        try {
            ReadWith(c.body);
            CheckSettings();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.body;
    }
    // A value read otherwise than written is named with the value used; one that is no
    // number refuses the start and is named.
    ResetLoadErrors();
    ReadWith("Route=1.5\r\nLocomotiveType=523abc\r\n");
    EXPECT_EQ(Route, 1);
    EXPECT_EQ(LocomotiveType, kChs4);
    ExpectSettingsError("Route=1.5, LocomotiveType=523abc",
                        "Settings.ini: LocomotiveType=523abc лишнее после числа, взято 523\n"
                        "Settings.ini: Route=1.5 не целое число, взято 1");
    ResetLoadErrors();
    EXPECT_THROW(ReadWith("LocomotiveType=abc\r\n"), std::runtime_error);
    ExpectSettingsError("LocomotiveType=abc", "Settings.ini: LocomotiveType=abc не целое число");
}

TEST_F(SettingsTest, LanguageFileCountsLinesAndCutsTexts) {
    std::string body = "12. Text one; comment\r\n\r\n;\r\nText; x\r\n3.14.15;\r\n\xc1\xe5\xe7 "
                       "\xf2\xee\xf7\xea\xe8\r\n;;\r\n"
                       "7.\xcf\xf0\xe8\xe2\xe5\xf2\r\n";
    Write("lang/ru.txt", body);
    LoadLanguageFile("lang\\RU.TXT");
    EXPECT_EQ(LangStringCount, 6);
    EXPECT_EQ(LangText(1), " Text one");
    EXPECT_EQ(LangText(2), "Text");
    EXPECT_EQ(LangText(3), "14.15");
    EXPECT_EQ(LangText(4), "Без точки");
    EXPECT_EQ(LangText(5), "");
    EXPECT_EQ(LangText(6), "Привет");
    EXPECT_EQ(LangText(7), "");
    EXPECT_EQ(LangText(0), "");
    EXPECT_EQ(LangText(201), "");

    std::string many;
    for (int i = 1; i <= 250; ++i) many += std::to_string(i) + ".t" + std::to_string(i) + "\r\n";
    Write("lang/many.txt", many);
    LoadLanguageFile("lang\\many.txt");
    EXPECT_EQ(LangStringCount, 200);
    EXPECT_EQ(LangText(200), "t200");
}

TEST_F(SettingsTest, UnknownKeysAndLinesAreNamedOnce) {
    struct Case {
        const char* lines;
        const char* error; // empty: none
    } cases[] = {
        {"Frekght=1",
         "Settings.ini: line 3: неизвестный ключ Frekght не читается, похож на Freight"},
        {"Frekght=1\r\nFrekght=0",
         "Settings.ini: line 3: неизвестный ключ Frekght не читается, похож на Freight"},
        {"route=2", "Settings.ini: line 3: неизвестный ключ route не читается, похож на Route "
                    "(ключи различают регистр)"},
        {"Colour=red", "Settings.ini: line 3: неизвестный ключ Colour не читается"},
        {"just words", "Settings.ini: line 3: \"just words\" без '=', не читается"},
        {"; a comment\r\n# another\r\n\r\n   ", ""},
        // Keys only some units, the multiplayer client or the cab desk read.
        {"NetPort=7000\r\nLptCab=0\r\nLptPort=1\r\nIP=10.0.0.1\r\nTrainNum=12\r\nMipMapping=1", ""},
    };
    for (const Case& c : cases) {
        ResetLoadErrors();
        ReadWith(std::string(c.lines) + "\r\n");
        ExpectSettingsError(c.lines, c.error);
    }
    // A file of junk keys is counted after the first few, not listed.
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk += "junk" + std::to_string(i) + "=1\r\n";
    ResetLoadErrors();
    ReadWith(junk);
    std::vector<std::string> errors;
    for (const std::string& e : LoadErrorsSnapshot())
        if (e.find("Settings.ini") != std::string::npos) errors.push_back(e);
    EXPECT_LE(errors.size(), static_cast<size_t>(kLoadErrorsPerKind) + 1);
    EXPECT_NE(errors.back().find("4950"), std::string::npos) << errors.back();
}

// A byte-order mark before the first key or text is no part of it.
TEST_F(SettingsTest, ByteOrderMarksAreSkipped) {
    Write("lang/bom.txt", "\xEF\xBB\xBF"
                          "1.First\r\n2.Second\r\n");
    Write("Settings.ini", "\xEF\xBB\xBFLocomotiveType=880\r\nLang=bom.txt\r\n");
    ReadSettings();
    EXPECT_EQ(LocomotiveType, kVl80t);
    EXPECT_EQ(LangText(1), "First");
    EXPECT_EQ(LangText(2), "Second");
    ExpectSettingsError("byte-order mark", "");
}

TEST_F(SettingsTest, LocNumIsAFolderNameNeverAPath) {
    struct Case {
        const char* locNum;
        bool refused;
    } cases[] = {{"001", false}, {"1422", false}, {"", false},  {"..\\..\\..\\..\\tmp", true},
                 {"../x", true}, {"a/b", true},   {"..", true}, {".", true},
                 {"a\\b", true}};
    for (const Case& c : cases) {
        ReadWith(std::string("Route=1\r\nLocNum=") + c.locNum + "\r\n");
        std::string error;
        try {
            CheckSettings();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        if (c.refused)
            EXPECT_EQ(error, std::string("Settings.ini: LocNum=") + c.locNum +
                                 " is not a folder name: LocNum names a folder of data\\chs4 "
                                 "(without \\, / or ..).");
        else
            EXPECT_EQ(error, "") << c.locNum;
    }
}

// Every settings file the demo offers is read without a word.
TEST_F(SettingsTest, DemoSettingsLogNothing) {
    const char* source = std::getenv("MAGISTRAL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    Write("lang/russian.txt", "1.Один\r\n");
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "demo" / "settings")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("Settings")) continue;
        ++files;
        ResetLoadErrors();
        ResetClock();
        Write("Settings.ini", Read(entry.path()));
        ReadSettings();
        EXPECT_NO_THROW(CheckSettings()) << name;
        ExpectSettingsError(name, "");
    }
    EXPECT_GT(files, 1);
}
