// The VL80T's texts over the picture: the status line while the receiver desk or the
// cab desk drives it, else the handles' names and the tap changer in the 3-D cab; and
// the coupling lever on the machine-room plan.
#include "units/vl80t/vl80t_state.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/receiver_frames.h"
#include "base/run_values.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "base/widgets.h"
#include "equipment/draw_list.h"
#include "equipment/panel_registries.h"
#include "equipment/traction.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <cstdio>

using namespace kit;

namespace {

constexpr const char* kControllerNames[] = {"КМЭ БВ", "КМЭ 0",  "КМЭ АВ", "КМЭ РВ",
                                            "КМЭ ФВ", "КМЭ ФП", "КМЭ РП", "КМЭ АП"};
constexpr const char* kReverserNames[] = {"НЗ ПП", "0", "ВП ПП", "ВП ОП1", "ВП ОП2", "ВП ОП3"};

void Text(TDrawList& ops, int32_t x, int32_t y, const std::string& text) {
    AddText(ops, x, y, text, 0xFFFFFF, 0.6, 250);
}

} // namespace

// The panel's texts, for the frame and for tests.
void Vl80tPanelOps(TDrawList& ops) {
    if (LocoSectionCount < 1 || BogieCount < 1) return;
    const float position = LocoSections[0].ControllerPosition;
    const std::string notch = std::to_string(RoundHalfEven(Vl80t_RunningNotch(position)));
    if (LptCabMode == 1 || ReceiverPresent != 0) {
        Text(ops, 150, 2,
             " Поз=" + notch + " " + " Напр=" + std::to_string(Closed(41)) + " Рев=" +
                 std::to_string(Bogies[1].Direction) + " OstrelReceiver=" + Vl80t.ReceiverShown);
    } else if (CurrentView == 0) {
        const int32_t c = Control(kVl80tController), r = Control(kVl80tReverseSelector);
        if (c >= -1 && c <= 6) Text(ops, 250, 2, kControllerNames[c + 1]);
        if (r >= -1 && r <= 4) Text(ops, 150, 2, kReverserNames[r + 1]);
        Text(ops, 350, 2,
             FormatReal(position, 2) + "  " + notch + "  " + FormatReal(Bogies[1].MotorVoltage, 2));
        Text(ops, 150, 20, "OstrelReceiver=" + Vl80t.ReceiverShown);
    }
}

void Vl80t_DrawPanel() {
    TDrawList ops;
    Vl80tPanelOps(ops);
    DrawOps(ops);
    if (CurrentView == 1 && PanelViewCount >= 1)
        DrawArrowButton(static_cast<int16_t>(PanelViews[1].OriginX + 1877),
                        static_cast<int16_t>(PanelViews[1].OriginY + 361), 1.0f);
}
