// Floating origin: moves every world table back toward the origin when the train runs
// far from it, so that single-precision positions keep their precision.
#pragma once

// When the start point of the current segment lies farther than `limit` metres from
// the origin in x (then in y), everything in the world moves by `limit` on that axis.
void ShiftWorldOrigin(float limit);
