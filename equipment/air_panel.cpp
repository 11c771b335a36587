/*
 * Builds the draw list for the pneumatic and electric panel from the global device registries, and
 * handles clicks on air cocks. BuildPneumaticPanel always draws view 1, the overview, with its
 * running gear and pantograph sketches. When the current view is another one, it dims the overview
 * and lays that view on top. Each kind of device is then appended for the current view in a fixed
 * order, so later entries paint over earlier ones. Every picture's size comes through the
 * AirPanelTextureSize hook, and ResetAirPanel restores the shared globals. AirCockClickStep shares
 * AirCockClickDelay across its calls as a debounce.
 */
#include "equipment/air_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/engine_loads.h"
#include "base/language.h"
#include "base/text.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"

// Replaceable size lookup. SizeOf reports 0x0 while it is null, and ResetAirPanel puts
// PanelEngineTextureSize back.
void (*AirPanelTextureSize)(int32_t, int32_t&, int32_t&) = PanelEngineTextureSize;
void (*AirPanelViewState)(TAirPanelView&) = nullptr;
// Debounce counter. A click flips a cock only while this is 0. A flip sets it to 10, and each
// AirCockClickStep call lowers it by one.
int32_t AirCockClickDelay = 0;

namespace {

using Ops = TDrawList;

// Every pixel coordinate, size and angle in this file goes through this rounding to whole numbers.
int32_t R(double v) {
    return static_cast<int32_t>(RoundHalfEven(v));
}

// Round(size x scale) from the exact product: a float product can land on a half that
// the true value falls short of.
int32_t Scaled(int32_t size, double scale) {
    return R(size * scale);
}

// Key 0 and any key outside the table give texture 0, which SizeOf treats as no texture.
int32_t CommonTexture(int32_t k) {
    if (k < 1 || static_cast<size_t>(k) >= CommonTextures.size()) return 0;
    return CommonTextures[static_cast<size_t>(k)];
}

// Sizes start at zero, so a missing texture or a null hook gives 0x0. That makes Hover false and
// the scaled picture empty.
void SizeOf(int32_t texture, int32_t& w, int32_t& h) {
    w = 0;
    h = 0;
    if (texture != 0 && AirPanelTextureSize != nullptr) AirPanelTextureSize(texture, w, h);
}

// Screen origin of panel view `view`; false for a view that is not registered.
bool ViewOrigin(int32_t view, int32_t& ox, int32_t& oy) {
    // Checked against both the registered count and the vector's size. Index 0 is never a view.
    if (view < 1 || view > PanelViewCount || static_cast<size_t>(view) >= PanelViews.size()) {
        return false;
    }
    ox = PanelViews[static_cast<size_t>(view)].OriginX;
    oy = PanelViews[static_cast<size_t>(view)].OriginY;
    return true;
}

// An out-of-range key returns a static empty string, so the caller gets an empty label.
const std::string& Lang(int32_t k) {
    static const std::string empty;
    if (k < 0 || static_cast<size_t>(k) >= LangStrings.size()) return empty;
    return LangStrings[static_cast<size_t>(k)];
}

// Hover over a picture drawn at (x, y) in its size times `scale`, bounds excluded.
bool Hover(int32_t x, int32_t y, int32_t w, int32_t h, double scale, int32_t mx, int32_t my) {
    // The width and height are scaled here, not rounded. Example: x 10, w 20, scale 1.5 means a
    // hover needs 10 < mx < 40.
    return x < mx && mx < x + w * scale && y < my && my < y + h * scale;
}

// A picture in its scaled size with the hover tint (cab controls, hand brakes,
// switches).
void HoverPicture(Ops& ops, int32_t texture, int32_t x, int32_t y, double scale, bool hovered) {
    // Draws the picture at its scaled size, tinted yellow when hovered. Callers get `hovered` from
    // HoverOf on the same texture and scale, so the drawn size and the hit box agree.
    int32_t w = 0, h = 0;
    SizeOf(texture, w, h);
    AddTexture(ops, texture, x, y, Scaled(w, scale), Scaled(h, scale), 0.0f, 255,
               hovered ? kPanelYellow : kPanelWhite);
}

bool HoverOf(int32_t texture, int32_t x, int32_t y, float scale, int32_t mx, int32_t my) {
    int32_t w = 0, h = 0;
    SizeOf(texture, w, h);
    return Hover(x, y, w, h, scale, mx, my);
}

// Wheels turn by their travelled distance, and their brake shoes show heat and whether they are
// applied. Everything here is placed at the overview's origin.
void DrawRunningGear(Ops& ops, const TAirPanelFrame& f, int32_t ox, int32_t oy) {
    int32_t sw = 0, sh = 0;
    const int32_t shoe = CommonTexture(kTexBrakeShoe);
    SizeOf(shoe, sw, sh);
    for (int k = 1; k <= WheelsetCount && k <= kMaxWheelsets; ++k) {
        const TWheelset& ws = Wheelsets[static_cast<size_t>(k)];
        const int32_t r = ws.DrawnHalfWidth;
        const int32_t x = ws.X + ox;
        const int32_t y = ws.Y + oy;
        // The wheel is drawn as a square 2r wide, centred on the wheelset. With TurnDistance 1.5
        // it is rotated by -135 degrees.
        AddTexture(ops, ws.Texture, x - r, y - r, 2 * r, 2 * r,
                   static_cast<float>(-R(ws.TurnDistance * 90.0)), 255, kPanelWhite);

        // Shoes redden with heat, up to 250 red over the dark grey.
        const double heat = std::clamp(static_cast<double>(ws.ShoeHeat), 0.0, 100.0);
        // Heat 40 adds R(80) = 80 to the low byte, taking 0x32 up to 0x82.
        const int32_t tint = R(heat * 2.0) + 0x323232;
        bool applied = false;
        // A shoe counts as applied when its brake cylinder is found with pressure over 0.2 or its
        // handbrake is applied. BrakeCylinder 0 skips the lookup.
        if (ws.BrakeCylinder > 0) {
            const TAirVolume* tc = FindAirVolume(ws.BrakeCylinder);
            applied = tc != nullptr && tc->Pressure > 0.2f;
        }
        // Only wheelsets up to kMaxHandbrakeWheelset have a handbrake index, and that index must
        // name a registered handbrake.
        if (k <= kMaxHandbrakeWheelset) {
            const int hb = HandbrakeIndex[static_cast<size_t>(k)];
            if (hb >= 1 && hb <= HandbrakeCount &&
                Handbrakes[static_cast<size_t>(hb)].Applied == 1) {
                applied = true;
            }
        }
        // Applied shoes move 4 pixels in against the wheel. The right-hand shoe uses the same
        // texture turned 180 degrees.
        const int32_t shift = applied ? 4 : 0;
        const int32_t sy = y - sh / 2;
        AddTexture(ops, shoe, x - r - sw + shift, sy, sw, sh, 0.0f, 255, tint);
        AddTexture(ops, shoe, x + r - shift, sy, sw, sh, 180.0f, 255, tint);
    }
    // Bogies are drawn at their texture's natural size with no scaling.
    for (int k = 1; k <= BogieCount && k <= kMaxBogies; ++k) {
        const TBogie& b = Bogies[static_cast<size_t>(k)];
        int32_t w = 0, h = 0;
        SizeOf(b.Texture, w, h);
        AddTexture(ops, b.Texture, b.X + ox, b.Y + oy, w, h, 0.0f, 255, kPanelWhite);
    }
    // Above smoke level 90, the extinguisher picture is shown while the mouse is over a heated
    // element of the current view.
    if (f.View.SmokeLevel > 90) {
        const int32_t ext = CommonTexture(kTexExtinguisher);
        int32_t w = 0, h = 0;
        SizeOf(ext, w, h);
        for (int k = 1; k <= HeatedElementCount && static_cast<size_t>(k) < HeatedElements.size();
             ++k) {
            const THeatedElement& e = HeatedElements[static_cast<size_t>(k)];
            if (e.View != f.View.CurrentView) continue;
            if (e.X1 + ox < f.MouseX && f.MouseX < e.X2 + ox && e.Y1 + oy < f.MouseY &&
                f.MouseY < e.Y2 + oy) {
                AddTexture(ops, ext, f.MouseX + ox, f.MouseY + oy, w, h, 0.0f, 255, kPanelWhite);
            }
        }
    }
}

// Animated devices also advance their own frame timers while being drawn, so each build of the
// list moves the animation on.
void AnimatedDevicesOf(Ops& ops, int32_t view, int32_t ox, int32_t oy) {
    for (int k = 1; k <= AnimatedDeviceCount && k <= kMaxAnimatedDevices; ++k) {
        TAnimatedDevice& d = AnimatedDevices[static_cast<size_t>(k)];
        if (d.View != view) continue;
        // The timer picks one of three frames. Timer 24 gives R(2.4) = 2, the second frame. Every
        // frame is sized from the first.
        const int32_t n = std::clamp(R(d.FrameTimer / 10.0), 1, 3);
        int32_t w = 0, h = 0;
        SizeOf(d.Frames[0], w, h);
        AddTexture(ops, d.Frames[static_cast<size_t>(n - 1)], d.X + ox, d.Y + oy,
                   Scaled(w, d.Scale), Scaled(h, d.Scale), 0.0f, d.Alpha, kPanelWhite);
        // A null State pointer, or a state other than 1, freezes the device on its current frame.
        if (d.State && *d.State == 1) {
            // The timer steps by 3 and falls back to 10 once it passes 30. With the timer at 28
            // the next value is 31, which resets it to 10.
            d.FrameTimer = static_cast<uint8_t>(d.FrameTimer + 3);
            if (d.FrameTimer > 30) d.FrameTimer = 10;
        }
    }
}

// Switches store ShownState in the registry, so while the circuit is not ready they keep showing
// the last computed state.
void PanelSwitchesOf(Ops& ops, const TAirPanelFrame& f, int32_t ox, int32_t oy) {
    for (int k = 1; k <= PanelSwitchCount && static_cast<size_t>(k) < PanelSwitches.size(); ++k) {
        TPanelSwitch& s = PanelSwitches[static_cast<size_t>(k)];
        if (s.View != f.View.CurrentView) continue;
        if (f.CircuitReady) {
            // Shown state: 0 by default, -1 for a closed node, and any positive State overrides
            // both. A closed node with Minus set becomes -2, but only if the first texture slot is
            // filled.
            const TCircuitNode& n = CircuitNodeById(s.NodeId);
            s.ShownState = 0;
            if (n.Closed == 1) s.ShownState = -1;
            if (s.State > 0) s.ShownState = s.State;
            if (s.ShownState == -1 && s.Textures[0] != 0 && n.Minus >= 1) s.ShownState = -2;
        }
        // ShownState indexes Textures counting up from kLowestSwitchState. A state outside the
        // kSwitchTextureCount slots draws nothing.
        const int idx = s.ShownState - kLowestSwitchState;
        if (idx < 0 || idx >= kSwitchTextureCount) continue;
        const int32_t p = s.Textures[static_cast<size_t>(idx)];
        HoverPicture(ops, p, s.X + ox, s.Y + oy, s.Scale,
                     HoverOf(p, s.X + ox, s.Y + oy, s.Scale, f.MouseX, f.MouseY));
    }
}

// Every ventil is sized from the closed picture. Override 2 shows the held picture whatever Open
// says.
void VentilsOf(Ops& ops, const TAirPanelFrame& f, int32_t ox, int32_t oy) {
    int32_t w = 0, h = 0;
    SizeOf(CommonTexture(kTexVentilClosed), w, h);
    for (int k = 1; k <= VentilCount; ++k) {
        const TVentil& v = Ventils[static_cast<size_t>(k)];
        if (v.View != f.View.CurrentView) continue;
        const int32_t x = v.X + ox;
        const int32_t y = v.Y + oy;
        const bool hovered = Hover(x, y, w, h, v.Scale, f.MouseX, f.MouseY);
        const int32_t picture =
            v.Override == 2 ? CommonTexture(kTexVentilHeld)
                            : CommonTexture(v.Open == 1 ? kTexVentilOpen : kTexVentilClosed);
        AddTexture(ops, picture, x, y, Scaled(w, v.Scale), Scaled(h, v.Scale), v.Angle, 255,
                   hovered ? kPanelYellow : kPanelWhite);
    }
}

bool TerminalPoint(int32_t index, int32_t ox, int32_t oy, int32_t& x, int32_t& y) {
    if (index < 1 || index > TerminalCount || static_cast<size_t>(index) >= Terminals.size()) {
        return false;
    }
    x = Terminals[static_cast<size_t>(index)].X + ox;
    y = Terminals[static_cast<size_t>(index)].Y + oy;
    return true;
}

// A terminal is drawn only while the mouse is near it. The test is a square, so with Radius 10 a
// mouse 9 right and 9 down still counts. With the info panel shown, the terminal's node id follows
// the mouse.
void TerminalsAndJumpers(Ops& ops, const TAirPanelFrame& f, int32_t ox, int32_t oy) {
    for (int k = 1; k <= TerminalCount && static_cast<size_t>(k) < Terminals.size(); ++k) {
        const TTerminal& t = Terminals[static_cast<size_t>(k)];
        if (t.View != f.View.CurrentView) continue;
        const int32_t x = t.X + ox;
        const int32_t y = t.Y + oy;
        if (std::abs(f.MouseX - x) > t.Radius || std::abs(f.MouseY - y) > t.Radius) continue;
        AddFilledCircle(ops, x, y, t.Radius, kPanelRed, 150);
        if (f.View.InfoPanelShown == 1)
            AddLabel(ops, f.MouseX + 5, f.MouseY + 5, FormatInt(t.NodeId));
    }
    // The highest-numbered jumper is drawn red and the rest dark grey. A jumper whose terminal
    // cannot be resolved is skipped.
    for (int k = 1; k <= JumperCount && k <= kMaxJumpers; ++k) {
        const TJumper& j = Jumpers[static_cast<size_t>(k)];
        if (j.View != f.View.CurrentView) continue;
        const int32_t colour = k == JumperCount ? kPanelRed : kPanelDarkGrey;
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        if (!TerminalPoint(j.A, ox, oy, ax, ay)) continue;
        // With a second terminal, a white 2-wide core is drawn over a 5-wide coloured line. With B
        // at 0 or below, the line runs from terminal A to the mouse.
        if (j.B > 0) {
            if (!TerminalPoint(j.B, ox, oy, bx, by)) continue;
            AddLine(ops, ax, ay, bx, by, colour, 255, 5.0);
            AddLine(ops, ax, ay, bx, by, kPanelWhite, 255, 2.0);
        } else {
            AddLine(ops, ax, ay, f.MouseX, f.MouseY, colour, 255, 5.0);
        }
    }
}

void GaugesAndBars(Ops& ops, const TAirPanelFrame& f, int32_t ox, int32_t oy) {
    const int32_t dial = CommonTexture(kTexGaugeDial);
    const int32_t needle = CommonTexture(kTexGaugeNeedle);
    int32_t dw = 0, dh = 0, nw = 0, nh = 0;
    SizeOf(dial, dw, dh);
    SizeOf(needle, nw, nh);
    for (int k = 1; k <= GaugeCount && static_cast<size_t>(k) < Gauges.size(); ++k) {
        const TGauge& g = Gauges[static_cast<size_t>(k)];
        // Only gauges of Kind 2 in a nonzero view get a dial and needle. Shown 2.5 gives a needle
        // angle of -R(130 - 65) = -65.
        if (g.View != f.View.CurrentView || g.View == 0 || g.Kind != 2) continue;
        const int32_t x = g.X + ox;
        const int32_t y = g.Y + oy;
        AddTexture(ops, dial, x, y, Scaled(dw, g.Scale), Scaled(dh, g.Scale), 0.0f, 255,
                   kPanelWhite);
        // 0 kgf/cm2 at -130 degrees, 5 upright, 10 at +130.
        AddTexture(ops, needle, x, y, Scaled(nw, g.Scale), Scaled(nh, g.Scale),
                   static_cast<float>(-R(130.0 - 26.0 * g.Shown)), 255, kPanelWhite);
    }
    // Bar indicators appear only with the info panel shown.
    if (f.View.InfoPanelShown != 1) return;
    for (int k = 1; k <= BarIndicatorCount && static_cast<size_t>(k) < BarIndicators.size(); ++k) {
        const TBarIndicator& b = BarIndicators[static_cast<size_t>(k)];
        if (b.View != f.View.CurrentView || b.View <= 0) continue;
        const double value = b.Value ? *b.Value : 0.0;
        // The bar's alpha is proportional to its value. Value 2 with MaxValue 5 gives 102. A zero
        // or negative maximum gives 0, and the result is clamped to 0..255.
        int32_t level = b.MaxValue > 0.0f ? R(255.0 * value / b.MaxValue) : 0;
        level = std::clamp(level, 0, 255);
        // Screen coordinates: bars are not offset by the view's origin.
        AddLine(ops, b.X1, b.Y1, b.X2, b.Y2, b.Colour, level, b.Width);
        // Bars 5 wide or narrower get a 1-pixel core drawn 64 levels more opaque, capped at 255.
        const int32_t core = std::min(level + 64, 255);
        if (b.Width <= 5) AddLine(ops, b.X1, b.Y1, b.X2, b.Y2, b.Colour, core, 1.0);
    }
}

// Cocks are light grey and turn white under the mouse, with a label of their id and, when set,
// their name.
void DrawAirCocks(Ops& ops, const TAirPanelFrame& f, int32_t ox, int32_t oy) {
    const int32_t texture = CommonTexture(kTexCock);
    int32_t w = 0, h = 0;
    SizeOf(texture, w, h);
    for (int k = 1; k <= AirCockCount; ++k) {
        const TAirCock& c = AirCocks[static_cast<size_t>(k)];
        if (c.View != f.View.CurrentView) continue;
        int32_t tint = kPanelLightGrey;
        if (AirCockHit(c, ox, oy, f.MouseX, f.MouseY)) {
            tint = kPanelWhite;
            AddLabel(ops, f.MouseX + 10, f.MouseY + 10,
                     c.Name != nullptr ? FormatInt(c.Id) + " " + c.Name : FormatInt(c.Id));
        }
        // Unlike the other devices, a cock's X and Y are its centre, so half the scaled size is
        // subtracted. This matches the box that AirCockHit tests.
        AddTexture(ops, texture, c.X + ox - R(w * double(c.Scale) / 2),
                   c.Y + oy - R(h * double(c.Scale) / 2), Scaled(w, c.Scale), Scaled(h, c.Scale),
                   AirCockAngle(c), 255, tint);
    }
}

// Relays use a fixed 64x159 base size times their scale. The hover tint uses the unrounded
// product, while the drawn size is rounded.
void DrawPanelRelays(Ops& ops, const TAirPanelFrame& f, int32_t ox, int32_t oy) {
    for (int k = 1; k <= PanelRelayCount && static_cast<size_t>(k) < PanelRelays.size(); ++k) {
        const TPanelRelay& r = PanelRelays[static_cast<size_t>(k)];
        if (r.View != f.View.CurrentView) continue;
        const int32_t x = r.X + ox;
        const int32_t y = r.Y + oy;
        const int32_t tint =
            Hover(x, y, 64, 159, r.Scale, f.MouseX, f.MouseY) ? kPanelYellow : kPanelWhite;
        const int32_t w = R(64.0 * r.Scale);
        const int32_t h = R(159.0 * r.Scale);
        // ContactClosed above 1 draws nothing. Only 0 (open) and 1 (closed) pick a picture.
        if (r.ContactClosed > 1) continue;
        const bool closed = r.ContactClosed == 1;
        switch (r.RelayKind) {
        case kRelayPlain:
            AddTexture(ops, CommonTexture(closed ? kTexRelayClosed : kTexRelayOpen), x, y, w, h,
                       0.0f, 255, tint);
            break;
        case kRelayLatching:
            AddTexture(ops, CommonTexture(closed ? kTexLatchClosed : kTexLatchOpen), x, y, w, h,
                       0.0f, 255, tint);
            // A latching relay that is closed with Latch 0 gets the released picture drawn over
            // it.
            if (closed && r.Latch == 0) {
                AddTexture(ops, CommonTexture(kTexLatchReleased), x, y, w, h, 0.0f, 255, tint);
            }
            break;
        case kRelayBreaker:
            AddTexture(ops, CommonTexture(closed ? kTexBreakerOn : kTexBreakerOff), x, y, w, h,
                       0.0f, 255, tint);
            break;
        default:
            break;
        }
    }
}

// Doors assume State and Sliding are 0 or 1. State 1 draws the full width; State 0 draws a
// 20-pixel strip.
void DoorsOf(Ops& ops, const TAirPanelFrame& f, int32_t ox, int32_t oy) {
    for (int k = 1; k <= PanelDoorCount && static_cast<size_t>(k) < PanelDoors.size(); ++k) {
        const TPanelDoor& d = PanelDoors[static_cast<size_t>(k)];
        if (d.View != f.View.CurrentView) continue;
        const int32_t s = d.State;
        const int32_t gap = d.X2 - d.X1 - 20;
        // An open door shrinks to a 20-pixel strip at its hinge side.
        const int32_t x = d.X1 + ox + gap * (1 - s) * d.Sliding;
        const int32_t y = d.Y1 + oy;
        const int32_t right = d.X2 + ox - gap * (1 - s) * (1 - d.Sliding);
        const bool hovered =
            x < f.MouseX && f.MouseX < right && y < f.MouseY && f.MouseY < d.Y2 + oy;
        // Alpha 254. PivotLeft is set on the entry that AddTexture just added.
        AddTexture(ops, d.Texture, x, y, (d.X2 - d.X1) * s + 20 * (1 - s), d.Y2 - d.Y1, 0.0f, 254,
                   hovered ? kPanelYellow : kPanelWhite)
            .PivotLeft = true;
    }
}

// The two jumper tool buttons sit at the screen's top-left corner, not offset by any view origin.
// The add button is at (0,0) and the remove button directly to its right. Each button is lit under
// the mouse; the add button also stays lit while JumperTool is 1. Unlit buttons are drawn at alpha
// 196.
void JumperTools(Ops& ops, const TAirPanelFrame& f) {
    const int32_t add = CommonTexture(kTexAddJumper);
    const int32_t remove = CommonTexture(kTexRemoveJumper);
    int32_t w5 = 0, h5 = 0, w6 = 0, h6 = 0;
    SizeOf(add, w5, h5);
    SizeOf(remove, w6, h6);
    const int32_t mx = f.MouseX, my = f.MouseY;
    const bool addLit = (0 < mx && mx < w5 && 0 < my && my < h5) || f.View.JumperTool == 1;
    AddTexture(ops, add, 0, 0, w5, h5, 0.0f, addLit ? 255 : 196,
               addLit ? kPanelYellow : kPanelWhite);
    if (addLit) AddLabel(ops, mx + 10, my - 10, Lang(95));
    const bool removeLit = w5 < mx && mx < w5 + w6 && 0 < my && my < h6;
    AddTexture(ops, remove, w5, 0, w6, h6, 0.0f, removeLit ? 255 : 196,
               removeLit ? kPanelYellow : kPanelWhite);
    if (removeLit) AddLabel(ops, mx + 10, my - 10, Lang(96));
}

// The bounds are exclusive. While hovered, the zone gets a yellow fill at alpha 100 and its
// caption at the mouse.
void ZoneHighlight(Ops& ops, const TAirPanelFrame& f, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2, const std::string& caption) {
    if (x1 < f.MouseX && f.MouseX < x2 && y1 < f.MouseY && f.MouseY < y2) {
        AddFilledRectangle(ops, x1, y1, x2 - x1, y2 - y1, kPanelYellow, 100);
        AddLabel(ops, f.MouseX + 10, f.MouseY + 10, caption);
    }
}

} // namespace

