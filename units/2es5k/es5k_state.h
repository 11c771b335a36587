// The 2ES5K's own state: the regulator's set speed and handle, the main-switch latches,
// the voltage on the locomotive and the values its instruments and screen show.
#pragma once

#include <cstdint>

struct TEs5kState {
    int16_t SetSpeed = 0;      // km/h, 0..140 in steps of 2
    int16_t Reverser = 0;      // -1 back, 0 neutral, 1 forward
    float Handle = 0.0f;       // 0, or ±4..±36 in half steps beyond 4
    float CurrentLimit = 0.0f; // A, from the handle
    uint8_t MainSwitch1 = 0, MainSwitch2 = 0;
    uint8_t CompressorOn = 0;       // governor: the main reservoir needs filling
    double PantographVoltage = 0.0; // kV on the locomotive, smoothed
    float ControlVoltage1 = 0.0f, ControlVoltage2 = 0.0f;
    float ControlCurrent1 = 0.0f, ControlCurrent2 = 0.0f;
    float PantographLift1 = 0.0f, PantographLift2 = 0.0f;
    uint8_t ScreenMode = 0;    // MSUD screen: 0 off, 1 first page, 2 second page
    int32_t ScreenTexture = 0; // the render target the screen is drawn into
    int32_t SecondBodyModel = 0;
};

extern TEs5kState Es5k;

// Cab display slots of the shared CabAnimValues.
inline constexpr int kEs5kHandleAngle = 1;
inline constexpr int kEs5kReverserAngle = 2;

// Ids the roles share.
inline constexpr int32_t kEs5kMainReservoir = 8;
inline constexpr int32_t kEs5kLocoCylinder = 17;
inline constexpr int32_t kEs5kEqualising = 1;

// The role procedures.
void Es5k_Load();
void Es5k_Reset();
void Es5k_Input();
void Es5k_Logic();
void Es5k_AuxStep();
void Es5k_Update();
void Es5k_AirStep();
void Es5k_BuildHint();
void Es5k_DrawCab();
void Es5k_DrawPanel();
void Es5k_DrawVehicle(uint8_t section);
void Es5k_RenderToTexture();
void Es5k_Free();
// Gauge k's shown value and cab texture k; 0 for one the unit lacks or did not load.
double Es5k_Gauge(int k);
int32_t Es5k_CabTexture(int k);

// Pieces the roles and the tests share.
void Es5k_BuildCircuit();
void Es5k_SetupPneumatics();
// The regulator's current for one tick from the current of the last one.
struct TEs5kRegulatorInput {
    float Current;     // A, the last tick's
    float SetSpeed;    // km/h
    float WheelSpeed;  // km/h, signed
    float Limit;       // A
    float FieldStage;  // 0..0.75
    int8_t TractionOn; // bogie 1's
    bool Braking;      // bogie 1's TractionCut
};
float Es5kRegulatorCurrent(const TEs5kRegulatorInput& in);
// The electric brake's factor at a train speed (km/h).
float Es5kBrakeFactor(double trainSpeed);
