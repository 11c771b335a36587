// Tables of the generated models, pictures and small text files.
#pragma once

#include "tools/demo_content/mesh.h"
#include "tools/demo_content/picture.h"

#include <string>
#include <vector>

namespace demo {

struct TextFile {
    std::string path;
    std::vector<std::string> lines;
    bool crlf = true; // false: LF ends, UTF-8 kept (the engine's own formats)
};

struct AssetSet {
    std::vector<ModelDef> models;
    std::vector<PictureDef> pictures;
    std::vector<TextFile> texts;

    void Append(AssetSet other);
};

// A traction unit whose per-unit cab devices the shared list loads from
// "Data\<folder>\<LocNum>\". Adding a unit's devices is one more row.
struct UnitFolder {
    std::string folder, locNum;
    bool valve367; // VL80T, VL82: the 367 valve model and picture
    bool valve013; // 2ES5K: the 013 valve model and picture instead of the 254
};
const std::vector<UnitFolder>& UnitFolders();

// The shared models and textures of every slot and alternative, the sky of the
// route, the KLUB keypad, the dialog pictures, the font and the shader.
AssetSet SharedAssets(const std::string& routeFolder);
// The route's object catalogue models and pictures, the traffic vehicles and the
// wagons.
AssetSet SceneryAssets(const std::string& routeFolder);
// The ChS4's own cab, exterior and machine-room pictures (the unit in the demo).
AssetSet UnitAssets();
// The ChS8's cab, bodies and panel pictures.
AssetSet Chs8Assets();
// The VL80T's cab, bodies and machine-room pictures.
AssetSet Vl80tAssets();
// The multiple units' cab, desk, handles, needles and car bodies.
AssetSet EmuAssets();
// The ChS4T's own cab, exterior and machine-room pictures.
AssetSet Chs4tAssets();
// The M62's and the 2TE10U's cabs, bodies and plan views.
AssetSet DieselAssets();
// The 2ES5K's cab, bodies, screen pages and machine-room pictures.
AssetSet Es5kAssets();
// The ChS7's cab, bodies, plan view and running-gear pictures.
AssetSet Chs7Assets();
// The VL82's panel views, controls, cab and bodies.
AssetSet Vl82Assets();

// UV helpers for device pictures: corners 0..3 (housing, pointer, metal, accent),
// swatches 0..5 (white, red, red-yellow, yellow, green, blue) and the face.
UvRect Corner(int k);
UvRect Swatch(int k);
UvRect Face();
// A device picture with that layout: a dial or screen on the face.
PictureDef DevicePicture(const std::string& path, int size, uint32_t housing, uint32_t face,
                         uint32_t marks, bool dial, int32_t key = -1);

// Part shorthands.
Part MakeBox(Vec3 at, Vec3 size, UvRect uv, Vec3 turn = {});
Part MakeCylinder(Vec3 at, Vec3 size, UvRect uv, Vec3 turn = {});
Part MakePanel(Vec3 at, float w, float h, UvRect uv, Vec3 turn = {});
Part MakeDisc(Vec3 at, float d, UvRect uv, Vec3 turn = {});

} // namespace demo

namespace demo {

// One line of a catalogue file: name, model, day texture, optional night texture,
// paths relative to the catalogue's folder; `block` opens a "[...]" block first.
struct CatalogueEntry {
    std::string block;
    std::string name, model, day, night;
};
std::vector<CatalogueEntry> RouteCatalogue();   // objects.ref
std::vector<CatalogueEntry> TrafficCatalogue(); // data\traffic.ref
std::vector<std::string> CatalogueLines(const std::vector<CatalogueEntry>& entries);

} // namespace demo
