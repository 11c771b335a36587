// Cab devices that several traction units share, drawn in the frame the caller has
// set up (the cab's desk frame or a vehicle's frame): the cab's sway and lights,
// wheelsets, pantographs, brake valves, the EPK, the KLUB housing, the recording
// speedometer, cab signal heads, LED signal displays and the vigilance handle. Every
// drawer closes the transform blocks it opens; CabSway alone turns the caller's block.
// Lengths are metres, angles degrees. Cock arguments are air cock States (1 open).
#pragma once

#include "include/unit_facts.h"

#include <cstdint>

// What the drawers read of the world and the viewer, installed by their owners; an
// empty entry draws no glow, gives no night lamp and a heading of 0.
struct TCabDeviceHooks {
    // The world's lamp glow sprite at (x, 0, z): kind 1 red, 2 yellow, 3 green, 4 white.
    void (*DrawLampGlow)(int32_t kind, uint8_t alpha, double distance, double z, float size,
                         float x) = nullptr;
    // Night lamp k of 1..5: its place and range.
    void (*LampLight)(int32_t k, float& x, float& y, float& z, int16_t& range) = nullptr;
    // The smoothed cab heading, degrees.
    double (*CabHeading)() = nullptr;
};
extern TCabDeviceHooks CabDeviceHooks;

// Cab sway and lights.
extern double CabLean; // present lean in curves, degrees
extern float SunOffsetX, SunOffsetY;

void CabSway(const TCabSwayFacts& sway, double distance, double speed);
void SetSceneLights(int32_t colour, float x, float y, float z, float intensity);

// Running gear and roof.
void DrawWheelset(int8_t wheelset, float x, float y, float z, float angle);
void DrawWheelset2(int8_t wheelset, float x, float y, float z, float angle);
void DrawPantograph(float x, float y, float z, float angle, float height, float scale);
void DrawPantograph2(float x, float y, float z, float angle, float height, float scale);
void DrawPantograph3(float x, float y, float z, float angle, float height, float scale);

// Desk devices.
void DrawValve367(int8_t frame, float x, float y, float z, float angle, float scale);
void DrawEpk(int8_t frame, int8_t cock1, int8_t cock2, float x, float y, float z, float angle,
             float scale);
void DrawBrakeValve395(int8_t cock1, int8_t cock2, float x, float y, float z, float angle,
                       float handle, float scale);
void DrawAuxBrakeValve(int16_t valveType, int8_t cock, float x, float y, float z, float angle,
                       float handle, float scale);
void DrawKlubBody(float x, float y, float z, float angle);
void DrawRb(int8_t frame, float x, float y, float z, float angle, float tilt, float scale);

// Recording speedometer with its clock (scaleKind 0: 150 km/h dial, else 225 km/h).
extern int32_t SpeedoTimer;
extern float SpeedoSample;
extern float SpeedoTarget;
extern double SpeedoNeedle;
void DrawSpeedometer(uint8_t scaleKind, float x, float y, float z, float angle, float driveTilt,
                     float scale);
// The speedometer's per-call state step (sample, jitter, failed drive, needle).
void SpeedometerStep();

// Cab signals: `light` is a CabSignalLight value (1 white .. 5 green).
void DrawAlsnHead(int8_t light, float x, float y, float z, float angle, float tilt, float scale);
void DrawAlsnHead2(int8_t light, float x, float y, float z, float angle, float tilt, float scale);
void DrawLedColumn(int8_t light, float x, float y, float z, float angle, float tilt, float step);
void DrawLedPattern(float x, float y, float z, float angle, float tilt, float step);

// The maths behind the drawers, for the tests.
struct TCabSwayTurns {
    float Z = 0.0f, Y = 0.0f, X = 0.0f; // in the order they are applied
    float Y2 = 0.0f;                    // a second turn about y (the slow-wave form); 0 none
};
// The turns of one CabSway call; advances CabLean as the call does.
TCabSwayTurns CabSwayTurns(const TCabSwayFacts& sway, double distance, double speed);
// Opening of a pantograph's arms (degrees) for a height, arm span and rest angle (rad).
float PantographArmDegrees(float height, float span, double restRadians);
// First LED row lit for a light (0: none) and the glow kind of a row.
int32_t LedFirstRow(int8_t light);
int32_t LedGlowKind(int32_t row);

// Also empties CabDeviceHooks.
void ResetCabDevices();
