// A stand-in for the engine's input and texture queries: the held keys, the mouse and
// its buttons, the wheel step and picture sizes by texture id.
#pragma once

#include "base/morvane_header.h"

#include <map>
#include <set>
#include <utility>

namespace input_fake {

inline std::set<int32_t> keys;
inline MorvanePoint mouse{0, 0};
inline bool left = false, right = false;
inline int32_t wheel = 0;
inline std::map<int32_t, std::pair<int32_t, int32_t>> sizes; // texture -> width, height
inline int quits = 0;

inline bool Key(int32_t key) {
    return keys.count(key) != 0;
}
inline void Mouse(MorvanePoint* p) {
    *p = mouse;
}
inline bool Left() {
    return left;
}
inline bool Right() {
    return right;
}
inline int32_t Wheel() {
    return wheel;
}
inline void Texture(MorvaneTextureInfo* info, int32_t id) {
    *info = {};
    const auto it = sizes.find(id);
    if (it == sizes.end()) return;
    info->Width = it->second.first;
    info->Height = it->second.second;
}
inline void Quit() {
    ++quits;
}

inline void Install() {
    keys.clear();
    mouse = {0, 0};
    left = right = false;
    wheel = 0;
    sizes.clear();
    quits = 0;
    IsKeyPressed = Key;
    GetMousePos = Mouse;
    IsLeftMouseButtonPressed = Left;
    IsRightMouseButtonPressed = Right;
    MouseWheelDelta = Wheel;
    GetTextureInfo = Texture;
    QuitEngine = Quit;
}

inline void Remove() {
    IsKeyPressed = nullptr;
    GetMousePos = nullptr;
    IsLeftMouseButtonPressed = nullptr;
    IsRightMouseButtonPressed = nullptr;
    MouseWheelDelta = nullptr;
    GetTextureInfo = nullptr;
    QuitEngine = nullptr;
}

} // namespace input_fake
