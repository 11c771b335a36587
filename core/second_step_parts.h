// The parts of the once-a-second step that tie the train to the line, and the hooks
// through which the circuit step reaches the line and the train's position.
#pragma once

#include <cstdint>

#include "base/sim_state.h" // LineVoltage, TrainChainage

// Points the circuit step's line, code and jump hooks at the core and the world.
void InstallCoreCircuitHooks();

// A fault on a panel switch that resets its node waits again while it would act;
// then every fault's delay counts down by a second.
void StepFaultDelays();
// In a network game, about once in 6000 s an element of the candidate list fails after
// a random delay.
void StepNetworkFault();
// The contact wire's voltage follows the catenary kind under the train when it changes.
void StepCatenary();
// The chainage of section 1 from its segment's mark and the distance into it.
void StepChainage();
// Above 85 km/h a pantograph being raised breaks.
void StepPantographDamage();

void ResetSecondStepParts();
