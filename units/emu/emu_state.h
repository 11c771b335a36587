// The state of the running multiple unit (ED4M or ED9M; one runs at a time). The load
// clears it by assignment, `Emu = {};`; nothing else resets it, not even a restart.
#pragma once

#include "equipment/vehicle_registries.h"

#include <cstdint>

struct TEmuState {
    int8_t ControllerHandle = 0; // 0 off, 1..5 traction, -1..-5 electric brake
    int8_t MainSwitchOn = 0;
    int8_t PantographUp = 0;
    uint8_t InstrumentLightOn = 0;
    int8_t CompressorOn = 0;       // the governor calls for the compressor
    double PantographVoltage = 0.; // kV behind the pantographs
};

extern TEmuState Emu;

// Registry numbers the unit's procedures address.
inline constexpr int32_t kEmuEqualising = 1; // air volume
inline constexpr int32_t kEmuCylinder = 17;  // air volume repeating section 1's cylinder
inline constexpr int32_t kEmuMainTank = 8;   // air volume, the main reservoir
inline constexpr int32_t kEmuValveCock = 1;  // air cock of the driver's valve
inline constexpr int32_t kEmuEmergency = 2;  // air cock, the emergency valve
inline constexpr int32_t kEmuEnable = 1505;  // cab control, key N
inline constexpr int32_t kEmuMaxMotorCars = 10;

inline constexpr int32_t kEmuSlotWhistle = 18;
inline constexpr int32_t kEmuSlotMotors = 19;
inline constexpr int32_t kEmuSlotHorn = 20;
inline constexpr int32_t kEmuSlotCompressor = 21;
inline constexpr int32_t kEmuSlotDoors = 22;

// The cab's handle angles among the shared CabAnimValues, after the cab light.
inline constexpr int kEmuReverserAngle = 1;
inline constexpr int kEmuControllerAngle = 2;
static_assert(kEmuControllerAngle < kCabAnimValueCount);

// Whether the voltage behind the pantographs lies in the unit's working range.
bool EmuVoltageInRange(double kv);
