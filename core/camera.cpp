/*
 * Computes each frame's eye and look-at point from the lead section, the last wagon or the cab eye
 * point, turned by ViewYaw and ViewPitch. Orbit sets the eye 25 units from a centre and puts the
 * target one unit nearer it, so the view looks back toward the centre. Tilted then turns that look
 * up within its vertical plane. FrameCamera chooses between the orbit modes and the cab view. The
 * six Camera* globals are only defined here.
 */
#include "core/camera.h"

#include "base/driver_input.h"
#include "base/settings.h"
#include "core/consist.h"
#include "world/lead_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float CameraX = 0.0f, CameraY = 0.0f, CameraZ = 0.0f;
float CameraTargetX = 0.0f, CameraTargetY = 0.0f, CameraTargetZ = 0.0f;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Example: yaw 0 and pitch 0 give e = 45°. The eye sits 25 along x and about 17.7 up; the target
// sits 24 along x and about 17.0 up, a slightly downward look at the centre.
MorvaneCamera Orbit(double cx, double cy, double cz) {
    const double yaw = ViewYaw * kDegree, e = (ViewPitch + 45.0) * kDegree;
    return {static_cast<float>(cx + 25.0 * std::cos(yaw)),
            static_cast<float>(cy + 25.0 * std::sin(yaw)),
            static_cast<float>(cz + 25.0 * std::sin(e)),
            static_cast<float>(cx + 24.0 * std::cos(yaw)),
            static_cast<float>(cy + 24.0 * std::sin(yaw)),
            static_cast<float>(cz + 24.0 * std::sin(e))};
}

// Tips the look of a camera up by `tilt` degrees about its horizontal axis, keeping the
// eye and the distance to the target.
MorvaneCamera Tilted(MorvaneCamera c, double tilt) {
    const double dx = c.TargetX - c.EyeX, dy = c.TargetY - c.EyeY, dz = c.TargetZ - c.EyeZ;
    const double level = std::hypot(dx, dy);
    // A zero tilt, or a look with no horizontal part, returns the camera unchanged. The scaling
    // below divides by level, so level must not be zero.
    if (tilt == 0.0 || level == 0.0) return c;
    const double length = std::hypot(level, dz);
    const double e = std::atan2(dz, level) + tilt * kDegree;
    // The across factor rescales the horizontal offset so the look keeps its heading and distance
    // while its elevation becomes e.
    const double across = length * std::cos(e) / level;
    c.TargetX = static_cast<float>(c.EyeX + dx * across);
    c.TargetY = static_cast<float>(c.EyeY + dy * across);
    c.TargetZ = static_cast<float>(c.EyeZ + length * std::sin(e));
    return c;
}

} // namespace

MorvaneCamera FrameCamera(double tilt) {
    const TLocoSection& lead = LeadSection();
    if (CameraMode == 1) return Tilted(Orbit(lead.ViewX, lead.ViewY, lead.Z + 3.5), tilt);
    if (CameraMode == 2 && WagonsAmount >= 1) {
        // Wagons are numbered from 1, so the clamped count selects the last wagon. Mode 2 with no
        // wagons falls through to the cab view.
        const TVehicle& tail = Wagons[static_cast<size_t>(std::min(WagonsAmount, kMaxWagons))];
        return Tilted(Orbit(tail.X, tail.Y, tail.Z + 3.5), tilt);
    }
    const TCabEyePoint eye = CabEyePoint(CabHeading);
    const double ex = eye.X, ey = eye.Y, ez = eye.Z;
    const double h = CabHeading * kDegree;
    // In the cab, the yaw is subtracted from the unit's heading, and the target lies one unit from
    // the eye along the look.
    const double look = h - ViewYaw * kDegree, pitch = (ViewPitch + tilt) * kDegree;
    return {static_cast<float>(ex),
            static_cast<float>(ey),
            static_cast<float>(ez),
            static_cast<float>(ex + std::cos(look) * std::cos(pitch)),
            static_cast<float>(ey + std::sin(look) * std::cos(pitch)),
            static_cast<float>(ez + std::sin(pitch))};
}
