// Key state by Windows virtual-key code, readable from any thread, and the two ways
// keys arrive: SDL scancodes (window) and names (scripted input).
#include "engine/engine_internal.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>

MouseState Mouse;

namespace {

std::array<std::atomic<bool>, 256> Keys{};
// Window input waiting for the ticks it belongs to, oldest first.
struct QueuedInput {
    uint32_t Ms;
    int32_t Code; // a key code, kLeftButton / kRightButton, or kPointerMoved
    bool Down;
    int32_t X = 0, Y = 0; // the pointer, for buttons and motion
};
std::deque<QueuedInput> Queued;
// Where the input of the pump under way starts in Queued.
size_t PumpedFrom = 0;
// The moments the last two pumps of this run took their input, once there were two.
int Pumps = 0;
uint32_t PreviousPumpMs = 0, PumpMs = 0;
// Server clock minus ours, at its smallest seen; unknown until the first event.
bool OffsetKnown = false;
uint32_t Offset = 0;
// Set when a key goes down, cleared when taken: a press shorter than a tick still counts.
std::array<std::atomic<bool>, 256> Pressed{};

struct NamedKey {
    const char* Name;
    int32_t Vk;
};

constexpr NamedKey NamedKeys[] = {
    {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL},
    {"MENU", VK_MENU},
    {"SPACE", VK_SPACE},
    {"RETURN", VK_RETURN},
    {"ESCAPE", VK_ESCAPE},
    {"TAB", VK_TAB},
    {"BACK", VK_BACK},
    {"UP", VK_UP},
    {"DOWN", VK_DOWN},
    {"LEFT", VK_LEFT},
    {"RIGHT", VK_RIGHT},
    {"HOME", VK_HOME},
    {"END", VK_END},
    {"INSERT", VK_INSERT},
    {"DELETE", VK_DELETE},
    {"PRIOR", VK_PRIOR},
    {"NEXT", VK_NEXT},
    {"MULTIPLY", VK_MULTIPLY},
    {"ADD", VK_ADD},
    {"SUBTRACT", VK_SUBTRACT},
    {"DIVIDE", VK_DIVIDE},
    {"DECIMAL", VK_DECIMAL},
    {"OEM_1", VK_OEM_1},
    {"OEM_2", VK_OEM_2},
    {"OEM_3", VK_OEM_3},
    {"OEM_4", VK_OEM_4},
    {"OEM_5", VK_OEM_5},
    {"OEM_6", VK_OEM_6},
    {"OEM_7", VK_OEM_7},
    {"OEM_MINUS", VK_OEM_MINUS},
    {"OEM_PLUS", VK_OEM_PLUS},
    {"OEM_COMMA", VK_OEM_COMMA},
    {"OEM_PERIOD", VK_OEM_PERIOD},
    {"CAPITAL", VK_CAPITAL},
    {"APPS", VK_APPS},
    {"PAUSE", VK_PAUSE},
};

} // namespace

int32_t VkFromName(const std::string& name) {
    if (name.size() == 1) {
        char c = name[0];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return 0;
    }
    if (name.size() == 7 && name.compare(0, 6, "NUMPAD") == 0 && name[6] >= '0' && name[6] <= '9')
        return VK_NUMPAD0 + (name[6] - '0');
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return 0;
            n = n * 10 + (name[i] - '0');
        }
        return n >= 1 && n <= 12 ? VK_F1 + n - 1 : 0;
    }
    for (const NamedKey& k : NamedKeys)
        if (name == k.Name) return k.Vk;
    return 0;
}

int32_t VkFromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DECIMAL;
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    default:
        return 0;
    }
}

void SetKey(int32_t vk, bool down) {
    if (vk <= 0 || vk >= 256) return;
    Keys[static_cast<size_t>(vk)].store(down, std::memory_order_relaxed);
    if (down) Pressed[static_cast<size_t>(vk)].store(true, std::memory_order_relaxed);
}

bool TakePressed(int32_t vk) {
    return vk > 0 && vk < 256 &&
           Pressed[static_cast<size_t>(vk)].exchange(false, std::memory_order_relaxed);
}

