// The camera of a frame: the driver's eye in the cab, or an orbit around the
// locomotive or the last wagon.
#pragma once

#include "base/morvane_header.h"

// The eye and the point looked at for the current camera mode and view; `tilt`
// (degrees) tips the cab view up as the train accelerates.
MorvaneCamera FrameCamera(double tilt);

// Where the camera of the last frame stood and looked (the scenery measures its
// distances from the eye).
extern float CameraX, CameraY, CameraZ;
extern float CameraTargetX, CameraTargetY, CameraTargetZ;
