// Engine cells that record the 3-D drawing calls of the world drawers, in order, with
// their arguments; installed for the life of one EngineRecorder.
#pragma once

#include <string>
#include <vector>

#include "base/morvane_header.h"

// Floats are widened to double in Args. Text is filled only for Write3D.
struct EngineCall {
    std::string Name;
    std::vector<double> Args;
    std::string Text; // Write3D
};

// The recording lambdas capture nothing, so they reach their one shared list through this
// function-local static.
inline std::vector<EngineCall>& RecordedCalls() {
    static std::vector<EngineCall> calls;
    return calls;
}

class EngineRecorder {
public:
    // The constructor clears what earlier recorders left behind, then points each engine cell at a
    // lambda that appends one EngineCall.
    EngineRecorder() {
        RecordedCalls().clear();
        ::BeginObj3D = [] { Add("BeginObj3D", {}); };
        ::EndObj3D = [] { Add("EndObj3D", {}); };
        ::Position3D = [](float x, float y, float z) { Add("Position3D", {x, y, z}); };
        ::RotateX = [](float a) { Add("RotateX", {a}); };
        ::RotateY = [](float a) { Add("RotateY", {a}); };
        ::RotateZ = [](float a) { Add("RotateZ", {a}); };
        ::Scale3D = [](float f) { Add("Scale3D", {f}); };
        ::Color3D = [](int32_t c, int32_t a, int32_t r, float e) {
            Add("Color3D", {double(c), double(a), double(r), e});
        };
        ::SetTexture = [](int32_t id) { Add("SetTexture", {double(id)}); };
        ::DrawModel = [](int32_t id, int32_t frame, int32_t smooth) {
            Add("DrawModel", {double(id), double(frame), double(smooth)});
        };
        ::Write3D = [](int32_t font, const char* text) {
            Add("Write3D", {double(font)});
            // A null text is stored as an empty string.
            RecordedCalls().back().Text = text ? text : "";
        };
        ::CullFace = [](int32_t on) { Add("CullFace", {double(on)}); };
        ::SetLight = [](int32_t i, float x, float y, float z, int32_t c, float k, int32_t r,
                        float f) {
            Add("SetLight", {double(i), x, y, z, double(c), k, double(r), f});
        };
        ::DeactiveLight = [](int32_t i) { Add("DeactiveLight", {double(i)}); };
        ::DrawLine = [](float x1, float y1, float z1, float x2, float y2, float z2, double w,
                        int32_t s) {
            Add("DrawLine", {x1, y1, z1, x2, y2, z2, w, double(s)});
        };
        ::DrawCube = [](float x, float y, float z) { Add("DrawCube", {x, y, z}); };
        ::StartRenderToTexture = [](int32_t id) { Add("StartRenderToTexture", {double(id)}); };
        ::EndRenderToTexture = [] { Add("EndRenderToTexture", {}); };
        ::SetCamera = [](const MorvaneCamera* c) {
            // Only the camera's eye and target coordinates are kept.
            Add("SetCamera", {c->EyeX, c->EyeY, c->EyeZ, c->TargetX, c->TargetY, c->TargetZ});
        };
    }
    // Every cell is set back to nullptr, not to the value it held before the recorder was built.
    ~EngineRecorder() {
        ::BeginObj3D = nullptr;
        ::EndObj3D = nullptr;
        ::Position3D = nullptr;
        ::RotateX = ::RotateY = ::RotateZ = nullptr;
        ::Scale3D = nullptr;
        ::Color3D = nullptr;
        ::SetTexture = nullptr;
        ::DrawModel = nullptr;
        ::Write3D = nullptr;
        ::CullFace = nullptr;
        ::SetLight = nullptr;
        ::DeactiveLight = nullptr;
        ::DrawLine = nullptr;
        ::DrawCube = nullptr;
        ::StartRenderToTexture = nullptr;
        ::EndRenderToTexture = nullptr;
        ::SetCamera = nullptr;
    }
    // Copying is deleted so that no copy's destructor can empty the cells while the original still
    // records.
    EngineRecorder(const EngineRecorder&) = delete;
    EngineRecorder& operator=(const EngineRecorder&) = delete;

    // Clear empties the list but leaves the cells installed, so tests can reset between cases in
    // one recorder's life.
    static void Clear() { RecordedCalls().clear(); }
    static const std::vector<EngineCall>& Calls() { return RecordedCalls(); }
    // Calls of one name, in order.
    static std::vector<EngineCall> Named(const std::string& name) {
        std::vector<EngineCall> out;
        for (const EngineCall& c : RecordedCalls())
            if (c.Name == name) out.push_back(c);
        return out;
    }
    // Transform stack depth after all recorded calls (0 when balanced).
    static int Depth() {
        // Each BeginObj3D adds one and each EndObj3D takes one away. A negative result means more
        // ends than begins.
        int depth = 0;
        for (const EngineCall& c : RecordedCalls())
            depth += c.Name == "BeginObj3D" ? 1 : c.Name == "EndObj3D" ? -1 : 0;
        return depth;
    }

private:
    // Every call is stored in arrival order with an empty Text; Write3D fills its Text afterwards.
    static void Add(const char* name, std::vector<double> args) {
        RecordedCalls().push_back({name, std::move(args), {}});
    }
};
