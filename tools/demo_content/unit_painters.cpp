/*
 * Paints the pictures and builds the cab slabs the header declares. Each painter returns a
 * PictureDef, a canvas size plus a list of strokes (fills, boxes, rounds, stripes, labels) built
 * from its arguments. The cabinet wall's layout comes from its seed through a fixed integer
 * recurrence, so one seed always gives the same wall. MakeSlab turns two corners into a centred
 * box, and CabShell builds a cab's walls out of such slabs.
 */
#include "tools/demo_content/unit_painters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace demo {

// The 4 x 6 grid puts cabinets at a pitch of 165 x 180 pixels; multiplying the seed by 2654435761
// spreads nearby seeds apart before the first step.
PictureDef CabinetPicture(const std::string& path, uint32_t wall, int seed) {
    PictureDef p{path, 1024, 768, {Fill(wall), Spots(0, 0, 1024, 768, 6, seed)}};
    uint32_t h = static_cast<uint32_t>(seed) * 2654435761u;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            // One linear congruential step per cabinet, so every cabinet reads fresh bits for its
            // size and knob.
            h = h * 1664525u + 1013904223u;
            // The top five bits give a width of 90..183 (h >> 27 = 10 gives 120), and bits 22..26
            // give a height of 80..142.
            const int w = 90 + static_cast<int>(h >> 27) * 3,
                      hh = 80 + static_cast<int>((h >> 22) & 31) * 2;
            const int x = 30 + col * 165, y = 40 + row * 180;
            p.strokes.push_back(Box(x, y, w, hh, 0x3C4048));
            p.strokes.push_back(Outline(x, y, w, hh, 2, 0x15171A));
            p.strokes.push_back(Box(x + 8, y + 8, w - 16, 14, 0xD8D4C0));
            p.strokes.push_back(
                Round(x + w / 2.0, y + hh * 0.65, 9, (h & 1) ? 0xB08A30 : 0x8A9098));
            // The cable runs from the cabinet's lower edge down to y + 180, the top of the next
            // row's cell.
            p.strokes.push_back(Stripe(x + w / 2.0, y + hh, x + w / 2.0, y + 180, 3, 0x1A1A1A));
        }
    return p;
}

PictureDef FanPicture(const std::string& path, int size, int frame) {
    const double c = size / 2.0;
    PictureDef p{path, size, size, {Fill(0x2A2C30), Round(c, c, c * 0.95, 0x50545A)}};
    for (int k = 0; k < 6; ++k) {
        // The blades stand 60 degrees apart, and each frame adds 20 degrees, a third of that
        // pitch. Frame 3 adds a full pitch and looks the same as frame 0.
        const double a = (k * 60 + frame * 20) * std::numbers::pi / 180;
        p.strokes.push_back(Stripe(c, c, c + std::cos(a) * c * 0.85, c + std::sin(a) * c * 0.85,
                                   c * 0.2, 0xA0A4AA));
    }
    p.strokes.push_back(Round(c, c, c * 0.15, 0x202020));
    return p;
}

PictureDef LeverPicture(const std::string& path, int w, int h, double angle, uint32_t back,
                        uint32_t handle) {
    // The hub sits at 60% of the height. The tip is at x + sin, y - cos because picture y grows
    // downward, so angle 90 points right. The std::max keeps narrow handles at least 3 pixels
    // thick.
    const double cx = w / 2.0, cy = h * 0.6, len = std::min(w, h) * 0.45;
    const double a = angle * std::numbers::pi / 180;
    return {
        path,
        w,
        h,
        {Fill(back), Round(cx, cy, std::min(w, h) * 0.3, 0x3A3A3A),
         Stripe(cx, cy, cx + std::sin(a) * len, cy - std::cos(a) * len, std::max(3.0, w * 0.12),
                handle),
         Round(cx + std::sin(a) * len, cy - std::cos(a) * len, std::max(3.0, w * 0.1), handle)}};
}

PictureDef ButtonPicture(const std::string& path, int size, uint32_t colour, bool pressed) {
    const double c = size / 2.0;
    return {path,
            size,
            size,
            {Fill(kKeyBlue), Round(c, c, c * 0.95, 0x2A2A2A),
             Round(c, c, c * (pressed ? 0.6 : 0.72), colour),
             Round(c - c * 0.2, c - c * 0.2, c * 0.15, pressed ? colour : 0xFFFFFF, 120)}};
}

PictureDef KnifePicture(const std::string& path, int w, int h, int state, uint32_t back) {
    PictureDef p{path,
                 w,
                 h,
                 {Fill(back), Box(w * 0.1, h * 0.75, w * 0.8, h * 0.12, 0x404040),
                  Box(w * 0.15, h * 0.2, w * 0.1, h * 0.6, 0x202020),
                  Box(w * 0.75, h * 0.2, w * 0.1, h * 0.6, 0x202020)}};
    const double x0 = w * 0.2, y0 = h * 0.25;
    // State 0 leaves the blade level. State 1 swings its tip 50 degrees down the picture, and any
    // other state swings it 40 degrees up.
    const double end = state == 0 ? 0 : (state == 1 ? -50 : 40);
    const double a = end * std::numbers::pi / 180;
    p.strokes.push_back(Stripe(x0, y0, x0 + std::cos(a) * w * 0.62, y0 - std::sin(a) * w * 0.62,
                               h * 0.06, 0xC08A40));
    return p;
}

