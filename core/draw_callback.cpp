#include "core/callbacks.h"

#include "base/message_log.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/init.h"
#include "core/view_state.h"
#include "core/worker.h"
#include "equipment/air_panel.h"
#include "equipment/scheme_draw.h"
#include "units/dispatch.h"

// The world, the train and the cab join the 3-D pass with their modules; the 2-D pass
// draws the panels and the schematic sheet, then the core's own texts over them. The
// drawing reads what the worker writes, so it holds the simulation lock.
void DrawProc() {
    std::lock_guard lock(SimMutex);
    // A long view at night has no fog; otherwise light grey by day, dark by night.
    if (FogDistance > 4400 && IsNight == 1)
        DeactiveFog();
    else
        SetFog(IsNight == 1 ? 0x222222 : 0xEEEEEE, 0.0f, static_cast<float>(FogDistance));
    // The 3-D cab; drawing it also switches the unit's EPT, so headless runs draw it too.
    UnitDrawCab();
    Begin2D();
    DrawPneumaticPanel();
    UnitDrawPanel();
    DrawSchematicPage(CurrentSchemePage, InfoPanelShown);
    DrawConsole();
    if (MessageTimer > 0) {
        const int32_t y = ScreenHeight / 2;
        const int32_t w = GetTextWidth(MainFont, MessageText.c_str(), MessageScale);
        const int32_t h = GetTextHeight(MainFont, MessageText.c_str(), MessageScale);
        DrawRectangle2D(0, y, w + 3, h + 1, 0, MessageTimer / 2, 1);
        DrawText2D(MainFont, 0, y, MessageText.c_str(), 0xEEFF9D, MessageTimer, MessageScale);
    } else {
        MessageScale = 0.75;
    }
    const TLogLines lines = LogLinesSnapshot();
    for (int i = 1; i <= kLogLineCount; ++i)
        DrawText2D(MainFont, ScreenWidth - 300, 25 + 12 * i, lines[i].c_str(), 0xFFFFFF, 128, 0.7);
    End2D();
}
