#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_sync.h"
#include "base/widgets.h"
#include "equipment/air_panel.h"

namespace {

// Mouse and view of this tick or frame; false while the engine or the input side is
// not there yet.
bool CurrentFrame(TAirPanelFrame& frame) {
    if (AirPanelViewState == nullptr || GetMousePos == nullptr) return false;
    AirPanelViewState(frame.View);
    MorvanePoint p{0, 0};
    GetMousePos(&p);
    frame.MouseX = p.X;
    frame.MouseY = p.Y;
    frame.CircuitReady = CircuitReady.load() != 0;
    frame.ScreenWidth = ScreenWidth;
    frame.ScreenHeight = ScreenHeight;
    return true;
}

} // namespace

void AirCockClick() {
    TAirPanelFrame frame;
    if (!CurrentFrame(frame) || IsLeftMouseButtonPressed == nullptr) return;
    AirCockClickStep(frame.View.CurrentView, frame.MouseX, frame.MouseY,
                     IsLeftMouseButtonPressed());
}

void DrawPneumaticPanel() {
    TAirPanelFrame frame;
    if (!CurrentFrame(frame)) return;
    DrawOps(BuildPneumaticPanel(frame));
}
