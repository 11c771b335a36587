// The traction units, one row per LocomotiveType (base/unit_table.inc): the unit's facts
// the shared layers read (include/unit_facts.h) and its role procedures. Every dispatcher
// of the core and the equipment calls the roles through the Unit* functions below; a role
// a unit leaves empty (nullptr) runs nothing.
#pragma once

#include "base/unit_facts.h"
#include "equipment/draw_list.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TUnitRoles {
    void (*Load)() = nullptr;
    void (*Reset)() = nullptr;
    void (*Input)() = nullptr;
    void (*Logic)() = nullptr;
    void (*Update)() = nullptr;
    void (*AirStep)() = nullptr; // may stay empty when the facts name every lead air id
    void (*AuxStep)() = nullptr;
    void (*DrawCab)() = nullptr;
    void (*DrawPanel)() = nullptr;
    // The texts DrawPanel writes over the cab view (view 0), without drawing them: the
    // information panel, drawn before them, keeps its lines off them.
    void (*CabViewTexts)(TDrawList& ops) = nullptr;
    void (*DrawSchematic)() = nullptr; // marks over the schematic sheets, after them
    void (*DrawVehicle)(uint8_t section) = nullptr;
    void (*DrawPantographs)() = nullptr; // the multiple units' cars
    void (*RenderToTexture)() = nullptr; // the units with a rendered cab display
    void (*Free)() = nullptr;
    // A diesel's running level of section 1.. (0 stopped .. 1 running), below 0 for a
    // section it lacks; the trace shows it.
    float (*RunningLevel)(uint8_t section) = nullptr;
    // The controller position the driver reads, for a unit whose section 1
    // `ControllerPosition` holds something else (the VL82's: a resistance; the multiple
    // units': the ramp behind the handle); the trace shows it.
    float (*ShownController)() = nullptr;
};

struct TUnitRow {
    TUnitFacts Facts;
    TUnitRoles Roles;
};

// Every row, in the table's order.
std::span<const TUnitRow> UnitRows();
// The row of a type, or nullptr for a code that names no unit.
const TUnitRow* FindUnitRow(uint16_t type);
// A row with any role is built; a row with none is a unit still to come.
bool UnitBuilt(const TUnitRow& row);
// The built rows, in the table's order: what the per-unit tests and benchmarks run over.
std::vector<const TUnitRow*> BuiltUnitRows();
// What a row lacks: for a built row, every role it must fill ("Logic", ...) and a demo
// settings variant; for a row not built, a demo variant it names. Empty when sound.
std::string UnitRowProblems(const TUnitRow& row);
// Throws std::runtime_error naming the unit and what it lacks, for the first row of
// `rows` with a problem or a type or folder another row has already.
void CheckUnitTable(std::span<const TUnitRow> rows);

void UnitLoad();
void UnitReset(); // the multiple units have no reset at init; callers decide
void UnitInput();
void UnitLogic();
void UnitUpdate();
void UnitAirStep();
void UnitAuxStep();
void UnitDrawCab();
void UnitDrawPanel();
void UnitCabViewTexts(TDrawList& ops);
void UnitDrawSchematic();
void UnitDrawVehicle(uint8_t section);
void UnitDrawPantographs();
void UnitRenderToTexture();
void UnitFree();
// The running level of the unit's diesel in `section`; empty for a unit or section
// without one.
std::optional<double> UnitRunningLevel(uint8_t section);
// The controller position the driver reads: the unit's own where it has one, else
// section 1's `ControllerPosition`; empty without sections.
std::optional<double> UnitShownController();
