// The placed scenery in the 3-D view: near objects with their animation frames, plates
// and lamp glows, far "big_" objects, and the night lamps collected on the way. The
// floating origin is moved from here when the train runs far from it.
#pragma once

#include <cstdint>

// The split of the main view between the near and the far pass (m); the mirror view
// passes this value and collects no night lamps.
inline constexpr int16_t kMirrorSplit = 301;

// Shared turn and spread of every "an_p" assembly (degrees).
extern double AnpSpin;
extern double AnpSpread;
// The car at level crossings, along the crossing (m), moved by the common controls.
extern float CrossingCarX;

// Draws the signals, then every scenery object by its distance from the camera:
// nearer than `split` by the near pass, "big_" objects up to 2000 m by the far pass.
// A frame that moves the world origin draws no scenery.
void DrawScenery(int16_t split);

void ResetDrawScenery();
