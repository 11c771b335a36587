// The running gear of the driven traction unit: sections, bogies (traction groups),
// wheelsets and hand brakes, filled by the unit's load and read by dynamics, drawing,
// sound and the panels. Fixed tables: a full table refuses with a load error.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "include/vehicle_records.h"
#include "world/lead_section.h"

inline constexpr int kMaxBogies = 20;
inline constexpr int kMaxWheelsets = 60;
inline constexpr int kMaxHandbrakes = 4;
inline constexpr int kMaxHandbrakeWheelset = 18;
inline constexpr int kCabAnimValueCount = 35;

// The sections' table (LocoSections, LocoSectionCount) is in world/lead_section.h:
// the world places and moves them; AddLocoSection below fills it.
// 1-based: element 0 is not used.
extern std::array<TBogie, kMaxBogies + 1> Bogies;
extern uint8_t BogieCount;
extern std::array<TWheelset, kMaxWheelsets + 1> Wheelsets;
extern uint8_t WheelsetCount;
extern std::array<THandbrake, kMaxHandbrakes + 1> Handbrakes;
extern uint8_t HandbrakeCount;
// Wheelset number (1..18) to its hand brake number, 0 = none.
extern std::array<uint8_t, kMaxHandbrakeWheelset + 1> HandbrakeIndex;
// Smoothed values the cab drawings keep from frame to frame, one table for every unit,
// sized for the largest cab. Element kCabLightIntensity is the cab lamp's intensity (the
// unit's auxiliary step writes it, its cab drawing passes it to SetSceneLights); a unit's
// own values take the elements from 1 on, named in its cab layout. They start at 0 with
// the program and no unit's load resets them, so a cab fades in after a start.
inline constexpr int kCabLightIntensity = 0;
extern std::array<double, kCabAnimValueCount> CabAnimValues;

// Picture loading for the bogie and axle pictures, pointed at the engine by the core.
struct TVehicleHooks {
    int32_t (*LoadTexture)(const std::string& name, int32_t reserved, int32_t colourKey) = nullptr;
    int32_t (*TextureWidth)(int32_t texture) = nullptr;
};
extern TVehicleHooks VehicleHooks;

void AddLocoSection(uint8_t kind, int32_t batteryNode, int32_t chargerNode, int32_t batteryCapacity,
                    int32_t pantographNode1, int32_t pantographNode2);
void AddBogie(int16_t x, int16_t y, uint8_t axles, uint8_t section, const std::string& bitmap,
              float scale, int16_t overVoltageLimit, int32_t protectionNode);
void AddWheelset(int16_t x, int16_t y, int16_t motorType, int16_t overloadCurrent,
                 int32_t motorNode, int32_t overloadNode, int32_t brakeCylinder, uint8_t bogie,
                 const std::string& bitmap, double scale);
void AddHandbrake(int8_t applied, uint8_t wheelset, int16_t x, int16_t y, float scale,
                  uint8_t view);

// The section, bogie, wheelset or hand brake of a number, nullptr when out of range.
TLocoSection* LocoSectionOf(int number);
TBogie* BogieOf(int number);
TWheelset* WheelsetOf(int number);
THandbrake* HandbrakeOfWheelset(int wheelset);

void ResetVehicleRegistries();
