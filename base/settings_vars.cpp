/*
 * Defines the settings table and the global values read from it. ResetSettings puts all of them
 * back to their start state before a new settings file is read.
 */
#include "base/settings.h"
#include "base/settings_checks.h"
#include "base/train_keys.h"

// Entry 0 is an unused slot, so the stored lines are 1..SettingCount, as the downward loops in
// base/settings_checks.cpp expect.
std::vector<TSettingEntry> Settings(1);
uint16_t SettingCount = 0;

int32_t WagonsAmount = 0;
int32_t WagonsWithCondition = 0;
int32_t BrakePressureOn100 = 0;
double Adhesion = 0.0;
double CompoundPercent = 0.0;
double NonCompoundPercent = 0.0;
int32_t WheelDiametr = 0;
double WheelFactor = 0.0;
int32_t SpeedometerWearFactor = 0;
uint16_t ScreenWidth = 0;
uint16_t ScreenHeight = 0;
uint16_t ScreenFrequency = 0;
int32_t StartMeter = 0;
float ChargingPressure = 0.0f;
uint16_t LocomotiveType = 0;
int32_t Route = 0;
std::string RoutePath;
uint8_t WeakComputer = 0;
float TMdensity = 0.0f;
uint8_t scenery = 0;
std::string student;
uint8_t FullScreen = 0;
uint8_t NoAir = 0;
std::string SceneryName;
uint8_t MultiPlayer = 0;
uint8_t Professional = 0;
uint8_t CullFaceOn = 0;
std::string LangFilePath;
uint8_t Winter = 0;
uint8_t PixelShaders = 0;
uint8_t IsWriteStrip = 0;

void ResetSettings() {
    // assign(1, ...) keeps that unused slot rather than emptying the table.
    Settings.assign(1, TSettingEntry{});
    SettingCount = 0;
    WagonsAmount = WagonsWithCondition = BrakePressureOn100 = 0;
    Adhesion = CompoundPercent = NonCompoundPercent = WheelFactor = 0.0;
    WheelDiametr = SpeedometerWearFactor = StartMeter = Route = 0;
    ScreenWidth = ScreenHeight = ScreenFrequency = LocomotiveType = 0;
    ChargingPressure = TMdensity = 0.0f;
    RoutePath.clear();
    student.clear();
    SceneryName.clear();
    LangFilePath.clear();
    WeakComputer = scenery = FullScreen = NoAir = MultiPlayer = Professional = 0;
    CullFaceOn = Winter = PixelShaders = IsWriteStrip = 0;
    StartMeterWhere = "Settings.ini";
    // Without this, CheckedSetting would return the previous file's values for the keys it kept
    // then.
    ForgetKeptSettingValues();
}
