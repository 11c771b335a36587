#include "world/windscreen.h"

#include <cmath>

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

namespace {
constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;
}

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
    for (int j = 1; j <= kRaindropCount; ++j) {
        TRaindrop& drop = Raindrops[j];
        float x = static_cast<float>(Random(1000));
        float y = static_cast<float>(Random(750));
        for (int k = 1; k < j; ++k) {
            if (std::fabs(Raindrops[k].X - x) < 6 && std::fabs(Raindrops[k].Y - y) < 6) {
                x = static_cast<float>(Random(1000));
                y = static_cast<float>(Random(750));
            }
        }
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
