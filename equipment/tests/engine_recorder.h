// Points the engine's 3-D cells at recorders, so a test sees what a drawer asks of the
// engine, in order, as short text lines ("Model 15 0 1", "RotZ -50").
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/morvane_header.h"

namespace recorder {

// An inline variable, so every file including this header shares one list; each new recorder
// clears it.
inline std::vector<std::string> Calls;

// %g drops trailing zeros, so 15.0 prints as "15" and -50.0 as "-50". It keeps six significant
// digits, so 0.1234567 prints as "0.123457".
inline std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

inline void Log(std::string line) {
    Calls.push_back(std::move(line));
}

// Installs the recorders for the lifetime of the object.
struct TEngineRecorder {
    // The lambdas capture nothing and log only through the namespace's globals. Color3D drops its
    // last two arguments and SetLight drops its seventh, so those never appear in the lines.
    TEngineRecorder() {
        Calls.clear();
        BeginObj3D = [] { Log("Begin"); };
        EndObj3D = [] { Log("End"); };
        Position3D = [](float x, float y, float z) {
            Log("Pos " + Num(x) + " " + Num(y) + " " + Num(z));
        };
        RotateX = [](float a) { Log("RotX " + Num(a)); };
        RotateY = [](float a) { Log("RotY " + Num(a)); };
        RotateZ = [](float a) { Log("RotZ " + Num(a)); };
        Scale3D = [](float s) { Log("Scale " + Num(s)); };
        SetTexture = [](int32_t id) { Log("Tex " + std::to_string(id)); };
        Color3D = [](int32_t colour, int32_t alpha, int32_t, float) {
            Log("Color " + std::to_string(colour) + " " + std::to_string(alpha));
        };
        DrawModel = [](int32_t id, int32_t frame, int32_t smooth) {
            Log("Model " + std::to_string(id) + " " + std::to_string(frame) + " " +
                std::to_string(smooth));
        };
        Write3D = [](int32_t font, const char* text) {
            Log("Write " + std::to_string(font) + " " + text);
        };
        DeactiveLight = [](int32_t index) { Log("LightsOff " + std::to_string(index)); };
        SetLight = [](int32_t index, float x, float y, float z, int32_t colour, float intensity,
                      int32_t, float falloff) {
            Log("Light " + std::to_string(index) + " " + Num(x) + " " + Num(y) + " " + Num(z) +
                " " + std::to_string(colour) + " " + Num(intensity) + " " + Num(falloff));
        };
        // Always reports no click, so a drawer that checks the mouse sees it released.
        IsLeftMouseButtonPressed = [] { return false; };
    }
    // Nulls every entry the constructor set, so code running after the recorder sees them unbound.
    ~TEngineRecorder() {
        BeginObj3D = nullptr;
        EndObj3D = nullptr;
        Position3D = nullptr;
        RotateX = RotateY = RotateZ = nullptr;
        Scale3D = nullptr;
        SetTexture = nullptr;
        Color3D = nullptr;
        DrawModel = nullptr;
        Write3D = nullptr;
        DeactiveLight = nullptr;
        SetLight = nullptr;
        IsLeftMouseButtonPressed = nullptr;
    }
    // Copying is deleted because a copy's destructor would unbind the entries while the original
    // is still alive.
    TEngineRecorder(const TEngineRecorder&) = delete;
    TEngineRecorder& operator=(const TEngineRecorder&) = delete;
};

// Opened blocks minus closed ones, and whether a close ever came before its open.
inline bool Balanced() {
    // For example, the sequence Begin End End Begin returns false at the second End, even though
    // its final depth would be 0.
    int depth = 0;
    for (const std::string& c : Calls) {
        if (c == "Begin") ++depth;
        if (c == "End" && --depth < 0) return false;
    }
    return depth == 0;
}

inline int Count(const std::string& line) {
    int n = 0;
    for (const std::string& c : Calls) n += c == line;
    return n;
}

// rfind with position 0 can match only at the start, so this counts lines that begin with prefix;
// "Model " counts every model draw.
inline int CountPrefix(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : Calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

} // namespace recorder
