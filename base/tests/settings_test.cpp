#include "base/clock.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/tests/temp_folder.h"

#include <stdexcept>

namespace {

class SettingsTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ResetSettings();
        ResetLanguage();
        ResetClock();
        Write("lang/ru.txt", "1.Один\r\n");
    }
    void ReadWith(const std::string& body) {
        Write("Settings.ini", "Lang=ru.txt\r\nLocomotiveType=523\r\n" + body);
        ReadSettings();
    }
};

} // namespace

TEST_F(SettingsTest, ReadsEveryKindOfValue) {
    ReadWith("WagonsAmount=12.9\r\nStartMeter=-40.5\r\nRoutePath=My Route\r\nRoute = 2\r\n"
             "LocomotiveType=523\r\nLocomotiveType=880\r\nAdhesion=0.25\r\nChargingPressure=5.2\r\n"
             "ScreenWidth=$10400\r\nscenery=257\r\nMultiPlayer=-3\r\nFullScreen=2\r\nstudent="
             "\xc8\xe2\xe0\xed\xee\xe2\r\n"
             "no equals sign here at all, long line\r\nWagonsWithCondition=x1A\r\n");
    EXPECT_EQ(WagonsAmount, 12);
    EXPECT_EQ(StartMeter, 40);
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
    EXPECT_EQ(WagonsWithCondition, 26);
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

TEST_F(SettingsTest, ClockAccumulatesWithoutWrapping) {
    ReadWith("Hour=25\r\nMinute=90\r\n");
    EXPECT_DOUBLE_EQ(ClockSeconds, 25 * 3600.0 + 90 * 60.0);
    EXPECT_EQ(ClockHour, 25);
    EXPECT_EQ(ClockMinute, 90);
}

// The clock step multiplies the hour by 3600 in 32 bits: hours and minutes get ranges
// that keep the reading rule above (25 h and 90 min stay as written).
TEST_F(SettingsTest, ClockAndNumbersOutOfRangeAreReportedByTheirLine) {
    struct Case {
        const char* body;
        double seconds;
        const char* error; // empty: none
    } cases[] = {
        {"Hour=99999999\r\n", 99 * 3600.0, "Settings.ini: Hour=99999999 вне 0..99, взято 99"},
        {"Hour=-3\r\n", 0.0, "Settings.ini: Hour=-3 вне 0..99, взято 0"},
        {"Minute=-99999999\r\n", 0.0, "Settings.ini: Minute=-99999999 вне 0..5999, взято 0"},
        {"Hour=12\r\nMinute=30\r\n", 12 * 3600.0 + 1800.0, ""},
        {"StartMeter=99999999999\r\n", 0.0,
         "Settings.ini: StartMeter=99999999999 не помещается в целое число, прочитано 999999999"},
    };
    for (const Case& c : cases) {
        ResetLoadErrors();
        ResetClock();
        ReadWith(c.body);
        EXPECT_DOUBLE_EQ(ClockSeconds, c.seconds) << c.body;
        std::vector<std::string> errors;
        for (const std::string& e : LoadErrorsSnapshot())
            if (e.starts_with("Settings.ini")) errors.push_back(e);
        if (c.error[0] == '\0') {
            EXPECT_TRUE(errors.empty()) << c.body;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.body;
            EXPECT_EQ(errors[0], c.error);
        }
    }
    ClockStep(); // the largest hour accepted steps without overflow
}

TEST_F(SettingsTest, EmptyOrForeignSettingsSayWhatIsMissing) {
    struct Case {
        const char* body;
        const char* error;
    } cases[] = {
        {"", "Settings.ini: no LocomotiveType= line (the file is empty or not a settings file)"},
        {"\x89PNG\r\n\x1a\n garbage", "Settings.ini: no LocomotiveType= line (the file is empty "
                                      "or not a settings file)"},
        {"LocomotiveType=523\r\n", "Settings.ini: no Lang= line (the file is empty or not a "
                                   "settings file)"},
    };
    for (const Case& c : cases) {
        Write("Settings.ini", c.body);
        std::string error;
        try {
            ReadSettings();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.body;
    }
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
    ASSERT_NO_THROW(ReadSettings());
    EXPECT_GT(SettingCount, 2);
    for (size_t i = 1; i < Settings.size(); ++i) {
        EXPECT_LE(Settings[i].Value.size(), 50u * 3);
    }
    EXPECT_EQ(GetSetting("Route").Value.size(), 50u);
    EXPECT_THROW(CheckSettings(), std::runtime_error);
}

TEST_F(SettingsTest, StartUpChecksRouteAndUnit) {
    struct Case {
        const char* body;
        const char* error; // empty: accepted
    } cases[] = {
        {"Route=1\r\nLocomotiveType=523\r\n", ""},
        {"Route=2\r\nLocomotiveType=23152\r\n", ""},
        {"Route=3\r\nLocomotiveType=523\r\n", "Settings.ini: Route must be 1 or 2, found 3."},
        {"LocomotiveType=523\r\n", "Settings.ini: Route must be 1 or 2, found 0."},
        {"Route=1\r\nLocomotiveType=999\r\n", "Settings.ini: unknown LocomotiveType 999."},
        {"Route=1\r\nLocomotiveType=70000\r\n", "Settings.ini: unknown LocomotiveType 70000."},
        {"Route=1\r\nLocomotiveType=abc\r\n", "Settings.ini: unknown LocomotiveType abc."},
    };
    for (const Case& c : cases) {
        ReadWith(c.body);
        std::string error;
        try {
            CheckSettings();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.body;
    }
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
