// Points the circuit step's air hooks (pressure switches, valve coils and their air,
// element air leaks) at the air registries. Called once at start, before the first
// circuit step.
#pragma once

void BindAirToCircuit();
