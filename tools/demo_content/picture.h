// Pictures from tables of paint strokes; the file kind follows the extension
// (.bmp 24-bit, .tga 32-bit with alpha, .jpg baseline).
#pragma once

#include "tools/common/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

enum class Paint {
    Fill,       // whole picture: rgb, alpha
    Rect,       // a=x b=y c=w d=h
    Frame,      // a=x b=y c=w d=h e=thickness
    Disc,       // a=cx b=cy c=radius
    Ring,       // a=cx b=cy c=inner d=outer
    Line,       // a,b to c,d, e=width
    Gradient,   // a=x b=y c=w d=h, rgb at the top, rgb2 at the bottom
    Glow,       // a=cx b=cy c=radius: alpha falls off (colour kept)
    GlowColour, // as Glow, and the colour darkens toward black with it
    Speckle,    // a=x b=y c=w d=h e=amount, seed from f
    Ticks,      // a=cx b=cy c=inner d=outer e=from f=to (degrees from up), g=count
    Text,       // a=x b=y c=scale, text
    Cells,      // the 4x4 swatch grid from `cells` (up to 16 colours)
    Spot,       // a=cx b=cy: clear inside radius c, the colour's alpha from radius d out
};

struct Stroke {
    Paint paint;
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
    uint32_t rgb = 0;
    uint32_t rgb2 = 0;
    uint8_t alpha = 255;
    std::string text;
    std::vector<uint32_t> cells;
};

struct PictureDef {
    std::string path;
    int width, height;
    std::vector<Stroke> strokes;
    bool bmpAlpha = false; // a .bmp keeps the alpha (32-bit) for what fades out
};

raster::Canvas RenderPicture(const PictureDef& def);
// The file bytes in the kind the extension names.
std::string EncodePicture(const PictureDef& def);

// Shorthands for the tables.
Stroke Fill(uint32_t rgb, uint8_t alpha = 255);
Stroke Box(double x, double y, double w, double h, uint32_t rgb, uint8_t alpha = 255);
Stroke Outline(double x, double y, double w, double h, double t, uint32_t rgb);
Stroke Round(double cx, double cy, double r, uint32_t rgb, uint8_t alpha = 255);
Stroke Circle(double cx, double cy, double inner, double outer, uint32_t rgb);
Stroke Stripe(double x0, double y0, double x1, double y1, double width, uint32_t rgb,
              uint8_t alpha = 255);
Stroke Shade(double x, double y, double w, double h, uint32_t top, uint32_t bottom);
Stroke Spots(double x, double y, double w, double h, double amount, double seed);
Stroke Label(double x, double y, double scale, const std::string& text, uint32_t rgb);
Stroke Swatches(std::vector<uint32_t> colours);

// The pixel colour a colour key makes transparent, as 0xRRGGBB.
uint32_t KeyRgb(int32_t key);

} // namespace demo
