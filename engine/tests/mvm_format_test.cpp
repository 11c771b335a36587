/*
 * Tests the MVM model format: a two-frame triangle goes through a file and back, its encoding is
 * checked against the header layout, and damaged bytes and inconsistent models are each refused
 * with a non-empty error. Damage is done by patching little-endian words at fixed offsets of a
 * good encoding: a 20-byte header, then texture coordinates, indices and each frame's positions
 * and normals.
 */
#include "engine/mvm_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// Two frames of one triangle: the second lifted by 1 in z.
MvmModel Triangle() {
    MvmModel m;
    m.VertexCount = 3;
    m.Uvs = {0, 0, 1, 0, 0, 1};
    m.Indices = {0, 1, 2};
    MvmFrame f;
    f.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    f.Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.Frames.push_back(f);
    // Sets z, every third float from index 2, to 1 for the second frame; the first was already
    // pushed as a copy.
    for (size_t i = 2; i < 9; i += 3) f.Positions[i] = 1;
    m.Frames.push_back(f);
    return m;
}

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v) {
    // Least significant byte first, matching the little-endian words the checks read.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutF32(std::vector<uint8_t>& bytes, size_t offset, float f) {
    uint32_t v;
    // memcpy takes the float's bits without breaking aliasing rules.
    std::memcpy(&v, &f, 4);
    PutU32(bytes, offset, v);
}

// A bare header: magic, version 1 and the three counts.
std::vector<uint8_t> Header(uint32_t frames, uint32_t vertices, uint32_t indices) {
    // The 20 header bytes with no body after them, for cases whose counts make any body size fit.
    std::vector<uint8_t> b(20);
    std::memcpy(b.data(), "MVM1", 4);
    PutU32(b, 4, 1);
    PutU32(b, 8, frames);
    PutU32(b, 12, vertices);
    PutU32(b, 16, indices);
    return b;
}

TEST(MvmFormat, RoundTripThroughAFile) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "engine_mvm_round.mvm").string();
    std::string error;
    ASSERT_TRUE(WriteMvm(path, Triangle(), error)) << error;
    MvmModel back;
    ASSERT_TRUE(ReadMvm(path, back, error)) << error;
    const MvmModel m = Triangle();
    EXPECT_EQ(back.VertexCount, 3u);
    EXPECT_EQ(back.Uvs, m.Uvs);
    EXPECT_EQ(back.Indices, m.Indices);
    ASSERT_EQ(back.Frames.size(), 2u);
    EXPECT_EQ(back.Frames[1].Positions, m.Frames[1].Positions);
    EXPECT_EQ(back.Frames[1].Normals, m.Frames[1].Normals);
    std::remove(path.c_str());
}

TEST(MvmFormat, LayoutMatchesTheDocumentedHeader) {
    const std::vector<uint8_t> bytes = EncodeMvm(Triangle());
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(std::memcmp(bytes.data(), "MVM1", 4), 0);
    EXPECT_EQ(bytes[4], 1);  // version
    // Each count is a little-endian word, so its low byte sits first: frames at 8, vertices at 12,
    // indices at 16.
    EXPECT_EQ(bytes[8], 2);  // frames
    EXPECT_EQ(bytes[12], 3); // vertices
    EXPECT_EQ(bytes[16], 3); // indices
    // 20 header bytes, 24 of texture coordinates, 12 of indices and 2 frames x 3 vertices x 24
    // bytes of position and normal: 200 in all.
    EXPECT_EQ(bytes.size(), 20u + 8 * 3 + 4 * 3 + 2 * 24 * 3);
}

TEST(MvmFormat, CorruptFilesAreRejected) {
    const std::vector<uint8_t> good = EncodeMvm(Triangle());
    struct Case {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
    };
    // In the good encoding indices start at 44, so 52 is the third; frame 0 positions start at 56
    // and its normals at 92. The huge counts must be refused rather than wrapped when sizes are
    // multiplied.
    const Case cases[] = {
        {"bad magic", [](auto& b) { b[0] = 'X'; }},
        {"other version", [](auto& b) { PutU32(b, 4, 2); }},
        {"empty", [](auto& b) { b.clear(); }},
        {"short header", [](auto& b) { b.resize(12); }},
        {"cut body", [](auto& b) { b.resize(b.size() - 4); }},
        {"trailing bytes", [](auto& b) { b.push_back(0); }},
        {"no frames", [](auto& b) { PutU32(b, 8, 0); }},
        {"index count not triangles", [](auto& b) { PutU32(b, 16, 2); }},
        {"index past V", [](auto& b) { PutU32(b, 20 + 24 + 8, 3); }},
        {"huge vertex count", [](auto& b) { PutU32(b, 12, 0xFFFFFFFF); }},
        {"huge frame count", [](auto& b) { PutU32(b, 8, 0xFFFFFFFF); }},
        {"huge index count", [](auto& b) { PutU32(b, 16, 0xFFFFFFFC); }},
        // No vertices: the size check alone passes any frame count.
        {"no vertices, 0x7F000000 frames", [](auto& b) { b = Header(0x7F000000, 0, 0); }},
        {"no vertices, 0x00FFFFFF frames", [](auto& b) { b = Header(0x00FFFFFF, 0, 0); }},
        {"NaN position", [](auto& b) { PutF32(b, 20 + 24 + 12, std::nanf("")); }},
        {"infinite normal", [](auto& b) { PutF32(b, 20 + 24 + 12 + 36, INFINITY); }},
        {"position 1e38", [](auto& b) { PutF32(b, 20 + 24 + 12 + 4, 1e38f); }},
        {"NaN texture coordinate", [](auto& b) { PutF32(b, 20, std::nanf("")); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.Damage(bytes);
        MvmModel m;
        std::string error;
        // Every failed decode must leave m.Frames empty, so no partly read model reaches the
        // caller.
        EXPECT_FALSE(DecodeMvm(bytes.data(), bytes.size(), m, error)) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
        EXPECT_TRUE(m.Frames.empty()) << c.Name;
    }
}

TEST(MvmFormat, InconsistentModelsAreNotWritten) {
    struct Case {
        const char* Name;
        std::function<void(MvmModel&)> Damage;
    };
    // Each damage breaks one rule a written model keeps: at least one frame, two coordinates per
    // vertex, indices below the vertex count in whole triangles, and full frames.
    const Case cases[] = {
        {"no frames", [](MvmModel& m) { m.Frames.clear(); }},
        {"uv count", [](MvmModel& m) { m.Uvs.pop_back(); }},
        {"index past V", [](MvmModel& m) { m.Indices[2] = 7; }},
        {"partial triangle", [](MvmModel& m) { m.Indices.push_back(0); }},
        {"short frame", [](MvmModel& m) { m.Frames[1].Normals.pop_back(); }},
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / "engine_mvm_bad.mvm").string();
    for (const Case& c : cases) {
        MvmModel m = Triangle();
        c.Damage(m);
        std::string error;
        EXPECT_FALSE(WriteMvm(path, m, error)) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
    }
}

TEST(MvmFormat, MissingFileIsAnError) {
    MvmModel m;
    std::string error;
    EXPECT_FALSE(ReadMvm("/nonexistent/model.mvm", m, error));
    EXPECT_EQ(error, "cannot be opened"); // the caller names the file, once
    // A device or a FIFO is refused at once instead of read for ever.
    EXPECT_FALSE(ReadMvm("/dev/zero", m, error));
    EXPECT_EQ(error, "not a regular file");
}

} // namespace
