// A frame of 2-D drawing kept as a list of operations: the panel and screen drawers
// build it without an engine, the tests read it, and DrawOps hands it to the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Engine colours: red in the low byte.
inline constexpr int32_t kDrawWhite = 0xFFFFFF;
inline constexpr int32_t kDrawBlack = 0;
inline constexpr int32_t kDrawUntinted = -1;

enum class TDrawKind : uint8_t {
    Texture,         // Texture scaled into (X, Y, W, H), turned by Angle, tinted by Colour
    Line,            // (X, Y) to (X2, Y2), Width pixels wide
    Rectangle,       // outline of (X, Y, W, H)
    FilledRectangle, // (X, Y, W, H)
    Circle,          // outline around (X, Y) of Radius
    FilledCircle,    // disc around (X, Y) of Radius
    Text,            // Text with its top left at (X, Y), in Font at Scale
    Label,           // Text in a box (BoxColour, BoxAlpha) near (X, Y), at Scale
    Polygon,         // filled convex polygon of Points
    ShadedRectangle, // (X, Y, W, H) in Colour, CornerAlphas from the top left clockwise
};

struct TDrawPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TDrawPoint&) const = default;
};

// One drawing call. Colour and Alpha are the colour of every kind (a texture's tint,
// a text's colour); the other fields belong to the kinds that name them.
struct TDrawOp {
    TDrawKind Kind = TDrawKind::Texture;
    int32_t X = 0, Y = 0;
    int32_t X2 = 0, Y2 = 0;
    int32_t W = 0, H = 0;
    int32_t Radius = 0;
    int32_t Colour = kDrawWhite;
    int32_t Alpha = 255;
    int32_t Texture = 0;
    float Angle = 0.0f; // degrees about the centre
    bool FlipX = false, FlipY = false;
    bool PivotLeft = false; // turns about the middle of the left edge instead
    double Width = 0.0;
    double Scale = 1.0;
    int32_t Font = 0; // 0 the main font
    int32_t BoxColour = kDrawWhite;
    int32_t BoxAlpha = 200;
    std::vector<TDrawPoint> Points;
    std::string Text;
    int32_t CornerAlphas[4] = {255, 255, 255, 255};
};

using TDrawList = std::vector<TDrawOp>;

// Builders: each appends one operation and returns it for the rarer fields.
TDrawOp& AddTexture(TDrawList& ops, int32_t texture, int32_t x, int32_t y, int32_t w, int32_t h,
                    float angle = 0.0f, int32_t alpha = 255, int32_t tint = kDrawWhite);
TDrawOp& AddLine(TDrawList& ops, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
                 int32_t alpha, double width);
TDrawOp& AddRectangle(TDrawList& ops, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour,
                      int32_t alpha);
TDrawOp& AddFilledRectangle(TDrawList& ops, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t colour, int32_t alpha);
TDrawOp& AddCircle(TDrawList& ops, int32_t cx, int32_t cy, int32_t radius, int32_t colour,
                   int32_t alpha = 255);
TDrawOp& AddFilledCircle(TDrawList& ops, int32_t cx, int32_t cy, int32_t radius, int32_t colour,
                         int32_t alpha = 255);
TDrawOp& AddText(TDrawList& ops, int32_t x, int32_t y, const std::string& text, int32_t colour,
                 double scale, int32_t alpha = 255);
// Black text on a white box of alpha 200 unless the returned op says otherwise.
TDrawOp& AddLabel(TDrawList& ops, int32_t x, int32_t y, const std::string& text,
                  double scale = 0.5);
// A rectangle of one colour whose alpha is given per corner: top left, top right,
// bottom right, bottom left.
TDrawOp& AddShadedRectangle(TDrawList& ops, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t colour, const int32_t (&alphas)[4]);
TDrawOp& AddPolygon(TDrawList& ops, std::vector<TDrawPoint> points, int32_t colour,
                    int32_t alpha = 255);

// Hands the operations to the engine in order; an entry the engine lacks is skipped.
void DrawOps(const TDrawList& ops);