PictureDef FusePicture(const std::string& path, int state) {
    PictureDef p{path, 48, 96, {Fill(kKeyBlue), Box(14, 4, 20, 88, 0x303030)}};
    // Any state other than 0 and 2 draws only the empty holder.
    if (state == 0) p.strokes.push_back(Box(10, 20, 28, 56, 0xD8D0B8)); // in place
    if (state == 2) p.strokes.push_back(Box(10, 20, 28, 56, 0x8A3020)); // blown
    return p;
}

PictureDef ServoDialPicture(const std::string& path, int angle) {
    // Five degrees per step, offset so angle 22 points straight up and angle 10 points 60 degrees
    // left.
    const double a = (angle * 5.0 - 110) * std::numbers::pi / 180;
    return {path,
            120,
            120,
            {Fill(0xC8C4B8), Round(60, 60, 56, 0x303030), Round(60, 60, 50, 0xF0ECE0),
             Stroke{Paint::Ticks, 60, 60, 40, 48, -110, 110, 8, 0x101010, 0, 255, {}, {}},
             Stripe(60, 60, 60 + std::sin(a) * 42, 60 - std::cos(a) * 42, 4, 0xB01818),
             Round(60, 60, 5, 0x101010), Label(46, 88, 2, std::to_string(angle), 0x101010)}};
}

// std::abs lets the corners come in either order. From (0,0,0) to (2,-1,1) gives the centre
// (1,-0.5,0.5) and the size (2,1,1).
Part MakeSlab(Vec3 from, Vec3 to, UvRect uv) {
    return MakeBox({(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2},
                   {std::abs(to.x - from.x), std::abs(to.y - from.y), std::abs(to.z - from.z)}, uv);
}

// The back and front walls each leave an opening at x 0..1.2, z -0.55..0.4. The +x wall is open
// from z -0.45 to 0.5 between trim posts at its two ends and at `sill`, while the -x wall is
// solid.
std::vector<Part> CabShell(float front, float sill, const TCabShellLook& look) {
    const float f = front;
    return {MakeSlab({-1.6f, -0.95f, -1.9f}, {1.75f, f, -1.85f}, look.Floor),
            MakeSlab({-1.6f, -0.95f, 0.6f}, {1.75f, f, 0.65f}, look.Ceiling),
            MakeSlab({1.7f, -0.95f, -1.85f}, {1.75f, f, -0.45f}, look.Wall),
            MakeSlab({1.7f, -0.95f, 0.5f}, {1.75f, f, 0.6f}, look.Wall),
            MakeSlab({1.7f, sill, -0.45f}, {1.75f, sill + 0.2f, 0.5f}, look.Trim),
            MakeSlab({1.7f, -0.95f, -0.45f}, {1.75f, -0.85f, 0.5f}, look.Trim),
            MakeSlab({1.7f, f - 0.1f, -0.45f}, {1.75f, f, 0.5f}, look.Trim),
            MakeSlab({-1.6f, -1.0f, -1.85f}, {1.7f, -0.95f, -0.55f}, look.Wall),
            MakeSlab({-1.6f, -1.0f, 0.4f}, {1.7f, -0.95f, 0.6f}, look.Wall),
            MakeSlab({-1.6f, -1.0f, -0.55f}, {0.0f, -0.95f, 0.4f}, look.Wall),
            MakeSlab({1.2f, -1.0f, -0.55f}, {1.7f, -0.95f, 0.4f}, look.Wall),
            MakeSlab({-1.6f, f, -1.85f}, {1.7f, f + 0.05f, -0.55f}, look.Wall),
            MakeSlab({-1.6f, f, 0.4f}, {1.7f, f + 0.05f, 0.6f}, look.Wall),
            MakeSlab({-1.6f, f, -0.55f}, {0.0f, f + 0.05f, 0.4f}, look.Wall),
            MakeSlab({1.2f, f, -0.55f}, {1.7f, f + 0.05f, 0.4f}, look.Wall),
            MakeSlab({-1.65f, -0.95f, -1.85f}, {-1.6f, f, 0.6f}, look.Wall)};
}

// The colour's low byte seeds the speckle, so each lamp colour gets its own pattern.
PictureDef LampPicture(const std::string& path, uint32_t colour) {
    return {
        path,
        64,
        32,
        {Fill(colour), Outline(0, 0, 64, 32, 3, 0x202020), Spots(3, 3, 58, 26, 12, colour & 0xFF)}};
}

} // namespace demo
