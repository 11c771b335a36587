// The VL80T's own state in one struct, reset by `Vl80t = {};` at load.
#pragma once

#include <cstdint>
#include <span>

struct TVl80tState {
    // 1 for the passenger locomotives (LocNum 1422 and 1818): the EPT switch 8192, the
    // nine nodes of its circuit and the EPT distributors; 0 for every other LocNum.
    uint8_t Variant = 0;
    float LineVoltmeter = 0.0f; // kV of the catenary voltmeter, gauge 7
};

extern TVl80tState Vl80t;

// The variant the other roles read, under the name they use.
inline uint8_t& Vl80tVariant = Vl80t.Variant;
inline float& Vl80tLineVoltmeter = Vl80t.LineVoltmeter;

// The load of the unit and its registration steps, in the order the load makes them.
void Vl80t_Load();
void Vl80t_BuildCircuit();
void Vl80t_AddBreakers();
void Vl80t_AddTerminals();
void Vl80t_SetupPneumatics();
void Vl80t_AddFaultCandidates();
void Vl80t_Reset();
void Vl80t_Free();
