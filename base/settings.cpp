#include "base/settings.h"
#include "base/unit_facts.h"

#include "base/clock.h"
#include "base/files.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/text.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr size_t kKeyLength = 25;
constexpr size_t kValueLength = 50;
constexpr size_t kLangPathLength = 55;
constexpr size_t kMaxSettingLines = 65535; // SettingCount is 16-bit

// An integer setting whose digits do not fit is read by the usual rule, and the driver
// is told which line it was.
int32_t IntSetting(const std::string& key) {
    const TSettingEntry entry = GetSetting(key);
    if (IntFieldOverflows(entry.Value))
        AddLoadError("Settings.ini: " + key + "=" + entry.Value +
                     " не помещается в целое число, прочитано " + std::to_string(entry.IntValue));
    return entry.IntValue;
}

// A value outside [low, high] takes the nearer end, reported with the line as written.
int32_t RangedSetting(const std::string& key, int32_t low, int32_t high) {
    const int32_t value = IntSetting(key);
    const int32_t kept = std::clamp(value, low, high);
    if (kept != value)
        AddLoadError("Settings.ini: " + key + "=" + GetSetting(key).Value + " вне " +
                     std::to_string(low) + ".." + std::to_string(high) + ", взято " +
                     std::to_string(kept));
    return kept;
}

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
    // Without these two nothing can start; say so before the language file is looked for.
    for (const char* key : {"LocomotiveType", "Lang"})
        if (GetSetting(key).Value.empty())
            throw std::runtime_error(std::string("Settings.ini: no ") + key +
                                     "= line (the file is empty or not a settings file)");

    // Wagons beyond the wagon table could not be placed or braked.
    WagonsAmount = std::clamp(IntSetting("WagonsAmount"), 0, kMaxWagons);
    WagonsWithCondition = IntSetting("WagonsWithCondition");
    BrakePressureOn100 = IntSetting("BrakePressureOn100");
    Adhesion = GetSetting("Adhesion").RealValue;
    CompoundPercent = GetSetting("CompoundPercent").RealValue;
    WheelDiametr = IntSetting("WheelDiametr");
    if (WheelDiametr <= 0) WheelDiametr = 1200;
    SpeedometerWearFactor = IntSetting("SpeedometerWearFactor");
    if (SpeedometerWearFactor <= 0) SpeedometerWearFactor = 1;
    ClockHour = RangedSetting("Hour", 0, 99);
    ClockSeconds += 3600.0 * ClockHour;
    ClockMinute = RangedSetting("Minute", 0, 5999);
    ClockSeconds += 60.0 * ClockMinute;
    PublishClock();
    ScreenWidth = Low16("ScreenWidth");
    ScreenHeight = Low16("ScreenHeight");
    ScreenFrequency = Low16("ScreenFrequency");
    StartMeter = IntSetting("StartMeter");
    ChargingPressure = static_cast<float>(GetSetting("ChargingPressure").RealValue);
    LocomotiveType = Low16("LocomotiveType");
    Route = IntSetting("Route");
    RoutePath = GetSetting("RoutePath").Value;
    WeakComputer = NotZero("WeakComputer");
    TMdensity = static_cast<float>(GetSetting("TMdensity").RealValue);
    NonCompoundPercent = 1.0 - CompoundPercent;
    // An unknown type is refused by CheckSettings; its factor is the common one till then.
    const TUnitFacts* unit = FindUnitFacts(LocomotiveType);
    const double wheelBase = unit != nullptr ? unit->WheelFactorBase : 1200.0;
    WheelFactor = wheelBase > 0.0 ? wheelBase / WheelDiametr : 1.0;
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
                                 AsWritten("Route", Route) + ".");
    const std::string written = AsWritten("LocomotiveType", LocomotiveType);
    // 70000 keeps its low 16 bits, 4464: a code the file does not hold is no unit either.
    if (!IsKnownUnitType(LocomotiveType) || ReadInt(written) != LocomotiveType)
        throw std::runtime_error("Settings.ini: unknown LocomotiveType " + written + ".");
}

bool IsKnownUnitType(uint16_t type) {
    return FindUnitFacts(type) != nullptr;
}