// Inclusive bounds around the cock's centre, unlike Hover. Both the drawing and the click step use
// this test, so a highlighted cock is one a click reaches.
bool AirCockHit(const TAirCock& cock, int32_t originX, int32_t originY, int32_t mouseX,
                int32_t mouseY) {
    int32_t w = 0, h = 0;
    SizeOf(CommonTexture(kTexCock), w, h);
    const int32_t hw = R(w * double(cock.Scale) / 2.0);
    const int32_t hh = R(h * double(cock.Scale) / 2.0);
    const int32_t cx = cock.X + originX;
    const int32_t cy = cock.Y + originY;
    return cx - hw <= mouseX && mouseX <= cx + hw && cy - hh <= mouseY && mouseY <= cy + hh;
}

// For Kind 0, State 0 gives -90 and State 1 gives 0. Kind 1 is the reverse. States above 1 keep
// the formula: State 2 with Kind 0 gives +90.
float AirCockAngle(const TAirCock& cock) {
    const int32_t s = cock.State;
    const int32_t k = cock.Kind;
    return static_cast<float>(-90 * (1 - s) * (1 - k) - 90 * k * s);
}

// Only the first hit cock can flip in a call, because the flip sets the delay, and that blocks the
// rest. With the button held, a cock flips every 10th call. The delay counts down even when the
// view is not registered.
void AirCockClickStep(int32_t view, int32_t mouseX, int32_t mouseY, bool leftDown) {
    int32_t ox = 0, oy = 0;
    if (ViewOrigin(view, ox, oy)) {
        for (int k = 1; k <= AirCockCount; ++k) {
            TAirCock& c = AirCocks[static_cast<size_t>(k)];
            if (c.View != view || !AirCockHit(c, ox, oy, mouseX, mouseY)) continue;
            if (AirCockClickDelay != 0 || !leftDown) continue;
            AirCockClickDelay = 10;
            const int8_t next = static_cast<int8_t>(c.State + 1);
            // The state steps through 0..MaxState and wraps to 0. With MaxState 1 it alternates
            // between 0 and 1.
            c.State = next > static_cast<int8_t>(c.MaxState) ? 0 : next;
        }
    }
    if (AirCockClickDelay > 0) --AirCockClickDelay;
}

