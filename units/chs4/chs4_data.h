// The ChS4 family's data side: load, tables, reset, circuit and air system. One set of
// procedures for the ChS4 and the ChS4KVR; what differs is in Chs4Unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "include/circuit_records.h"

// The role procedures of the unit table.
void Chs4_Load();
void Chs4kvr_Load();
void Chs4_Reset();
void Chs4_AirStep();
void Chs4_Free();

// Steps of the load, for the running unit (Chs4Unit).
void Chs4_LoadModels();
void Chs4_LoadSounds();
// The circuit table, the relay timing of 3710 and the schematic segments and labels.
// A missing, malformed or cut table ends the start (std::runtime_error naming file,
// line and reason; every fault is a load error).
void Chs4_BuildCircuit();
// The draws for coil 3710 from the generator as it stands: delay 50, or 5 when
// Random(20) gives 0; with `drawHold`, hold node 822, or 660 when Random(15) gives 3,
// then 664 when a further Random(3) gives 1.
TRelayTiming Chs4_DrawFanRelayTiming(bool drawHold);
void Chs4_SetupPneumatics();
void Chs4_AddPanelRelays();
void Chs4_AddFaultCandidates();
// The unit's own draws right after control 36 (emergency notching, feed 8191).
void Chs4_DrawEmergencyNotching();
// The jumper terminals of each unit.
void Chs4_AddTerminals();
void Chs4kvr_AddTerminals();
// The central terminal board (view 8, 12 by 12), with a unit's own nodes in places.
struct TBoardChange {
    size_t Index; // column by column
    int32_t Node;
};
void Chs4_AddCentralBoard(std::span<const TBoardChange> changes);

// Data files of the running unit: "data\<folder>\<name>".
std::string Chs4DataFile(const char* name);
