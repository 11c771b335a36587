// The VL82's own state in one struct, reset by `Vl82 = {};` at load. The latches live
// from the load to the exit: the unit's reset leaves them where they are.
#pragma once

#include "equipment/draw_list.h"

#include <cstdint>

struct TVl82Section {
    uint8_t LineBreaker = 0;    // 0 open, 1 closed
    uint8_t MainSwitch = 0;     // 0 open, 1 closed
    uint8_t SystemSelector = 0; // 0 neutral, 1 direct current, 2 alternating current
    uint8_t Latch217 = 0;
    uint8_t Latch1714 = 0;
    uint8_t Switch1751 = 0; // 0 not yet moved, 1, 2
    uint8_t Switch1752 = 0;
};

// What the 3-D cab keeps from frame to frame.
struct TVl82CabShown {
    double Controller = 0.0, Auxiliary = 0.0, Reverser = 0.0;
    double EptLamps[3] = {};
    double SignalLamps[14] = {};
};

struct TVl82State {
    // 1 for the locomotives with the electro-pneumatic brake (every LocNum but 49 and 42).
    uint8_t Variant = 1;
    // Main handle of the driver's controller: 0 off, 1..38, -1 while D is held at 0.
    int8_t Controller = 0;
    TVl82Section Sections[2];
    float DcVoltmeter = 0.0f, AcVoltmeter = 0.0f; // kV, section 1's voltmeters
    TVl82CabShown Cab;
};

extern TVl82State Vl82;

// The cab controls of the handles the unit's input moves itself.
inline constexpr int32_t kVl82Reverser = 340;
inline constexpr int32_t kVl82Auxiliary = 341;
// Section 1's source selector of its panel reservoir; section 2's is cock 32.
inline constexpr int32_t kVl82Selector1 = 30;

// The roles, in the order the program calls them.
void Vl82_Load();
void Vl82_Reset();
void Vl82_Input();
void Vl82_Logic();
void Vl82_Update();
void Vl82_BuildHint();
void Vl82_AirStep();
void Vl82_AuxStep();
void Vl82_DrawCab();
void Vl82_DrawPanel();
void Vl82_CabViewTexts(TDrawList& ops);
void Vl82_DrawVehicle(uint8_t section);
void Vl82_Free();
// The controller's position as the cab view writes it ("КМЭ").
float Vl82_ShownController();

// The load's registration steps, in the order it makes them.
void Vl82_BuildCircuit();
void Vl82_AddPanelRelays();
void Vl82_AddTerminals();
void Vl82_SetupPneumatics();
void Vl82_AddFaultCandidates();
