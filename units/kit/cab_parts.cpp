/*
 * Per-frame helpers for drawing cab models. FollowShown moves a shown value toward its target by
 * FrameStepFactor × gap × rate / ProcessTicksPerSecond, so a factor of 1, rate 1 and 40 ticks move
 * 0 toward 10 by 0.25. FadeAlpha clamps and then truncates, so 127.9 gives 127.
 */
#include "units/kit/cab_parts.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/sim_state.h"
#include "base/text.h"

#include <algorithm>
#include <cmath>

void FollowShown(double& value, double target, double rate) {
    if (FrameStepFactor > 25.0f) {
        value = target;
        return;
    }
    const double d = target - value;
    if (d == 0.0) return;
    value += FrameStepFactor * d * rate / ProcessTicksPerSecond;
    // This snaps when the new gap is wider than the old one: a factor of 25, rate 4 and 40 ticks
    // give a step of 2.5 gaps, which would leave 1.5.
    if (std::fabs(target - value) > std::fabs(d)) value = target;
}

int32_t FadeAlpha(double fade) {
    return static_cast<int32_t>(std::clamp(fade, 0.0, 255.0));
}

void DrawCabPart(const TCabPart& p) {
    BeginObj3D();
    Position3D(static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z));
    RotateZ(static_cast<float>(p.RotZ));
    RotateY(static_cast<float>(p.RotY));
    RotateX(static_cast<float>(p.RotX));
    if (p.Scale != 1.0) Scale3D(static_cast<float>(p.Scale));
    SetTexture(p.Picture);
    Color3D(p.Colour, p.Alpha, 0, 0.0f);
    DrawModel(p.Model, p.Frame, 1);
    EndObj3D();
}

int32_t HeadlightBeamAlpha() {
    // The lamp term is 300 × level capped at 120, so level 0.25 gives 75. The fog term adds 0 at
    // FogDistance 4500 and 134 at 0.
    int32_t a = std::min<int32_t>(120, static_cast<int32_t>(RoundHalfEven(300.0 * HeadlightLevel)));
    a += static_cast<int32_t>(RoundHalfEven((4500.0 - FogDistance) * 134.0 / 4501.0));
    // Seen from outside, a beam alpha from 11 to 199 is raised to 200, while 10 or less stays as
    // it is.
    if (CameraMode > 0 && a > 10 && a < 200) a = 200;
    return a;
}
