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

void EngineBeginObj3D() {
    if (::BeginObj3D) ::BeginObj3D();
}

void EngineEndObj3D() {
    if (::EndObj3D) ::EndObj3D();
}

void EnginePosition3D(float x, float y, float z) {
    if (::Position3D) ::Position3D(x, y, z);
}

void EngineColor3D(int32_t colour, int32_t alpha, float emission) {
    if (::Color3D) ::Color3D(colour, alpha, 0, emission);
}

void EngineDrawCube(float sx, float sy, float sz) {
    if (::DrawCube) ::DrawCube(sx, sy, sz);
}

void EngineDrawLine(float x1, float y1, float z1, float x2, float y2, float z2, double width) {
    if (::DrawLine) ::DrawLine(x1, y1, z1, x2, y2, z2, width, 1);
}
