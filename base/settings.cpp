#include "base/settings.h"
#include "base/unit_facts.h"

#include "base/clock.h"
#include "base/files.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/settings_checks.h"
#include "base/text.h"
#include "base/train_keys.h"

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

    ReadTrainKeys({.Where = "Settings.ini",
                   .Unit = static_cast<uint16_t>(GetSetting("LocomotiveType").IntValue),
                   .Value = [](const std::string& key) -> std::optional<std::string> {
                       return GetSetting(key).Value;
                   }});
    const TIntRule screen{.Low16 = true};
    ScreenWidth = static_cast<uint16_t>(CheckedIntSetting("ScreenWidth", screen));
    ScreenHeight = static_cast<uint16_t>(CheckedIntSetting("ScreenHeight", screen));
    ScreenFrequency = static_cast<uint16_t>(CheckedIntSetting("ScreenFrequency", screen));
    // A unit code is decimal: 0x20B is no way to write 523.
    LocomotiveType = static_cast<uint16_t>(
        CheckedIntSetting("LocomotiveType", {.DecimalOnly = true, .Low16 = true}));
    Route = CheckedIntSetting("Route", {});
    RoutePath = GetSetting("RoutePath").Value;
    WeakComputer = NotZero("WeakComputer");
    CheckFlagSetting("WeakComputer", TFlagRead::NotZero);
    scenery = LowByte("scenery");
    student = GetSetting("student").Value;
    FullScreen = LowByte("FullScreen");
    CheckFlagSetting("FullScreen", TFlagRead::LowByteOne);
    SceneryName = GetSetting("SceneryName").Value;
    MultiPlayer = NotZero("MultiPlayer");
    CheckFlagSetting("MultiPlayer", TFlagRead::NotZero);
    Professional = NotZero("Professional");
    CheckFlagSetting("Professional", TFlagRead::NotZero);
    CullFaceOn = NotZero("CullFace");
    CheckFlagSetting("CullFace", TFlagRead::NotZero);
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
