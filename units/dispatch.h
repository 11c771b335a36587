// The traction unit's role procedures, chosen by LocomotiveType. Every dispatcher of
// the core and the equipment calls these; a type that names no unit runs nothing.
#pragma once

#include <cstdint>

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
void UnitDrawPantographs(); // the multiple units' cars, before the per-section loop
void UnitRenderToTexture(); // the units with a rendered cab display
void UnitFree();

// True when LocomotiveType names one of the twelve units.
bool IsKnownUnitType(uint16_t type);
