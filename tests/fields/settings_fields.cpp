// The field table's fixtures for the settings files.
#include "tests/fields/field_fixtures.h"
#include "tests/fields/stated_readings.h"

#include "base/clock.h"
#include "base/language.h"
#include "base/settings.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

// A run folder of this program's own, made once, with its language file.
struct TSettingsFolder {
    TSettingsFolder() {
        std::filesystem::create_directories(path / "lang");
        std::ofstream(path / "lang/ru.txt", std::ios::binary) << "1.a\r\n";
    }
    ~TSettingsFolder() { std::filesystem::remove_all(path); }
    TSettingsFolder(const TSettingsFolder&) = delete;
    TSettingsFolder& operator=(const TSettingsFolder&) = delete;

    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("magistral_settings_fields_" + std::to_string(getpid()));
};

// The working folder is the run folder while it lives.
class TInSettingsFolder {
public:
    TInSettingsFolder() {
        static const TSettingsFolder folder;
        std::filesystem::current_path(folder.path);
    }
    ~TInSettingsFolder() { std::filesystem::current_path(previous); }
    TInSettingsFolder(const TInSettingsFolder&) = delete;
    TInSettingsFolder& operator=(const TInSettingsFolder&) = delete;

private:
    std::filesystem::path previous = std::filesystem::current_path();
};

// What the program keeps for each key: its variable, or the table's reading that the
// later readers (the brake groups, the train's mass, the network, the desk) take.
double Kept(const std::string& key) {
    static const std::map<std::string, std::function<double()>> kVariables = {
        {"WagonsAmount", [] { return WagonsAmount; }},
        {"WagonsWithCondition", [] { return WagonsWithCondition; }},
        {"BrakePressureOn100", [] { return BrakePressureOn100; }},
        {"Adhesion", [] { return Adhesion; }},
        {"CompoundPercent", [] { return CompoundPercent; }},
        {"WheelDiametr", [] { return WheelDiametr; }},
        {"SpeedometerWearFactor", [] { return SpeedometerWearFactor; }},
        {"Hour", [] { return ClockHour; }},
        {"Minute", [] { return ClockMinute; }},
        {"ScreenWidth", [] { return ScreenWidth; }},
        {"ScreenHeight", [] { return ScreenHeight; }},
        {"ScreenFrequency", [] { return ScreenFrequency; }},
        {"StartMeter", [] { return StartMeter; }},
        {"ChargingPressure", [] { return ChargingPressure; }},
        {"LocomotiveType", [] { return LocomotiveType; }},
        {"Route", [] { return Route; }},
        {"TMdensity", [] { return TMdensity; }},
        {"scenery", [] { return scenery; }},
    };
    const auto found = kVariables.find(key);
    return found != kVariables.end() ? found->second() : GetSetting(key).RealValue;
}

// A valid run's settings with `field` written as `text` after them (the last line wins),
// read as the start reads them.
std::optional<double> LoadSettings(std::string_view field, std::string_view text) {
    const TInSettingsFolder folder;
    std::string settings = "Lang=ru.txt\r\nLocomotiveType=523\r\nRoute=1\r\nSceneryName=s.scn\r\n";
    // The keys read only for the train, the run or the desk that uses them.
    if (field == "FreightWeight") settings += "Freight=1\r\n";
    if (field == "NetPort") settings += "MultiPlayer=1\r\n";
    if (field == "LptPort") settings += "LptCab=1\r\n";
    std::ofstream("Settings.ini", std::ios::binary) << settings << field << "=" << text << "\r\n";
    ResetSettings();
    ResetLanguage();
    ResetClock();
    ReadSettings();
    CheckSettings();
    return Kept(std::string(field));
}

const TAddFieldFixture kSettingsFixture{
    TFieldFixture{.File = "Settings.ini", .Load = LoadSettings}};

} // namespace

namespace {

const TAddStatedReadings kSettingsReadings{
    {.File = "Settings.ini", .Field = "WagonsAmount", .Written = "12.9", .Expected = 12},
    {.File = "Settings.ini", .Field = "StartMeter", .Written = "-40.5", .Expected = 40},
    {.File = "Settings.ini", .Field = "WheelDiametr", .Written = "-5", .Expected = 1200},
    {.File = "Settings.ini", .Field = "SpeedometerWearFactor", .Written = "0", .Expected = 1},
};

} // namespace
