// Left and right clicks on the 2-D panel views: ventils, burning elements, the way
// between views, doors and covers, cab controls, hand brakes, panel switches, the
// user's jumper wires and the right-drag look; then the air cocks.
#pragma once

#include <cstdint>

// Terminal found under the cursor by the last search, 0 none.
extern int32_t PickedTerminal;

// Right-button look: where the drag began and the view it began from.
extern uint8_t RightDragActive;
extern float RightDragStartX, RightDragStartY, RightDragYaw, RightDragPitch;

// Strict hit test of a picture drawn at (x + ox, y + oy) at its texture's size times
// `scale`: a point on the border misses.
bool PictureHit(int32_t texture, int32_t x, int32_t y, float scale, int32_t ox, int32_t oy,
                int32_t mx, int32_t my);

// Once per tick, before the cab controls.
void ProcessPanelMouse();

void ResetPanelMouse();
