// The track debug display: both tracks' segments near the viewer as lines, with a cube
// at each joint the chain follows.
#pragma once

#include <cstdint>

// Debug display of both tracks near (x, y); one 3-D block.
void TrackDrawDebug(float x, float y);
void TrackDrawNodeCube(int32_t colour, double x, double y, double z);
