// Drawing of the shown schematic sheet over the live circuit: segment colours from
// the node marks, hiding bars over the printed contacts, node numbers, the caption
// and the hover labels. The frame is built as a drawing list (draw_list.h).
#pragma once

#include <cstdint>
#include <vector>

#include "equipment/draw_list.h"
#include "include/circuit_records.h"
#include "include/scheme_records.h"

// Colours as the sheet records keep them: red in the highest of the three bytes.
inline constexpr int32_t kSchemeBlack = 0x000000;
inline constexpr int32_t kSchemeSupplied = 0xFF5555; // Plus 1
inline constexpr int32_t kSchemeLoaded = 0x0000FF;   // Minus 1
inline constexpr int32_t kSchemeEarthed = 0x00AA00;  // Minus 2
inline constexpr int32_t kSchemeBackground = 0xEEEEFF;
inline constexpr int32_t kSchemeNumberColour = 0x0000AA;

// Colour of a segment from its node's marks; a later rule beats an earlier one, so
// the return beats the supply.
int32_t SchemeNodeColour(const TCircuitNode& node);
// The same colour with red in the low byte, as the engine takes it.
int32_t SchemeEngineColour(int32_t rgb);
// Kind 0 is shown while its node is open, kind 1 while it is closed; the others always.
bool SchemeWireVisible(uint8_t kind, uint8_t closed);
// A kind-0 segment of a closed node or a kind-1 segment of an open one is covered.
bool SchemeWireCovered(uint8_t kind, uint8_t closed);

// A text the screen writes over the sheet, in screen pixels. A number may share the edge
// pixel of the font's leading with it, unless `Touch`: then a number touching it by a
// pixel meets it (the unit's own texts).
struct TSchemeTextBox {
    int32_t X = 0, Y = 0, W = 0, H = 0;
    bool Touch = false;
};

// What one frame of the sheet depends on besides the registries.
struct TSchemeFrame {
    int32_t Page = 0;           // CurrentSchemePage
    uint8_t InfoPanelShown = 0; // 1 the circuit state, 0 the node numbers
    bool CircuitReady = true;   // false while a solve runs: colours of the last frame
    int32_t MouseX = 0, MouseY = 0;
    // The main font's measures; with them a node number that would cover one already
    // written, the caption or a text in `Over` (two places the unit fixes can meet)
    // moves by 12 sheet pixels at a time to the nearest clear place: at most three steps
    // along its row either way (the right first), then the rows a step above and below,
    // and only where none of these is clear, further. It stays on the sheet, and on the
    // screen when its own place is there. Without the measures every number stands where
    // it falls.
    int32_t (*TextWidth)(const char* text, double scale) = nullptr;
    int32_t (*TextHeight)(const char* text, double scale) = nullptr;
    // Texts the screen writes over the sheet (the unit's, the score, the version line):
    // a number keeps off them.
    std::vector<TSchemeTextBox> Over;
    int32_t ScreenWidth = 0, ScreenHeight = 0; // 0: no screen bounds the moves
};

// Builds the drawing of the shown sheet (nothing when no valid sheet is shown) and,
// while the circuit is ready, rewrites the Colour of its segments.
TDrawList BuildSchemeDrawList(const TSchemeFrame& frame);

// True when the mouse lies on the label's rectangle on the sheet (bounds included).
bool SchemeLabelHit(const TSchemeLabel& label, const TSchemePage& page, int32_t mouseX,
                    int32_t mouseY);

// The unit's own overlay drawn at the end of every frame's schematic drawing, also
// when no sheet is shown; set by a unit that has one.
extern void (*SchemeUnitOverlay)();

// The draw callback's entry (scheme_draw_engine.cpp), inside the 2-D pass: the shown
// sheet (`currentPage`, 0 none) through the engine, then the unit's overlay. The view
// state belongs to the input handling, which passes it in, and the screen's texts
// written over the sheet with it.
void DrawSchematicPage(int32_t currentPage, uint8_t infoPanelShown,
                       std::vector<TSchemeTextBox> over = {});
