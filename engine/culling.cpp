// View-volume culling of models: a bounding sphere per model, tested in eye space
// against the planes of the current projection.
#include "engine/engine_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

void BoundModel(ModelSlot& slot) {
    float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
    float hi[3] = {-lo[0], -lo[1], -lo[2]};
    bool any = false;
    for (const MvmFrame& f : slot.Mesh.Frames)
        for (size_t i = 0; i + 2 < f.Positions.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], f.Positions[i + k]);
                hi[k] = std::max(hi[k], f.Positions[i + k]);
                any = true;
            }
    if (!any) {
        slot.Radius = 0;
        return;
    }
    for (int k = 0; k < 3; ++k) slot.Centre[k] = 0.5f * (lo[k] + hi[k]);
    float r2 = 0;
    for (const MvmFrame& f : slot.Mesh.Frames)
        for (size_t i = 0; i + 2 < f.Positions.size(); i += 3) {
            const float dx = f.Positions[i] - slot.Centre[0],
                        dy = f.Positions[i + 1] - slot.Centre[1],
                        dz = f.Positions[i + 2] - slot.Centre[2];
            r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
        }
    // A little slack for rounding.
    slot.Radius = std::sqrt(r2) * 1.001f + 1e-4f;
}

bool SphereOutsideView(const float* mv, const float* p, const float* centre, float radius) {
    // Centre in eye space; the radius grows with the largest scale of the transform.
    float e[3];
    for (int row = 0; row < 3; ++row)
        e[row] =
            mv[row] * centre[0] + mv[4 + row] * centre[1] + mv[8 + row] * centre[2] + mv[12 + row];
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, std::sqrt(mv[c * 4] * mv[c * 4] + mv[c * 4 + 1] * mv[c * 4 + 1] +
                                          mv[c * 4 + 2] * mv[c * 4 + 2]));
    const float r = radius * scale;
    if (!std::isfinite(r) || !std::isfinite(e[0]) || !std::isfinite(e[1]) || !std::isfinite(e[2]))
        return false;
    // Clip planes: row 4 plus or minus rows 1 to 3 of the projection.
    auto row = [p](int i, int k) { return p[k * 4 + i]; };
    for (int i = 0; i < 3; ++i)
        for (int sign = -1; sign <= 1; sign += 2) {
            float plane[4];
            for (int k = 0; k < 4; ++k) plane[k] = row(3, k) + sign * row(i, k);
            const float n =
                std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            if (n <= 0) continue;
            const float dist = plane[0] * e[0] + plane[1] * e[1] + plane[2] * e[2] + plane[3];
            if (dist < -r * n) return true;
        }
    return false;
}
