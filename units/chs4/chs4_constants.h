// What differs between the ChS4 and the ChS4KVR: one constants struct per unit, read by
// the family's shared procedures through Chs4Unit.
#pragma once

#include <cstdint>

struct TChs4Constants {
    uint16_t Type; // LocomotiveType

    // Load, reset and air system.
    const struct TChs4LoadTables* Tables; // what the load registers (chs4_load_tables.h)

    // Controls, logic, drive 157, auxiliary step, update and hints, drawing.
};

extern const TChs4Constants kChs4Constants;
extern const TChs4Constants kChs4kvrConstants;
// The running unit's constants (set by its Load).
extern const TChs4Constants* Chs4Unit;
