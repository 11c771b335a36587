/*
 * Wraps the engine's loader entry points: each checks that its function pointer is bound, resolves
 * the data-file name with ResolvePath and passes the C string on. Any unbound entry answers 0.
 */
#include "equipment/panel_registries_engine.h"

#include "base/files.h"
#include "base/morvane_header.h"

int32_t PanelEngineLoadTexture(const std::string& name, int32_t flag, int32_t colourKey) {
    if (LoadTextureFromFile == nullptr) return 0;
    return LoadTextureFromFile(ResolvePath(name).c_str(), flag, colourKey);
}

int32_t PanelEngineLoadTga(const std::string& name) {
    if (LoadTGATexture == nullptr) return 0;
    int32_t id = 0;
    LoadTGATexture(ResolvePath(name).c_str(), &id, 0);
    return id;
}

int32_t PanelEngineLoadModel(const std::string& name) {
    if (LoadModel == nullptr) return 0;
    return LoadModel(ResolvePath(name).c_str(), 0, 0);
}

void PanelEngineTextureSize(int32_t texture, int32_t& width, int32_t& height) {
    // Outputs are zeroed first, so an unbound engine or texture 0 leaves 0, 0 rather than the
    // caller's old values.
    width = 0;
    height = 0;
    if (GetTextureInfo == nullptr || texture == 0) return;
    MorvaneTextureInfo info{};
    GetTextureInfo(&info, texture);
    width = info.Width;
    height = info.Height;
}
