// Line-side signals in the 3-D view, and the glow sprite every lamp of the world uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Glow kinds: 1 red, 2 yellow, 3 green, 4 white, 5 blue; 0 or above 5 binds no texture.
enum : int32_t { kGlowNone = 0, kGlowRed, kGlowYellow, kGlowGreen, kGlowWhite, kGlowBlue };

// One lamp glow at (x, 0, z) of the current transform, seen from `distance` metres: a
// core that grows with the root of the distance and a faint halo that grows with it.
void DrawLampGlow(int32_t kind, uint8_t alpha, double distance, double z, float size, float x);

// Every signal within 1200 m of the camera: bodies, plates and route indicators within
// 300 m, the lamps of the active direction's signals up to 1200 m. Signals on a shifted
// (branch) segment are held closed here, every frame.
void DrawSvetofors();

// Points the shared cab devices at the world's glow sprite and night lamps.
void InstallWorldCabHooks();

// Heights of a signal's lamps in its own frame (m).
struct TLampHeights {
    double Red = 0, Yellow = 0, Green = 0, SecondYellow = 0;
};
TLampHeights SignalLampHeights(const std::string& kind, const std::string& marker);

// The characters of a UTF-8 text, one string each (plates carry one character).
std::vector<std::string> TextChars(const std::string& text);

// Glows of a route indicator by its marker ("|", "\", "/", "-"), all yellow; false for
// any other marker, which the caller writes as text instead.
bool DrawRouteIndicatorGlows(const std::string& marker, double distance);

// The name plates of a signal, one per character, from the current origin: the
// catalogue's "plate" model with the character written on it, `textShiftX` to the
// side; plates stand side by side or stack downward. `cullFace` brackets each text
// with culling off.
void DrawNamePlates(const std::string& name, float textShiftX, bool sideBySide, bool cullFace);
