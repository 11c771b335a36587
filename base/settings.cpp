#include "base/settings.h"

#include "base/clock.h"
#include "base/files.h"
#include "base/language.h"
#include "base/text.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr size_t kKeyLength = 25;
constexpr size_t kValueLength = 50;
constexpr size_t kLangPathLength = 55;
constexpr size_t kMaxSettingLines = 65535; // SettingCount is 16-bit

uint8_t NotZero(const std::string& key) {
    return GetSetting(key).IntValue != 0 ? 1 : 0;
}
uint8_t LowByte(const std::string& key) {
    return static_cast<uint8_t>(GetSetting(key).IntValue & 0xFF);
}
uint16_t Low16(const std::string& key) {
    return static_cast<uint16_t>(GetSetting(key).IntValue & 0xFFFF);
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
    const size_t count = std::min<size_t>(SettingCount, Settings.size() - 1);
    for (size_t i = count; i >= 1; --i)
        if (Settings[i].Key == key) return Settings[i];
    return {};
}

void ReadSettings() {
    std::vector<std::string> lines;
    if (!ReadTextLines("Settings.ini", lines))
        throw std::runtime_error("File not found: Settings.ini");
    if (lines.size() > kMaxSettingLines) lines.resize(kMaxSettingLines);

    Settings.assign(1, TSettingEntry{});
    SettingCount = 0;
    for (const std::string& line : lines) {
        Settings.push_back(ParseSettingLine(line));
        ++SettingCount;
    }

    // Wagons beyond the wagon table could not be placed or braked.
    WagonsAmount = std::clamp(GetSetting("WagonsAmount").IntValue, 0, kMaxWagons);
    WagonsWithCondition = GetSetting("WagonsWithCondition").IntValue;
    BrakePressureOn100 = GetSetting("BrakePressureOn100").IntValue;
    Adhesion = GetSetting("Adhesion").RealValue;
    CompoundPercent = GetSetting("CompoundPercent").RealValue;
    WheelDiametr = GetSetting("WheelDiametr").IntValue;
    if (WheelDiametr <= 0) WheelDiametr = 1200;
    SpeedometerWearFactor = GetSetting("SpeedometerWearFactor").IntValue;
    if (SpeedometerWearFactor <= 0) SpeedometerWearFactor = 1;
    ClockHour = GetSetting("Hour").IntValue;
    ClockSeconds += 3600.0 * ClockHour;
    ClockMinute = GetSetting("Minute").IntValue;
    ClockSeconds += 60.0 * ClockMinute;
    PublishClock();
    ScreenWidth = Low16("ScreenWidth");
    ScreenHeight = Low16("ScreenHeight");
    ScreenFrequency = Low16("ScreenFrequency");
    StartMeter = GetSetting("StartMeter").IntValue;
    ChargingPressure = static_cast<float>(GetSetting("ChargingPressure").RealValue);
    LocomotiveType = Low16("LocomotiveType");
    Route = GetSetting("Route").IntValue;
    RoutePath = GetSetting("RoutePath").Value;
    WeakComputer = NotZero("WeakComputer");
    TMdensity = static_cast<float>(GetSetting("TMdensity").RealValue);
    NonCompoundPercent = 1.0 - CompoundPercent;
    if (LocomotiveType == kM62 || LocomotiveType == kTe10u)
        WheelFactor = 1000.0 / WheelDiametr;
    else if (LocomotiveType == kEd4m || LocomotiveType == kEd9m)
        WheelFactor = 1.0;
    else
        WheelFactor = 1200.0 / WheelDiametr;
    scenery = LowByte("scenery");
    student = GetSetting("student").Value;
    FullScreen = LowByte("FullScreen");
    NoAir = LowByte("NoAir");
    SceneryName = GetSetting("SceneryName").Value;
    MultiPlayer = NotZero("MultiPlayer");
    Professional = NotZero("Professional");
    CullFaceOn = NotZero("CullFace");
    LangFilePath = CutChars("lang\\" + GetSetting("Lang").Value, kLangPathLength);
    LoadLanguageFile(LangFilePath);
    Winter = LowByte("Winter");
    PixelShaders = NotZero("PixelShaders");
}

void CheckSettings() {
    if (Route != 1 && Route != 2)
        throw std::runtime_error("Settings.ini: Route must be 1 or 2, found " +
                                 std::to_string(Route) + ".");
    if (!IsKnownUnitType(LocomotiveType))
        throw std::runtime_error("Settings.ini: unknown LocomotiveType " +
                                 std::to_string(LocomotiveType) + ".");
}

bool IsKnownUnitType(uint16_t type) {
    switch (type) {
    case kChs4:
    case kChs4kvr:
    case kChs4t:
    case kChs8:
    case kChs7:
    case kVl80t:
    case kVl82:
    case kM62:
    case kEd4m:
    case kEd9m:
    case kTe10u:
    case kEs5k:
        return true;
    default:
        return false;
    }
}
