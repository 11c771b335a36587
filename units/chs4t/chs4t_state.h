// The ChS4T's own state in one struct, reset by assignment (`Chs4t = {};`), and the
// procedures of its roles.
#pragma once

#include "equipment/vehicle_registries.h"

#include <array>
#include <cstdint>

inline constexpr int kChs4tLampCount = 16;      // cab desk lamps
inline constexpr int kChs4tPanelLampCount = 43; // lamp panel of view 3: 7 captioned, 2 rows of 18

struct TChs4tState {
    // The controller's pneumatic servo: its angle 10..45 and the angle last heard.
    int32_t ServoPosition = 15;
    int32_t ServoLastPosition = 15;
    uint8_t LouvresOpen = 0;
    // The first logic step, its solve and the air step after them have run since the
    // load. At the start the once-a-second step comes first, with the servo still at the
    // angle the load gave it: the first hint waits for the state they leave.
    bool Stepped = false;
    // Sources of two electric gauges, written every tick by the auxiliary step.
    float LineVoltmeter = 0.0f;
    float ChargeAmmeter = 0.0f;
    // The lamp panel's last states, taken while the circuit is ready and view 3 shown.
    std::array<uint8_t, kChs4tPanelLampCount> PanelLamps{};
    // Lamp pictures of the cab desk, 1-based as the desk's table counts them.
    std::array<int32_t, kChs4tLampCount + 1> LampTextures{};
};

extern TChs4tState Chs4t;

// The cab's smoothed values in the shared CabAnimValues, after the cab light.
inline constexpr int kChs4tHandleAngle = 1;
inline constexpr int kChs4tReverserAngle = 2;
inline constexpr int kChs4tDialA = 3;
inline constexpr int kChs4tDialB = 4;
inline constexpr int kChs4tPositionShown = 5;
inline constexpr int kChs4tEptLamp = 6; // 6, 7, 8
inline constexpr int kChs4tKlubPower = 19;
static_assert(22 < kCabAnimValueCount);

// Roles of the unit table.
void Chs4t_Load();
void Chs4t_Reset();
void Chs4t_Input();
void Chs4t_Logic();
void Chs4t_Update();
void Chs4t_AirStep();
void Chs4t_AuxStep();
void Chs4t_DrawCab();
void Chs4t_DrawPanel();
void Chs4t_DrawSchematic();
void Chs4t_Free();

// Steps of the load.
void Chs4t_SetupPneumatics();
void Chs4t_AddPanelRelays();
void Chs4t_AddTerminals();
void Chs4t_AddFaultCandidates();
void Chs4t_AddRunningGear();
void Chs4t_BuildHint();
// Wheel speed of a wheelset, 0 beyond the unit's wheelsets.
float Chs4t_WheelKmh(int wheelset);
