// Registration of a unit's air system from tables: cocks, volumes with their pressure
// switches, electro-pneumatic valves and gauges. Rows are written with designated
// initialisers; what a row leaves out takes the default below.
#pragma once

#include <cstdint>
#include <span>

// A cock's start: open with chance 19/20 (Random20) or 1/20 (Random20Closed).
enum class TCockStart : uint8_t { Closed, Open, Random20, Random20Closed };

struct TCockDef {
    int32_t Id;
    int16_t X, Y;
    TCockStart Start;
    uint8_t Kind; // 0 or 1: how the picture turns with the state
    uint8_t View;
    double Scale;
    uint8_t MaxState = 1;
    const char* Name = nullptr; // for the label the plan shows under the pointer
};

// A volume; a pressure switch closes SwitchNode while the pressure is at least
// OnPressure and, when OffPressure is above 0, below OffPressure.
struct TVolumeDef {
    int32_t Id;
    float Litres;
    float Pressure = 0.0f;
    float OnPressure = 0.0f;
    float OffPressure = 0.0f;
    int32_t SwitchNode = 0; // 0 none
};

// A pressure switch on a volume registered elsewhere (a valve's own volume).
struct TPressureSwitchDef {
    int32_t Volume;
    int32_t SwitchNode;
    float OnPressure;
    float OffPressure = 0.0f;
};

// A valve with its own 1-litre volume under |Id|, fed from Feed through Cock.
struct TValveDef {
    int32_t Id;
    int32_t Feed;
    int32_t Cock = 0;
    uint8_t View;
    int16_t X, Y, Angle = 0;
    double Scale = 1.0;
};

// A needle instrument: the pressure of an air volume, or a value the unit owns.
struct TGaugeDef {
    int32_t Volume = 0;           // air volume id, or 0 for Value
    const float* Value = nullptr; // a variable that never moves
    uint8_t Kind;                 // 2 pressure gauge, 1 electrical meter
    uint8_t View = 0;
    int16_t X = 0, Y = 0;
    float Scale = 0.0f;
    float Rate; // needle speed per second
};

// Cocks and volumes; the cocks' start draws are made here.
void AddCocks(std::span<const TCockDef> cocks);
void AddVolumes(std::span<const TVolumeDef> volumes);
void AddPressureSwitches(std::span<const TPressureSwitchDef> switches);
void AddValves(std::span<const TValveDef> valves);
void AddGauges(std::span<const TGaugeDef> gauges);
// Every registered volume at 0 (the NoAir setting).
void EmptyAirVolumes();
