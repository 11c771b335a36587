/*
 * Keeps the single hook table the circuit step reads, resets it, and maps jumper terminals through
 * it.
 */
#include "equipment/circuit_hooks.h"

TCircuitHooks CircuitHooks;

void ResetCircuitHooks() {
    CircuitHooks = TCircuitHooks{};
}

int32_t JumperEndNode(int32_t terminal) {
    if (terminal <= 0 || !CircuitHooks.TerminalNode) return 0;
    return CircuitHooks.TerminalNode(terminal);
}
