#include "tools/scheme_layout/node_numbers.h"

#include "base/text.h"

#include <cmath>
#include <cstdlib>

namespace scheme_layout {

namespace {

// The program writes a node's number over the middle of its first segment on the
// page, 12 pixels lower when it would stand within 12 pixels of the number before it,
// in the main font at scale 0.75: 8.25 pixels a digit, 16 a line. The layout keeps
// these numbers apart, with a pixel to spare, and out of the screen's own texts as the
// sheet first shows (at 0, 0): the caption at the top left and the version line 20
// pixels above the bottom of the usual screen heights.
constexpr double kNumberDigit = 8.25;
constexpr int kNumberHeight = 16;
constexpr int kNumberStep = 12;
constexpr int kCaptionRight = 330, kCaptionBottom = 32;
constexpr int kVersionRight = 260;
constexpr int kScreenHeights[] = {600, 720, 768, 800, 900, 960, 1024, 1050, 1080, 1200};

} // namespace

TRect TNodeNumbers::Box(int32_t id, const TSchemeWire& first) const {
    const int x = static_cast<int>(RoundHalfEven((first.X1 + first.X2) / 2.0));
    int y = static_cast<int>(RoundHalfEven((first.Y1 + first.Y2) / 2.0));
    if (std::abs(y - lastNumberY_) < kNumberStep) y += kNumberStep;
    const int width =
        static_cast<int>(std::ceil(kNumberDigit * static_cast<double>(FormatInt(id).size())));
    return {x, y, x + width, y + kNumberHeight};
}

bool TNodeNumbers::Free(const TRect& box) const {
    // A pixel to spare on every side.
    const TRect wide{box.X1 - 1, box.Y1 - 1, box.X2 + 1, box.Y2 + 1};
    for (const TRect& o : numbers_)
        if (wide.Overlaps(o)) return false;
    if (wide.Overlaps({0, 0, kCaptionRight, kCaptionBottom})) return false;
    for (int h : kScreenHeights)
        if (wide.Overlaps({0, h - 20, kVersionRight, h - 20 + kNumberHeight})) return false;
    return true;
}

void TNodeNumbers::Take(const TRect& box) {
    numbers_.push_back(box);
    lastNumberY_ = box.Y1;
}

} // namespace scheme_layout
