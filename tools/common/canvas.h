// A small RGBA picture with the drawing primitives the generated textures and the
// schematic sheets need, and the encoders for the file kinds the program loads
// (BMP 24-bit, TGA 32-bit, baseline JPEG).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace raster {

// Colours in these tools are written 0xRRGGBB (natural order); the engine's own
// red-in-the-low-byte convention only matters for colour keys (KeyColour).
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
constexpr Rgba FromRgb(uint32_t rgb, uint8_t alpha = 255) {
    return Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                static_cast<uint8_t>(rgb), alpha};
}
// The pixel colour that a loader colour key (red in the low byte) makes transparent.
Rgba KeyColour(int32_t key);

// 5x7 for dials and labels (digits, signs, Latin capitals, Cyrillic), 3x5 for the
// small numbers of the schematic sheets. Texts are UTF-8, one cell a code point.
enum class Font { Regular, Small };

// The Regular font's rows for a code point (5 bits a row, high bit left); false when
// the font lacks it.
bool RegularGlyph(uint32_t codePoint, std::array<uint8_t, 7>& rows);
// The code points of UTF-8 text; a broken byte gives U+FFFD.
std::vector<uint32_t> CodePoints(const std::string& utf8);

class Canvas {
public:
    // Sizes below one pixel become one pixel.
    Canvas(int width, int height, Rgba fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba At(int x, int y) const;    // transparent black outside
    void Set(int x, int y, Rgba c); // ignores points outside

    void FillRect(int x, int y, int w, int h, Rgba c);
    void FrameRect(int x, int y, int w, int h, int thickness, Rgba c);
    void Disc(double cx, double cy, double radius, Rgba c);
    void Ring(double cx, double cy, double inner, double outer, Rgba c);
    void Line(double x0, double y0, double x1, double y1, double width, Rgba c);
    void VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
    // A soft round spot whose alpha (and, with `fadeColour`, brightness) falls to 0
    // at the radius.
    void Glow(double cx, double cy, double radius, Rgba c, bool fadeColour);
    // Deterministic speckle over a rectangle: each pixel moves up to `amount` in
    // brightness.
    void Speckle(int x, int y, int w, int h, int amount, uint32_t seed);
    // Dial ticks between two angles (degrees clockwise from up), `count` ticks.
    void Ticks(double cx, double cy, double inner, double outer, double from, double to, int count,
               double width, Rgba c);
    // Text with its top left at (x, y), each font pixel a `scale`-sided square, one
    // blank column between characters; characters the font lacks leave a gap.
    void Text(int x, int y, const std::string& text, int scale, Rgba c, Font font = Font::Regular);
    static int TextWidth(const std::string& text, int scale, Font font = Font::Regular);

    // Encoders. BMP: 24-bit bottom-up; TGA: 32-bit uncompressed bottom-up with an
    // 8-bit alpha; JPEG: baseline, quality 90.
    std::string EncodeBmp(bool withAlpha = false) const;
    std::string EncodeTga() const;
    std::string EncodeJpg() const;

private:
    int width_, height_;
    std::vector<Rgba> pixels_;
    void Blend(int x, int y, Rgba c, double coverage);
};

} // namespace raster
