// The VL82's 2-D marks (the controller and the auxiliary handle in the cab view, the
// coupling lever on the plan) and the second section's running gear and pantograph.
#include "units/vl82/vl82_state.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/text.h"
#include "base/widgets.h"
#include "equipment/cab_devices.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <string>

// What the cab view writes at the top left: "КМЭ 12" and "ОП 2" or "Реостат".
std::string Vl82ControllerText() {
    return "КМЭ " + FormatInt(Vl82.Controller);
}
float Vl82_ShownController() {
    return Vl82.Controller;
}
std::string Vl82AuxiliaryText() {
    const int32_t p = kit::Control(kVl82Auxiliary);
    return p < 0 ? std::string("Реостат") : "ОП " + FormatInt(p);
}

void Vl82_CabViewTexts(TDrawList& ops) {
    if (CurrentView != 0) return;
    AddText(ops, 150, 2, Vl82ControllerText(), 0xFFFFFF, 0.6, 250);
    AddText(ops, 220, 2, Vl82AuxiliaryText(), 0xFFFFFF, 0.6, 250);
}

void Vl82_DrawPanel() {
    TDrawList ops;
    Vl82_CabViewTexts(ops);
    DrawOps(ops);
    if (CurrentView == 1 && PanelViewCount >= 1)
        DrawArrowButton(static_cast<int16_t>(PanelViews[1].OriginX + 919),
                        static_cast<int16_t>(PanelViews[1].OriginY + 696), 1.0f);
}

// Section 2's places are section 1's mirrored about the middle.
void Vl82_DrawVehicle(uint8_t section) {
    if (section != 2 || LocoSectionCount < 2) return;
    DrawPantograph(0.0f, -4.25f, 4.55f, 0.0f,
                   static_cast<float>(1.35 * LocoSections[1].PantographLift[0]), 1.0f);
    const float y[4] = {5.23f, 2.27f, -2.32f, -5.28f};
    for (int8_t k = 0; k < 4; ++k)
        DrawWheelset(static_cast<int8_t>(5 + k), 0.0f, y[k], 0.925f, 0.0f);
}
