// The driver's and the instructor's keys and mouse, polled once per tick: camera and
// views, the brake valves, the vigilance buttons, the wiper, the field of view, the
// instructor's keys and the Esc dialog; in the middle of the tick the panel mouse, the
// cab controls and the unit's own input.
#pragma once

#include <cstdint>

// First step of every tick.
void ProcessInput();

// True while the engine reports `key` down (false without an engine).
bool KeyHeld(int32_t key);

// The screen rectangle of the Esc dialog (its picture centred on the screen).
struct TEscDialogBox {
    int32_t X0 = 0, Y0 = 0, Width = 0, Height = 0;
};
TEscDialogBox EscDialogBox();
// Which dialog button lies under (mx, my): 1 quit, 2 save, 3 close, 0 none (bounds
// excluded).
int32_t EscDialogButtonAt(const TEscDialogBox& box, int32_t mx, int32_t my);

// The instructor's repair of a crash (F5): obstacle and troubles cleared, line
// voltage back, broken pantographs mended, brakes charged.
void RemoveObstacle();

// Job B, once the safety devices have read the vigilance buttons: a press they have seen
// no longer needs holding for them.
void VigilanceButtonsRead();

void ResetInput();
