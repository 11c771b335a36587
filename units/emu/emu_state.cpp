/*
 * Holds the unit state and checks voltage against EmuUnit's range, which has no upper bound when
 * WorkingHigh <= 0.
 */
#include "units/emu/emu_state.h"

#include "units/emu/emu_constants.h"

TEmuState Emu;
const TEmuConstants* EmuUnit = &kEd4mConstants;

bool EmuVoltageInRange(double kv) {
    const TEmuConstants& k = *EmuUnit;
    return kv > k.WorkingLow && (k.WorkingHigh <= 0.0 || kv < k.WorkingHigh);
}
