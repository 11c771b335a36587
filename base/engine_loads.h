// The engine calls the panel builders, the schematic sheets and the scenery catalogue
// make: loading pictures and models by their data-file names (resolved to real paths
// here) and asking a picture's size. Without a bound engine every call answers 0.
#pragma once

#include <cstdint>
#include <string>

int32_t PanelEngineLoadTexture(const std::string& name, int32_t flag, int32_t colourKey);
int32_t PanelEngineLoadTga(const std::string& name);
int32_t PanelEngineLoadModel(const std::string& name);
// Width and height of a texture; 0, 0 for an unknown one.
void PanelEngineTextureSize(int32_t texture, int32_t& width, int32_t& height);
// A name whose third character from the end is a lower-case 't' (".tga") goes to
// the TGA loader, any other to the ordinary one; a name shorter than three
// characters goes to the ordinary one. The handle is kept in 16 bits.
uint16_t LoadTextureAuto(const std::string& name, int32_t flag, int32_t colour);
