// The field table's fixtures for the settings files.
#include "tests/fields/field_fixtures.h"
#include "tests/fields/stated_readings.h"

#include "base/clock.h"
#include "base/language.h"
#include "base/settings.h"
#include "core/common_assets.h"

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
        {"FullScreen", [] { return FullScreen; }},
        {"NoAir", [] { return NoAir; }},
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

double ClockSecondsHeld() {
    return ClockSeconds;
}

// 1 when a route that has a winter day sky gets it.
double WinterSkyShown() {
    const TInSettingsFolder folder;
    std::filesystem::create_directories("routes/winter/textures");
    std::ofstream("routes/winter/textures/sky_day_snow.bmp", std::ios::binary) << "BM";
    RoutePath = "winter";
    return CommonTextureList()[32].File.ends_with("sky_day_snow.bmp") ? 1 : 0;
}

// A row's text may carry a further line after its own ("25\r\nMinute=90") where the
// reading needs two keys.
const TAddStatedReadings kSettingsReadings{
    {.File = "Settings.ini", .Field = "WagonsAmount", .Written = "12.9", .Expected = 12},
    {.File = "Settings.ini", .Field = "StartMeter", .Written = "-40.5", .Expected = 40},
    {.File = "Settings.ini", .Field = "WheelDiametr", .Written = "-5", .Expected = 1200},
    {.File = "Settings.ini", .Field = "SpeedometerWearFactor", .Written = "0", .Expected = 1},
    // A factor above 0 is used: the needle moves in steps of 25 km/h.
    {.File = "Settings.ini", .Field = "SpeedometerWearFactor", .Written = "25", .Expected = 25},
    {.File = "Settings.ini",
     .Field = "SpeedometerWearFactor",
     .Written = "1000",
     .Expected = 150,
     .Departure = "a step wider than the 150 km/h dial leaves no speed on it"},
    // The clock: no wrap at reading time.
    {.File = "Settings.ini",
     .Field = "Hour",
     .Written = "25\r\nMinute=90",
     .Expected = 25 * 3600 + 90 * 60,
     .Probe = ClockSecondsHeld},
    {.File = "Settings.ini",
     .Field = "Minute",
     .Written = "-5\r\nHour=8",
     .Expected = 7 * 3600 + 55 * 60,
     .Probe = ClockSecondsHeld},
    {.File = "Settings.ini", .Field = "Hour", .Written = "-3.5", .Expected = 3},
    {.File = "Settings.ini",
     .Field = "Hour",
     .Written = "99999999",
     .Expected = 596523,
     .Departure = "3600 times the hour past 32 bits"},
    // Two lines of one key: the last is used.
    {.File = "Settings.ini", .Field = "LocomotiveType", .Written = "880", .Expected = 880},
    {.File = "Settings.ini", .Field = "LocomotiveType", .Written = "523abc", .Expected = 523},
    {.File = "Settings.ini", .Field = "Route", .Written = "1.5", .Expected = 1},
    // 16-bit keys: the low 16 bits (65536 + the value).
    {.File = "Settings.ini", .Field = "LocomotiveType", .Written = "66416", .Expected = 880},
    {.File = "Settings.ini", .Field = "ScreenWidth", .Written = "66816", .Expected = 1280},
    {.File = "Settings.ini", .Field = "ScreenHeight", .Written = "66256", .Expected = 720},
    {.File = "Settings.ini", .Field = "ScreenFrequency", .Written = "65596", .Expected = 60},
    // The multiplayer hello's train number: its low 16 bits.
    {.File = "Settings.ini", .Field = "TrainNum", .Written = "70000", .Expected = 4464},
    {.File = "Settings.ini", .Field = "TrainNum", .Written = "-1", .Expected = 65535},
    // Low-byte keys.
    {.File = "Settings.ini", .Field = "scenery", .Written = "257", .Expected = 1},
    {.File = "Settings.ini", .Field = "scenery", .Written = "-1", .Expected = 255},
    {.File = "Settings.ini", .Field = "FullScreen", .Written = "258", .Expected = 2},
    {.File = "Settings.ini", .Field = "NoAir", .Written = "257", .Expected = 1},
    // Winter's sky and scenery test the key for exactly 1, not its low byte.
    {.File = "Settings.ini",
     .Field = "Winter",
     .Written = "257",
     .Expected = 0,
     .Probe = WinterSkyShown},
    {.File = "Settings.ini",
     .Field = "Winter",
     .Written = "1",
     .Expected = 1,
     .Probe = WinterSkyShown},
};

} // namespace
