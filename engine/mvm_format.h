// Reading and writing mvm models (docs/formats.md). No graphics here, so tools can
// link it to write models.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One animation frame: VertexCount positions and normals, x y z each.
struct MvmFrame {
    std::vector<float> Positions; // 3 x VertexCount
    std::vector<float> Normals;   // 3 x VertexCount
};

// A triangle mesh whose frames share texture coordinates and triangles.
struct MvmModel {
    uint32_t VertexCount = 0;
    std::vector<float> Uvs;        // 2 x VertexCount, v = 0 at the top of the picture
    std::vector<uint32_t> Indices; // 3 per triangle, counter-clockwise seen from outside
    std::vector<MvmFrame> Frames;  // at least one
};

inline constexpr uint32_t MvmVersion = 1;

// Checks sizes and indices; false with a reason when the model cannot be written or drawn.
bool ValidateMvm(const MvmModel& model, std::string& error);

// The file image of a valid model.
std::vector<uint8_t> EncodeMvm(const MvmModel& model);

// Parses a file image; false with a reason for a corrupt one (model is then left empty).
bool DecodeMvm(const uint8_t* data, size_t size, MvmModel& model, std::string& error);

bool WriteMvm(const std::string& path, const MvmModel& model, std::string& error);
bool ReadMvm(const std::string& path, MvmModel& model, std::string& error);
