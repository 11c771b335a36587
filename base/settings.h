// Settings.ini: the table of its lines and the variables read from it at start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TSettingEntry {
    std::string Key;   // at most 25 characters
    std::string Value; // at most 50 characters, up to the first blank after '='
    int32_t IntValue = 0;
    double RealValue = 0.0;
};

// 1-based: element 0 is not used.
extern std::vector<TSettingEntry> Settings;
extern uint16_t SettingCount;

// Reads Settings.ini from the working folder, sets the variables below and loads the
// language file. Throws std::runtime_error with a file-not-found text when
// Settings.ini or the language file is missing.
void ReadSettings();
// Start-up checks that the table alone cannot express: Route must be 1 or 2 and
// LocomotiveType must name a unit. Throws std::runtime_error with the reason.
void CheckSettings();
// Last entry whose key equals `key` exactly; an empty entry when there is none.
TSettingEntry GetSetting(const std::string& key);
// One line of Settings.ini as ReadSettings stores it (exposed for tests and fuzzing).
TSettingEntry ParseSettingLine(const std::string& line);

// Variables set by ReadSettings (names as the settings keys give them).
extern int32_t WagonsAmount; // clamped to 0..100, the size of the wagon table
extern int32_t WagonsWithCondition;
extern int32_t BrakePressureOn100;
extern double Adhesion;
extern double CompoundPercent;
extern double NonCompoundPercent;
extern int32_t WheelDiametr;
extern double WheelFactor;
extern int32_t SpeedometerWearFactor;
extern uint16_t ScreenWidth;
extern uint16_t ScreenHeight;
extern uint16_t ScreenFrequency;
extern int32_t StartMeter;
extern float ChargingPressure;
extern uint16_t LocomotiveType;
extern int32_t Route;
extern std::string RoutePath;
extern uint8_t WeakComputer;
extern float TMdensity;
extern uint8_t scenery;
extern std::string student;
extern uint8_t FullScreen;
extern uint8_t NoAir;
extern std::string SceneryName;
extern uint8_t MultiPlayer;
extern uint8_t Professional;
extern uint8_t CullFaceOn;
extern std::string LangFilePath;
extern uint8_t Winter;
extern uint8_t PixelShaders;
extern uint8_t IsWriteStrip;

// Largest number of wagons the wagon table holds.
constexpr int32_t kMaxWagons = 100;

// LocomotiveType codes.
enum : uint16_t {
    kChs4 = 523,
    kChs4kvr = 524,
    kChs4t = 621,
    kChs8 = 812,
    kChs7 = 822,
    kVl80t = 880,
    kVl82 = 882,
    kM62 = 1462,
    kEd4m = 3154,
    kEd9m = 3159,
    kTe10u = 21014,
    kEs5k = 23152,
};

// True when LocomotiveType names one of the twelve units.
bool IsKnownUnitType(uint16_t type);

// Puts every variable above and the table back to their start values (tests).
void ResetSettings();
