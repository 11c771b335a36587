/*
 * Reaches heated elements through their node and warms the traction motors of bogies at or above
 * their over-voltage limit. HeatedElement turns FindHeatedElement's index into a pointer, and 0
 * means no element. The rate setters and the heating therefore skip nodes that have no element.
 */
#include "units/kit/heating_steps.h"

#include "base/random.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

namespace kit {

THeatedElement* HeatedElement(int32_t node) {
    const int32_t n = FindHeatedElement(node);
    return n != 0 ? &HeatedElements[static_cast<size_t>(n)] : nullptr;
}

void SetHeatRate(int32_t node, double rate) {
    if (THeatedElement* e = HeatedElement(node)) e->HeatRate = static_cast<float>(rate);
}

void SetCoolRate(int32_t node, double rate) {
    if (THeatedElement* e = HeatedElement(node)) e->CoolRate = static_cast<float>(rate);
}

float MotorCurrent(int wheelset) {
    // Wheelsets above the count read 0 instead of the array.
    return wheelset <= WheelsetCount ? Wheelsets[static_cast<size_t>(wheelset)].MotorCurrent : 0.0f;
}

void HeatMotorsAtOverVoltage() {
    // Only bogies 1 and 2 are checked, and only those that exist.
    for (int b = 1; b <= 2 && b <= BogieCount; ++b) {
        const TBogie& bogie = Bogies[static_cast<size_t>(b)];
        if (bogie.MotorVoltage < bogie.OverVoltageLimit) continue;
        // One wheelset per bogie is drawn: Random(2) plus 1 for bogie 1 and plus 4 for bogie 2. A
        // draw past the count heats nothing.
        const int wheelset = Random(2) + (b == 1 ? 1 : 4);
        if (wheelset > WheelsetCount) continue;
        const int32_t node = Wheelsets[static_cast<size_t>(wheelset)].MotorNode;
        // Each call adds 4 × Plus(node) to the element's temperature.
        if (THeatedElement* e = HeatedElement(node)) e->Temperature += 4.0f * Plus(node);
    }
}

} // namespace kit
