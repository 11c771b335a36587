// The ChS4 family's own state (ChS4 and ChS4KVR share one shape; only one unit runs at a
// time). Reset by assignment: `Chs4 = {};` so no variable is forgotten.
#pragma once

#include <cstdint>

struct TChs4State {
    // Load, reset and air system.

    // Controls, logic, drive 157, auxiliary step, update and hints, drawing.
};

extern TChs4State Chs4;
