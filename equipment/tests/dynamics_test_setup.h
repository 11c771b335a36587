// What the dynamics tests start from: empty registries and circuit, the instructor
// events registered, dynamics at its start values.
#pragma once

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/circuit.h"
#include "equipment/dynamics.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"

inline void ResetDynamicsWorld() {
    ResetSettings();
    ResetSimState();
    ResetPneumatics();
    ResetVehicleRegistries();
    ResetCircuit();
    ResetInstructorEvents();
    RegisterInstructorEvents();
    ResetDynamics();
}
