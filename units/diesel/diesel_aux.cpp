// The diesels' step of every tick: the body's shake while the leading diesel starts,
// and the cab light, dimmed while it starts.
#include "base/random.h"
#include "base/unit_io.h"
#include "equipment/circuit_solver.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "units/kit/node_access.h"

void Diesel_AuxStep() {
    if (LocoSectionCount < 1) return;
    const float level = Diesel.Level[0];
    // A one-tick jolt of the drawn body: the motion sets the pitch again every tick.
    if (level > 0.6f && level < 1.0f) {
        const int k = Random(3);
        LocoSections[0].Pitch += (k - 1.5) / (100.0 * level);
    }
    if (CircuitReady.load() != 1) return;
    const double k = level == 0.0f ? 48.0 : level == 1.0f ? 56.0 : 40.0;
    CabAnimValues[kCabLightIntensity] = kit::Control(DieselUnit->CabLightSwitch) * k / 64.0;
}
