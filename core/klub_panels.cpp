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
    const double before = target - slide;
    SmoothToward(slide, target, FrameStepFactor);
    if ((target - slide) * before < 0.0) slide = target;
}

} // namespace

void BuildKlubPanels(TDrawList& ops, int32_t mx, int32_t my, bool leftHeld) {
    HoveredKlubPanel = 0;
    for (size_t k = 1; k <= KlubPanelCount && k < KlubPanels.size(); ++k) {
        TKlubPanel& panel = KlubPanels[k];
        if (panel.Shown != 1) continue;
        const bool hovered = mx > ScreenWidth - (panel.Slide + 10.0) && my > panel.Y - 5 &&
                             my < panel.Y + panel.Height + 5;
        if (hovered) HoveredKlubPanel = static_cast<int8_t>(k);
        SlideToward(panel.Slide, hovered ? panel.Width : 20.0);
        const int32_t left = ScreenWidth - static_cast<int32_t>(std::nearbyint(panel.Slide));
        AddTexture(ops, panel.Texture, left, panel.Y, panel.Width, panel.Height);
        if (!hovered) continue;
        for (size_t b = 1; b <= static_cast<size_t>(KlubButtonCount) && b < KlubButtons.size();
             ++b) {
            TKlubButton& button = KlubButtons[b];
            if (button.Panel != k) continue;
            const int32_t x = left + button.X, y = panel.Y + button.Y;
            if (!(mx > x && mx < x + button.W && my > y && my < y + button.H)) continue;
            AddRectangle(ops, x, y, button.W, button.H, kDrawWhite, 128);
            if (!leftHeld) continue;
            AddFilledRectangle(ops, x, y, button.W, button.H, 0xFFFF, 64);
            button.Pressed = 1;
        }
    }
}
