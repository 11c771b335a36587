// The pneumatic panel: the 2-D scene of the shown panel view (overview with the running
// gear and pantographs, the view's picture and everything on it) and the mouse click
// that turns the air cocks. A frame is built as a drawing list (draw_list.h).
#pragma once

#include <cstdint>

#include "equipment/draw_list.h"
#include "include/air_records.h"

// Engine colours: red in the low byte.
inline constexpr int32_t kPanelWhite = kDrawWhite;
inline constexpr int32_t kPanelYellow = 0x00FFFF; // the hover tint
inline constexpr int32_t kPanelLightGrey = 0xCCCCCC;
inline constexpr int32_t kPanelDarkGrey = 0x555555;
inline constexpr int32_t kPanelRed = 0x0000FF;
inline constexpr int32_t kPanelDarkRed = 0x0000BB;
inline constexpr int32_t kPanelBlack = kDrawBlack;

// Entries of CommonTextures the panel draws with.
enum : int32_t {
    kTexCock = 2,
    kTexRelayOpen = 3,
    kTexRelayClosed = 4,
    kTexAddJumper = 5,
    kTexRemoveJumper = 6,
    kTexVentilClosed = 9,
    kTexVentilOpen = 10,
    kTexGaugeDial = 11,
    kTexGaugeNeedle = 12,
    kTexExtinguisher = 13,
    kTexBrakeShoe = 14,
    kTexLatchOpen = 15,
    kTexLatchClosed = 16,
    kTexLatchReleased = 17,
    kTexBreakerOff = 23,
    kTexBreakerOn = 24,
    kTexVentilHeld = 40,
};

// A rectangle on panel view 1 (bounds excluded when tested against the mouse).
struct TAirPanelZone {
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The view state the input side keeps (set by its hook, below).
struct TAirPanelView {
    int32_t CurrentView = 0; // -1 leaning out, 0 the cab, k > 0 panel view k
    uint8_t InfoPanelShown = 0;
    uint8_t JumperTool = 0;
    int32_t SmokeLevel = 0;
    TAirPanelZone PlanCabZone;
    TAirPanelZone PlanLeanOutZone;
};

// Everything one frame depends on besides the registries.
struct TAirPanelFrame {
    TAirPanelView View;
    int32_t MouseX = 0, MouseY = 0;
    bool CircuitReady = true; // false while a solve runs: switches keep their pictures
    int32_t ScreenWidth = 0, ScreenHeight = 0;
};

// Size of a picture (0, 0 when unknown). Points at the engine; tests replace it.
extern void (*AirPanelTextureSize)(int32_t texture, int32_t& width, int32_t& height);
// The input side's view state for the engine entries; nothing is drawn or clicked
// while it is unset.
extern void (*AirPanelViewState)(TAirPanelView& view);

// Click lock-out of AirCockClick, in ticks.
extern int32_t AirCockClickDelay;

// The cock's hit box on its view: its picture's scaled half size around its centre,
// bounds included.
bool AirCockHit(const TAirCock& cock, int32_t originX, int32_t originY, int32_t mouseX,
                int32_t mouseY);
// One tick of the cock click on view `view` with the mouse at (mouseX, mouseY): a press
// turns the first cock hit one state on (past MaxState back to 0), then the clicks rest
// for 10 ticks.
void AirCockClickStep(int32_t view, int32_t mouseX, int32_t mouseY, bool leftDown);
// Picture angle of a cock: kind 0 stands at -90 closed and 0 open, kind 1 the reverse.
float AirCockAngle(const TAirCock& cock);

// Builds the frame's drawing. It also advances the frame timers of the animated
// devices of the view and, while the circuit is ready, the shown state of its switches.
TDrawList BuildPneumaticPanel(const TAirPanelFrame& frame);
// The five polygons of a pantograph sketch at (x, y), raised by `lift` (0..1).
TDrawList DrawPantographSchematic(int32_t x, int32_t y, float scale, double lift);

// The engine entries: once per tick from the panel mouse, and once per frame in the
// 2-D pass before the unit's own panel.
void AirCockClick();
void DrawPneumaticPanel();

void ResetAirPanel();
