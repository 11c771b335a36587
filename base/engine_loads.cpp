/*
 * Each wrapper calls a bound engine loader with the resolved path and returns 0 when that loader
 * is unbound. When the load returns a 0 handle for a non-empty name, it records a load error
 * carrying the engine's reason.
 */
#include "base/engine_loads.h"

#include "base/asset_errors.h"
#include "base/files.h"
#include "base/morvane_header.h"

int32_t PanelEngineLoadTexture(const std::string& name, int32_t flag, int32_t colourKey) {
    if (LoadTextureFromFile == nullptr) return 0;
    const int32_t id = LoadTextureFromFile(ResolvePath(name).c_str(), flag, colourKey);
    if (id == 0 && !name.empty()) AddTextureLoadError(name);
    return id;
}

int32_t PanelEngineLoadTga(const std::string& name) {
    if (LoadTGATexture == nullptr) return 0;
    int32_t id = 0;
    // The TGA loader reports its handle through the pointer; id starts at 0, so a loader that
    // leaves it untouched counts as a failure.
    LoadTGATexture(ResolvePath(name).c_str(), &id, 0);
    if (id == 0 && !name.empty()) AddTextureLoadError(name);
    return id;
}

int32_t PanelEngineLoadModel(const std::string& name) {
    if (LoadModel == nullptr) return 0;
    const int32_t id = LoadModel(ResolvePath(name).c_str(), 0, 0);
    if (id == 0 && !name.empty()) AddModelLoadError(name); // "": a slot kept free on purpose
    return id;
}

void PanelEngineTextureSize(int32_t texture, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    // Width and height stay 0 for texture 0 or without the engine, and the engine is not asked.
    if (GetTextureInfo == nullptr || texture == 0) return;
    MorvaneTextureInfo info{};
    GetTextureInfo(&info, texture);
    width = info.Width;
    height = info.Height;
}

uint16_t LoadTextureAuto(const std::string& name, int32_t flag, int32_t colour) {
    // The test is case-sensitive: "a.TGA" goes to the ordinary loader.
    if (name.size() >= 3 && name[name.size() - 3] == 't')
        return static_cast<uint16_t>(PanelEngineLoadTga(name));
    return static_cast<uint16_t>(PanelEngineLoadTexture(name, flag, colour));
}
