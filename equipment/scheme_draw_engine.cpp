/*
 * Each draw callback gathers the frame state for the schematic builder: the page and panel flag,
 * whether the circuit is ready, the mouse position, the screen size, the texts written over the
 * sheet, and the main font's measures. A missing measuring entry reads as 0. It then draws the
 * built list and runs the unit's overlay.
 */
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_sync.h"
#include "equipment/scheme_draw.h"

#include <utility>

namespace {

int32_t MainTextWidth(const char* text, double scale) {
    return GetTextWidth != nullptr ? GetTextWidth(MainFont, text, scale) : 0;
}

int32_t MainTextHeight(const char* text, double scale) {
    return GetTextHeight != nullptr ? GetTextHeight(MainFont, text, scale) : 0;
}

} // namespace

void DrawSchematicPage(int32_t currentPage, uint8_t infoPanelShown,
                       std::vector<TSchemeTextBox> over) {
    if (currentPage > 0) {
        TSchemeFrame frame;
        frame.Page = currentPage;
        frame.InfoPanelShown = infoPanelShown;
        frame.CircuitReady = CircuitReady.load() != 0;
        MorvanePoint mouse{0, 0};
        // Without a mouse query the position stays at 0,0.
        if (GetMousePos) GetMousePos(&mouse);
        frame.MouseX = mouse.X;
        frame.MouseY = mouse.Y;
        frame.TextWidth = MainTextWidth;
        frame.TextHeight = MainTextHeight;
        frame.Over = std::move(over);
        frame.ScreenWidth = ScreenWidth;
        frame.ScreenHeight = ScreenHeight;
        DrawOps(BuildSchemeDrawList(frame));
    }
    // Runs even when `currentPage` is 0 and no sheet was built.
    if (SchemeUnitOverlay != nullptr) SchemeUnitOverlay();
}
