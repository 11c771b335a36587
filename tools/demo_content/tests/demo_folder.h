// Shared fixture of the demo content tests: the folder is generated once per test
// process, and small readers check what was written.
#pragma once

#include "base/files.h"
#include "engine/mvm_format.h"
#include "tools/demo_content/generate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace demo_test {

inline std::string SourceDir() {
    const char* src = std::getenv("MAGISTRAL_SOURCE_DIR");
    return std::string(src ? src : "../..") + "/demo";
}

inline fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() /
                         ("demo_content_test_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    return dir;
}

inline size_t CharCountUtf8(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A name as the program writes it ("Data\\loc\\x.bmp") found under the root with
// every component matched without regard to case; empty when missing.
inline fs::path Find(const fs::path& root, const std::string& name) {
    fs::path at = root;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '\\')) {
        if (part.empty()) continue;
        bool found = false;
        if (fs::is_directory(at))
            for (const auto& e : fs::directory_iterator(at))
                if (Lower(e.path().filename().string()) == Lower(part)) {
                    at = e.path();
                    found = true;
                    break;
                }
        if (!found) return {};
    }
    return at;
}

// One read of the whole file: a byte at a time, the sanitizer tree took minutes over the
// demo folder.
inline std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string s(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(s.data(), static_cast<std::streamsize>(s.size()));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

inline uint32_t U32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(s.at(at + static_cast<size_t>(i)));
    return v;
}
inline uint16_t U16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s.at(at)) |
                                 (static_cast<uint8_t>(s.at(at + 1)) << 8));
}

// Lines of a generated text file in UTF-8; every line must end in CR LF.
inline std::vector<std::string> TextLines(const fs::path& p) {
    const std::string bytes = Bytes(p);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << p << ": a line without CR LF";
        if (end == std::string::npos) break;
        const std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find('\n'), std::string::npos) << p;
        lines.push_back(Cp1251ToUtf8(line));
        start = end + 2;
    }
    return lines;
}

inline std::vector<std::string> Split(const std::string& line, const std::string& seps) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (seps.find(c) != std::string::npos)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// The generated folder, shared by the suite's tests. Under ctest each test runs in a
// process of its own, and generating takes long under the sanitizers, so the first
// process of a build of this binary generates it under a lock and the others read it;
// the tests only read it. A rebuilt binary (another size or time) generates afresh.
class DemoFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
        const fs::path cache =
            (build != nullptr ? fs::path(build) : fs::temp_directory_path()) / "demo_test_cache";
        fs::create_directories(cache);
        const fs::path self = fs::read_symlink("/proc/self/exe");
        const auto stamp = fs::last_write_time(self).time_since_epoch().count();
        const std::string key = std::to_string(fs::file_size(self)) + "_" + std::to_string(stamp);
        root_ = cache / key;
        const int lock = ::open((cache / "lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lock, 0) << cache;
        ::flock(lock, LOCK_EX);
        const fs::path marker = cache / (key + ".generated"); // the file count, once complete
        std::ifstream done(marker);
        if (!(done >> count_)) {
            for (const auto& e : fs::directory_iterator(cache))
                if (e.path().filename() != "lock") fs::remove_all(e.path());
            try {
                count_ = demo::GenerateDemo(root_.string(), SourceDir());
                std::ofstream(marker) << count_;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "generation failed: " << e.what();
            }
        }
        ::flock(lock, LOCK_UN);
        ::close(lock);
    }

    static fs::path Need(const std::string& name) {
        const fs::path p = Find(root_, name);
        EXPECT_FALSE(p.empty()) << "missing " << name;
        return p;
    }
    static std::string Route(const std::string& file) { return "routes\\demo\\" + file; }

    static inline fs::path root_;
    static inline size_t count_ = 0;
};

struct Picture {
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> rgba; // top row first
    uint32_t Rgb(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return (uint32_t{rgba[i]} << 16) | (uint32_t{rgba[i + 1]} << 8) | rgba[i + 2];
    }
};

