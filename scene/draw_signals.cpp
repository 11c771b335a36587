/*
 * Draws the line-side signals and provides helpers the scenery and cab also call: the lamp glow
 * sprite, lamp heights, UTF-8 splitting, route indicator glows and name plates. DrawSvetofors
 * walks every signal within 1200 m. Within 300 m it draws the body, plates and route indicator; it
 * then sets the aspect of signals on shifted segments from the traffic train's position and draws
 * glows for the active direction's lamps. On a frame nobody sees it still sets those aspects and
 * makes the plate lookup. InstallWorldCabHooks links the cab devices to the glow sprite and to the
 * lamp slots filled by the scenery pass.
 */
#include "scene/draw_signals.h"

#include <cmath>

#include "base/clock.h"
#include "base/instructor_events.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/cab_devices.h"
#include "equipment/panel_registries.h"
#include "scene/draw_lights.h"
#include "scene/draw_util.h"
#include "world/objects.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"

namespace {

constexpr double kCloseDistance = 300.0;
constexpr double kLampDistance = 1200.0;
constexpr int32_t kEventAbnormalSignal = 59;
constexpr int32_t kEventInvitation = 66;

// Access is 1-based, and a position past the end gives '\0', so CharAt("sig", 4) never matches a
// kind letter.
char CharAt(const std::string& text, size_t oneBased) {
    return text.size() >= oneBased ? text[oneBased - 1] : '\0';
}

// Lateral shift of a segment of the active track; 0 when the segment is not on it.
double BranchShiftOf(int32_t segment) {
    if (Route != 1 && Route != 2) return 0.0;
    if (segment < 1 || segment >= static_cast<int32_t>(Tracks[Route].size())) return 0.0;
    return Tracks[Route][segment].BranchShift;
}

int32_t SignalBody(const TSvetofor& s) {
    const char c4 = CharAt(s.Kind, 4), c5 = CharAt(s.Kind, 5);
    // Kinds are matched by their 4th and 5th characters; no match yields model 0.
    if (c4 == 'l' && (s.Name == "1" || s.Name == "2")) return SignalPredModel;
    if (c4 == 'l') return SignalLineModel;
    if (c5 == 'n') return SignalEnterModel;
    if (c5 == 'x' || c5 == 'o') return SignalExitModel;
    return 0;
}

void DrawRouteIndicator(const TSvetofor& s, double d) {
    // These markers have no indicator at all.
    if (s.Marker.empty() || s.Marker == "4" || s.Marker == "Y" || s.Marker == "I") return;
    BeginObj3D();
    // Kinds with 'n' as the 5th character hang the indicator 0.6 lower.
    if (CharAt(s.Kind, 5) == 'n') Position3D(0, 0, -0.6f);
    SetTexture(SignalTexture);
    DrawModel(RouteIndicatorModel, 0, 1);
    DeactiveLight(-1);
    // The indicator lights only for an aspect above 1 on an unshifted segment; markers other than
    // the four glow shapes are written as text.
    if (s.Aspect > 1 && BranchShiftOf(s.Segment) == 0.0 && !DrawRouteIndicatorGlows(s.Marker, d)) {
        Scale3D(0.75f);
        Position3D(-0.35f, 0, 5.3f);
        RotateX(-90);
        SetTexture(0);
        Color3D(0x88FFFF, 255, 0, 0);
        Write3D(Font3D, s.Marker.c_str());
    }
    EndObj3D();
}

void HoldBranchSignal(TSvetofor& s) {
    if (BranchShiftOf(s.Segment) == 0.0) return;
    // Example: with the signal on segment 120 and the traffic train on 115, behind is 5, so the
    // aspect is 3 while the exit-signal event is on. At 120 or past it, or 10 or more segments
    // back, the aspect is 1.
    const int32_t behind = s.Segment - TrafficTrainSegment;
    s.Aspect = EventOn(kEventExitSignal) && behind > 0 && behind < 10 ? 3 : 1;
}

void DrawLamps(const TSvetofor& s, double d) {
    const TLampHeights h = SignalLampHeights(s.Kind, s.Marker);
    auto lamp = [d](int32_t kind, double z, uint8_t alpha = 255) {
        DrawLampGlow(kind, alpha, d, z, 1.0f, 0.0f);
    };
    // The flash level is |cos(3·t)|·255 rounded, where t is the clock seconds, so it swings
    // between 0 and 255.
    const auto flash =
        static_cast<uint8_t>(RoundHalfEven(std::fabs(std::cos(ClockSeconds * 3)) * 255));
    // The abnormal-signal event adds red and green together on top of the aspect lamp.
    if (EventOn(kEventAbnormalSignal)) {
        lamp(kGlowRed, h.Red);
        lamp(kGlowGreen, h.Green);
    }
    // Only kinds with 'n' as the 5th character show the flashing white.
    if (EventOn(kEventInvitation) && CharAt(s.Kind, 5) == 'n') lamp(kGlowWhite, 4.4, flash);
    switch (s.Aspect) {
    case 1:
        lamp(kGlowRed, h.Red);
        break;
    case 2:
        lamp(kGlowYellow, h.Yellow);
        break;
    case 3:
        lamp(kGlowGreen, h.Green);
        // Aspect 3 with marker "4" adds yellow to green; aspects outside these cases draw no
        // aspect lamp.
        if (s.Marker == "4") lamp(kGlowYellow, h.Yellow);
        break;
    case 4:
        lamp(kGlowGreen, h.Green);
        break;
    case 20:
        lamp(kGlowYellow, h.Yellow);
        lamp(kGlowYellow, h.SecondYellow);
        break;
    case 21:
        lamp(kGlowYellow, h.Yellow, flash);
        lamp(kGlowYellow, h.SecondYellow);
        break;
    case 22:
        lamp(kGlowYellow, h.Yellow, flash);
        break;
    default:
        break;
    }
}

} // namespace

