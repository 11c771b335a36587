/*
 * A software raster of 0xRRGGBB pixels stored row by row, encoded as a 24-bit BMP. Each drawing
 * call reaches the pixels only through Plot, which drops points outside the canvas, so shapes may
 * run off any edge. Digits builds its 3x5 glyphs from FillRectangle blocks. BmpBytes writes a
 * 54-byte header followed by rows from the bottom up, and WriteBmp saves those bytes to a file.
 */
#include "tools/scheme_layout/bmp_canvas.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// 3x5 glyphs, one row of three bits per entry, top row first.
const uint8_t* Glyph(char c) {
    // Bit 4 is the left column, so a row of 7 is fully lit and a row of 5 lights only its outer
    // pixels.
    static const uint8_t digits[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    static const uint8_t minus[5] = {0, 0, 7, 0, 0};
    static const uint8_t arrow[5] = {4, 2, 1, 2, 4};
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c == '-') return minus;
    if (c == '>') return arrow;
    // Any other character has no glyph; Digits leaves its cell blank but still advances past it.
    return nullptr;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
    // Writes the low `bytes` bytes of value, least significant first, as BMP headers require.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

// Sizes of zero or less are raised to 1, so the pixel vector is never empty.
BmpCanvas::BmpCanvas(int width, int height, uint32_t background)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), background) {}

uint32_t BmpCanvas::Pixel(int x, int y) const {
    // Reads outside the canvas give 0 (black) instead of failing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void BmpCanvas::Plot(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = colour;
}

// Bresenham's integer line: err tracks the signed distance from the ideal line, and each step
// moves x, y or both toward (x2, y2).
void BmpCanvas::Line(int x1, int y1, int x2, int y2, uint32_t colour, int width) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // The brush spans -before..after around each point. Width 3 gives -1..1; width 2 gives 0..1,
    // so the extra pixel falls right and below.
    const int before = (width - 1) / 2, after = width / 2;
    int err = dx + dy;
    for (;;) {
        for (int oy = -before; oy <= after; ++oy)
            for (int ox = -before; ox <= after; ++ox) Plot(x1 + ox, y1 + oy, colour);
        // The test comes after plotting, so the end point is drawn as well, and a line from a
        // point to itself plots one brush.
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void BmpCanvas::Rectangle(int x1, int y1, int x2, int y2, uint32_t colour) {
    Line(x1, y1, x2, y1, colour);
    Line(x2, y1, x2, y2, colour);
    Line(x2, y2, x1, y2, colour);
    Line(x1, y2, x1, y1, colour);
}

void BmpCanvas::FillRectangle(int x1, int y1, int x2, int y2, uint32_t colour) {
    // Swapping the corners lets callers pass them in any order; both edges are included.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) Plot(x, y, colour);
}

void BmpCanvas::Circle(int cx, int cy, int radius, uint32_t colour) {
    // Radius 0 or less marks only the centre.
    if (radius <= 0) {
        Plot(cx, cy, colour);
        return;
    }
    // Sampling 8r+8 angles places points closer together than a pixel along the rim, so the
    // outline has no gaps. For example, radius 2 takes 24 samples, and duplicates simply
    // overwrite.
    const int steps = 8 * radius + 8;
    for (int i = 0; i < steps; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / steps;
        Plot(cx + static_cast<int>(std::lround(radius * std::cos(a))),
             cy + static_cast<int>(std::lround(radius * std::sin(a))), colour);
    }
}

int BmpCanvas::DigitsWidth(const std::string& text, int scale) {
    // Each character takes 4 columns (3 of glyph, 1 gap), and the trailing gap is dropped. For
    // example, "12" at scale 2 gives 2*4*2 - 2 = 14.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

void BmpCanvas::Digits(int x, int y, const std::string& text, uint32_t colour, int scale) {
    for (char c : text) {
        if (const uint8_t* glyph = Glyph(c))
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph[row] & (4 >> col))
                        FillRectangle(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                                      y + row * scale + scale - 1, colour);
        // The x advance matches DigitsWidth, so text drawn at x ends at x + DigitsWidth - 1.
        x += 4 * scale;
    }
}

std::string BmpCanvas::BmpBytes() const {
    // Rows are padded to a multiple of 4 bytes. Width 5 needs 15 bytes, and (15 + 3) & ~3 = 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(width_) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height_);
    std::string out;
    out.reserve(54 + dataBytes);
    out += "BM";
    // The 14-byte file header plus the 40-byte info header make up the 54-byte offset to the pixel
    // data.
    PutLe(out, 54 + dataBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width_), 4);
    PutLe(out, static_cast<uint32_t>(height_), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, dataBytes, 4);
    // Horizontal and vertical resolution, in pixels per metre.
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // BMP with a positive height stores the bottom row first, and each pixel as blue, green, red.
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            const uint32_t c = Pixel(x, y);
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>((c >> 8) & 0xFF));
            out.push_back(static_cast<char>((c >> 16) & 0xFF));
        }
        for (uint32_t pad = static_cast<uint32_t>(width_) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

bool BmpCanvas::WriteBmp(const std::string& path) const {
    std::ofstream file(path, std::ios::binary);
    if (!file) return false;
    const std::string bytes = BmpBytes();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state covers both a failed open and a failed write, so callers get false in
    // either case.
    return static_cast<bool>(file);
}
