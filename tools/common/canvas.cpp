/*
 * Keeps a width-by-height grid of RGBA pixels in row-major order, draws shapes and text on it, and
 * turns it into file bytes. Filled rectangles, gradients, glow, speckle and text write pixels
 * outright through Set. Discs, rings, lines and ticks compute a per-pixel coverage from the
 * distance to the shape and pass it to Blend, which gives them anti-aliased edges. Text splits
 * UTF-8 into code points and looks each one up in one of two constant bitmap fonts. BMP and TGA
 * bytes are assembled by hand in little-endian order, and JPEG goes through stb_image_write, whose
 * output callback appends into a string.
 */
#include "tools/common/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace raster {

// The key's low byte becomes red, the next byte green and the third blue, with full alpha. So a
// key of 0x0000FF yields pure red.
Rgba KeyColour(int32_t key) {
    const auto k = static_cast<uint32_t>(key);
    return Rgba{static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8),
                static_cast<uint8_t>(k >> 16), 255};
}

// Each size is clamped to at least one pixel, so the pixel index below never sees a zero stride.
// The product is taken in size_t so that a large width times height does not overflow int.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

// Pixels are stored row by row, at index y*width+x. A point off the canvas reads as {0,0,0,0}
// rather than failing.
Rgba Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// Writes that fall outside the canvas are dropped, which lets every drawing routine pass unclipped
// coordinates.
void Canvas::Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

// Coverage-weighted paint; opaque colours with full coverage replace the pixel,
// so colour-key areas stay exact where shapes do not touch them.
void Canvas::Blend(int x, int y, Rgba c, double coverage) {
    // Zero or negative coverage leaves the pixel unchanged, so the empty border cells of Ring and
    // Line cost nothing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0) return;
    Rgba& p =
        pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    // The effective opacity combines the shape's coverage with the colour's own alpha. For
    // coverage 0.5 and c.a 255, a is 0.5.
    const double a = std::min(1.0, coverage) * c.a / 255.0;
    // Full opacity copies c exactly, with no rounding, so colour-key pixels come out bit-exact.
    if (a >= 0.999) {
        p = c;
        return;
    }
    // This is a straight linear interpolation. With a = 0.5, a destination channel of 0 and a
    // source of 200, the result is 100.
    auto mix = [a](uint8_t dst, uint8_t src) {
        return static_cast<uint8_t>(std::lround(dst + (src - dst) * a));
    };
    p.r = mix(p.r, c.r);
    p.g = mix(p.g, c.g);
    p.b = mix(p.b, c.b);
    // Alpha accumulates toward 255 instead of mixing, so partial coverage only ever raises the
    // opacity. With p.a 0 and a 0.5, it becomes 128.
    p.a = static_cast<uint8_t>(std::lround(std::min(255.0, p.a + (255 - p.a) * a)));
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
    // The loop bounds are clipped to the canvas before iterating, so a huge or partly off-canvas
    // rectangle only visits visible pixels. Zero or negative sizes draw nothing.
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) Set(i, j, c);
}

// The frame is drawn as four full-length strips: top, bottom, left and right. They overlap at the
// corners, which is harmless because Set overwrites.
void Canvas::FrameRect(int x, int y, int w, int h, int t, Rgba c) {
    FillRect(x, y, w, t, c);
    FillRect(x, y + h - t, w, t, c);
    FillRect(x, y, t, h, c);
    FillRect(x + w - t, y, t, h, c);
}

void Canvas::Disc(double cx, double cy, double radius, Rgba c) {
    // A negative inner radius makes Ring skip the inner-edge factor, so the result is a solid
    // anti-aliased disc.
    Ring(cx, cy, -1.0, radius, c);
}

