// The ChS8's own state in one struct. Reset by assignment: `Chs8 = {};` so no variable is
// forgotten.
#pragma once

#include <cstdint>

struct TChs8State {
    // Motor overload thresholds (amperes) of section 1 and section 2, drawn once at load.
    int16_t OverloadLimit1 = 0;
    int16_t OverloadLimit2 = 0;
    // kV shown by the cab line voltmeter (its gauge reads it).
    float LineVoltmeter = 0.0f;
};

extern TChs8State Chs8;
