#include "base/settings.h"
#include "base/unit_facts.h"

#include "base/clock.h"
#include "base/files.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/settings_checks.h"
#include "base/text.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr size_t kKeyLength = 25;
constexpr size_t kValueLength = 50;
constexpr size_t kLangPathLength = 55;
constexpr size_t kMaxSettingLines = 65535; // SettingCount is 16-bit
constexpr size_t kMaxSettingsBytes = size_t(1) << 20;

// A setting's value as the file writes it, or the variable's value when the key is absent.
std::string AsWritten(const std::string& key, int64_t value) {
    const std::string written = GetSetting(key).Value;
    return written.empty() ? std::to_string(value) : written;
}

uint8_t NotZero(const std::string& key) {
    return GetSetting(key).IntValue != 0 ? 1 : 0;
}
uint8_t LowByte(const std::string& key) {
    return static_cast<uint8_t>(GetSetting(key).IntValue & 0xFF);
}

} // namespace

TSettingEntry ParseSettingLine(const std::string& line) {
    TSettingEntry entry;
    int position = 1;
    entry.Key = CutChars(NextToken(line, '=', position), kKeyLength);
    entry.Value = CutChars(NextToken(line, ' ', position), kValueLength);
    entry.IntValue = ReadInt(entry.Value);
    entry.RealValue = ReadReal(entry.Value);
    return entry;
}

TSettingEntry GetSetting(const std::string& key) {
    if (!IsKnownSettingKey(key)) ReportUnlistedSettingKey(key);
    const size_t count = std::min<size_t>(SettingCount, Settings.size() - 1);
    for (size_t i = count; i >= 1; --i)
        if (Settings[i].Key == key) return Settings[i];
    return {};
}

