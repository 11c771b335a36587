// Engine cells that record what the world asks for and hand out ids 1, 2, 3 ...
// Installed for the life of one FakeEngine; the cells are empty again afterwards.
#pragma once

#include <string>
#include <vector>

#include "base/morvane_header.h"

struct FakeEngineLog {
    std::vector<std::string> models;   // resolved paths, in call order
    std::vector<std::string> textures; // resolved paths, in call order
    std::vector<int> mipmaps;          // TextureMipMapping arguments
    std::vector<int> keysHeld;         // virtual keys that answer "held"
    int nextId = 1;
};

inline FakeEngineLog& FakeLog() {
    static FakeEngineLog log;
    return log;
}

class FakeEngine {
public:
    FakeEngine() {
        FakeLog() = FakeEngineLog{};
        ::LoadModel = [](const char* file, int32_t, int32_t) -> int32_t {
            FakeLog().models.push_back(file);
            return FakeLog().nextId++;
        };
        ::LoadTextureFromFile = [](const char* file, int32_t, int32_t) -> int32_t {
            FakeLog().textures.push_back(file);
            return FakeLog().nextId++;
        };
        ::LoadTGATexture = [](const char* file, int32_t* id, int32_t) -> int32_t {
            FakeLog().textures.push_back(file);
            *id = FakeLog().nextId++;
            return *id;
        };
        ::TextureMipMapping = [](int32_t on) { FakeLog().mipmaps.push_back(on); };
        ::IsKeyPressed = [](int32_t key) -> bool {
            for (int k : FakeLog().keysHeld)
                if (k == key) return true;
            return false;
        };
    }
    ~FakeEngine() {
        ::LoadModel = nullptr;
        ::LoadTextureFromFile = nullptr;
        ::LoadTGATexture = nullptr;
        ::TextureMipMapping = nullptr;
        ::IsKeyPressed = nullptr;
    }
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;
};
