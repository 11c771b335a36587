// The KLUB keypad pictures and their keys, which the draw callback slides out and
// clicks and the KLUB step takes.
#pragma once

#include <cstdint>

// One keypad picture at the right edge of the screen.
struct TKlubPanel {
    uint16_t Texture = 0;
    uint8_t Shown = 0; // 1 = drawn
    int16_t Y = 0;     // screen y of its top
    int16_t Width = 0; // picture size in pixels
    int16_t Height = 0;
    double Slide = 0.0; // visible width in pixels
};

// One key; its number is its registration index.
struct TKlubButton {
    uint8_t Pressed = 0; // 1 while the mouse holds it, until the KLUB takes the key
    uint8_t Panel = 0;
    int16_t X = 0; // rectangle in picture pixels
    int16_t Y = 0;
    int16_t W = 0;
    int16_t H = 0;
};
