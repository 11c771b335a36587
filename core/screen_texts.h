// The core's own 2-D layers over the cab: the scenario's text pages (briefing and
// timetable), the smoke, the night's hand lamp, the driver's score, the multiplayer
// lines. Each builds a draw list that tests read and the draw callback hands on.
#pragma once

#include "core/info_panel.h"
#include "equipment/draw_list.h"
#include "equipment/scheme_draw.h"

#include <string>
#include <vector>

// The page of TextPage: 1 the briefing with the restriction texts, 2 the timetable.
// A briefing page with nothing to show turns to the timetable (TextPage := 2).
TDrawList BuildTextPage(const TTextMeasure& measure);
// The briefing page is up: it has the top of the screen to itself, so the information
// panel waits under it and F1 sends it away (as a click in the cab does).
bool BriefingShown();
// Smoke rising over the whole screen while SmokeLevel is above 10.
TDrawList BuildSmoke();
// The hand lamp around the cursor at night, fainter while the cab's room light is on.
TDrawList BuildHandLamp(int32_t mouseX, int32_t mouseY);
// The score at the top right and, while it fades, the text of its last change.
TDrawList BuildScore(const TTextMeasure& measure);
// The version line at the bottom left, over everything else, and its box.
std::string VersionText();
TSchemeTextBox VersionBox(const TTextMeasure& measure);
// In multiplayer: the own train number and the other train's last record.
TDrawList BuildNetworkLines();
// Runs `draw`, a drawing made before the shown sheet's picture, which lies over `sheet`
// (its screen area): a text `draw` writes wholly under the picture is left out (the
// picture hides it), any other is written and its box (its place and the font's measure)
// added to `boxes`, met at a touch: the sheet's numbers keep off it. Without an engine's
// text entry `draw` runs as it is.
void DrawUnderSheet(void (*draw)(), const TSchemeTextBox& sheet,
                    std::vector<TSchemeTextBox>& boxes);
