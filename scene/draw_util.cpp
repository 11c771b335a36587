/*
 * WorldDrawBound checks that every engine function cell the world drawers use is non-null.
 * TypeHasModel scans catalogue entries 1..ObjectTypeCount for a matching name with a nonzero
 * model.
 */
#include "scene/draw_util.h"

#include "base/morvane_header.h"
#include "world/objects.h"

bool WorldDrawBound() {
    return BeginObj3D && EndObj3D && Position3D && RotateX && RotateY && RotateZ && Scale3D &&
           Color3D && SetTexture && DrawModel && Write3D && CullFace && SetLight && DeactiveLight &&
           DrawLine && DrawCube && SetCamera && StartRenderToTexture && EndRenderToTexture;
}

bool TypeHasModel(const std::string& name) {
    for (int32_t i = 1; i <= ObjectTypeCount; ++i)
        if (ObjectTypes[i].Name == name && ObjectTypes[i].Model != 0) return true;
    return false;
}
