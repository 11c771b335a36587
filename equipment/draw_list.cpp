/*
 * Builds and replays lists of 2-D drawing operations. Each Add function appends one TDrawOp
 * through Append, sets the fields its kind uses, and returns a reference into the list for the
 * caller to set rarer fields. DrawOps later walks the list in order, and DrawOne maps each kind to
 * its engine entry, skipping a kind whose entry is not set. The list is a std::vector, so a
 * returned reference holds only until the next append may reallocate it.
 */
#include "equipment/draw_list.h"

#include <utility>

#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/widgets.h"

namespace {

// Every kind shares position, colour and alpha; all other fields keep the TDrawOp defaults until
// the caller sets them.
TDrawOp& Append(TDrawList& ops, TDrawKind kind, int32_t x, int32_t y, int32_t colour,
                int32_t alpha) {
    TDrawOp& op = ops.emplace_back();
    op.Kind = kind;
    op.X = x;
    op.Y = y;
    op.Colour = colour;
    op.Alpha = alpha;
    return op;
}

TDrawOp& Sized(TDrawOp& op, int32_t w, int32_t h) {
    op.W = w;
    op.H = h;
    return op;
}

void DrawOne(const TDrawOp& op) {
    switch (op.Kind) {
    case TDrawKind::Texture:
        // The engine takes the flip and pivot flags as 0 or 1 ints.
        if (DrawTexture2D)
            DrawTexture2D(op.Texture, op.X, op.Y, op.W, op.H, op.Angle, op.Alpha, op.Colour,
                          op.FlipX ? 1 : 0, op.FlipY ? 1 : 0, op.PivotLeft ? 1 : 0);
        return;
    case TDrawKind::Line:
        if (DrawLine2D) DrawLine2D(op.X, op.Y, op.X2, op.Y2, op.Colour, op.Alpha, op.Width, 0);
        return;
    case TDrawKind::Rectangle:
    case TDrawKind::FilledRectangle:
        if (DrawRectangle2D)
            DrawRectangle2D(op.X, op.Y, op.W, op.H, op.Colour, op.Alpha,
                            op.Kind == TDrawKind::FilledRectangle ? 1 : 0);
        return;
    case TDrawKind::Circle:
        if (DrawCircle2D) DrawCircle2D(op.X, op.Y, op.Radius, op.Colour, op.Alpha);
        return;
    case TDrawKind::FilledCircle:
        if (DrawCircle2D_Fill) DrawCircle2D_Fill(op.X, op.Y, op.Radius, op.Colour, op.Alpha);
        return;
    case TDrawKind::Text:
        // Font 0 draws in MainFont.
        if (DrawText2D)
            DrawText2D(op.Font != 0 ? op.Font : MainFont, op.X, op.Y, op.Text.c_str(), op.Colour,
                       op.Alpha, op.Scale);
        return;
    case TDrawKind::Label:
        // The label lays itself out by the text's size, so it needs all four entries.
        if (DrawText2D && DrawRectangle2D && GetTextWidth && GetTextHeight)
            DrawTextLabel(op.Text, static_cast<int16_t>(op.X), static_cast<int16_t>(op.Y),
                          op.Colour, op.BoxColour, op.Alpha, op.BoxAlpha, op.Scale);
        return;
    case TDrawKind::ShadedRectangle: {
        // The one colour goes to all four corners, and only the alphas differ, in the order given
        // to AddShadedRectangle.
        const int32_t c = op.Colour;
        const int32_t* a = op.CornerAlphas;
        if (DrawRectangle2D_Fill_VertexColor)
            DrawRectangle2D_Fill_VertexColor(op.X, op.Y, op.W, op.H, c, c, c, c, a[0], a[1], a[2],
                                             a[3]);
        return;
    }
    case TDrawKind::Polygon: {
        // An empty point list draws nothing. The points are copied in order into the engine's
        // point type.
        if (!DrawPolygon2D || op.Points.empty()) return;
        std::vector<MorvanePoint> points;
        points.reserve(op.Points.size());
        for (const TDrawPoint& p : op.Points) points.push_back({p.X, p.Y});
        DrawPolygon2D(points.data(), static_cast<int32_t>(points.size()) - 1, op.Colour, op.Alpha);
        return;
    }
    }
}

} // namespace

// The tint is stored as Colour, where the texture kind reads it.
TDrawOp& AddTexture(TDrawList& ops, int32_t texture, int32_t x, int32_t y, int32_t w, int32_t h,
                    float angle, int32_t alpha, int32_t tint) {
    TDrawOp& op = Sized(Append(ops, TDrawKind::Texture, x, y, tint, alpha), w, h);
    op.Texture = texture;
    op.Angle = angle;
    return op;
}

TDrawOp& AddLine(TDrawList& ops, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
                 int32_t alpha, double width) {
    TDrawOp& op = Append(ops, TDrawKind::Line, x1, y1, colour, alpha);
    op.X2 = x2;
    op.Y2 = y2;
    op.Width = width;
    return op;
}

TDrawOp& AddRectangle(TDrawList& ops, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour,
                      int32_t alpha) {
    return Sized(Append(ops, TDrawKind::Rectangle, x, y, colour, alpha), w, h);
}

TDrawOp& AddFilledRectangle(TDrawList& ops, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t colour, int32_t alpha) {
    return Sized(Append(ops, TDrawKind::FilledRectangle, x, y, colour, alpha), w, h);
}

TDrawOp& AddCircle(TDrawList& ops, int32_t cx, int32_t cy, int32_t radius, int32_t colour,
                   int32_t alpha) {
    TDrawOp& op = Append(ops, TDrawKind::Circle, cx, cy, colour, alpha);
    op.Radius = radius;
    return op;
}

TDrawOp& AddFilledCircle(TDrawList& ops, int32_t cx, int32_t cy, int32_t radius, int32_t colour,
                         int32_t alpha) {
    TDrawOp& op = Append(ops, TDrawKind::FilledCircle, cx, cy, colour, alpha);
    op.Radius = radius;
    return op;
}

TDrawOp& AddText(TDrawList& ops, int32_t x, int32_t y, const std::string& text, int32_t colour,
                 double scale, int32_t alpha) {
    TDrawOp& op = Append(ops, TDrawKind::Text, x, y, colour, alpha);
    op.Text = text;
    op.Scale = scale;
    return op;
}

TDrawOp& AddLabel(TDrawList& ops, int32_t x, int32_t y, const std::string& text, double scale) {
    // A label is black at full alpha, and its box colour and alpha come from the TDrawOp defaults.
    TDrawOp& op = Append(ops, TDrawKind::Label, x, y, kDrawBlack, 255);
    op.Text = text;
    op.Scale = scale;
    return op;
}

TDrawOp& AddShadedRectangle(TDrawList& ops, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t colour, const int32_t (&alphas)[4]) {
    // The op's own alpha is 255; the engine gets the four corner alphas instead.
    TDrawOp& op = Sized(Append(ops, TDrawKind::ShadedRectangle, x, y, colour, 255), w, h);
    for (int i = 0; i < 4; ++i) op.CornerAlphas[i] = alphas[i];
    return op;
}

TDrawOp& AddPolygon(TDrawList& ops, std::vector<TDrawPoint> points, int32_t colour, int32_t alpha) {
    // A polygon's position lies in its points, so X and Y stay 0.
    TDrawOp& op = Append(ops, TDrawKind::Polygon, 0, 0, colour, alpha);
    op.Points = std::move(points);
    return op;
}

// Operations reach the engine in list order.
void DrawOps(const TDrawList& ops) {
    for (const TDrawOp& op : ops) DrawOne(op);
}
