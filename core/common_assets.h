// The models and textures every unit and the world share, loaded once at start in a
// fixed order: drawers address them by their index in CommonModels and CommonTextures.
#pragma once

#include <string>
#include <vector>

// One entry of the load order; an empty file is an alternative that holds no asset
// but still takes its index. ColourKey -1 means none.
struct TCommonAsset {
    std::string File;
    int ColourKey = -1;
};

// The two lists for the current settings (LocomotiveType, UnitFolder, KLUB fitting,
// Freight, WagsName, Winter, RoutePath): 44 models and 51 textures, index k at k - 1.
std::vector<TCommonAsset> CommonModelList();
std::vector<TCommonAsset> CommonTextureList();

// Loads both lists into CommonModels and CommonTextures; a file that does not load
// keeps its index and is reported as a load error.
void LoadCommonAssets();
