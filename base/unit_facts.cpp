/*
 * Builds a constant table of unit facts by expanding each MAGISTRAL_UNIT row of the included table
 * to its facts alone. The table is then served whole, by a linear search on Type, or for the
 * current LocomotiveType, with a default-built row when nothing matches.
 */
#include "base/unit_facts.h"

#include "base/settings.h"

namespace {

#define MAGISTRAL_UNIT(facts, roles) facts,
constexpr TUnitFacts kUnitFacts[] = {
#include "base/unit_table.inc"
};
#undef MAGISTRAL_UNIT

} // namespace

std::span<const TUnitFacts> UnitFactsRows() {
    return kUnitFacts;
}

const TUnitFacts* FindUnitFacts(uint16_t type) {
    for (const TUnitFacts& facts : kUnitFacts)
        if (facts.Type == type) return &facts;
    return nullptr;
}

const TUnitFacts& CurrentUnitFacts() {
    static const TUnitFacts none{};
    const TUnitFacts* facts = FindUnitFacts(LocomotiveType);
    return facts != nullptr ? *facts : none;
}
