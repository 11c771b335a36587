// The VL80T's own state in one struct, reset by `Vl80t = {};` at load.
#pragma once

#include "equipment/draw_list.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

struct TVl80tState {
    // 1 for the passenger locomotives (LocNum 1422 and 1818): the EPT switch 8192, the
    // nine nodes of its circuit and the EPT distributors; 0 for every other LocNum.
    uint8_t Variant = 0;
    float LineVoltmeter = 0.0f; // kV of the catenary voltmeter, gauge 7
    // Spin 0..1 of the auxiliary machines: compressor, fans 1 to 4, sections 1 and 2
    // interleaved (compressor 1, compressor 2, fan 1 of section 1, ...).
    std::array<float, 10> MachineSpin{};
    int32_t MainSwitchLatch = 0; // the receiver desk's main switch
    std::string ReceiverShown;   // the last "d9" frame the input took
    // The driver's valve digits of the receiver frames, averaged over a ring.
    std::array<int32_t, 51> DriverValveSamples{};
    int32_t DriverValveSampleIndex = 0;
};

extern TVl80tState Vl80t;

// The variant the other roles read, under the name they use.
inline uint8_t& Vl80tVariant = Vl80t.Variant;
inline float& Vl80tLineVoltmeter = Vl80t.LineVoltmeter;

// Cab controls and nodes the roles share.
inline constexpr int32_t kVl80tController = 1214;      // handle -1..6
inline constexpr int32_t kVl80tReverseSelector = 1212; // -1..4

// The load of the unit and its registration steps, in the order the load makes them.
void Vl80t_Load();
void Vl80t_BuildCircuit();
void Vl80t_AddBreakers();
void Vl80t_AddTerminals();
void Vl80t_SetupPneumatics();
void Vl80t_AddFaultCandidates();
void Vl80t_Reset();
void Vl80t_Free();

// The running roles.
void Vl80t_Logic();
void Vl80t_ApplyReceiverFrame();
void Vl80t_Input();
void Vl80t_Update();
void Vl80t_BuildHint();
void Vl80t_AirStep();
void Vl80t_AuxStep();
void Vl80t_DrawCab();
void Vl80t_DrawPanel();
// The status texts over the cab view and the coupling lever, for the frame and for tests.
void Vl80tPanelOps(TDrawList& ops);
void Vl80t_DrawVehicle(uint8_t section);
