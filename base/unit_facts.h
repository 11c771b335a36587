// The facts of the units, for every layer: the rows of the unit table
// (base/unit_table.inc) less their roles, which units/dispatch.h adds.
#pragma once

#include "include/unit_facts.h"

#include <cstdint>
#include <span>

// Every row's facts, in the table's order.
std::span<const TUnitFacts> UnitFactsRows();
// The facts of a type, or nullptr for a code that names no unit.
const TUnitFacts* FindUnitFacts(uint16_t type);
// The facts of LocomotiveType; all defaults (no fittings, no ids) for a code that names
// no unit.
const TUnitFacts& CurrentUnitFacts();
