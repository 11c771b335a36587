/*
 * Once a second, warms each powered heated element by its rate, or cools it by 0.5 and by its fan.
 * At 100 an element burns, shorts its node to earth and counts as a smoke source. SmokeLevel then
 * moves 10 toward SmokeTarget. HeatedElementBurning is the query the train physics reaches through
 * its hook.
 */
#include "equipment/heating.h"

#include "base/driver_input.h"
#include "base/sim_state.h"
#include "equipment/circuit.h"
#include "equipment/dynamics.h"
#include "equipment/panel_registries.h"

void UpdateHeatedElements() {
    for (int32_t i = 1; i <= HeatedElementCount; ++i) {
        THeatedElement& e = HeatedElements[static_cast<size_t>(i)];
        TCircuitNode* node = CircuitNodeOrNull(e.NodeId);
        const bool powered = node != nullptr && node->Plus == 1;
        // Only elements in the normal or seen state cool, by the passive 0.5 and by a running fan.
        const bool cooling = e.State == kHeatNormal || e.State == kHeatSeen;
        float& t = e.Temperature;
        // Heating needs power, a temperature of 100 or less and the normal state; otherwise the
        // element may cool.
        if (powered && t <= 100.0f && e.State == kHeatNormal) {
            t += e.HeatRate;
            // A short to earth heats faster.
            if (node->Minus == 2 && e.HeatRate > 0) t += 4.0f;
        } else if (t > 0.0f && cooling) {
            t -= 0.5f;
        }
        if (e.FanState && *e.FanState == 1 && t > 0.0f && cooling) t -= e.CoolRate;
        if (t >= 100.0f && e.State == kHeatNormal) e.State = kHeatBurning;
        // A powered element that is burning, or only seen, is forced back to burning and its node
        // to Minus 2.
        if (powered && (e.State == kHeatBurning || e.State == kHeatSeen)) {
            node->Minus = 2;
            e.State = kHeatBurning;
        }
        // SmokeSources is only incremented here, so callers clear it beforehand.
        if (e.State == kHeatBurning) ++SmokeSources;
    }
    // Smoke steps 10 per call and can overshoot a target that is not a multiple of 10 away.
    if (SmokeLevel < SmokeTarget)
        SmokeLevel += 10;
    else if (SmokeLevel > SmokeTarget)
        SmokeLevel -= 10;
}

bool HeatedElementBurning(int32_t nodeId) {
    const int32_t k = FindHeatedElement(nodeId);
    return k > 0 && HeatedElements[static_cast<size_t>(k)].State == kHeatBurning;
}

void InstallHeatingHooks() {
    DynamicsHooks.MotorElementBurning = HeatedElementBurning;
}
