#include "world/windscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/angles.h"
#include "base/random.h"
#include "base/text.h"

double WiperAngle = 0.0;
float WiperSpeed = 0.0f;
float WiperLimit = 0.0f;
double WiperDrawAngle = 0.0;
float DropScale = 0.0f;
float WiperReach = 0.0f;
std::array<TRaindrop, kRaindropCount + 1> Raindrops{};
int16_t RainIntensity = 0;
int16_t RainLevel = 0;

namespace {}

void UpdateRainAndWiper() {
    if (WiperSpeed != 0) {
        WiperAngle += WiperSpeed;
        if (WiperAngle > 180 - WiperLimit && WiperSpeed > 0) WiperSpeed = -WiperSpeed;
        if (WiperAngle < WiperLimit && WiperSpeed < 0) WiperSpeed = -WiperSpeed;
    }
    if (RainLevel < 1) return;
    const double w = WiperDrawAngle;
    for (int i = 1; i <= kRaindropCount; ++i) {
        TRaindrop& drop = Raindrops[i];
        const bool passing = (WiperSpeed > 0 && w - 10 < drop.Angle && drop.Angle < w) ||
                             (WiperSpeed < 0 && w < drop.Angle && drop.Angle < w + 10);
        if (passing && drop.Radius * DropScale < WiperReach && WiperLimit < drop.Angle &&
            drop.Angle < 180 - WiperLimit)
            drop.Alpha = 0;
        if (RainIntensity == 0 && drop.Alpha > 0) drop.Alpha = drop.Alpha > 5 ? drop.Alpha - 5 : 0;
    }
    const int64_t draws = RoundHalfEven(RainIntensity / 60.0) + 1;
    for (int64_t k = 0; k < draws; ++k) {
        TRaindrop& drop = Raindrops[1 + Random(1023)];
        if (drop.Alpha == 0) {
            drop.Alpha = 200;
            drop.Size = static_cast<float>(1 + Random(4));
        } else if (drop.Size >= 5) {
            drop.Alpha = 0;
        } else {
            drop.Size = 5;
        }
    }
}

void InitRaindrops() {
    // Each drop is drawn again at every earlier drop, in order, that lies within 6 of
    // where it stands then. The earlier drops are kept in cells of 12 (a neighbour within
    // 6 is in the cell or the next one), so the first such drop from a given one on is
    // found among a few instead of all: the same draws as a look at every drop.
    constexpr int kCell = 12, kColumns = 1000 / kCell + 1, kRows = 750 / kCell + 1;
    std::vector<int16_t> first(kColumns * kRows, 0);   // the latest drop of a cell, 0: none
    std::vector<int16_t> below(kRaindropCount + 1, 0); // the drop before it in its cell
    const auto cellOf = [](float x, float y) {
        const int column = std::clamp(static_cast<int>(x) / kCell, 0, kColumns - 1);
        const int row = std::clamp(static_cast<int>(y) / kCell, 0, kRows - 1);
        return std::pair{column, row};
    };
    for (int j = 1; j <= kRaindropCount; ++j) {
        TRaindrop& drop = Raindrops[j];
        float x = static_cast<float>(Random(1000));
        float y = static_cast<float>(Random(750));
        for (int from = 1;;) {
            int hit = j; // the first earlier drop from `from` on within 6, j: none
            const auto [column, row] = cellOf(x, y);
            for (int c = std::max(column - 1, 0); c <= std::min(column + 1, kColumns - 1); ++c)
                for (int r = std::max(row - 1, 0); r <= std::min(row + 1, kRows - 1); ++r)
                    for (int k = first[static_cast<size_t>(r * kColumns + c)]; k >= from;
                         k = below[static_cast<size_t>(k)])
                        if (k < hit && std::fabs(Raindrops[k].X - x) < 6 &&
                            std::fabs(Raindrops[k].Y - y) < 6)
                            hit = k;
            if (hit == j) break;
            x = static_cast<float>(Random(1000));
            y = static_cast<float>(Random(750));
            from = hit + 1;
        }
        const auto [column, row] = cellOf(x, y);
        int16_t& latest = first[static_cast<size_t>(row * kColumns + column)];
        below[static_cast<size_t>(j)] = latest;
        latest = static_cast<int16_t>(j);
        drop.X = x;
        drop.Y = y;
        drop.Size = static_cast<float>(2 + Random(3));
        drop.Radius = std::sqrt((x - 500) * (x - 500) + y * y);
        // The pivot itself has no direction; a drop there reads as straight up.
        drop.Angle = drop.Radius > 0
                         ? static_cast<float>(std::acos((x - 500) / drop.Radius) * kDegPerRad)
                         : 90.0f;
        drop.Alpha = 0;
    }
}

void ResetWindscreen() {
    WiperAngle = 0.0;
    WiperSpeed = 0.0f;
    WiperLimit = 0.0f;
    WiperDrawAngle = 0.0;
    DropScale = 0.0f;
    WiperReach = 0.0f;
    Raindrops.fill(TRaindrop{});
    RainIntensity = 0;
    RainLevel = 0;
}
