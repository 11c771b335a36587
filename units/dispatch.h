// The traction units, one row per LocomotiveType: the unit's facts the core reads and
// its role procedures. Every dispatcher of the core and the equipment calls the roles
// through the Unit* functions below; a role a unit leaves empty (nullptr) runs nothing.
#pragma once

#include <cstdint>

struct TUnitRoles {
    void (*Load)() = nullptr;
    void (*Reset)() = nullptr;
    void (*Input)() = nullptr;
    void (*Logic)() = nullptr;
    void (*Update)() = nullptr;
    void (*AirStep)() = nullptr;
    void (*AuxStep)() = nullptr;
    void (*DrawCab)() = nullptr;
    void (*DrawPanel)() = nullptr;
    void (*DrawVehicle)(uint8_t section) = nullptr;
    void (*DrawPantographs)() = nullptr; // the multiple units' cars
    void (*RenderToTexture)() = nullptr; // the units with a rendered cab display
    void (*Free)() = nullptr;
};

struct TUnitRow {
    uint16_t Type;        // LocomotiveType
    const char* Name;     // as a driver knows it: "ChS4"
    float SectionLength;  // m
    int32_t SectionMass;  // t
    const char* TripName; // the trip record's locomotive line
    const char* Folder;   // data folder name
    bool Built;           // false: the unit's procedures are not there yet
    TUnitRoles Roles;
};

// The row of a type, or nullptr for a code that names no unit.
const TUnitRow* FindUnitRow(uint16_t type);

void UnitLoad();
void UnitReset(); // the multiple units have no reset at init; callers decide
void UnitInput();
void UnitLogic();
void UnitUpdate();
void UnitAirStep();
void UnitAuxStep();
void UnitDrawCab();
void UnitDrawPanel();
void UnitDrawVehicle(uint8_t section);
void UnitDrawPantographs();
void UnitRenderToTexture();
void UnitFree();
