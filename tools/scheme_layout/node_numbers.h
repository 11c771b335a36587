// Where the program writes the node numbers on a sheet, kept apart from one another and
// from the screen's own texts: the layout moves a node on until its number is free.
#pragma once

#include "include/scheme_records.h"

#include <cstdint>
#include <vector>

namespace scheme_layout {

// A box on the sheet, edges included.
struct TRect {
    int X1, Y1, X2, Y2;
    bool Overlaps(const TRect& o) const {
        return X1 <= o.X2 && o.X1 <= X2 && Y1 <= o.Y2 && o.Y1 <= Y2;
    }
};

// How far a node moves on along its row to free its number.
constexpr int kNumberShift = 4;

// The numbers of one sheet as placed so far.
class TNodeNumbers {
public:
    // Where the program writes the number of a node whose first segment is `first`.
    TRect Box(int32_t id, const TSchemeWire& first) const;
    // Clear of the numbers placed, of the caption and of the version line.
    bool Free(const TRect& box) const;
    // Places a number; the next one steps down when it would stand too close.
    void Take(const TRect& box);

private:
    std::vector<TRect> numbers_;
    int lastNumberY_ = 0;
};

} // namespace scheme_layout