void DrawLampGlow(int32_t kind, uint8_t alpha, double distance, double z, float size, float x) {
    BeginObj3D();
    // Kinds 1..5 bind common textures 42..46; any other kind keeps the current texture.
    if (kind >= kGlowRed && kind <= kGlowBlue) SetTexture(CommonTextureAt(41 + kind));
    Position3D(x, 0, static_cast<float>(z));
    // At 300 m at night with size 1, the core scale is sqrt(300/9) ≈ 5.77. The halo call then
    // passes 300/32 ≈ 9.38 with a third of the alpha, 85 for 255.
    const double core = std::sqrt(distance / (IsNight == 1 ? 9.0 : 12.0)) * size;
    Scale3D(static_cast<float>(core));
    const int32_t glow = CommonModelAt(39);
    Color3D(0xFFFFFF, alpha, 0, 0);
    DrawModel(glow, 0, 1);
    Scale3D(static_cast<float>(distance * size / 32.0));
    Color3D(0xFFFFFF, alpha / 3, 0, 0);
    DrawModel(glow, 0, 1);
    EndObj3D();
}

void InstallWorldCabHooks() {
    CabDeviceHooks.DrawLampGlow = DrawLampGlow;
    CabDeviceHooks.LampLight = [](int32_t k, float& x, float& y, float& z, int16_t& range) {
        // Only slots 1..5 are read; any other k leaves the outputs untouched.
        if (k < 1 || k > LampLightCount) return;
        const TLampLight& lamp = LampLights[static_cast<size_t>(k)];
        x = lamp.X, y = lamp.Y, z = lamp.Z, range = lamp.Range;
    };
}

TLampHeights SignalLampHeights(const std::string& kind, const std::string& marker) {
    const char c4 = CharAt(kind, 4);
    // Kinds with 'e' or 'r' as the 4th character carry taller lamps; marker "4" swaps the default
    // red and green heights (4.78 and 5.13).
    if (c4 == 'e' || c4 == 'r') return {6.4, 6.7, 5.5, 5.14};
    if (marker == "4") return {5.13, 5.47, 4.78, 5.14};
    return {4.78, 5.47, 5.13, 5.14};
}

std::vector<std::string> TextChars(const std::string& text) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The byte length comes from the UTF-8 lead byte. Stray continuation bytes count as
        // one-byte characters, and a sequence cut off at the end is kept short. "ЧД" (4 bytes)
        // gives two 2-byte strings.
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        n = std::min(n, text.size() - i);
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