// Four quadrilaterals make the pantograph's arms, and a fifth with a repeated point makes a
// triangle for the head. With scale 1, lift 1 and y 100, the knees are at 70 and the head line at
// 60.
TDrawList DrawPantographSchematic(int32_t x, int32_t y, float scale, double lift) {
    const double s = scale;
    const double k = y - 10 * s - 20 * s * lift; // the knees
    const double t = y - 40 * s * lift;          // the head
    const double pts[5][8] = {
        {x + 5 * s, double(y), double(x), y + 5 * s, x - 30 * s, k, x - 25 * s, k},
        {x - 25 * s, k, x - 30 * s, k, x + 20 * s, t - 20 * s, x + 20 * s, t - 15 * s},
        {x + 20 * s, t - 20 * s, x + 20 * s, t - 15 * s, x + 65 * s, k, x + 70 * s, k},
        {x + 65 * s, k, x + 70 * s, k, x + 40 * s, y + 5 * s, x + 35 * s, double(y)},
        {x + 15 * s, t - 20 * s, x + 25 * s, t - 20 * s, x + 20 * s, t - 5 * s, x + 20 * s,
         t - 5 * s},
    };
    Ops ops;
    for (const auto& p : pts) {
        std::vector<TDrawPoint> points;
        for (int i = 0; i < 8; i += 2) points.push_back({R(p[i]), R(p[i + 1])});
        AddPolygon(ops, std::move(points), kPanelDarkRed, 255);
    }
    return ops;
}

