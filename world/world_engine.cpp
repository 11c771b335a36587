/*
 * Forwards calls to the engine's bound entry points. Model and texture paths are resolved before
 * the call, and an id of 0 from the engine is recorded as a load error for that file. When an
 * entry is unbound, the call returns 0 or false and records no error.
 */
#include "world/world_engine.h"

#include "base/asset_errors.h"
#include "base/files.h"
#include "base/morvane_header.h"

int32_t EngineLoadModel(const std::string& file) {
    if (!::LoadModel) return 0;
    const int32_t id = ::LoadModel(ResolvePath(file).c_str(), 0, 0);
    if (id == 0) AddModelLoadError(file);
    return id;
}

int32_t EngineLoadTextureFromFile(const std::string& file, int32_t colourKey) {
    if (!::LoadTextureFromFile) return 0;
    const int32_t id = ::LoadTextureFromFile(ResolvePath(file).c_str(), 0, colourKey);
    if (id == 0) AddTextureLoadError(file);
    return id;
}

void EngineTextureMipMapping(int32_t on) {
    if (::TextureMipMapping) ::TextureMipMapping(on);
}

bool EngineKeyHeld(int32_t key) {
    return ::IsKeyPressed ? ::IsKeyPressed(key) : false;
}