bool DrawRouteIndicatorGlows(const std::string& marker, double distance) {
    auto glow = [distance](double x, double z) {
        DrawLampGlow(kGlowYellow, 255, distance, z, 0.35f, static_cast<float>(x));
    };
    // "|" gives 7 glows from 4.48 down to 3.88; each diagonal gives 5 from x ±0.2 and z 4.38 down
    // to 3.98; "-" gives 5 across at 4.18.
    if (marker == "|") {
        for (int k = 0; k <= 6; ++k) glow(0.0, 4.48 - 0.1 * k);
    } else if (marker == "\\") {
        for (int k = 0; k <= 4; ++k) glow(-0.2 + 0.1 * k, 4.38 - 0.1 * k);
    } else if (marker == "/") {
        for (int k = 0; k <= 4; ++k) glow(0.2 - 0.1 * k, 4.38 - 0.1 * k);
    } else if (marker == "-") {
        for (int k = 0; k <= 4; ++k) glow(-0.2 + 0.1 * k, 4.18);
    } else {
        return false;
    }
    return true;
}

void DrawNamePlates(const std::string& name, float textShiftX, bool sideBySide, bool cullFace) {
    for (const std::string& c : TextChars(name)) {
        // The plate texture and model are looked up by name for each character.
        SetTexture(ObjectTextureByName("plate", 0));
        DrawModel(ObjectModelByName("plate"), 0, 0);
        BeginObj3D();
        Position3D(0, -0.07f, 0);
        if (textShiftX != 0.0f) Position3D(textShiftX, 0, 0);
        RotateX(-90);
        Scale3D(0.3f);
        Color3D(0, 255, 0, 0);
        SetTexture(0);
        if (cullFace) CullFace(0);
        Write3D(Font3D, c.c_str());
        if (cullFace) CullFace(1);
        EndObj3D();
        // This move stays in the caller's open object, so each plate starts where the last one
        // ended: 0.25 to the side, or 0.35 lower.
        if (sideBySide)
            Position3D(0.25f, 0, 0);
        else
            Position3D(0, 0, -0.35f);
    }
}

void DrawSvetofors() {
    const bool seen = DrawingSeen();
    // Route 1 lights the first SvetoforTrack1Count signals; any other route lights the rest.
    const int32_t first = Route == 1 ? 1 : SvetoforTrack1Count + 1;
    const int32_t last = Route == 1 ? SvetoforTrack1Count : SvetoforCount;
    // The loop is capped at kMaxSignals whatever the count.
    for (int32_t i = 1; i <= SvetoforCount && i <= kMaxSignals; ++i) {
        TSvetofor& s = Svetofors[i];
        if (SurelyBeyond(s.X - CameraX, s.Y - CameraY, kLampDistance)) continue;
        const double d = std::hypot(s.X - CameraX, s.Y - CameraY);
        // Written as a negation so that a NaN distance is also rejected.
        if (!(d < kLampDistance)) continue;
        if (!seen) {
            // Unseen: the branch signals still change aspect, and a missing plate model
            // is noted as the name plates note it.
            if (d < kCloseDistance && !s.Name.empty() && !TypeHasModel("plate"))
                ObjectModelByName("plate");
            HoldBranchSignal(s);
            continue;
        }
        BeginObj3D();
        // Lights are set for each signal; DeactiveLight below turns them off before the lamps.
        SetTrainLights();
        Position3D(static_cast<float>(s.X), static_cast<float>(s.Y), static_cast<float>(s.Z));
        RotateZ(static_cast<float>(s.Heading));
        RotateX(static_cast<float>(s.Slope));
        RotateY(static_cast<float>(s.AngleY));
        if (d < kCloseDistance) {
            Color3D(-1, 254, 0, 0);
            SetTexture(SignalTexture);
            DrawModel(SignalBody(s), 0, 0);
            BeginObj3D();
            Position3D(-0.06f, 0.06f, 3.25f);
            DrawNamePlates(s.Name, 0.0f, false, false);
            EndObj3D();
            DrawRouteIndicator(s, d);
        }
        DeactiveLight(-1);
        // Set before the lamps, so the glows show this frame's aspect.
        HoldBranchSignal(s);
        if (i >= first && i <= last) DrawLamps(s, d);
        EndObj3D();
    }
}
