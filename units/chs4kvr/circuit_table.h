// The ChS4KVR circuit table (circuit.txt in the unit's data folder) fed to the circuit
// builders, with the one timing the table cannot hold: the fan-operation final relay
// 3710, whose delay and hold node are drawn at random at every load.
#pragma once

#include <string_view>

#include "equipment/circuit_notation.h"
#include "include/circuit_records.h"

inline constexpr std::string_view kChs4kvrCircuitFile = "data\\chs4kvr\\circuit.txt";

// Loads the table (nodes 100 and 999 must exist); `onNode` runs after each node, before
// the relay timing of 3710 is written. False when the file is missing or malformed.
bool Chs4kvr_LoadCircuitTable(std::string_view fileName = kChs4kvrCircuitFile,
                              const TCircuitNodeAdded& onNode = {});

// The draws for coil 3710 from the generator as it stands: delay 50, or 5 when
// Random(20) gives 0; hold node 822, or 660 when Random(15) gives 3, then 664 when a
// further Random(3) gives 1.
TRelayTiming Chs4kvr_DrawFanRelayTiming();
