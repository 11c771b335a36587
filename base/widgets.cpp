/*
 * Draws text labels, text buttons and the uncoupling arrow. Layout, hit testing and hover alphas
 * are pure functions of their inputs. The Draw functions supply the font's text size, the mouse
 * position and the left button, then issue the rectangle, text and line calls. DrawArrowButton is
 * the only one that changes the simulation: holding the button on the arrow while CouplersFree
 * holds sets WagonsCoupled to 0.
 */
#include "base/widgets.h"

#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/sim_state.h"
#include "base/text.h"

#include <cstdlib>

namespace {
// Rounds half to even, so 10.5 gives 10 and 16.5 gives 16.
int32_t R(double v) {
    return static_cast<int32_t>(RoundHalfEven(v));
}

void Mouse(int32_t& x, int32_t& y) {
    MorvanePoint p{0, 0};
    GetMousePos(&p);
    x = p.X;
    y = p.Y;
}
} // namespace

TTextBox TextBoxLayout(int16_t x, int16_t y, int32_t textWidth, int32_t textHeight, double scale) {
    TTextBox box;
    box.BoxX = x;
    box.BoxY = y;
    // Only the width gets scaled padding; the height is the text's own height.
    box.BoxWidth = textWidth + R(7 * scale);
    box.BoxHeight = textHeight;
    // At scale 1 the text sits at x + 4, y + 0, and it moves right and down as the scale grows.
    box.TextX = x - 7 + R(11 * scale);
    box.TextY = y - 14 + R(14 * scale);
    return box;
}

bool InsideTextBox(const TTextBox& box, int32_t mouseX, int32_t mouseY) {
    // Every edge counts, so the hit area is one pixel wider and taller than BoxWidth and
    // BoxHeight.
    return box.BoxX <= mouseX && mouseX <= box.BoxX + box.BoxWidth && box.BoxY <= mouseY &&
           mouseY <= box.BoxY + box.BoxHeight;
}

void HoveredAlphas(int32_t textAlpha, int32_t boxAlpha, int32_t& textOut, int32_t& boxOut) {
    // The difference wraps in 8 bits: a text alpha of 0 adds 254 to both alphas, while 255 adds
    // 255.
    const uint8_t d = static_cast<uint8_t>(254 - textAlpha);
    textOut = textAlpha + d;
    boxOut = boxAlpha + d;
}

TArrowLines ArrowLayout(int16_t x, int16_t y, float scale, int32_t mouseX, int32_t mouseY,
                        bool leftHeld, bool couplersFree) {
    TArrowLines a{};
    a.Width = R(2.0 * scale);
    a.Colour = 170;
    int32_t bend = 0;
    // The arrow counts as hovered inside a square reaching just under 10 * scale from (x, y) on
    // each axis.
    if (std::abs(mouseX - x) < 10.0 * scale && std::abs(mouseY - y) < 10.0 * scale) {
        a.Width = R(3.0 * scale);
        a.Colour = 255;
        if (leftHeld) {
            // Held over the arrow while the couplers are not free, it bends by a single scaled
            // pixel as a sign, and Uncouple stays false.
            bend = couplersFree ? R(7.0 * scale) : R(1.0 * scale);
            a.Uncouple = couplersFree;
        }
    }
    const int32_t t = R(10.0 * scale);
    const int32_t lines[3][4] = {
        {x, y, x + t, y}, {x + bend, y + t, x, y}, {x + t, y, x + t - bend, y - t}};
    for (int i = 0; i < 3; ++i) {
        a.X1[i] = lines[i][0];
        a.Y1[i] = lines[i][1];
        a.X2[i] = lines[i][2];
        a.Y2[i] = lines[i][3];
    }
    return a;
}

bool CouplersFree() {
    // With a slack limit of 0.5, a slack of 0.4 frees the couplers but 0.5 does not, unless the
    // locomotive's net force is negative.
    return CouplerSlack < CouplerSlackLimit - 0.05f || LocoNetForce < 0.0;
}

static TTextBox LayoutFor(const std::string& text, int16_t x, int16_t y, double scale) {
    return TextBoxLayout(x, y, GetTextWidth(MainFont, text.c_str(), scale),
                         GetTextHeight(MainFont, text.c_str(), scale), scale);
}

void DrawTextLabel(const std::string& text, int16_t x, int16_t y, int32_t textColour,
                   int32_t boxColour, int32_t textAlpha, int32_t boxAlpha, double scale) {
    const TTextBox box = LayoutFor(text, x, y, scale);
    DrawRectangle2D(box.BoxX, box.BoxY, box.BoxWidth, box.BoxHeight, boxColour, boxAlpha, 1);
    DrawText2D(MainFont, box.TextX, box.TextY, text.c_str(), textColour, textAlpha, scale);
}

bool DrawTextButton(const std::string& text, int16_t x, int16_t y, int32_t textColour,
                    int32_t boxColour, int32_t textAlpha, int32_t boxAlpha, double scale) {
    const TTextBox box = LayoutFor(text, x, y, scale);
    int32_t mx, my;
    Mouse(mx, my);
    const bool inside = InsideTextBox(box, mx, my);
    // The same variables serve as input and output, so the brightened alphas are the ones drawn.
    if (inside) HoveredAlphas(textAlpha, boxAlpha, textAlpha, boxAlpha);
    DrawRectangle2D(box.BoxX, box.BoxY, box.BoxWidth, box.BoxHeight, boxColour, boxAlpha, 1);
    DrawText2D(MainFont, box.TextX, box.TextY, text.c_str(), textColour, textAlpha, scale);
    // A press counts only inside the box as laid out for this frame's text and scale.
    return inside && IsLeftMouseButtonPressed();
}

void DrawArrowButton(int16_t x, int16_t y, float scale) {
    int32_t mx, my;
    Mouse(mx, my);
    const TArrowLines a =
        ArrowLayout(x, y, scale, mx, my, IsLeftMouseButtonPressed(), CouplersFree());
    // Uncouple is set only when the arrow is hovered and held while the couplers are free; nothing
    // here couples the wagons again.
    if (a.Uncouple) WagonsCoupled = 0;
    for (int i = 0; i < 3; ++i)
        DrawLine2D(a.X1[i], a.Y1[i], a.X2[i], a.Y2[i], a.Colour, 255, a.Width, 0);
}
