// Models from tables of simple parts: each part is a shape, a place, a size, a
// picture region, and optionally a turn that changes from frame to frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Region of the texture a part shows, v = 0 at the top of the picture.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
// Cell k (0..15, row by row) of a picture painted as a 4x4 grid of swatches.
UvRect Cell(int k);

enum class Shape {
    Box,      // size = extent along x, y, z; centred on `at`
    Cylinder, // axis z; size.x, size.y diameters, size.z height; centred on `at`
    Cone,     // as Cylinder, closing to a point at the top
    Panel,    // upright rectangle in the x-z plane (size.x by size.z), both faces
    Disc,     // upright circle in the x-z plane, diameter size.x, both faces
    Ground,   // flat rectangle in the x-y plane (size.x by size.y) facing up
    Dome,     // upper half sphere seen from inside, diameter size.x
    Sphere,   // sphere, diameter size.x
    Polygon,  // flat convex polygon through `corners` (model coordinates), both faces
};

struct Part {
    Shape shape = Shape::Box;
    Vec3 at;
    Vec3 size{1, 1, 1};
    UvRect uv;
    Vec3 turn;                      // fixed turn in degrees about x, then y, then z
    int animAxis = 0;               // 0 none, 1 x, 2 y, 3 z: turn per frame about `pivot`
    Vec3 pivot;                     // point the frame turn goes through (model coordinates)
    std::vector<float> frameAngles; // degrees per frame; missing frames take the last
    uint32_t frameMask = 0;         // bit f set: shown in frame f; 0: shown always
    int segments = 12;              // sides of round shapes
    std::vector<Vec3> corners;      // Polygon only; `at` and the turns are not applied
    float horizon = 0;              // Dome only: elevation (degrees) where its picture region ends
};

struct ModelDef {
    std::string path; // name as the program loads it
    int frames = 1;
    std::vector<Part> parts;
};

struct FrameMesh {
    std::vector<float> positions, normals, uvs; // 3, 3, 2 floats a vertex
    std::vector<uint32_t> indices;
};

FrameMesh BuildFrame(const ModelDef& def, int frame);
// The whole model in the engine's mvm format, through the engine's own writer.
std::string EncodeMvm(const ModelDef& def);

} // namespace demo
