// The ChS4 family's own state (ChS4 and ChS4KVR share one shape; only one unit runs at a
// time). Reset by assignment: `Chs4 = {};` so no variable is forgotten.
#pragma once

#include <cstdint>

#include "units/chs4/chs4_load_tables.h"

struct TChs4State {
    // Load, reset and air system.
    int32_t Models[kChs4ModelCount] = {};     // engine ids by TChs4Model
    int32_t Pictures[kChs4PictureCount] = {}; // engine ids by TChs4Picture
    int32_t LampTextures[kChs4MaxLamps] = {}; // in the unit's lamp order
    int32_t LampCount = 0;
    float LineVoltmeter = 0.0f; // kV of the cab's line voltmeter (gauge 10), the aux step's

    // Controls, logic, drive 157, auxiliary step, update and hints, drawing.
};

extern TChs4State Chs4;
