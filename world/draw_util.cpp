/*
 * Gives range-checked reads of the common model and texture tables, checks that every engine
 * drawing entry is bound, and searches the object catalogue by name.
 */
#include "world/draw_util.h"

#include "base/morvane_header.h"
#include "equipment/panel_registries.h"
#include "world/objects.h"

int32_t CommonModelAt(int k) {
    // Index 0 and any index past the table give 0.
    return k >= 1 && static_cast<size_t>(k) < CommonModels.size() ? CommonModels[k] : 0;
}

int32_t CommonTextureAt(int k) {
    return k >= 1 && static_cast<size_t>(k) < CommonTextures.size() ? CommonTextures[k] : 0;
}

bool WorldDrawBound() {
    return BeginObj3D && EndObj3D && Position3D && RotateX && RotateY && RotateZ && Scale3D &&
           Color3D && SetTexture && DrawModel && Write3D && CullFace && SetLight && DeactiveLight &&
           DrawLine && DrawCube && SetCamera && StartRenderToTexture && EndRenderToTexture;
}

bool TypeHasModel(const std::string& name) {
    for (int32_t i = 1; i <= ObjectTypeCount; ++i)
        if (ObjectTypes[i].Name == name && ObjectTypes[i].Model != 0) return true;
    // Reached only when no entry 1..ObjectTypeCount of that name has a model; any matching entry
    // counts, not only the first.
    return false;
}
