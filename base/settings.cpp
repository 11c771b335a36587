#include "base/settings.h"

#include "base/field_table.h"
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
    return written.empty() ? std::to_string(value) : VisibleControls(written);
}

// Lines of the file past the table's 65,535 and the number of the first of them.
std::vector<std::string> linesPastTable;
constexpr size_t kFirstLinePastTable = kMaxSettingLines + 1;

// A key nothing can start without: its absence or empty value ends the start, saying
// why the file's line for it was not read where it has one.
std::string MissingKeyMessage(const std::string& key, const std::string& otherwise) {
    const std::string why = UnreadSettingReason(key, linesPastTable, kFirstLinePastTable);
    return VisibleControls("Settings.ini: " + (why.empty() ? otherwise : why + "."));
}

// A key whose row refuses the start: its row names the value in errors.log, the start
// ends with `why`.
int32_t RequiredSetting(const std::string& key, const std::string& why) {
    try {
        return CheckedIntSetting(key);
    } catch (const std::runtime_error&) {
        throw std::runtime_error(VisibleControls(why));
    }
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
    bool unended = false;
    if (!ReadTextLines("Settings.ini", lines, kMaxSettingsBytes, &read, &unended) &&
        read != TFileRead::Missing)
        throw std::runtime_error("Settings.ini: " + FileReadReason(read, kMaxSettingsBytes) +
                                 ", not a settings file");
    if (read != TFileRead::Ok) throw std::runtime_error("File not found: Settings.ini");
    // "StartMeter=12" cut to "StartMeter=1" would start elsewhere without a word.
    NoteUnendedLastLine(unended, "Settings.ini", lines.size());
    linesPastTable.clear();
    if (lines.size() > kMaxSettingLines) {
        linesPastTable.assign(lines.begin() + kMaxSettingLines, lines.end());
        lines.resize(kMaxSettingLines);
    }
    SkipByteOrderMark(lines);

    Settings.assign(1, TSettingEntry{});
    SettingCount = 0;
    for (const std::string& line : lines) {
        Settings.push_back(ParseSettingLine(line));
        ++SettingCount;
        CheckSettingLineBlanks(line);
    }
    ReportSettingLinesPastTable(linesPastTable, kFirstLinePastTable);
    // Without these two nothing can start; say so before the language file is looked for.
    for (const std::string key : {"LocomotiveType", "Lang"})
        if (GetSetting(key).Value.empty())
            throw std::runtime_error(MissingKeyMessage(
                key, "no " + key + "= line (the file is empty or not a settings file)"));
    CheckUnknownSettingKeys(lines);

    ForgetKeptSettingValues();
    const std::string type = GetSetting("LocomotiveType").Value;
    LocomotiveType = static_cast<uint16_t>(
        RequiredSetting("LocomotiveType", "Settings.ini: unknown LocomotiveType " + type + "."));
    ReadTrainKeys({.Where = "Settings.ini",
                   .Unit = LocomotiveType,
                   .Value = [](const std::string& key) -> std::optional<std::string> {
                       const TSettingEntry entry = GetSetting(key);
                       if (entry.Key.empty()) return std::nullopt;
                       return entry.Value;
                   },
                   .AbsentTakesStartValue = true,
                   .Used = KeepSettingValue});
    ScreenWidth = static_cast<uint16_t>(CheckedIntSetting("ScreenWidth"));
    ScreenHeight = static_cast<uint16_t>(CheckedIntSetting("ScreenHeight"));
    ScreenFrequency = static_cast<uint16_t>(CheckedIntSetting("ScreenFrequency"));
    // Without a route there is no track: an absent one is named by CheckSettings.
    const std::string route = GetSetting("Route").Value;
    Route =
        route.empty()
            ? 0
            : RequiredSetting("Route", MissingKeyMessage("Route", "Route must be 1 or 2, found " +
                                                                      route + "."));
    RoutePath = GetSetting("RoutePath").Value;
    WeakComputer = NotZero("WeakComputer");
    CheckFlagSetting("WeakComputer", TFlagRead::NotZero);
    // 0..3 choose the traffic of a free run, above 3 a scenario.
    scenery = static_cast<uint8_t>(CheckedIntSetting("scenery"));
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
    CheckLangName(GetSetting("Lang").Value);
    LangFilePath = CutChars("lang\\" + GetSetting("Lang").Value, kLangPathLength);
    LoadLanguageFile(LangFilePath);
    // The windscreen's snow takes the low byte; the winter sky and scenery are there only
    // when the key reads exactly 1, so a value is named by what they show.
    Winter = LowByte("Winter");
    CheckFlagSetting("Winter", TFlagRead::IsOne);
    PixelShaders = NotZero("PixelShaders");
    CheckFlagSetting("PixelShaders", TFlagRead::NotZero);
    CheckLaterSettings();
}

void CheckSettings() {
    if (const TUnitFacts* unit = FindUnitFacts(LocomotiveType))
        CheckLocNum(GetSetting("LocNum").Value, std::string("data\\") + unit->Folder);
    if (Route != 1 && Route != 2)
        throw std::runtime_error(MissingKeyMessage("Route", "Route must be 1 or 2, found " +
                                                                AsWritten("Route", Route) + "."));
    // A scenario run with no scenario named could only fail to find the file "".
    if (scenery > 3 && MultiPlayer == 0 && SceneryName.empty())
        throw std::runtime_error("Settings.ini: scenery=" + AsWritten("scenery", scenery) +
                                 " starts a scenario (above 3), but SceneryName names none.");
    if (!IsKnownUnitType(LocomotiveType))
        throw std::runtime_error("Settings.ini: unknown LocomotiveType " +
                                 AsWritten("LocomotiveType", LocomotiveType) + ".");
}

bool IsKnownUnitType(uint16_t type) {
    return FindUnitFacts(type) != nullptr;
}
