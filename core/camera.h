// The camera of a frame: the driver's eye in the cab, or an orbit around the
// locomotive or the last wagon.
#pragma once

#include "base/morvane_header.h"

// The eye and the point looked at for the current camera mode and view; `tilt`
// (degrees) tips the view up as the train accelerates, in every camera mode.
MorvaneCamera FrameCamera(double tilt);

// Where the camera of the last frame stood and looked (the scenery measures its
// distances from the eye).
extern float CameraX, CameraY, CameraZ;
extern float CameraTargetX, CameraTargetY, CameraTargetZ;
