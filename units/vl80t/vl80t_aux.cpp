// The VL80T's auxiliary step, every process tick: the cab lamp, which dims while a
// machine of the leading section starts, the switch click and the pantograph arc.
#include "units/vl80t/vl80t_state.h"

#include "base/driver_input.h"
#include "base/settings.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/circuit_solver.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <cmath>

using namespace kit;

namespace {

// The sound slot played once for each click request.
constexpr int32_t kSlotClick = 29;

// Skipped until the circuit is ready. q adds the fractional parts of the even-indexed MachineSpin
// entries. Example: battery 50 V with q 0.5 gives 50/7.5 ≈ 6.67 under node 33101, or 50/57.5 ≈
// 0.87 under 37401.
void CabLamp() {
    if (CircuitReady.load() == 0) return;
    const double u = LocoSections[0].BatteryVoltage;
    double q = 0.0;
    for (size_t k = 0; k < Vl80t.MachineSpin.size(); k += 2)
        q += Vl80t.MachineSpin[k] - std::trunc(Vl80t.MachineSpin[k]);
    double& intensity = CabAnimValues[kCabLightIntensity];
    // Node 33101 takes precedence over 37401 when both are set; with neither, the lamp is dark.
    if (Minus(33101) == 1) {
        intensity = u / (3.0 * q + 6.0);
        CabLightX = 0.0;
        CabLightY = 6.2;
        CabLightZ = 4.2;
    } else if (Minus(37401) == 1) {
        intensity = u / (15.0 * q + 50.0);
        CabLightX = 1.27;
        CabLightY = 6.7;
        CabLightZ = 3.6;
    } else {
        intensity = 0.0;
    }
}

// Skipped on a weak computer or with no wheelsets.
void Spark() {
    if (WeakComputer != 0 || WheelsetCount < 1) return;
    const double l1 = LocoSections[0].PantographLift[0], l2 = LocoSections[1].PantographLift[0];
    const double i1 = Wheelsets[1].MotorCurrent;
    // Wheelsets are indexed from 1, so index WheelsetCount is the last one.
    const double in = Wheelsets[static_cast<size_t>(WheelsetCount)].MotorCurrent;
    // A section sparks when its lift is near 0.7 while the other's is below 0.7. The tolerance
    // grows with current: at 500 A it is 500/5000+0.01 = 0.11, so a lift of 0.65 counts.
    PantographSpark = (std::fabs(l1 - 0.7) < i1 / 5000.0 + 0.01 && l2 < 0.7) ||
                              (std::fabs(l2 - 0.7) < in / 5000.0 + 0.01 && l1 < 0.7)
                          ? 1
                          : 0;
}

} // namespace

// Runs only with two sections. A click request is cleared as soon as it is played, so each request
// sounds once.
void Vl80t_AuxStep() {
    if (LocoSectionCount < 2) return;
    CabLamp();
    if (ClickSound != 0) {
        ClickSound = 0;
        SoundPlay(kSlotClick);
    }
    Spark();
}
