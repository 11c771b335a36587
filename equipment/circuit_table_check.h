// What the circuit notation loader remembers of a table while it builds it, and the
// checks it runs once the last line is read: references to nothing, repeated ids,
// parents in a circle, groups, and the counts the unit states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "equipment/circuit_notation.h"

struct TCircuitTableRecord {
    struct TNodeRef {
        int32_t Id, Prev, DependZ, DependO, Sw;
        size_t Line;
    };
    struct TLinkRef {
        int32_t From, To;
        size_t Line;
    };
    struct TTimingRef {
        int32_t Coil, Hold;
        size_t Line;
    };
    struct TRepeat {
        int32_t Id;
        size_t Line, First; // First 0: the node was there before the table
    };
    std::vector<TNodeRef> Nodes;
    std::vector<TLinkRef> Links;
    std::vector<TTimingRef> Timings;
    std::vector<TRepeat> Repeats;
    std::map<int32_t, size_t> FirstLine;  // id -> line that first added it
    std::set<int32_t> Absent, Repeatable; // quirk declarations
    int32_t NodeCountBefore = 0;
};

// Reports every fault through `fail(line, message)` (line 0: the file as a whole).
void CheckCircuitTable(const TCircuitTableRecord& record, const TCircuitLoadOptions& options,
                       const std::function<void(size_t, const std::string&)>& fail);
