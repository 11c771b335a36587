/*
 * Builds one tick's view of the cab input and passes it, with the click sound, to StepCabControls.
 * CurrentCabTick reads the shown view, that view's panel origin, the engine's mouse and button
 * queries, and Shift and Ctrl through KeyHeld. ProcessCabControls builds this snapshot and steps
 * the controls with it in one call.
 */
#include "core/cab_input.h"

#include "core/lpt.h"

#include "base/engine_loads.h"
#include "base/morvane_header.h"
#include "core/input.h"
#include "core/view_state.h"
#include "equipment/cab_controls.h"
#include "equipment/panel_registries.h"

namespace {

// These are the virtual-key codes that KeyHeld is queried with for Shift and Ctrl.
constexpr int32_t kVkShift = 0x10;
constexpr int32_t kVkControl = 0x11;

} // namespace

TCabTick CurrentCabTick() {
    TCabTick tick;
    tick.CurrentView = CurrentView;
    // The 3-D cab (view 0) has its origin at (0, 0); so has a view that names no entry.
    if (CurrentView > 0 && CurrentView <= PanelViewCount &&
        static_cast<size_t>(CurrentView) < PanelViews.size()) {
        tick.OriginX = PanelViews[static_cast<size_t>(CurrentView)].OriginX;
        tick.OriginY = PanelViews[static_cast<size_t>(CurrentView)].OriginY;
    }
    tick.PanelViewCount = PanelViewCount;
    // Either engine query may be absent. The mouse then keeps the tick's default position, and the
    // left button reads as released.
    if (GetMousePos != nullptr) {
        MorvanePoint mouse{0, 0};
        GetMousePos(&mouse);
        tick.MouseX = mouse.X;
        tick.MouseY = mouse.Y;
    }
    tick.LeftHeld = IsLeftMouseButtonPressed != nullptr && IsLeftMouseButtonPressed();
    tick.Shift = KeyHeld(kVkShift);
    tick.Ctrl = KeyHeld(kVkControl);
    tick.KeyHeld = KeyHeld;
    tick.LptCabMode = LptCabMode;
    tick.TextureSize = PanelEngineTextureSize;
    return tick;
}

void ProcessCabControls() {
    StepCabControls(CurrentCabTick(), ClickSound);
}
