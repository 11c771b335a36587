#include "scene/draw_sky.h"

#include <algorithm>
#include <cmath>

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "equipment/panel_registries.h"
#include "scene/draw_scenery.h"
#include "scene/draw_trains.h"
#include "scene/draw_util.h"
#include "world/lead_section.h"

namespace {

constexpr int kDomeModel = 1;
constexpr int kNightTexture = 1;
constexpr int kSunriseTexture = 32;
constexpr int kDayTexture = 33;
constexpr int kSunsetTexture = 34;

// A layer shown from hour `from` to hour `to` (inclusive), fading in over the two hours
// from `in` and out over the two hours from `out` (-1: no such fade).
struct TLayerSpan {
    int Texture, From, To, In, Out;
};
constexpr TLayerSpan kSpans[] = {
    {kNightTexture, 0, 5, -1, 4},     {kSunriseTexture, 4, 8, 4, 7},   {kDayTexture, 7, 19, 7, 18},
    {kSunsetTexture, 18, 22, 18, 21}, {kNightTexture, 21, 23, 21, -1},
};

} // namespace

int SkyLayers(int hour, int minute, TSkyLayer (&layers)[5]) {
    int n = 0;
    for (const TLayerSpan& span : kSpans) {
        if (hour < span.From || hour > span.To) continue;
        TSkyLayer layer{span.Texture, -1};
        auto within = [hour](int start) {
            return start >= 0 && hour >= start && hour <= start + 1;
        };
        // Before the clock's first step the minute is the settings' own (90, or -5): the
        // alpha stays within a byte.
        if (within(span.In)) layer.Alpha = std::clamp(2 * ((hour - span.In) * 60 + minute), 0, 255);
        if (within(span.Out))
            layer.Alpha = std::clamp(255 - 2 * ((hour - span.Out) * 60 + minute), 0, 255);
        layers[n++] = layer;
    }
    return n;
}

void DrawSky(float x, float y, float z) {
    BeginObj3D();
    Position3D(x, y, z);
    RotateZ(static_cast<float>(ClockSeconds * 15.0 / 3600.0 - 180.0));
    if (!WeakComputer) Scale3D(1.2f);
    TSkyLayer layers[5];
    const int n = SkyLayers(ClockHour, ClockMinute, layers);
    const int32_t dome = CommonModelAt(kDomeModel);
    for (int k = 0; k < n; ++k) {
        SetTexture(CommonTextureAt(layers[k].TextureIndex));
        if (layers[k].Alpha >= 0) Color3D(0xFFFFFF, layers[k].Alpha, 0, 0);
        DrawModel(dome, 0, 1);
    }
    EndObj3D();
}

void RenderMirrorTexture() {
    if (MirrorTexture == 0) return;
    // The cab camera's eye with the heading turned by 210 degrees.
    const double heading = CabHeading + 210.0;
    const TCabEyePoint eye = CabEyePoint(heading);
    const double a = heading * kRadPerDeg;
    const double x = eye.X, y = eye.Y, z = eye.Z;
    const MorvaneCamera camera{static_cast<float>(x),
                               static_cast<float>(y),
                               static_cast<float>(z),
                               static_cast<float>(x + std::cos(a)),
                               static_cast<float>(y + std::sin(a)),
                               static_cast<float>(z)};
    StartRenderToTexture(MirrorTexture);
    BeginObj3D();
    SetCamera(&camera);
    DrawSky(camera.EyeX, camera.EyeY, camera.EyeZ);
    DrawScenery(kMirrorSplit);
    DrawConsistWagons();
    DeactiveLight(-1);
    EndObj3D();
    EndRenderToTexture();
}
