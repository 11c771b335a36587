#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_sync.h"
#include "equipment/scheme_draw.h"

void DrawSchematicPage(int32_t currentPage, uint8_t infoPanelShown) {
    if (currentPage > 0) {
        TSchemeFrame frame;
        frame.Page = currentPage;
        frame.InfoPanelShown = infoPanelShown;
        frame.CircuitReady = CircuitReady.load() != 0;
        MorvanePoint mouse{0, 0};
        if (GetMousePos) GetMousePos(&mouse);
        frame.MouseX = mouse.X;
        frame.MouseY = mouse.Y;
        DrawOps(BuildSchemeDrawList(frame));
    }
    if (SchemeUnitOverlay != nullptr) SchemeUnitOverlay();
}
