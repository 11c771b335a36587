// The train physics step of worker job B: wheel speeds, tractive force, motor current
// and braking force of every wheelset from the traction unit's state, with the
// protective relays, motor voltages, energy meters and pantograph contacts that
// depend on them. The process callback integrates the totals into the train's speed.
#pragma once

#include <cstdint>

// Line voltage at the locomotive (V) after the drop its own power causes (VL80T, ChS7).
extern float LoadedLineVoltage;

// What the step reads and calls of modules built elsewhere; an empty hook is harmless.
struct TDynamicsHooks {
    // True while the heated element registered for this motor node burns.
    bool (*MotorElementBurning)(int32_t motorNode) = nullptr;
    // Brake squeal from the cylinder pressure and the wheel speed (m/s).
    void (*BrakeSqueal)(double pressure, double speed) = nullptr;
};
extern TDynamicsHooks DynamicsHooks;

void TrainPhysicsStep();
// What the wheelsets with a brake cylinder press (tf) with their cylinders at 4 bar.
double CylinderShoePressing();

// Puts the dynamics' own values (and those of traction and braking) back to their
// start values (tests).
void ResetDynamics();