void Canvas::Ring(double cx, double cy, double inner, double outer, Rgba c) {
    // The bounding box is widened by one pixel on every side so that the half-covered edge pixels
    // are included.
    const int x0 = static_cast<int>(std::floor(cx - outer - 1));
    const int x1 = static_cast<int>(std::ceil(cx + outer + 1));
    const int y0 = static_cast<int>(std::floor(cy - outer - 1));
    const int y1 = static_cast<int>(std::ceil(cy + outer + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance is measured from the pixel centre at (x+0.5, y+0.5).
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Each edge ramps coverage over one pixel. A centre exactly on the outer radius gets
            // 0.5, one half a pixel inside gets 1. The inner factor does the same in reverse, and
            // the product gives the band between the two radii.
            const double cover = std::clamp(outer - d + 0.5, 0.0, 1.0) *
                                 (inner < 0 ? 1.0 : std::clamp(d - inner + 0.5, 0.0, 1.0));
            Blend(x, y, c, cover);
        }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, Rgba c) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    const double half = width / 2.0;
    // The box spans both endpoints plus the half-width and one extra pixel, which covers the
    // rounded caps and the soft edge.
    const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int by1 = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // The pixel centre is projected onto the segment. Clamping t to [0,1] measures
            // distance to the nearest endpoint beyond the ends, giving round caps. A zero-length
            // segment uses t = 0 and draws a disc of diameter width.
            double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            // The distance to the segment is turned into coverage the same way Ring does it, with
            // a one-pixel ramp centred on the half-width.
            Blend(x, y, c, std::clamp(half - d + 0.5, 0.0, 1.0));
        }
}

void Canvas::VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
    for (int j = 0; j < h; ++j) {
        // t runs from 0 on the first row to 1 on the last, so both end colours appear exactly. A
        // single-row gradient uses the top colour.
        const double t = h > 1 ? static_cast<double>(j) / (h - 1) : 0.0;
        auto mix = [t](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(std::lround(a + (b - a) * t));
        };
        const Rgba c{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b),
                     mix(top.a, bottom.a)};
        // Each row is a one-pixel-high FillRect, so the gradient is clipped like any rectangle and
        // is not blended.
        FillRect(x, y + j, w, 1, c);
    }
}

// Every canvas pixel is visited. Pixels inside the radius are overwritten through Set, not
// blended, so the glow replaces what was there, alpha included.
void Canvas::Glow(double cx, double cy, double radius, Rgba c, bool fadeColour) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (d >= 1.0) continue;
            // The falloff is quadratic: a pixel halfway to the radius (d = 0.5) gets f = 0.25 of
            // the colour's alpha.
            const double f = (1.0 - d) * (1.0 - d);
            Rgba p = c;
            if (fadeColour) {
                p.r = static_cast<uint8_t>(std::lround(c.r * f));
                p.g = static_cast<uint8_t>(std::lround(c.g * f));
                p.b = static_cast<uint8_t>(std::lround(c.b * f));
            }
            p.a = static_cast<uint8_t>(std::lround(c.a * f));
            Set(x, y, p);
        }
}

void Canvas::Speckle(int x, int y, int w, int h, int amount, uint32_t seed) {
    // The seed is scrambled once and then stepped by a linear congruential recurrence per pixel,
    // in row order. The same seed and rectangle always give the same pattern.
    uint32_t s = seed * 2654435761u + 12345u;
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) {
            s = s * 1664525u + 1013904223u;
            // The high bits of the state pick an offset in [-amount, amount]. For amount 3 that is
            // (s>>16) % 7 - 3.
            const int delta =
                static_cast<int>((s >> 16) % static_cast<uint32_t>(2 * amount + 1)) - amount;
            Rgba p = At(i, j);
            auto shift = [delta](uint8_t v) {
                // The offset is added equally to red, green and blue, and clamped to 0..255. Alpha
                // is left untouched.
                return static_cast<uint8_t>(std::clamp(v + delta, 0, 255));
            };
            p.r = shift(p.r);
            p.g = shift(p.g);
            p.b = shift(p.b);
            Set(i, j, p);
        }
}

void Canvas::Ticks(double cx, double cy, double inner, double outer, double from, double to,
                   int count, double width, Rgba c) {
    for (int k = 0; k < count; ++k) {
        // Ticks are spread evenly with both ends included. For from -90, to 90 and count 3, the
        // angles are -90, 0 and 90.
        const double t = count > 1 ? static_cast<double>(k) / (count - 1) : 0.0;
        const double a = (from + (to - from) * t) * std::numbers::pi / 180.0;
        // Angles are measured clockwise from straight up. Because y grows downward, y uses -cos:
        // 0° points up and 90° points right.
        const double sx = std::sin(a), sy = -std::cos(a);
        Line(cx + sx * inner, cy + sy * inner, cx + sx * outer, cy + sy * outer, width, c);
    }
}

