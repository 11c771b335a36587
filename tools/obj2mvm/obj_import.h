// Wavefront OBJ meshes to mvm models: each OBJ is one frame of the model.
#pragma once

#include "engine/mvm_format.h"

#include <string>
#include <vector>

// Parses OBJ texts (one per frame, all with the same faces) into a model; false with a
// message naming the frame and line on the first error. Polygons are fanned into
// triangles; missing normals are averaged from the faces; v is turned so 0 is the top.
bool ImportObjFrames(const std::vector<std::string>& texts, const std::vector<std::string>& names,
                     MvmModel& model, std::string& error);