bool KeyDown(int32_t vk) {
    return vk > 0 && vk < 256 && Keys[static_cast<size_t>(vk)].load(std::memory_order_relaxed);
}

void ReleaseAllKeys() {
    Queued.clear();
    PumpedFrom = 0;
    Pumps = 0; // a run's clock starts anew
    for (auto& k : Keys) k.store(false, std::memory_order_relaxed);
    for (auto& k : Pressed) k.store(false, std::memory_order_relaxed);
}

void BeginPumpedInput(uint32_t pumpMs) {
    PumpedFrom = Queued.size();
    PreviousPumpMs = PumpMs;
    PumpMs = pumpMs;
    Pumps = std::min(Pumps + 1, 2);
}

namespace {

// A release pumped with its own press that came late, made before the previous pump took
// its input: the key went down and up unseen by the frames, a press of one tick. By their
// own times the release could fall among the ticks this frame runs, the later the longer
// the frame before took, and hold the key for as many. The release, and whatever was
// pumped between the two, take the press's time, so nothing holds the release past the
// tick after the press's. A press that came in time keeps its hold by their own times.
uint32_t ReleaseTime(int32_t code, uint32_t ms) {
    for (size_t k = Queued.size(); k > std::min(PumpedFrom, Queued.size()); --k) {
        const QueuedInput& press = Queued[k - 1];
        if (press.Code != code) continue;
        if (!press.Down || Pumps < 2 || static_cast<int32_t>(press.Ms - PreviousPumpMs) >= 0)
            return ms;
        for (size_t j = k; j < Queued.size(); ++j)
            if (static_cast<int32_t>(Queued[j].Ms - press.Ms) > 0) Queued[j].Ms = press.Ms;
        return press.Ms;
    }
    return ms;
}

} // namespace

void QueueInput(uint32_t ms, int32_t code, bool down) {
    if (code > 0 && code < 256) Queued.push_back({down ? ms : ReleaseTime(code, ms), code, down});
}

void QueuePointer(uint32_t ms, int32_t x, int32_t y) {
    Queued.push_back({ms, kPointerMoved, false, x, y});
}

void QueueButton(uint32_t ms, int32_t button, bool down, int32_t x, int32_t y) {
    Queued.push_back({down ? ms : ReleaseTime(button, ms), button, down, x, y});
}

// No event reaches us before it happened, so the smallest "pumped minus happened" seen
// is the delivery delay's floor; later events keep their own spacing on our clock.
uint32_t ServerTimeToTicks(uint32_t serverMs, uint32_t pumpMs) {
    const uint32_t offset = pumpMs - serverMs;
    if (!OffsetKnown || static_cast<int32_t>(offset - Offset) < 0) {
        Offset = offset;
        OffsetKnown = true;
    }
    return serverMs + Offset;
}

void ResetEventClock() {
    OffsetKnown = false;
    Offset = 0;
}

// Before a tick: what happened up to its time, in order. A key or button changes at most
// once a tick, so a press shorter than a tick still holds for one; the rest waits. Pointer
// motion after a click waits for the next tick, so the click's tick sees its place.
void ApplyInputUpTo(uint32_t ms) {
    std::array<bool, 256> changed{};
    bool clicked = false; // the tick sees the pointer where the click was
    while (!Queued.empty() && static_cast<int32_t>(Queued.front().Ms - ms) <= 0) {
        const QueuedInput& in = Queued.front();
        if (in.Code == kPointerMoved) {
            if (clicked) break;
            Mouse.X.store(in.X);
            Mouse.Y.store(in.Y);
            Queued.pop_front();
            continue;
        }
        if (in.Code <= 0 || in.Code >= 256) {
            Queued.pop_front();
            continue;
        }
        if (changed[static_cast<size_t>(in.Code)]) break;
        changed[static_cast<size_t>(in.Code)] = true;
        if (in.Code == kLeftButton || in.Code == kRightButton) {
            Mouse.X.store(in.X);
            Mouse.Y.store(in.Y);
            (in.Code == kLeftButton ? Mouse.Left : Mouse.Right).store(in.Down);
            clicked = true;
        } else {
            SetKey(in.Code, in.Down);
        }
        Queued.pop_front();
    }
}
