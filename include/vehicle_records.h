// Records of the driven traction unit's running gear: sections, bogies (traction
// groups), wheelsets and hand brakes. The tables live in equipment/vehicle_registries.h.
#pragma once

#include <cstdint>

#include "include/air_records.h"

struct TLocoSection {
    int32_t UnitValue1 = 0; // free for the unit's own use
    int32_t UnitValue2 = 0;
    double ViewX = 0.0; // smoothed position the camera and cab follow
    double ViewY = 0.0;
    double X = 0.0; // position on the track, world frame
    double Y = 0.0;
    double Z = 0.0;
    double Pitch = 0.0;         // radians
    double Heading = 0.0;       // degrees
    float SupplyVoltage = 0.0f; // kV
    uint8_t Kind = 0;           // divisor of the energy meter step
    float EnergyMeter = 0.0f;
    int32_t BatteryNode = 0;
    float BatteryCharge = 0.0f;
    double BatteryCurrent = 0.0; // positive while charging
    double BatteryCurrentShown = 0.0;
    double BatteryVoltage = 0.0;
    double BatteryVoltageShown = 0.0;
    float BatteryCapacity = 0.0f;
    int32_t ChargerNode = 0;
    int32_t PantographNode[2] = {};
    int32_t PantographAirVolume[2] = {};
    double PantographTarget[2] = {}; // 1 raise, 0 lower, -1 broken
    double PantographLift[2] = {};
    int16_t PantographPictureX[2] = {};
    int16_t PantographPictureY[2] = {};
    float PantographPictureScale[2] = {};
    float PantographRunDistance[2] = {};
    uint8_t Sanding = 0;
    float ControllerPosition = 0.0f;
    TCarBrakeUnit BrakeUnit;
    uint8_t MotorConnection = 0;
    float FieldStage = 0.0f;
    int32_t BodyModel = 0; // exterior drawn for the trailing sections
    int32_t BodyTexture = 0;
};

// A traction group: motors sharing a reverser, traction permission and protection.
struct TBogie {
    int16_t X = 0;
    int16_t Y = 0;
    float Scale = 0.0f;
    uint16_t Texture = 0;
    int8_t Direction = 0; // 1 forward, 0 neutral, -1 back; VL80T: 2..4 forward, weakened field
    int8_t TractionOn = 0;
    uint8_t TractionCut = 0;
    float MotorCurrent = 0.0f;
    float MotorVoltage = 0.0f;
    float BrakeSetting = 0.0f;
    uint8_t Axles = 0;
    uint8_t Section = 0;
    int16_t OverVoltageLimit = 0;
    int32_t ProtectionNode = 0;
};

struct TWheelset {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t MotorType = 0;
    int32_t MotorNode = 0;
    uint16_t Texture = 0;
    float Scale = 0.0f;
    float TractiveForce = 0.0f;
    float BrakeForce = 0.0f;
    float MotorCurrent = 0.0f;
    float FieldCurrent = 0.0f;
    float MotorPower = 0.0f;
    float EmfPerKmh = 0.0f;
    int32_t BrakeCylinder = 0;
    float WheelSpeed = 0.0f;    // m/s
    float WheelSpeedKmh = 0.0f; // signed
    int16_t DrawnHalfWidth = 0;
    uint8_t Bogie = 0;
    int16_t OverloadCurrent = 0;
    int32_t OverloadNode = 0; // > 0 closes on overload, < 0 that node opens, 0 none
    uint8_t SlipState = 0;    // 0 rolling, 1 locked, 2 slipping
    float ShoeHeat = 0.0f;
    double TurnDistance = 0.0;
    float BrakeFactor = 0.0f; // electric brake of the 2ES5K motors
    float ElectricBrakeForce = 0.0f;
};

struct THandbrake {
    uint8_t Applied = 0;
    uint8_t View = 0;
    int16_t X = 0;
    int16_t Y = 0;
    float Scale = 0.0f;
    uint16_t TextureReleased = 0;
    uint16_t TextureApplied = 0;
};
