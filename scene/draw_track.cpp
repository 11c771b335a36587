/*
 * Draws a debug view of tracks 1 and 2. Each track's chain is walked from segment 1 through its
 * NextSegment links. Every segment that starts within 1000 of (x, y) in the plane becomes a line
 * raised 0.5. A small cube marks the far end of the segment it links to. Engine calls go through
 * local wrappers that do nothing while a function cell is unbound. The whole display is one 3-D
 * block, and each cube opens its own block inside it.
 */
#include "scene/draw_track.h"

#include <cmath>
#include <vector>

#include "base/morvane_header.h"
#include "world/track.h"

namespace {

// Each call through its bound cell; a no-op when the engine is not loaded.
void EngineBeginObj3D() {
    if (::BeginObj3D) ::BeginObj3D();
}

void EngineEndObj3D() {
    if (::EndObj3D) ::EndObj3D();
}

void EnginePosition3D(float x, float y, float z) {
    if (::Position3D) ::Position3D(x, y, z);
}

void EngineColor3D(int32_t colour, int32_t alpha, float emission) {
    if (::Color3D) ::Color3D(colour, alpha, 0, emission);
}

void EngineDrawCube(float sx, float sy, float sz) {
    if (::DrawCube) ::DrawCube(sx, sy, sz);
}

void EngineDrawLine(float x1, float y1, float z1, float x2, float y2, float z2, double width) {
    if (::DrawLine) ::DrawLine(x1, y1, z1, x2, y2, z2, width, 1);
}

} // namespace

void TrackDrawNodeCube(int32_t colour, double x, double y, double z) {
    EngineBeginObj3D();
    EnginePosition3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    EngineColor3D(colour, 192, 0.0f);
    EngineDrawCube(0.2f, 0.2f, 0.2f);
    EngineEndObj3D();
}

void TrackDrawDebug(float x, float y) {
    EngineBeginObj3D();
    for (int track = 1; track <= 2; ++track) {
        const std::vector<TTrackSegment>& table = Tracks[track];
        // Slot 0 is unused, so segments are 1..count. An empty or one-slot table gives count <= 0
        // and i = -2, so the walk never starts.
        const int32_t count = static_cast<int32_t>(table.size()) - 1;
        int32_t i = count >= 1 ? 1 : -2;
        // The walk follows the links; bounded so that a looped chain ends.
        for (int32_t steps = 0; i >= 1 && i <= count && steps < count; ++steps) {
            const TTrackSegment& s = table[i];
            const double px = s.X1 - x, py = s.Y1 - y;
            if (std::sqrt(px * px + py * py) < 1000.0) {
                EngineColor3D(s.Tag == "b" ? 0xFF : 0xFFFF, 255, 0.0f);
                EngineDrawLine(s.X1, s.Y1, s.Z1 + 0.5f, s.X2, s.Y2, s.Z2 + 0.5f, 1.0);
                if (s.NextSegment >= 1 && s.NextSegment <= count) {
                    const TTrackSegment& n = table[s.NextSegment];
                    TrackDrawNodeCube(0xFFFF, n.X2, n.Y2, n.Z2 + 0.5);
                }
            }
            i = s.NextSegment;
        }
    }
    EngineEndObj3D();
}
