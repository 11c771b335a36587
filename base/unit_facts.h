// The facts of the units, for every layer: the rows of the unit table less their roles.
// The table is units/unit_table.inc; units/dispatch.cpp defines these lookups over it, so
// nothing below the units includes it.
#pragma once

#include "include/unit_facts.h"

#include <cstdint>

// The facts of a type, or nullptr for a code that names no unit.
const TUnitFacts* FindUnitFacts(uint16_t type);
// The facts of LocomotiveType; all defaults (no fittings, no ids) for a code that names
// no unit.
const TUnitFacts& CurrentUnitFacts();
