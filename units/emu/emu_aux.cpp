// The voltage behind the pantographs, every tick (job C): it follows the line at 3/40
// of the difference a tick, and is 0 on a line of the other supply. The lead section's
// supply voltage repeats it for the readings (nothing drives these units from it).
#include "base/sim_state.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_constants.h"
#include "units/emu/emu_roles.h"
#include "units/emu/emu_state.h"

#include <cmath>

namespace {

void Follow() {
    const bool otherSupply = EmuUnit->AcLine ? LineVoltage <= 10.0 : LineVoltage >= 10.0;
    if (otherSupply) {
        Emu.PantographVoltage = 0.0;
        return;
    }
    const double target = Emu.PantographUp * LineVoltage;
    const double difference = target - Emu.PantographVoltage;
    if (difference != 0.0) Emu.PantographVoltage += difference * 3.0 / ProcessTicksPerSecond;
    if (std::fabs(target - Emu.PantographVoltage) > std::fabs(difference))
        Emu.PantographVoltage = target;
}

} // namespace

void Emu_AuxStep() {
    Follow();
    if (LocoSectionCount >= 1)
        LocoSections[0].SupplyVoltage = static_cast<float>(Emu.PantographVoltage);
}
