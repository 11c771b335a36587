// What the circuit step reads and writes of other modules (the unit's logic, track,
// cab controls, panel switches and terminals, air volumes, ventils, sound, safety devices).
// Each hook has a harmless default; the owning module points it at its own tables.
#pragma once

#include <cstdint>

// The part of an air volume the circuit step uses (pressure switches, leaks, ventils).
struct TCircuitAirVolume {
    float* Pressure = nullptr; // written by leaks and ventil venting
    float Volume = 0.0f;       // litres
    float OnPressure = 0.0f;
    float OffPressure = 0.0f;
    int32_t SwitchNode = 0;
};

// The part of an electro-pneumatic valve the circuit step uses.
struct TCircuitVentil {
    int32_t Id = 0; // |Id| = coil node and own air volume; negative passes while de-energised
    int32_t SourceVolume = 0;
    int32_t CockId = 0;
    uint8_t Override = 0;
    uint8_t* Open = nullptr; // written by the step
};

struct TCircuitHooks {
    // The driven unit's own logic, run first in every step (the unit dispatch installs it).
    void (*UnitLogic)() = nullptr;
    // Catenary feeds the supply node: segment electrified, LineVoltage > 1.0, event 75 off.
    bool (*LineLive)() = nullptr;
    // Position of cab control `id`; false when no such control is registered.
    bool (*ControlPosition)(int32_t id, int32_t& position) = nullptr;
    // Panel switches in registration order, 1-based.
    int32_t (*PanelSwitchCount)() = nullptr;
    void (*PanelSwitchAt)(int32_t i, int32_t& nodeId, int8_t& state, uint8_t& inverted) = nullptr;
    // Node id of terminal `index` (1-based); 0 for a free or unknown terminal.
    int32_t (*TerminalNode)(int32_t index) = nullptr;
    // Registered air volumes in order (1-based) and by id; false when there is none.
    int32_t (*AirVolumeCount)() = nullptr;
    bool (*AirVolumeAt)(int32_t i, TCircuitAirVolume& volume) = nullptr;
    bool (*FindAirVolume)(int32_t id, TCircuitAirVolume& volume) = nullptr;
    // Ventils in registration order, 1-based.
    int32_t (*VentilCount)() = nullptr;
    bool (*VentilAt)(int32_t i, TCircuitVentil& ventil) = nullptr;
    // State of air cock `id`; a cock that does not exist counts as closed (0).
    int32_t (*AirCockState)(int32_t id) = nullptr;
    // Air flow between two registered volumes by id through an orifice.
    void (*PneumaticFlow)(int32_t fromVolume, int32_t toVolume, double orifice) = nullptr;
    // Plays the relay click at this gain.
    void (*RelayClick)(double gain) = nullptr;
    // The panel relays' step at the end of every circuit step.
    void (*ClickPanelRelays)() = nullptr;
    // A weak battery drops the cab signal code (AlsnCode := 0).
    void (*CutAlsnCode)() = nullptr;
    // Moves the train to `segment` of the active track; false when the index is invalid.
    bool (*JumpToSegment)(int32_t segment) = nullptr;
    // The repair also puts burning or struck heated elements back to normal.
    void (*RepairHeatedElements)() = nullptr;
};

extern TCircuitHooks CircuitHooks;

// Puts every hook back to its default (tests).
void ResetCircuitHooks();

// Node id of a jumper end through the hook; 0 for a free or unknown terminal.
int32_t JumperEndNode(int32_t terminal);
