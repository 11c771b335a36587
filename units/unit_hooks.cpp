/*
 * Points the circuit hooks' UnitLogic slot at the unit dispatch.
 */
#include "units/unit_hooks.h"

#include "equipment/circuit_hooks.h"
#include "units/dispatch.h"

void InstallUnitHooks() {
    CircuitHooks.UnitLogic = UnitLogic;
}
