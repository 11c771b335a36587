// Registration of a unit's running gear from tables: its sections, bogies, wheelsets
// and hand brakes, in registration order. Picture names follow UnitPicture
// (panel_registration.h); nullptr reuses the previous item's picture.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// A locomotive section. Zero volumes keep what AddLocoSection gives the brake unit.
struct TSectionDef {
    uint8_t Kind; // divisor of the energy meter step
    int32_t BatteryNode, ChargerNode;
    int32_t BatteryCapacity;
    int32_t PantographNode[2] = {};
    int32_t PantographAirVolume[2] = {};
    int16_t PantographPictureX[2] = {}, PantographPictureY[2] = {};
    float PantographPictureScale[2] = {};
    float ControllerPosition = 0.0f;
    float AuxReservoirLitres = 0.0f;
    float BrakeCylinderLitres = 0.0f;
};

// A bogie; its over-voltage limit is OverVoltageLimit + Random(OverVoltageSpread).
struct TBogieDef {
    int16_t X, Y;
    uint8_t Axles;
    uint8_t Section;
    const char* Picture = nullptr;
    float Scale = 1.0f;
    int16_t OverVoltageLimit = 0;
    int16_t OverVoltageSpread = 0;
    int32_t ProtectionNode = 0;
};

struct TWheelsetDef {
    int16_t X, Y;
    int16_t MotorType;
    int16_t OverloadCurrent;
    int32_t MotorNode;
    int32_t OverloadNode; // > 0 closes on overload, < 0 that node opens, 0 none
    int32_t BrakeCylinder;
    uint8_t Bogie;
    const char* Picture = nullptr;
    double Scale = 1.0;
};

// A hand brake's start: Random3 applies it with chance 1/3.
enum class THandbrakeStart : uint8_t { Released, Applied, Random3 };

struct THandbrakeDef {
    THandbrakeStart Start;
    uint8_t Wheelset;
    int16_t X, Y;
    float Scale = 1.0f;
    uint8_t View = 1;
    const char* Released = nullptr; // pictures
    const char* Applied = nullptr;
    int32_t ColourKey = -1; // the pictures' transparent colour, -1 none
};

void AddSections(std::span<const TSectionDef> sections);
void AddBogies(std::span<const TBogieDef> bogies, std::string_view folder);
void AddWheelsets(std::span<const TWheelsetDef> wheelsets, std::string_view folder);
void AddHandbrakes(std::span<const THandbrakeDef> handbrakes, std::string_view folder);
