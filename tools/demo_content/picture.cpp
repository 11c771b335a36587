/*
 * Turns a PictureDef (a size plus an ordered list of paint strokes) into a raster::Canvas, and
 * then into file bytes. RenderPicture starts from opaque black and applies each stroke in list
 * order through the Canvas drawing calls, so later strokes paint over earlier ones. EncodePicture
 * renders first and then picks the encoder from the path's last four characters. The small factory
 * functions fill a Stroke's generic fields a..g in the layout that each Paint case reads.
 */
#include "tools/demo_content/picture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace demo {

using raster::Canvas;
using raster::FromRgb;
using raster::KeyColour;
using raster::Rgba;

Canvas RenderPicture(const PictureDef& def) {
    Canvas c(def.width, def.height, Rgba{0, 0, 0, 255});
    for (const Stroke& s : def.strokes) {
        const Rgba col = FromRgb(s.rgb, s.alpha);
        // Truncates the stroke's doubles toward zero for the integer Canvas calls, so 12.9 becomes
        // 12 and -0.5 becomes 0.
        const auto i = [](double v) { return static_cast<int>(v); };
        switch (s.paint) {
        case Paint::Fill:
            c.FillRect(0, 0, def.width, def.height, col);
            break;
        case Paint::Rect:
            c.FillRect(i(s.a), i(s.b), i(s.c), i(s.d), col);
            break;
        case Paint::Frame:
            c.FrameRect(i(s.a), i(s.b), i(s.c), i(s.d), i(s.e), col);
            break;
        case Paint::Disc:
            c.Disc(s.a, s.b, s.c, col);
            break;
        case Paint::Ring:
            c.Ring(s.a, s.b, s.c, s.d, col);
            break;
        case Paint::Line:
            c.Line(s.a, s.b, s.c, s.d, s.e, col);
            break;
        case Paint::Gradient:
            c.VerticalGradient(i(s.a), i(s.b), i(s.c), i(s.d), col, FromRgb(s.rgb2, s.alpha));
            break;
        case Paint::Glow:
            c.Glow(s.a, s.b, s.c, col, false);
            break;
        case Paint::Spot:
            for (int y = 0; y < def.height; ++y)
                for (int x = 0; x < def.width; ++x) {
                    // Distance from the pixel centre (hence the 0.5 offsets) to the spot centre
                    // (a, b).
                    const double d = std::hypot(x + 0.5 - s.a, y + 0.5 - s.b);
                    // t is 0 at radius c and 1 at radius d, and is held at 0 or 1 outside that
                    // band; with c = 10 and d = 20, a pixel 15 away gets t = 0.5.
                    const double t = std::clamp((d - s.c) / (s.d - s.c), 0.0, 1.0);
                    Rgba p = col;
                    // Smoothstep of t scales the colour's alpha: t = 0.5 gives 0.5, so alpha 255
                    // becomes lround(127.5) = 128, and inside radius c the alpha is 0.
                    p.a = static_cast<uint8_t>(std::lround(col.a * t * t * (3 - 2 * t)));
                    c.Set(x, y, p);
                }
            break;
        case Paint::GlowColour:
            c.Glow(s.a, s.b, s.c, col, true);
            break;
        case Paint::Speckle:
            c.Speckle(i(s.a), i(s.b), i(s.c), i(s.d), i(s.e), static_cast<uint32_t>(s.f));
            break;
        case Paint::Ticks:
            c.Ticks(s.a, s.b, s.c, s.d, s.e, s.f, i(s.g), 2.0, col);
            break;
        case Paint::Text:
            c.Text(i(s.a), i(s.b), s.text, i(s.c), col);
            break;
        case Paint::Cells: {
            // Each swatch cell is a quarter of the side by integer division, so a 128-pixel
            // picture gives 32-pixel cells; when a side is not divisible by 4, the leftover strip
            // keeps what was drawn before.
            const int w = def.width / 4, h = def.height / 4;
            // Colour k goes to column k % 4 and row k / 4. Colours past the sixteenth are ignored,
            // and cells without a colour stay as they were.
            for (size_t k = 0; k < s.cells.size() && k < 16; ++k)
                c.FillRect(static_cast<int>(k % 4) * w, static_cast<int>(k / 4) * h, w, h,
                           FromRgb(s.cells[k]));
            break;
        }
        }
    }
    return c;
}

std::string EncodePicture(const PictureDef& def) {
    const Canvas c = RenderPicture(def);
    const std::string& p = def.path;
    // The test uses the last four characters, compared case-sensitively, so "x.BMP" or a path
    // shorter than four characters falls through to the throw.
    const std::string ext = p.size() >= 4 ? p.substr(p.size() - 4) : "";
    if (ext == ".bmp") return c.EncodeBmp(def.bmpAlpha);
    if (ext == ".tga") return c.EncodeTga();
    if (ext == ".jpg") return c.EncodeJpg();
    throw std::runtime_error("no picture kind for " + p);
}

Stroke Fill(uint32_t rgb, uint8_t alpha) {
    return Stroke{Paint::Fill, 0, 0, 0, 0, 0, 0, 0, rgb, 0, alpha, {}, {}};
}
Stroke Box(double x, double y, double w, double h, uint32_t rgb, uint8_t alpha) {
    return Stroke{Paint::Rect, x, y, w, h, 0, 0, 0, rgb, 0, alpha, {}, {}};
}
Stroke Outline(double x, double y, double w, double h, double t, uint32_t rgb) {
    return Stroke{Paint::Frame, x, y, w, h, t, 0, 0, rgb, 0, 255, {}, {}};
}
Stroke Round(double cx, double cy, double r, uint32_t rgb, uint8_t alpha) {
    return Stroke{Paint::Disc, cx, cy, r, 0, 0, 0, 0, rgb, 0, alpha, {}, {}};
}
Stroke Circle(double cx, double cy, double inner, double outer, uint32_t rgb) {
    return Stroke{Paint::Ring, cx, cy, inner, outer, 0, 0, 0, rgb, 0, 255, {}, {}};
}
Stroke Stripe(double x0, double y0, double x1, double y1, double width, uint32_t rgb,
              uint8_t alpha) {
    return Stroke{Paint::Line, x0, y0, x1, y1, width, 0, 0, rgb, 0, alpha, {}, {}};
}
Stroke Shade(double x, double y, double w, double h, uint32_t top, uint32_t bottom) {
    return Stroke{Paint::Gradient, x, y, w, h, 0, 0, 0, top, bottom, 255, {}, {}};
}
Stroke Spots(double x, double y, double w, double h, double amount, double seed) {
    // amount goes to e and the seed to f, which the Speckle case casts to uint32_t.
    return Stroke{Paint::Speckle, x, y, w, h, amount, seed, 0, 0, 0, 255, {}, {}};
}
Stroke Label(double x, double y, double scale, const std::string& text, uint32_t rgb) {
    return Stroke{Paint::Text, x, y, scale, 0, 0, 0, 0, rgb, 0, 255, text, {}};
}
Stroke Swatches(std::vector<uint32_t> colours) {
    return Stroke{Paint::Cells, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, {}, std::move(colours)};
}

uint32_t KeyRgb(int32_t key) {
    const Rgba c = KeyColour(key);
    // Packs the key colour's channels as 0xRRGGBB and drops its alpha.
    return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

} // namespace demo