namespace {

// A glyph row stores the face's width in bits, high bit leftmost. The Small face fills only the
// first five of the seven rows, and the unused rows are zero.
struct Glyph {
    uint32_t c;                  // code point
    std::array<uint8_t, 7> rows; // `width` bits a row, high bit left
};

// Digits, signs, the Latin capitals and the Cyrillic alphabet; lower-case letters sit in
// the five lower rows.
constexpr Glyph kRegularGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {0xB2, {0x0C, 0x02, 0x04, 0x08, 0x0E, 0x00, 0x00}}, // superscript two
    {0xB0, {0x0C, 0x12, 0x12, 0x0C, 0x00, 0x00, 0x00}}, // degree
    {0xD7, {0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00}}, // multiplication sign
    {'~', {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {0x410, {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, // А
    {0x411, {0x1F, 0x10, 0x10, 0x1E, 0x11, 0x11, 0x1E}},
    {0x412, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {0x413, {0x1F, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}},
    {0x414, {0x0F, 0x09, 0x09, 0x09, 0x09, 0x1F, 0x11}},
    {0x415, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {0x401, {0x0A, 0x1F, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, // Ё
    {0x416, {0x15, 0x15, 0x15, 0x0E, 0x15, 0x15, 0x15}},
    {0x417, {0x0E, 0x11, 0x01, 0x06, 0x01, 0x11, 0x0E}},
    {0x418, {0x11, 0x11, 0x13, 0x15, 0x19, 0x11, 0x11}},
    {0x419, {0x0A, 0x04, 0x11, 0x13, 0x15, 0x19, 0x11}},
    {0x41A, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {0x41B, {0x07, 0x09, 0x09, 0x09, 0x09, 0x09, 0x11}},
    {0x41C, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {0x41D, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {0x41E, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {0x41F, {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}},
    {0x420, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {0x421, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {0x422, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {0x423, {0x11, 0x11, 0x11, 0x0F, 0x01, 0x11, 0x0E}},
    {0x424, {0x04, 0x0E, 0x15, 0x15, 0x15, 0x0E, 0x04}},
    {0x425, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {0x426, {0x12, 0x12, 0x12, 0x12, 0x12, 0x1F, 0x01}},
    {0x427, {0x11, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x01}},
    {0x428, {0x15, 0x15, 0x15, 0x15, 0x15, 0x15, 0x1F}},
    {0x429, {0x15, 0x15, 0x15, 0x15, 0x15, 0x1F, 0x01}},
    {0x42A, {0x18, 0x08, 0x08, 0x0E, 0x09, 0x09, 0x0E}},
    {0x42B, {0x11, 0x11, 0x11, 0x19, 0x15, 0x15, 0x19}},
    {0x42C, {0x10, 0x10, 0x10, 0x1E, 0x11, 0x11, 0x1E}},
    {0x42D, {0x0E, 0x11, 0x01, 0x07, 0x01, 0x11, 0x0E}},
    {0x42E, {0x12, 0x15, 0x15, 0x1D, 0x15, 0x15, 0x12}},
    {0x42F, {0x0F, 0x11, 0x11, 0x0F, 0x05, 0x09, 0x11}},
    {0x430, {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}}, // а
    {0x431, {0x0E, 0x10, 0x1E, 0x11, 0x11, 0x11, 0x0E}},
    {0x432, {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x11, 0x1E}},
    {0x433, {0x00, 0x00, 0x1F, 0x10, 0x10, 0x10, 0x10}},
    {0x434, {0x00, 0x00, 0x0F, 0x09, 0x09, 0x1F, 0x11}},
    {0x435, {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {0x451, {0x0A, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}}, // ё
    {0x436, {0x00, 0x00, 0x15, 0x15, 0x0E, 0x15, 0x15}},
    {0x437, {0x00, 0x00, 0x1E, 0x01, 0x06, 0x01, 0x1E}},
    {0x438, {0x00, 0x00, 0x11, 0x13, 0x15, 0x19, 0x11}},
    {0x439, {0x0A, 0x04, 0x11, 0x13, 0x15, 0x19, 0x11}},
    {0x43A, {0x00, 0x00, 0x11, 0x12, 0x1C, 0x12, 0x11}},
    {0x43B, {0x00, 0x00, 0x07, 0x09, 0x09, 0x09, 0x11}},
    {0x43C, {0x00, 0x00, 0x11, 0x1B, 0x15, 0x11, 0x11}},
    {0x43D, {0x00, 0x00, 0x11, 0x11, 0x1F, 0x11, 0x11}},
    {0x43E, {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {0x43F, {0x00, 0x00, 0x1F, 0x11, 0x11, 0x11, 0x11}},
    {0x440, {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {0x441, {0x00, 0x00, 0x0E, 0x11, 0x10, 0x11, 0x0E}},
    {0x442, {0x00, 0x00, 0x1F, 0x04, 0x04, 0x04, 0x04}},
    {0x443, {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {0x444, {0x00, 0x04, 0x0E, 0x15, 0x15, 0x0E, 0x04}},
    {0x445, {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {0x446, {0x00, 0x00, 0x12, 0x12, 0x12, 0x1F, 0x01}},
    {0x447, {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x01}},
    {0x448, {0x00, 0x00, 0x15, 0x15, 0x15, 0x15, 0x1F}},
    {0x449, {0x00, 0x00, 0x15, 0x15, 0x15, 0x1F, 0x01}},
    {0x44A, {0x00, 0x00, 0x18, 0x08, 0x0E, 0x09, 0x0E}},
    {0x44B, {0x00, 0x00, 0x11, 0x11, 0x19, 0x15, 0x19}},
    {0x44C, {0x00, 0x00, 0x10, 0x10, 0x1E, 0x11, 0x1E}},
    {0x44D, {0x00, 0x00, 0x0E, 0x11, 0x07, 0x11, 0x0E}},
    {0x44E, {0x00, 0x00, 0x12, 0x15, 0x1D, 0x15, 0x12}},
    {0x44F, {0x00, 0x00, 0x0F, 0x11, 0x0F, 0x05, 0x09}},
};

// These are 3-pixel-wide glyphs, using only the low three bits and five rows per glyph.
constexpr Glyph kSmallGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'-', {0, 0, 7, 0, 0}}, {'>', {4, 2, 1, 2, 4}},
};

struct Face {
    int width, height;
    std::span<const Glyph> glyphs;
};

// Any font other than Small falls back to the 5x7 table.
Face FaceOf(Font font) {
    if (font == Font::Small) return {3, 5, kSmallGlyphs};
    return {5, 7, kRegularGlyphs};
}

// The face's glyph; a Latin small letter the face lacks is drawn as its capital.
const Glyph* Find(const Face& face, uint32_t c) {
    // The first pass looks for the exact code point. If that fails and the code point is a Latin
    // lowercase letter, the second pass retries with its uppercase letter. Anything else gives
    // null.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Glyph& g : face.glyphs)
            if (g.c == c) return &g;
        if (c < 'a' || c > 'z') break;
        // 'a' - 'A' is 32, so 'q' becomes 'Q'. Non-Latin code points, Cyrillic lowercase included,
        // are never remapped.
        c -= 'a' - 'A';
    }
    return nullptr;
}

} // namespace

void Canvas::Text(int x, int y, const std::string& text, int scale, Rgba c, Font font) {
    const Face face = FaceOf(font);
    int pen = x;
    // A code point with no glyph still advances the pen, leaving a blank cell the size of one
    // character.
    for (uint32_t ch : CodePoints(text)) {
        if (const Glyph* g = Find(face, ch))
            for (int row = 0; row < face.height; ++row)
                for (int col = 0; col < face.width; ++col)
                    if (g->rows[static_cast<size_t>(row)] & (1 << (face.width - 1 - col)))
                        FillRect(pen + col * scale, y + row * scale, scale, scale, c);
        // The advance is one glyph width plus a one-pixel gap, times the scale.
        pen += (face.width + 1) * scale;
    }
}

int Canvas::TextWidth(const std::string& text, int scale, Font font) {
    const int advance = (FaceOf(font).width + 1) * scale;
    const size_t count = CodePoints(text).size();
    // The gap after the last character is subtracted. For "12" at scale 2 in Regular, the advance
    // is 12 and the width is 2*12-2 = 22, which is exactly where Text's last filled pixel ends.
    return count == 0 ? 0 : static_cast<int>(count) * advance - scale;
}

// On failure rows is left unchanged. Lowercase Latin letters succeed with the uppercase glyph
// because of Find's fallback.
bool RegularGlyph(uint32_t codePoint, std::array<uint8_t, 7>& rows) {
    const Glyph* g = Find(FaceOf(Font::Regular), codePoint);
    if (g != nullptr) rows = g->rows;
    return g != nullptr;
}

std::vector<uint32_t> CodePoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte sets the number of continuation bytes: 0 for ASCII, 1 for 110xxxxx, 2 for
        // 1110xxxx. Any other lead byte, including 4-byte leads and stray continuation bytes, gets
        // -1.
        const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : -1;
        // The mask keeps only the payload bits of the lead byte: 0x1F for two-byte sequences and
        // 0x0F for three-byte ones.
        uint32_t cp = extra <= 0 ? b : b & (0x3F >> extra);
        // The sequence has to fit inside the string before its continuation bytes are read, so
        // truncated text at the end never reads past the buffer.
        bool whole = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size();
        for (int k = 1; whole && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            whole = (next & 0xC0) == 0x80;
            // Each continuation byte adds six payload bits. For C3 A9 the result is (0x03<<6)|0x29
            // = 0xE9.
            cp = cp << 6 | (next & 0x3F);
        }
        // A broken sequence takes one cell and moves on by a byte.
        out.push_back(whole ? cp : 0xFFFD);
        i += whole ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

namespace {

// Values are written low byte first, in the little-endian order BMP and TGA headers use.
void PutU16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

} // namespace

std::string Canvas::EncodeBmp(bool withAlpha) const {
    const uint32_t pixelBytes = withAlpha ? 4 : 3;
    // Each pixel row is padded to a multiple of four bytes. Width 5 at 3 bytes per pixel gives 15
    // bytes, rounded up to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(width_) * pixelBytes + 3) & ~3u;
    const uint32_t dataSize = rowBytes * static_cast<uint32_t>(height_);
    std::string s;
    s += "BM";
    // The file size is the 14-byte file header plus the 40-byte info header, which is where the
    // constant 54 comes from, plus the pixel data.
    PutU32(s, 54 + dataSize);
    PutU32(s, 0);
    PutU32(s, 54);
    PutU32(s, 40);
    PutU32(s, static_cast<uint32_t>(width_));
    // A positive height marks the rows as stored bottom-up, which is why the loop below starts at
    // the last row.
    PutU32(s, static_cast<uint32_t>(height_));
    PutU16(s, 1);
    PutU16(s, static_cast<uint16_t>(8 * pixelBytes));
    // Compression 0 means uncompressed. The next fields are the image size, the two resolution
    // fields, and two zero colour counts.
    PutU32(s, 0);
    PutU32(s, dataSize);
    PutU32(s, 2835);
    PutU32(s, 2835);
    PutU32(s, 0);
    PutU32(s, 0);
    for (int y = height_ - 1; y >= 0; --y) {
        uint32_t n = 0;
        for (int x = 0; x < width_; ++x, n += pixelBytes) {
            const Rgba p = At(x, y);
            // BMP stores each pixel in blue, green, red order.
            s += static_cast<char>(p.b);
            s += static_cast<char>(p.g);
            s += static_cast<char>(p.r);
            if (withAlpha) s += static_cast<char>(p.a);
        }
        // Padding bytes bring every row up to rowBytes.
        for (; n < rowBytes; ++n) s += '\0';
    }
    return s;
}

std::string Canvas::EncodeTga() const {
    std::string s;
    s += '\0'; // no image id
    s += '\0'; // no colour map
    s += '\2'; // uncompressed true colour
    // These five zero bytes are the colour-map specification, which is empty.
    s.append(5, '\0');
    // The X and Y origin are both zero, and width and height follow as 16-bit values.
    PutU16(s, 0);
    PutU16(s, 0);
    PutU16(s, static_cast<uint32_t>(width_));
    PutU16(s, static_cast<uint32_t>(height_));
    // 32 bits per pixel. In the next byte, bits 0 to 3 give the alpha depth, and the clear bit 5
    // selects bottom-up row order.
    s += static_cast<char>(32);
    s += static_cast<char>(8); // 8 alpha bits, bottom-up
    for (int y = height_ - 1; y >= 0; --y)
        for (int x = 0; x < width_; ++x) {
            const Rgba p = At(x, y);
            s += static_cast<char>(p.b);
            s += static_cast<char>(p.g);
            s += static_cast<char>(p.r);
            s += static_cast<char>(p.a);
        }
    return s;
}

std::string Canvas::EncodeJpg() const {
    // The alpha channel is dropped: only red, green and blue are packed, three bytes per pixel, in
    // the canvas's top-down order.
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels_.size() * 3);
    for (const Rgba& p : pixels_) {
        rgb.push_back(p.r);
        rgb.push_back(p.g);
        rgb.push_back(p.b);
    }
    std::string out;
    // The callback appends each chunk stb produces to out, passed as ctx, so no file is touched.
    // The last arguments are three components per pixel and quality 90.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
        },
        &out, width_, height_, 3, rgb.data(), 90);
    return out;
}

} // namespace raster
