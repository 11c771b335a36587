// Rays against a model's first frame, for tests that ask what a viewer sees of it.
#pragma once

#include "engine/mvm_format.h"

#include <cmath>
#include <limits>

struct TRayPoint {
    double X = 0, Y = 0, Z = 0;
};

// Distance along the ray (origin + t * direction, t > 0) to the nearest triangle of
// the model moved by `offset`; infinity when it hits none. `hitV`, when given, gets the
// picture's v where the ray meets that triangle.
inline double NearestHit(const MvmModel& m, TRayPoint origin, TRayPoint d, TRayPoint offset = {},
                         double* hitV = nullptr) {
    double best = std::numeric_limits<double>::infinity();
    if (m.Frames.empty()) return best;
    const std::vector<float>& p = m.Frames[0].Positions;
    for (size_t t = 0; t + 2 < m.Indices.size(); t += 3) {
        double v[3][3];
        for (int k = 0; k < 3; ++k) {
            const size_t i = 3 * size_t{m.Indices[t + static_cast<size_t>(k)]};
            v[k][0] = p[i] + offset.X - origin.X;
            v[k][1] = p[i + 1] + offset.Y - origin.Y;
            v[k][2] = p[i + 2] + offset.Z - origin.Z;
        }
        const double e1[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
        const double e2[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
        const double h[3] = {d.Y * e2[2] - d.Z * e2[1], d.Z * e2[0] - d.X * e2[2],
                             d.X * e2[1] - d.Y * e2[0]};
        const double a = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
        if (std::fabs(a) < 1e-12) continue;
        const double s[3] = {-v[0][0], -v[0][1], -v[0][2]};
        const double u = (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]) / a;
        if (u < 0 || u > 1) continue;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                             s[0] * e1[1] - s[1] * e1[0]};
        const double w = (d.X * q[0] + d.Y * q[1] + d.Z * q[2]) / a;
        if (w < 0 || u + w > 1) continue;
        const double dist = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / a;
        if (dist > 1e-9 && dist < best) {
            best = dist;
            if (hitV != nullptr && m.Uvs.size() >= 2 * (size_t{m.VertexCount})) {
                const auto uvV = [&](size_t k) { return m.Uvs[2 * size_t{m.Indices[t + k]} + 1]; };
                *hitV = (1 - u - w) * uvV(0) + u * uvV(1) + w * uvV(2);
            }
        }
    }
    return best;
}
