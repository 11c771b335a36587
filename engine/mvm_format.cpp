/*
 * Reads and writes the mvm model format: a 20-byte little-endian header (magic, version, frame
 * count, vertex count, index count), then the texture coordinates, the indices, and each frame's
 * positions and normals as 32-bit values. WriteMvm runs ValidateMvm and then EncodeMvm. ReadMvm
 * loads a regular file into a per-thread buffer and hands it to DecodeMvm, which checks the header
 * counts against the exact file size before copying anything out. ValidateMvm and DecodeMvm share
 * CheckValues, so a model either side accepts has only finite coordinates within MaxCoordinate.
 */
#include "engine/mvm_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/regular_file.h"

namespace {

constexpr char Magic[4] = {'M', 'V', 'M', '1'};
constexpr size_t HeaderSize = 20;
// A model with no vertices costs nothing per frame on disk, so the frame count needs a
// limit of its own; no animation of ours comes near it.
constexpr uint64_t MaxFrames = 4096;
// Coordinates beyond this many metres are no model: they overflow the engine's float maths.
constexpr float MaxCoordinate = 1.0e6f;
// Far beyond any model; a larger size is a directory or a device, not a file to read.
constexpr uint64_t MaxFileBytes = uint64_t(1) << 30;

// Every value finite and within `limit`: compared as magnitudes in their bits, where an
// infinity and a NaN lie beyond every finite float; four lanes without a way out.
bool FiniteWithin(const std::vector<float>& values, float limit) {
    // Clearing the sign bit leaves a float's magnitude as an unsigned integer that orders like the
    // magnitude itself, so one integer compare covers both range and finiteness. For example, -3.5
    // becomes the bits of 3.5, which lie below the bits of 1e6, while any infinity or NaN has all
    // exponent bits set and lies above every finite value.
    const uint32_t bound = std::bit_cast<uint32_t>(std::fabs(limit));
    uint32_t worst[4] = {0, 0, 0, 0};
    const size_t n = values.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (size_t k = 0; k < 4; ++k)
            worst[k] = std::max(worst[k], std::bit_cast<uint32_t>(values[i + k]) & 0x7FFFFFFFu);
    for (; i < n; ++i)
        worst[0] = std::max(worst[0], std::bit_cast<uint32_t>(values[i]) & 0x7FFFFFFFu);
    return std::max(std::max(worst[0], worst[1]), std::max(worst[2], worst[3])) <= bound;
}

bool CheckValues(const MvmModel& model, std::string& error) {
    if (!FiniteWithin(model.Uvs, MaxCoordinate)) {
        error = "texture coordinate not finite or out of range";
        return false;
    }
    for (size_t f = 0; f < model.Frames.size(); ++f) {
        if (!FiniteWithin(model.Frames[f].Positions, MaxCoordinate) ||
            !FiniteWithin(model.Frames[f].Normals, MaxCoordinate)) {
            error = "frame " + std::to_string(f) + " has a vertex not finite or beyond " +
                    std::to_string(static_cast<long>(MaxCoordinate)) + " m";
            return false;
        }
    }
    return true;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutF32(std::vector<uint8_t>& out, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// `count` little-endian 32-bit values from `p` into `out`; a copy where the machine's
// order is the file's.
template <typename T> const uint8_t* GetAll(const uint8_t* p, size_t count, std::vector<T>& out) {
    static_assert(sizeof(T) == 4);
    out.resize(count);
    // On a little-endian machine the bytes already have the file's layout and are copied in one
    // block; elsewhere each value is put together byte by byte. The caller must have checked that
    // 4 * count bytes remain at p.
    if constexpr (std::endian::native == std::endian::little) {
        if (count != 0) std::memcpy(out.data(), p, 4 * count);
    } else {
        for (size_t k = 0; k < count; ++k) {
            const uint32_t v = GetU32(p + 4 * k);
            std::memcpy(&out[k], &v, 4);
        }
    }
    return p + 4 * count;
}

} // namespace

// The count and index checks run first, in this order: frame count, UV count, index count, each
// index against VertexCount, then each frame's array sizes. Only after all of them pass are the
// values scanned for finiteness.
bool ValidateMvm(const MvmModel& model, std::string& error) {
    const size_t v = model.VertexCount;
    if (model.Frames.empty()) {
        error = "model has no frames";
        return false;
    }
    if (model.Frames.size() > MaxFrames) {
        error = "more than " + std::to_string(MaxFrames) + " frames";
        return false;
    }
    if (model.Uvs.size() != 2 * v) {
        error = "texture coordinates do not match the vertex count";
        return false;
    }
    if (model.Indices.size() % 3 != 0) {
        error = "index count is not a multiple of 3";
        return false;
    }
    // An index equal to VertexCount is already out of range: with 4 vertices the valid indices are
    // 0 to 3.
    for (uint32_t i : model.Indices) {
        if (i >= v) {
            error = "index " + std::to_string(i) + " past the vertex count " + std::to_string(v);
            return false;
        }
    }
    for (size_t f = 0; f < model.Frames.size(); ++f) {
        if (model.Frames[f].Positions.size() != 3 * v || model.Frames[f].Normals.size() != 3 * v) {
            error = "frame " + std::to_string(f) + " does not match the vertex count";
            return false;
        }
    }
    return CheckValues(model, error);
}

std::vector<uint8_t> EncodeMvm(const MvmModel& model) {
    std::vector<uint8_t> out;
    const size_t v = model.VertexCount;
    // Reserves the exact encoded size: 8 bytes of UVs per vertex, 24 bytes of position and normal
    // per vertex and frame, and 4 per index. For 100 vertices, 300 indices and 2 frames that is 20
    // + 800 + 1200 + 4800 = 6820 bytes.
    out.reserve(HeaderSize + 8 * v + 4 * model.Indices.size() + 24 * v * model.Frames.size());
    for (char c : Magic) out.push_back(static_cast<uint8_t>(c));
    PutU32(out, MvmVersion);
    PutU32(out, static_cast<uint32_t>(model.Frames.size()));
    PutU32(out, model.VertexCount);
    PutU32(out, static_cast<uint32_t>(model.Indices.size()));
    for (float f : model.Uvs) PutF32(out, f);
    for (uint32_t i : model.Indices) PutU32(out, i);
    for (const MvmFrame& frame : model.Frames) {
        for (float f : frame.Positions) PutF32(out, f);
        for (float f : frame.Normals) PutF32(out, f);
    }
    return out;
}

bool DecodeMvm(const uint8_t* data, size_t size, MvmModel& model, std::string& error) {
    // Cleared first so every failure return leaves model empty; the result is built in m and moved
    // in only after all checks pass.
    model = MvmModel{};
    if (size < HeaderSize) {
        error = "file too short for the header";
        return false;
    }
    if (std::memcmp(data, Magic, 4) != 0) {
        error = "not an mvm file (bad magic)";
        return false;
    }
    const uint32_t version = GetU32(data + 4);
    if (version != MvmVersion) {
        error = "unsupported mvm version " + std::to_string(version);
        return false;
    }
    const uint64_t frames = GetU32(data + 8);
    const uint64_t v = GetU32(data + 12);
    const uint64_t indices = GetU32(data + 16);
    if (frames == 0) {
        error = "model has no frames";
        return false;
    }
    if (frames > MaxFrames) {
        error = "header claims " + std::to_string(frames) + " frames, more than " +
                std::to_string(MaxFrames);
        return false;
    }
    if (indices % 3 != 0) {
        error = "index count is not a multiple of 3";
        return false;
    }
    // 64-bit sums of 32-bit counts cannot overflow, so huge counts fail here, not in new[].
    const uint64_t need = HeaderSize + 8 * v + 4 * indices + 24 * v * frames;
    // An exact match is required, so trailing bytes are refused too. For 1 frame, 3 vertices and 3
    // indices, the file must be 20 + 24 + 12 + 72 = 128 bytes.
    if (need != size) {
        error = "file size " + std::to_string(size) + " does not match its counts (" +
                std::to_string(need) + " bytes)";
        return false;
    }
    MvmModel m;
    m.VertexCount = static_cast<uint32_t>(v);
    const uint8_t* p = data + HeaderSize;
    p = GetAll(p, 2 * v, m.Uvs);
    p = GetAll(p, indices, m.Indices);
    for (uint32_t i : m.Indices) {
        if (i >= v) {
            error = "index " + std::to_string(i) + " past the vertex count " + std::to_string(v);
            return false;
        }
    }
    m.Frames.resize(frames);
    for (MvmFrame& frame : m.Frames) {
        p = GetAll(p, 3 * v, frame.Positions);
        p = GetAll(p, 3 * v, frame.Normals);
    }
    if (!CheckValues(m, error)) return false;
    model = std::move(m);
    return true;
}

bool WriteMvm(const std::string& path, const MvmModel& model, std::string& error) {
    // Validation comes first, so nothing is created or truncated at path for a model that would
    // fail.
    if (!ValidateMvm(model, error)) return false;
    const std::vector<uint8_t> bytes = EncodeMvm(model);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a write failure may show only after close; the stream's state
    // is checked once that is done.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadMvm(const std::string& path, MvmModel& model, std::string& error) {
    model = MvmModel{};
    RegularFile in;
    switch (in.Open(path)) {
    case RegularFileOpen::NotRegular:
        error = "not a regular file"; // a FIFO would block, a device never end
        return false;
    case RegularFileOpen::CannotOpen:
        error = "cannot be opened";
        return false;
    case RegularFileOpen::Ok:
        break;
    }
    if (in.Size() > MaxFileBytes) {
        error = "larger than 1 GiB";
        return false;
    }
    // One buffer for every model a thread reads: a fresh one per model was cleared and
    // paged in each time.
    thread_local std::vector<uint8_t> buffer;
    const size_t size = static_cast<size_t>(in.Size());
    // The buffer only grows and keeps its largest size for the thread's later reads. Only the
    // first size bytes are decoded, so leftovers from a larger earlier file are never looked at.
    if (buffer.size() < size) buffer.resize(size);
    if (in.Read(buffer.data(), size) != static_cast<long>(size)) {
        error = "cannot be read";
        return false;
    }
    if (!DecodeMvm(buffer.data(), size, model, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
