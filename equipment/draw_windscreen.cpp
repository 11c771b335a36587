/*
 * Draws one cab window's wiper blade and, when it rains and the frame rate allows, the visible
 * raindrops, all inside one 3-D object moved to the window and turned by `turn` about z, then
 * `tilt` about x. It also updates the shared values DropScale and WiperReach, and the smoothed
 * wiper angle.
 */
#include "equipment/draw_windscreen.h"

#include <cmath>

#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
#include "equipment/panel_registries.h"
#include "world/windscreen.h"

namespace {
constexpr int kWiperModel = 40;
constexpr int kDropModel = 41;
constexpr int kDropTexture = 47;
} // namespace

void DrawWindscreen(float x, float y, float z, float size, float wiperScale, float tilt,
                    float turn) {
    // Returns before anything else, so on a weak computer WiperDrawAngle is not smoothed and
    // DropScale and WiperReach are not updated either.
    if (WeakComputer) return;
    BeginObj3D();
    Position3D(x, y, z);
    RotateZ(turn);
    RotateX(tilt);
    SmoothToward(WiperDrawAngle, WiperAngle, 1.0);
    // These are globals that each call overwrites, so after several windows they hold the last
    // window's values.
    DropScale = size / 1000.0f;
    WiperReach = wiperScale;

    BeginObj3D();
    RotateY(static_cast<float>(WiperDrawAngle));
    Color3D(0x111111, 255, 0, 0);
    SetTexture(0);
    Scale3D(wiperScale);
    DrawModel(CommonModelAt(kWiperModel), 0, 1);
    EndObj3D();

    // Drops need rain level 1 or more and above 20 frames per second; the wiper is drawn
    // regardless.
    if (RainLevel >= 1 && Fps > 20) {
        const float unit = size / 1000.0f;
        // Moves the origin half the 1000-unit field to the left, so a drop at X 500 sits at the
        // window's centre.
        Position3D(-500 * unit, 0, 0);
        SetTexture(CommonTextureAt(kDropTexture));
        const int32_t drop = CommonModelAt(kDropModel);
        // The drop array is 1-based; element 0 is never drawn.
        for (int i = 1; i <= kRaindropCount; ++i) {
            const TRaindrop& d = Raindrops[static_cast<size_t>(i)];
            if (d.Alpha == 0) continue;
            BeginObj3D();
            Color3D(0xFFFFFF, d.Alpha, 0, 0);
            Position3D(d.X * unit, 0, d.Y * unit);
            // A drop of Size 1 on a window 2 m wide gets scale 1 × 0.002 × 500 = 1.
            Scale3D(d.Size * unit * 500);
            DrawModel(drop, 0, 1);
            EndObj3D();
        }
    }
    EndObj3D();
}
