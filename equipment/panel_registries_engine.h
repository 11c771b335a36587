// The engine calls the panel builders and the schematic sheets make: loading pictures
// and models by their data-file names (resolved to real paths here) and asking a
// picture's size. Without a bound engine every call answers 0.
#pragma once

#include <cstdint>
#include <string>

int32_t PanelEngineLoadTexture(const std::string& name, int32_t flag, int32_t colourKey);
int32_t PanelEngineLoadTga(const std::string& name);
int32_t PanelEngineLoadModel(const std::string& name);
// Width and height of a texture; 0, 0 for an unknown one.
void PanelEngineTextureSize(int32_t texture, int32_t& width, int32_t& height);
