// The ChS7's own state: it has no circuit model, so its controls, main switch,
// pantographs, compressors, fans and louvres are these variables. Reset by assignment:
// `Chs7 = {};` so no variable is forgotten.
#pragma once

#include "equipment/vehicle_registries.h"

#include <array>
#include <cstdint>

// The controller handle's values.
inline constexpr int8_t kChs7HandleRunDown = -2;   // E: back to 0, stays until another key
inline constexpr int8_t kChs7HandleStepDown = -1;  // D
inline constexpr int8_t kChs7HandleStepUp = 1;     // A
inline constexpr int8_t kChs7HandleRunUp = 2;      // Q
inline constexpr int8_t kChs7HandleFirstField = 5; // 5..9: field stages 1..5

struct TChs7State {
    int8_t ControllerHandle = 0;
    int8_t MainSwitchKey = 0; // 0 off, 1 held on, 2 close (springs back to 1)
    int8_t MainSwitchOn = 0;
    int8_t MainSwitch2On = 0;                            // set and cleared with MainSwitchOn
    int8_t FanSwitch = 0;                                // -1, 0, 1
    int8_t Compressor1Switch = 0, Compressor2Switch = 0; // 0 off, 1 governor, 2 forced
    uint8_t CompressorOn = 0;                            // the governor's output
    int8_t CabLightSwitch = 0;                           // 0 off, 1 desk, 2 ceiling
    int8_t ControllerLatch = 0; // 1 a step has ended, 2 a run has reached a running position
    int8_t LouvreSwitch = 0;
    uint8_t LouvresOpen = 0;
    int8_t RunDownState = 0;                             // 0 idle, 1 asked (T), 2 running back
    int8_t Pantograph1Switch = 0, Pantograph2Switch = 0; // -1 lower all, 0, 1 up, 2 reset
    float Pantograph1Up = 0.0f, Pantograph2Up = 0.0f;    // 1 up, 0 down, -0.01 blocked
    std::array<float, 4> AmmeterCurrents{};
    // Cab drawing: the shadow camera (eye, then target; x, height, forward).
    std::array<float, 6> ShadowCamera{};
};

extern TChs7State Chs7;

// The cab's smoothed handles and indicators are elements of the shared CabAnimValues,
// after the cab light.
inline constexpr int kChs7ReverserAngle = 1;
inline constexpr int kChs7ControllerAngle = 2;
inline constexpr int kChs7MainSwitchIndicator = 3;
inline constexpr int kChs7MainSwitch2Indicator = 4;
static_assert(kChs7MainSwitch2Indicator < kCabAnimValueCount);

// Sound slots.
inline constexpr int32_t kChs7SlotFans = 19;
inline constexpr int32_t kChs7SlotMainSwitch = 20;
inline constexpr int32_t kChs7SlotClick = 21;
inline constexpr int32_t kChs7SlotCompressor = 22;
inline constexpr int32_t kChs7SlotMotors = 23;
inline constexpr int32_t kChs7SlotWhistle = 24;
inline constexpr int32_t kChs7SlotHorn = 25;
inline constexpr int32_t kChs7SlotController = 26;
inline constexpr int32_t kChs7SlotLouvres = 27;

// Air volumes, cocks and the cab control the unit registers.
inline constexpr int32_t kChs7EqualisingReservoir = 1;
inline constexpr int32_t kChs7LocoCylinder = 17;
inline constexpr int32_t kChs7MainReservoir = 8;
inline constexpr int32_t kChs7ValveCock = 1;
inline constexpr int32_t kChs7EndCock = 3;
inline constexpr int32_t kChs7EmergencyValve = 2;
inline constexpr int32_t kChs7EpkKey = 1505; // Shift+N on, N off (the core steps it)

// Gauges by number: their shown values drive the needles and the pantographs' heights.
inline constexpr int kChs7GaugeBrakePipe = 1;
inline constexpr int kChs7GaugeMainReservoir = 2;
inline constexpr int kChs7GaugeLocoCylinder = 3;
inline constexpr int kChs7GaugeEqualising = 4;
inline constexpr int kChs7GaugeSupply = 5;
inline constexpr int kChs7GaugeFirstAmmeter = 6;
inline constexpr int kChs7GaugePantograph1 = 10;
inline constexpr int kChs7GaugePantograph2 = 11;
inline constexpr int kChs7GaugeTrainCylinder = 12;

// The shown value of gauge n, 0 when there is none.
double Chs7Gauge(int n);
// Compressor 1 pumps (supply, main switch and its switch or governor).
bool Chs7CompressorRuns();
// The controller is in a running position (no starting resistance).
bool Chs7RunningPosition(float position);
