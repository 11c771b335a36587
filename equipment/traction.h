// Traction characteristics of every motor type: the table characteristics of the ChS4
// family and the VL82, the diesel and multiple-unit curves, and the two motor models
// (VL80T rectifier motor, ChS7 series motor) that carry their currents from step to
// step. Forces are kN per axle, currents A, voltages V unless said.
#pragma once

#include <array>
#include <cstdint>

#include "include/vehicle_records.h"

// Motor type codes of the wheelsets.
enum : int16_t {
    kMotorChs4 = 202,
    kMotorChs4t = 203,
    kMotorChs8 = 207,
    kMotorChs7 = 822,
    kMotorVl80t = 880,
    kMotorVl82 = 882,
    kMotorM62 = 1462,
    kMotorEd4m = 3154,
    kMotorEd9m = 3159,
    kMotorTe10u = 21014,
    kMotorEs5k = 23152,
};

// Tractive effort of the ChS4 family: 20 speeds (km/h) by 16 positions 2, 4, ..., 32.
inline constexpr int kChs4SpeedRows = 20;
inline constexpr int kChs4PositionColumns = 16;
extern const std::array<float, kChs4SpeedRows> Chs4TractionSpeeds;
extern const std::array<std::array<float, kChs4PositionColumns>, kChs4SpeedRows> Chs4TractionTable;
extern const std::array<double, 6> Chs4FieldFactor;

struct TVl82TractionRow {
    float Speed;       // km/h
    float Connection1; // series connection
    float Connection2; // parallel connection
};
extern const std::array<TVl82TractionRow, 18> Vl82TractionTable;

struct TCurvePoint {
    float Speed; // km/h
    float Force;
};
extern const std::array<TCurvePoint, 9> M62TractionCurve;

struct TVl80tNotch {
    float K;  // transformer ratio
    float X;  // reactance
    float R0; // resistance of the smoothing reactor branch
    float R;  // winding resistance
};
extern const std::array<TVl80tNotch, 34> Vl80tNotchTable;
// Field factor by the bogie's Direction -1..4.
extern const std::array<float, 6> Vl80tFieldTable;
extern const std::array<float, 57> Chs7StartResistance;
extern const std::array<float, 6> Chs7FieldFactor;

// Values of the last VL80T motor computed, for the diagnostic line.
extern float Udy, Udrt, Udr, Ud;

// A controller position or stage rounded half to even; 0 for a value that is not finite.
int RoundedPosition(double x);

float Chs4TractionForce(float position, float wheelSpeed, float fieldStage);
float MotorCurrentFromForce(float force);
float Chs4MotorVoltage(float supplyVoltage, float position, float current);
float Vl82TractionForce(uint8_t connection, float position, float wheelSpeed, float fieldStage);
float Vl82MotorCurrent(uint8_t connection, float force, float speedKmh);
float Vl82FieldCorrection(float fieldStage, float speedKmh, float limit);
float M62TractionForce(float position, float speedKmh);
float Te10uTractionForce(float position, float speedKmh);
float Ed4mTractionForce(float position, float speedKmh);
float Ed9mTractionForce(float position, float speedKmh);
// Field factor of a VL80T bogie direction; 0 outside -1..4.
float Vl80tFieldFactor(int direction);
// Running notch of a VL80T controller position.
float Vl80t_RunningNotch(float position);
void Vl80tMotorModel(uint8_t nodeMinus, int8_t direction, TWheelset& wheelset, float voltage,
                     float notch, float fieldFactor);
void Chs7MotorModel(int8_t direction, TWheelset& wheelset, float speedKmh, float resistance,
                    float voltage, float fieldFactor);
double Product02(int32_t a, int32_t b);

void ResetTraction();
