// The diesels' 2-D overlay: the status line over the 3-D cab (pressures, controller
// position, the diesels and the receiver's frame) and the coupling lever on the plan.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/receiver_frames.h"
#include "base/text.h"
#include "base/widgets.h"
#include "equipment/draw_list.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "units/kit/node_access.h"

#include <cmath>
#include <string>

namespace {

// Formats a value with two decimals for the status line.
std::string Two(double value) {
    return FormatReal(value, 2);
}

} // namespace

std::string Diesel_StatusLine() {
    const std::string p1 = Two(kit::Pressure(1)), p2 = Two(kit::Pressure(2));
    const float cp = LocoSectionCount >= 1 ? LocoSections[0].ControllerPosition : 0.0f;
    // lrint rounds the controller position to the nearest whole number, so 7.6 shows as 8. Without
    // sections the position shows 0.
    const std::string n = FormatInt(static_cast<int32_t>(std::lrint(cp)));
    // Units with fewer than two sections get the short line, without diesel levels or receiver
    // text.
    if (DieselUnit->Sections < 2) return "УР=" + p1 + " ТМ=" + p2 + "  Позиция=" + n;
    return "УР=" + p1 + " ТМ=" + p2 + " Позиция=" + n + " Диз.1секц=" + Two(DieselLevel(0)) +
           " Диз.2секц=" + Two(DieselLevel(1)) + "   " + ReceiverText;
}

void Diesel_CabViewTexts(TDrawList& ops) {
    if (CurrentView == 0) AddText(ops, 150, 2, Diesel_StatusLine(), kDrawWhite, 0.6, 250);
}

void Diesel_DrawPanel() {
    // View 0 gets only the status text. View 1 gets only the coupling arrow, placed at plan view
    // 1's origin plus the layout's ArrowX/ArrowY, and only if that view exists.
    if (CurrentView == 0) {
        TDrawList ops;
        Diesel_CabViewTexts(ops);
        DrawOps(ops);
    } else if (CurrentView == 1 && PanelViewCount >= 1) {
        const TDieselCabLayout& cab = *DieselUnit->Cab;
        DrawArrowButton(static_cast<int16_t>(PanelViews[1].OriginX + cab.ArrowX),
                        static_cast<int16_t>(PanelViews[1].OriginY + cab.ArrowY), 1.0f);
    }
}