// Reads the two kinds we write; fails the test on anything malformed.
inline Picture ReadPicture(const fs::path& p) {
    Picture pic;
    const std::string s = Bytes(p);
    const std::string ext = Lower(p.extension().string());
    if (ext == ".bmp") {
        EXPECT_EQ(s.substr(0, 2), "BM") << p;
        EXPECT_EQ(U32(s, 2), s.size()) << p;
        pic.width = static_cast<int>(U32(s, 18));
        pic.height = static_cast<int>(U32(s, 22));
        pic.bits = U16(s, 28);
        EXPECT_TRUE(pic.bits == 24 || pic.bits == 32) << p; // 32: with alpha
        EXPECT_EQ(U32(s, 30), 0u) << p;
        const size_t bytes = pic.bits == 32 ? 4 : 3;
        const size_t row = (static_cast<size_t>(pic.width) * bytes + 3) & ~size_t{3};
        EXPECT_EQ(s.size(), U32(s, 10) + row * static_cast<size_t>(pic.height)) << p;
        if (s.size() != U32(s, 10) + row * static_cast<size_t>(pic.height)) return pic;
        const size_t data = U32(s, 10);
        pic.rgba.resize(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4);
        uint8_t* out = pic.rgba.data();
        for (int y = 0; y < pic.height; ++y) {
            const auto* in = reinterpret_cast<const uint8_t*>(s.data()) + data +
                             row * static_cast<size_t>(pic.height - 1 - y);
            for (int x = 0; x < pic.width; ++x, in += bytes, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = bytes == 4 ? in[3] : uint8_t{255};
            }
        }
    } else if (ext == ".tga") {
        EXPECT_EQ(s.at(2), 2) << p;
        pic.width = U16(s, 12);
        pic.height = U16(s, 14);
        pic.bits = static_cast<uint8_t>(s.at(16));
        EXPECT_EQ(pic.bits, 32) << p;
        EXPECT_EQ(s.at(17) & 0x0F, 8) << p;
        EXPECT_EQ(s.size(),
                  18u + static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4)
            << p;
    }
    return pic;
}

struct Mvm {
    uint32_t frames = 0, vertices = 0, indices = 0;
};

inline Mvm ReadMvm(const fs::path& p) {
    Mvm m;
    const std::string s = Bytes(p);
    EXPECT_GE(s.size(), 20u) << p;
    if (s.size() < 20) return m;
    EXPECT_EQ(s.substr(0, 4), "MVM1") << p;
    EXPECT_EQ(U32(s, 4), 1u) << p;
    m.frames = U32(s, 8);
    m.vertices = U32(s, 12);
    m.indices = U32(s, 16);
    EXPECT_GE(m.frames, 1u) << p;
    EXPECT_GT(m.vertices, 0u) << p;
    EXPECT_EQ(m.indices % 3, 0u) << p;
    const size_t expected =
        20 + size_t{m.vertices} * 8 + size_t{m.indices} * 4 + size_t{m.frames} * m.vertices * 24;
    EXPECT_EQ(s.size(), expected) << p;
    if (s.size() != expected) return m;
    // The engine's own reader takes it.
    MvmModel decoded;
    std::string error;
    EXPECT_TRUE(DecodeMvm(reinterpret_cast<const uint8_t*>(s.data()), s.size(), decoded, error))
        << p << ": " << error;
    const size_t idx = 20 + size_t{m.vertices} * 8;
    for (size_t i = 0; i < m.indices; ++i) EXPECT_LT(U32(s, idx + i * 4), m.vertices) << p;
    // Positions and normals are finite numbers.
    for (size_t at = idx + size_t{m.indices} * 4; at < s.size(); at += 4) {
        float f;
        const uint32_t bits = U32(s, at);
        std::memcpy(&f, &bits, 4);
        EXPECT_TRUE(std::isfinite(f)) << p;
        if (!std::isfinite(f)) break;
    }
    return m;
}

} // namespace demo_test
