// Immediate-mode 2-D widgets of the panel drawers: a text label, a text button and
// the coupling lever. Call inside the 2-D pass; they keep no state between frames.
#pragma once

#include <cstdint>
#include <string>

void DrawTextLabel(const std::string& text, int16_t x, int16_t y, int32_t textColour,
                   int32_t boxColour, int32_t textAlpha, int32_t boxAlpha, double scale);
// True while the cursor is inside the box and the left button is held.
bool DrawTextButton(const std::string& text, int16_t x, int16_t y, int32_t textColour,
                    int32_t boxColour, int32_t textAlpha, int32_t boxAlpha, double scale);
// The three-stroke coupling lever; held under the cursor it uncouples the wagons when
// the couplers are free.
void DrawArrowButton(int16_t x, int16_t y, float scale);

// The geometry behind the widgets, kept apart so it can be checked without drawing.
struct TTextBox {
    int32_t BoxX, BoxY, BoxWidth, BoxHeight;
    int32_t TextX, TextY;
};
TTextBox TextBoxLayout(int16_t x, int16_t y, int32_t textWidth, int32_t textHeight, double scale);
bool InsideTextBox(const TTextBox& box, int32_t mouseX, int32_t mouseY);
// Alphas of a hovered button: both raised by (254 - text alpha) taken in 8 bits.
void HoveredAlphas(int32_t textAlpha, int32_t boxAlpha, int32_t& textOut, int32_t& boxOut);

struct TArrowLines {
    int32_t Width, Colour;
    bool Uncouple;
    int32_t X1[3], Y1[3], X2[3], Y2[3];
};
TArrowLines ArrowLayout(int16_t x, int16_t y, float scale, int32_t mouseX, int32_t mouseY,
                        bool leftHeld, bool couplersFree);
// Couplers are free while their slack is not taken up or the locomotive pushes.
bool CouplersFree();
