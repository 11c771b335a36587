// One KLUB keypad at the bottom right of a 1024-wide screen with one key, whose
// rectangle sits at (21, 109) in the picture: what the keypad tests click.
#pragma once

#include "equipment/klub.h"

inline void AddKlubPanelWithOneKey(uint8_t shown, double slide, uint16_t texture = 0) {
    TKlubPanel panel;
    panel.Texture = texture;
    panel.Shown = shown;
    panel.Y = 576;
    panel.Width = 350;
    panel.Height = 140;
    panel.Slide = slide;
    KlubPanels.push_back(panel);
    KlubPanelCount = 1;
    TKlubButton key;
    key.Panel = 1;
    key.X = 21;
    key.Y = 109;
    key.W = 31;
    key.H = 23;
    KlubButtons.push_back(key);
    KlubButtonCount = 1;
}
