// A small raster for the sheet bitmaps: lines of a width, rectangles, circles and
// digits, written as a 24-bit BMP. Colours are 0xRRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BmpCanvas {
public:
    BmpCanvas(int width, int height, uint32_t background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t Pixel(int x, int y) const;

    void Plot(int x, int y, uint32_t colour);
    // A line whose pixels are squares of `width` pixels centred on the ideal line.
    void Line(int x1, int y1, int x2, int y2, uint32_t colour, int width = 1);
    void Rectangle(int x1, int y1, int x2, int y2, uint32_t colour);
    void FillRectangle(int x1, int y1, int x2, int y2, uint32_t colour);
    void Circle(int cx, int cy, int radius, uint32_t colour);
    // Decimal digits (and '-', '>') in a 3x5 pixel font scaled by `scale`, top left at (x, y).
    void Digits(int x, int y, const std::string& text, uint32_t colour, int scale = 1);
    static int DigitsWidth(const std::string& text, int scale = 1);

    // The bitmap file: BITMAPINFOHEADER, 24 bits, bottom-up rows padded to 4 bytes.
    std::string BmpBytes() const;
    bool WriteBmp(const std::string& path) const;

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
};
