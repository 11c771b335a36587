// Faults waiting on or acting on the driven unit's elements. The scenario, the random
// events and the instructor add them; the circuit step applies them and its repair
// empties the list (ClearElementFaults in equipment/circuit.h).
#pragma once

#include <cstdint>
#include <vector>

#include "include/circuit_records.h"

extern std::vector<TElementFault> ElementFaults; // 1-based
extern int32_t ElementFaultCount;

void AddElementFault(int32_t id, uint8_t mode, int16_t delay);

void ResetElementFaults();
