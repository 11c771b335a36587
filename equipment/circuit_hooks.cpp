#include "equipment/circuit_hooks.h"

TCircuitHooks CircuitHooks;

void ResetCircuitHooks() {
    CircuitHooks = TCircuitHooks{};
}
