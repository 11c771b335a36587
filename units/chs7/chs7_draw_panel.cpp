// The ChS7's 2-D overlay: the status line of controller position, motor current and
// starting resistance in every view, and the louvres and the coupling lever on its plan.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/text.h"
#include "base/widgets.h"
#include "equipment/draw_list.h"
#include "equipment/panel_registries.h"
#include "equipment/traction.h"
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_panel.h"
#include "units/chs7/chs7_state.h"
#include "world/lead_section.h"

#include <algorithm>

std::string Chs7StatusLine() {
    // Each reading falls back to 0 when its registry is empty; wheelsets are indexed from 1, so
    // Wheelsets[1] is the first axle.
    const float position = LocoSectionCount >= 1 ? LocoSections[0].ControllerPosition : 0.0f;
    const float current = WheelsetCount >= 1 ? Wheelsets[1].MotorCurrent : 0.0f;
    // The clamp keeps the table index within 0..56 whatever the position holds; in the tests 7.25
    // gives R= 0.77 and 21 gives R= 1.25.
    const int n = std::clamp(RoundedPosition(position), 0, 56);
    return "Pos= " + FormatReal(position, 2) + "   I= " + FormatReal(current, 2) +
           "   R= " + FormatReal(Chs7StartResistance[static_cast<size_t>(n)], 2);
}

void Chs7PanelOps(TDrawList& ops) {
    AddText(ops, ScreenWidth / 2, 0, Chs7StatusLine(), kDrawWhite, 0.6, 200);
    // Only plan view 1 with the louvres open gets the louvre pictures; otherwise the list holds
    // just the status line.
    if (CurrentView != 1 || PanelViewCount < 1 || Chs7.LouvresOpen != 1) return;
    const TPanelView& plan = PanelViews[1];
    const struct {
        size_t Texture;
        int32_t X, Y;
    } louvres[] = {{6, 406, 83}, {7, 405, 467}};
    for (const auto& l : louvres) {
        // An index past the texture list draws texture 0.
        const int32_t texture = l.Texture < CabTextures.size() ? CabTextures[l.Texture] : 0;
        int32_t w = 0, h = 0;
        PanelEngineTextureSize(texture, w, h);
        AddTexture(ops, texture, plan.OriginX + l.X, plan.OriginY + l.Y, w, h);
    }
}

void Chs7_DrawPanel() {
    TDrawList ops;
    Chs7PanelOps(ops);
    DrawOps(ops);
    // The arrow button is drawn straight to the screen after the list, so it is not among the
    // operations Chs7PanelOps returns.
    if (CurrentView == 1 && PanelViewCount >= 1)
        DrawArrowButton(static_cast<int16_t>(PanelViews[1].OriginX + 966),
                        static_cast<int16_t>(PanelViews[1].OriginY + 714), 1.0f);
}