void ReadSettings() {
    std::vector<std::string> lines;
    TFileRead read = TFileRead::Ok;
    if (!ReadTextLines("Settings.ini", lines, kMaxSettingsBytes, &read) &&
        read != TFileRead::Missing)
        throw std::runtime_error("Settings.ini: " + FileReadReason(read, kMaxSettingsBytes) +
                                 ", not a settings file");
    if (read != TFileRead::Ok) throw std::runtime_error("File not found: Settings.ini");
    if (lines.size() > kMaxSettingLines) lines.resize(kMaxSettingLines);
    SkipByteOrderMark(lines);

    Settings.assign(1, TSettingEntry{});
    SettingCount = 0;
    for (const std::string& line : lines) {
        Settings.push_back(ParseSettingLine(line));
        ++SettingCount;
        CheckSettingLineBlanks(line);
    }
    // Without these two nothing can start; say so before the language file is looked for.
    for (const char* key : {"LocomotiveType", "Lang"}) {
        const TSettingEntry entry = GetSetting(key);
        if (!entry.Key.empty() && entry.Value.empty())
            throw std::runtime_error(std::string("Settings.ini: the ") + key +
                                     "= line has no value (a value ends at its first blank)");
        if (entry.Value.empty())
            throw std::runtime_error(std::string("Settings.ini: no ") + key +
                                     "= line (the file is empty or not a settings file)");
    }
    CheckUnknownSettingKeys(lines);

    // Wagons beyond the wagon table could not be placed or braked. A multiple unit runs
    // at least its two head cars and a car between, with at least one motor car, and has
    // running gear for no more motor cars than it has cars.
    const TUnitFacts* named =
        FindUnitFacts(static_cast<uint16_t>(GetSetting("LocomotiveType").IntValue));
    const bool multipleUnit = named != nullptr && named->MultipleUnit;
    const int32_t fewestCars = multipleUnit ? 3 : 0;
    WagonsAmount = std::max(
        fewestCars, CheckedIntSetting("WagonsAmount", {.Low = fewestCars, .High = kMaxWagons}));
    const int32_t fewestMotorCars = multipleUnit ? 1 : 0;
    WagonsWithCondition = std::max(
        fewestMotorCars,
        CheckedIntSetting("WagonsWithCondition",
                          {.Low = fewestMotorCars,
                           .High = WagonsAmount,
                           .RangeWhy = "вагонов в составе " + std::to_string(WagonsAmount)}));
    BrakePressureOn100 = CheckedIntSetting("BrakePressureOn100", {.SaneLow = 0, .SaneHigh = 1000});
    Adhesion = CheckedRealSetting("Adhesion", {.SaneLow = 0.0, .SaneHigh = 1.0});
    CompoundPercent = CheckedRealSetting("CompoundPercent", {.SaneLow = 0.0, .SaneHigh = 1.0});
    // A wheel of a few millimetres would make the wheels spin a thousand times too fast.
    WheelDiametr = CheckedIntSetting("WheelDiametr", {.Fallback = 1200,
                                                      .SaneLow = 500,
                                                      .SaneHigh = 2000,
                                                      .SaneWhy = "не диаметр колеса 500..2000 мм",
                                                      .FallbackOutside = true});
    SpeedometerWearFactor = CheckedIntSetting("SpeedometerWearFactor", {.Fallback = 1});
    if (WheelDiametr <= 0) WheelDiametr = 1200;
    if (SpeedometerWearFactor <= 0) SpeedometerWearFactor = 1;
    // The clock multiplies the hour by 3600 in 32 bits; beyond a day it is kept as the
    // file says, but named.
    ClockHour = CheckedIntSetting(
        "Hour",
        {.Low = 0, .High = 99, .SaneLow = 0, .SaneHigh = 23, .SaneWhy = "не час суток 0..23"});
    ClockSeconds += 3600.0 * ClockHour;
    ClockMinute = CheckedIntSetting(
        "Minute",
        {.Low = 0, .High = 5999, .SaneLow = 0, .SaneHigh = 59, .SaneWhy = "не минута часа 0..59"});
    ClockSeconds += 60.0 * ClockMinute;
    PublishClock();
    const TIntRule screen{.Low16 = true};
    ScreenWidth = static_cast<uint16_t>(CheckedIntSetting("ScreenWidth", screen));
    ScreenHeight = static_cast<uint16_t>(CheckedIntSetting("ScreenHeight", screen));
    ScreenFrequency = static_cast<uint16_t>(CheckedIntSetting("ScreenFrequency", screen));
    // Checked against the route's track when the train is placed.
    StartMeter = CheckedIntSetting("StartMeter", {});
    ChargingPressure = static_cast<float>(
        CheckedRealSetting("ChargingPressure", {.SaneLow = 0.0, .SaneHigh = 10.0, .Single = true}));
    // A unit code is decimal: 0x20B is no way to write 523.
    LocomotiveType = static_cast<uint16_t>(
        CheckedIntSetting("LocomotiveType", {.DecimalOnly = true, .Low16 = true}));
    Route = CheckedIntSetting("Route", {});
    RoutePath = GetSetting("RoutePath").Value;
    WeakComputer = NotZero("WeakComputer");
    CheckFlagSetting("WeakComputer", TFlagRead::NotZero);
    TMdensity = static_cast<float>(
        CheckedRealSetting("TMdensity", {.SaneLow = 0.0, .SaneHigh = 10.0, .Single = true}));
    NonCompoundPercent = 1.0 - CompoundPercent;
    // An unknown type is refused by CheckSettings; its factor is the common one till then.
    const TUnitFacts* unit = FindUnitFacts(LocomotiveType);
    const double wheelBase = unit != nullptr ? unit->WheelFactorBase : 1200.0;
    WheelFactor = wheelBase > 0.0 ? wheelBase / WheelDiametr : 1.0;
    scenery = LowByte("scenery");
    student = GetSetting("student").Value;
    FullScreen = LowByte("FullScreen");
    CheckFlagSetting("FullScreen", TFlagRead::LowByteOne);
    NoAir = LowByte("NoAir");
    CheckFlagSetting("NoAir", TFlagRead::LowByteOne);
    SceneryName = GetSetting("SceneryName").Value;
    MultiPlayer = NotZero("MultiPlayer");
    CheckFlagSetting("MultiPlayer", TFlagRead::NotZero);
    Professional = NotZero("Professional");
    CheckFlagSetting("Professional", TFlagRead::NotZero);
    CullFaceOn = NotZero("CullFace");
    CheckFlagSetting("CullFace", TFlagRead::NotZero);
    CheckLangName(GetSetting("Lang").Value);
    LangFilePath = CutChars("lang\\" + GetSetting("Lang").Value, kLangPathLength);
    LoadLanguageFile(LangFilePath);
    Winter = LowByte("Winter");
    CheckFlagSetting("Winter", TFlagRead::LowByteOne);
    PixelShaders = NotZero("PixelShaders");
    CheckFlagSetting("PixelShaders", TFlagRead::NotZero);
    CheckLaterSettings();
}

void CheckSettings() {
    if (const TUnitFacts* unit = FindUnitFacts(LocomotiveType))
        CheckLocNum(GetSetting("LocNum").Value, std::string("data\\") + unit->Folder);
    if (Route != 1 && Route != 2)
        throw std::runtime_error("Settings.ini: Route must be 1 or 2, found " +
                                 AsWritten("Route", Route) + ".");
    const std::string written = AsWritten("LocomotiveType", LocomotiveType);
    // 70000 keeps its low 16 bits, 4464: a code the file does not hold is no unit either.
    if (!IsKnownUnitType(LocomotiveType) || ReadInt(written) != LocomotiveType)
        throw std::runtime_error("Settings.ini: unknown LocomotiveType " + written + ".");
}

bool IsKnownUnitType(uint16_t type) {
    return FindUnitFacts(type) != nullptr;
}
