/*
 * Holds the valve sound hook, which starts as, and is reset to, a function that ignores its
 * arguments.
 */
#include "equipment/pneumatic_hooks.h"

namespace {

void NoValveSound(int32_t, double) {}

} // namespace

void (*AirBrakeValveSound)(int32_t, double) = NoValveSound;

void ResetPneumaticHooks() {
    AirBrakeValveSound = NoValveSound;
}
