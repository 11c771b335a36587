// The engine entries the route and world loaders and movers call, each through its
// bound cell when the engine is loaded and as a no-op answering 0 when it is not, so
// loading and motion also run in tests and tools without an engine (tests install
// their own cells to see what is asked for).
#pragma once

#include <cstdint>
#include <string>

int32_t EngineLoadModel(const std::string& file);
int32_t EngineLoadTextureFromFile(const std::string& file, int32_t colourKey);
void EngineTextureMipMapping(int32_t on);
bool EngineKeyHeld(int32_t key);
