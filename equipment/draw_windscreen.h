// One cab window's wiper blade and the raindrops on its glass; the units' cab drawers
// call it once per window, in the cab frame.
#pragma once

// Window at (x, y, z) of the cab frame (m), `size` wide (drop field of 1000 units
// across), wiper model scale, glass tilt about x and turn about z (degrees). Each call
// also moves the drawn wiper angle one step toward the wiper's angle.
void DrawWindscreen(float x, float y, float z, float size, float wiperScale, float tilt,
                    float turn);