// Returns an empty list when the current view is 0 or below, or when view 1 or the current view is
// not registered.
TDrawList BuildPneumaticPanel(const TAirPanelFrame& f) {
    Ops ops;
    const int32_t view = f.View.CurrentView;
    int32_t ox1 = 0, oy1 = 0, ox = 0, oy = 0;
    if (view <= 0 || !ViewOrigin(1, ox1, oy1) || !ViewOrigin(view, ox, oy)) return ops;

    // The overview, running gear and pantographs use view 1's origin, so they stay in place under
    // whichever view is current.
    const TPanelView& overview = PanelViews[1];
    AddTexture(ops, overview.Texture, ox1, oy1, overview.Width, overview.Height, 0.0f, 255,
               kPanelWhite);
    DrawRunningGear(ops, f, ox1, oy1);
    for (int sec = 1; sec <= LocoSectionCount && sec <= kMaxLocoSections; ++sec) {
        // LocoSections is indexed from 0 here, while the other registries start at 1.
        const TLocoSection& s = LocoSections[static_cast<size_t>(sec) - 1];
        for (size_t p = 0; p < 2; ++p) {
            // A pantograph without a node or a picture position gets no sketch.
            if (s.PantographNode[p] <= 0 || s.PantographPictureX[p] <= 0) continue;
            Ops sketch = DrawPantographSchematic(s.PantographPictureX[p] + ox1,
                                                 s.PantographPictureY[p] + oy1,
                                                 s.PantographPictureScale[p], s.PantographLift[p]);
            ops.insert(ops.end(), sketch.begin(), sketch.end());
        }
    }
    // For any view but the overview, the whole screen is darkened with black at alpha 100 before
    // the view's picture goes on top.
    if (view > 1) {
        AddFilledRectangle(ops, 0, 0, f.ScreenWidth, f.ScreenHeight, kPanelBlack, 100);
        const TPanelView& shown = PanelViews[static_cast<size_t>(view)];
        AddTexture(ops, shown.Texture, ox, oy, shown.Width, shown.Height, 0.0f, 255, kPanelWhite);
    }

    AnimatedDevicesOf(ops, view, ox, oy);
    if (PanelViewCount > 0) {
        for (int k = 1; k <= CabControlCount && static_cast<size_t>(k) < CabControls.size(); ++k) {
            const TCabControl& c = CabControls[static_cast<size_t>(k)];
            // A control's Position picks its texture. Positions outside kCabControlTextureCount
            // draw nothing.
            if (c.View != view || c.Position < 0 || c.Position >= kCabControlTextureCount) continue;
            const int32_t p = c.Textures[static_cast<size_t>(c.Position)];
            HoverPicture(ops, p, c.X + ox, c.Y + oy, c.Scale,
                         HoverOf(p, c.X + ox, c.Y + oy, c.Scale, f.MouseX, f.MouseY));
        }
    }
    for (int k = 1; k <= HandbrakeCount && k <= kMaxHandbrakes; ++k) {
        const THandbrake& hb = Handbrakes[static_cast<size_t>(k)];
        if (hb.View != view) continue;
        const int32_t p = hb.Applied == 1 ? hb.TextureApplied : hb.TextureReleased;
        const bool hovered = HoverOf(p, hb.X + ox, hb.Y + oy, hb.Scale, f.MouseX, f.MouseY);
        // While hovered, a handbrake shows language string 93 when applied and 94 when released.
        if (hovered) AddLabel(ops, f.MouseX, f.MouseY, Lang(hb.Applied == 1 ? 93 : 94));
        HoverPicture(ops, p, hb.X + ox, hb.Y + oy, hb.Scale, hovered);
    }
    PanelSwitchesOf(ops, f, ox, oy);
    VentilsOf(ops, f, ox, oy);
    TerminalsAndJumpers(ops, f, ox, oy);
    GaugesAndBars(ops, f, ox, oy);
    DrawAirCocks(ops, f, ox, oy);
    DrawPanelRelays(ops, f, ox, oy);
    DoorsOf(ops, f, ox, oy);
    // Drawn after the devices, so the tool buttons sit on top of them.
    JumperTools(ops, f);
    // Views whose Kind equals the current view act as highlight zones inside it, captioned from
    // the view's own Caption.
    for (int k = 1; k <= PanelViewCount && static_cast<size_t>(k) < PanelViews.size(); ++k) {
        const TPanelView& v = PanelViews[static_cast<size_t>(k)];
        if (v.Kind != view) continue;
        ZoneHighlight(ops, f, v.X1 + ox, v.Y1 + oy, v.X2 + ox, v.Y2 + oy, v.Caption);
    }
    // On the overview, the frame's cab and lean-out zones are highlighted too, with language
    // strings 97 and 98.
    if (view == 1) {
        const TAirPanelZone& cab = f.View.PlanCabZone;
        const TAirPanelZone& lean = f.View.PlanLeanOutZone;
        ZoneHighlight(ops, f, cab.X1 + ox, cab.Y1 + oy, cab.X2 + ox, cab.Y2 + oy, Lang(97));
        ZoneHighlight(ops, f, lean.X1 + ox, lean.Y1 + oy, lean.X2 + ox, lean.Y2 + oy, Lang(98));
    }
    return ops;
}

// Returns the debounce counter and both hooks to their initial values.
void ResetAirPanel() {
    AirCockClickDelay = 0;
    AirPanelTextureSize = PanelEngineTextureSize;
    AirPanelViewState = nullptr;
}
