/*
 * Each frame BuildKlubPanels walks the shown KLUB panels, slides each toward its full width while
 * the pointer is over it and back to a 20-pixel strip otherwise, draws it, and frames the keys
 * under the pointer, marking a key pressed while the left button is held. PressKlubKeys runs the
 * same hit test without drawing or sliding. Both treat Slide as the visible width measured in from
 * the screen's right edge, so the hit test and the drawing agree on where a panel is. Panels and
 * buttons are counted from index 1.
 */
#include "core/klub_panels.h"

#include "base/driver_input.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
#include "equipment/klub.h"

#include <cmath>

namespace {

// A step scaled by the frame time, so the slide's speed does not depend on the frame
// rate; it never passes its target.
void SlideToward(double& slide, double target) {
    // The gap before the step is kept so that a sign change afterwards shows an overshoot. For
    // example, with slide 18 and target 20 the gap is 2; a step ending at 20.5 leaves a gap of
    // -0.5, the product is negative, and slide becomes 20.
    const double before = target - slide;
    SmoothToward(slide, target, FrameStepFactor);
    if ((target - slide) * before < 0.0) slide = target;
}

bool Hovered(const TKlubPanel& panel, int32_t mx, int32_t my) {
    // The hover zone reaches 10 pixels left of the visible strip and 5 pixels above and below the
    // panel, with the bounds excluded. With ScreenWidth 1920 and Slide 20, any mx above 1890
    // counts.
    return mx > ScreenWidth - (panel.Slide + 10.0) && my > panel.Y - 5 &&
           my < panel.Y + panel.Height + 5;
}

int32_t LeftEdge(const TKlubPanel& panel) {
    return ScreenWidth - static_cast<int32_t>(std::nearbyint(panel.Slide));
}

// The keys of panel k under the pointer, its left edge at `left`.
template <typename F> void KeysUnder(size_t k, int32_t left, int32_t mx, int32_t my, F each) {
    const TKlubPanel& panel = KlubPanels[k];
    // Stops at KlubButtonCount or at the vector's end, whichever comes first, so a count larger
    // than the vector reads nothing out of range.
    for (size_t b = 1; b <= static_cast<size_t>(KlubButtonCount) && b < KlubButtons.size(); ++b) {
        TKlubButton& button = KlubButtons[b];
        if (button.Panel != k) continue;
        const int32_t x = left + button.X, y = panel.Y + button.Y;
        if (mx > x && mx < x + button.W && my > y && my < y + button.H) each(button, x, y);
    }
}

} // namespace

void BuildKlubPanels(TDrawList& ops, int32_t mx, int32_t my, bool leftHeld) {
    HoveredKlubPanel = 0;
    for (size_t k = 1; k <= KlubPanelCount && k < KlubPanels.size(); ++k) {
        TKlubPanel& panel = KlubPanels[k];
        if (panel.Shown != 1) continue;
        const bool hovered = Hovered(panel, mx, my);
        if (hovered) HoveredKlubPanel = static_cast<int8_t>(k);
        // A slide in progress still draws at its rounded current width, so the panel moves
        // smoothly over several frames.
        SlideToward(panel.Slide, hovered ? panel.Width : 20.0);
        const int32_t left = LeftEdge(panel);
        AddTexture(ops, panel.Texture, left, panel.Y, panel.Width, panel.Height);
        if (!hovered) continue;
        // Keys are framed only on the hovered panel, at positions relative to its current left
        // edge, so a half-open panel's keys move with it.
        KeysUnder(k, left, mx, my, [&](TKlubButton& button, int32_t x, int32_t y) {
            AddRectangle(ops, x, y, button.W, button.H, kDrawWhite, 128);
            if (!leftHeld) return;
            AddFilledRectangle(ops, x, y, button.W, button.H, 0xFFFF, 64);
            button.Pressed = 1;
        });
    }
}

void PressKlubKeys(int32_t mx, int32_t my) {
    for (size_t k = 1; k <= KlubPanelCount && k < KlubPanels.size(); ++k) {
        const TKlubPanel& panel = KlubPanels[k];
        if (panel.Shown != 1 || !Hovered(panel, mx, my)) continue;
        KeysUnder(k, LeftEdge(panel), mx, my,
                  [](TKlubButton& button, int32_t, int32_t) { button.Pressed = 1; });
    }
}
