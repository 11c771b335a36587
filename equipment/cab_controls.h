// Cab controls: the registry of handles, switches and buttons with their id map, the
// builder, and the stepping rules by hot key and by mouse that the per-tick input
// applies to every control.
#pragma once

#include <cstdint>
#include <vector>

#include "equipment/id_map.h"
#include "include/panel_records.h"

// Control ids 0..kMaxCabControlId have a map entry.
inline constexpr int32_t kMaxCabControlId = 900000;
// Ticks a key step locks the control's keys (4 steps a second while held).
inline constexpr uint8_t kCabControlRepeatTicks = 10;

extern std::vector<TCabControl> CabControls; // 1-based
extern int32_t CabControlCount;
extern TIdMap<uint16_t, kMaxCabControlId> CabControlIndex; // control id -> number, 0 none

// Registers a control. A start position above a positive MaxPosition is lowered to
// it. An id outside the map's range is still registered (reachable by number) and
// reported as a load error; a full registry refuses the control with a load error.
void AddCabControl(int32_t id, int8_t position, int16_t key, int16_t maxPosition, uint8_t view,
                   int16_t x, int16_t y, float scale);

// Number of the control with this id, 0 when none (also out of the map's range).
int32_t FindCabControlNumber(int32_t id);
// The control with this id, nullptr when none.
TCabControl* FindCabControl(int32_t id);
// Position of the control with this id, `fallback` when there is none.
int32_t CabControlPosition(int32_t id, int32_t fallback = 0);

// Keys of one tick as the key step sees them.
struct TCabKeys {
    bool Key = false; // the control's own key
    bool Shift = false;
    bool Ctrl = false;
};

// Key step of one control in one tick (before its repeat lock drops): Shift + key
// steps up, the key alone steps down; clamped controls stop at their ends, wrapping
// ones wrap round. A real step sets `clickSound` to the control's ClickKind. Push
// buttons and keyless controls are left alone; so is every control while Ctrl is held.
void CabControlKeyStep(TCabControl& control, const TCabKeys& keys, uint8_t& clickSound);
// Push button by key (keyboard mode): position 1 while its key is held, else 0.
void CabControlPushByKey(TCabControl& control, bool keyHeld);
// Push button held with the mouse: position 1 while the button is held, else 0.
void CabControlPushByMouse(TCabControl& control, bool buttonHeld);
// A click on the control's picture: the next position, back to 0 past the last;
// a push button stays at 0. Sets `clickSound` to the control's ClickKind.
void CabControlClick(TCabControl& control, uint8_t& clickSound);
// End of the tick: the repeat lock drops by one.
void CabControlTickDown(TCabControl& control);

// Strict hit test of a control's picture drawn at (X + originX, Y + originY) with the
// size of its current position's texture times Scale: a point on the border misses.
bool CabControlHit(const TCabControl& control, int32_t originX, int32_t originY,
                   int32_t textureWidth, int32_t textureHeight, int32_t mouseX, int32_t mouseY);
// Texture of the control's current position (0 for a position outside 0..9).
uint16_t CabControlTexture(const TCabControl& control);

// What one tick of the cab controls reads of the input and the shown view.
struct TCabTick {
    int32_t CurrentView = 0;
    int32_t OriginX = 0, OriginY = 0; // the shown view's origin (0, 0 on the 3-D cab)
    int32_t PanelViewCount = 0;
    int32_t MouseX = 0, MouseY = 0;
    bool LeftHeld = false;
    bool Shift = false, Ctrl = false;
    uint8_t LptCabMode = 0; // 1: the cab hardware holds the push buttons
    bool (*KeyHeld)(int32_t key) = nullptr;
    // Size of a picture; a null size source gives 0 x 0 (nothing can be hit).
    void (*TextureSize)(int32_t texture, int32_t& width, int32_t& height) = nullptr;
};

// One tick of every control in registration order: push buttons held with the mouse,
// key steps, push buttons by key (keyboard mode only; the key decides over the mouse)
// and the repeat locks. A real step sets `clickSound`.
void StepCabControls(const TCabTick& tick, uint8_t& clickSound);
// A click on the shown panel view: every control whose picture lies under the cursor
// steps to its next position. True when one did (the caller arms its click lock).
bool ClickCabControls(const TCabTick& tick, uint8_t& clickSound);

void ResetCabControls();
