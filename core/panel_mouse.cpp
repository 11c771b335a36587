/*
 * Turns the mouse into panel actions once a tick. ProcessPanelMouse reads the pointer and the left
 * button into a TMouseTick and passes it through the handlers in a fixed order; each may change
 * CurrentView or the panel registries. A left-button handler that acts sets KeyRepeatDelay to 10,
 * which makes Click false for every later handler in the same tick, so one press acts once. The
 * view origin is read again after the handlers that can change the view. The right drag and the
 * jumper tool keep state across ticks in this file's globals, which ResetPanelMouse clears.
 */
#include "core/panel_mouse.h"

#include "base/driver_input.h"
#include "base/engine_loads.h"
#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "core/cab_input.h"
#include "equipment/air_panel.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"

#include <algorithm>
#include <cstdlib>

// The terminal under the pointer on a tick that pressed or released the jumper tool; JumperStep
// clears it on every other panel tick.
int32_t PickedTerminal = 0;
uint8_t RightDragActive = 0;
// Pointer position and view angles at the right button's press; the drag is measured from them.
float RightDragStartX = 0.0f, RightDragStartY = 0.0f, RightDragYaw = 0.0f, RightDragPitch = 0.0f;

namespace {

struct TMouseTick {
    int32_t X = 0, Y = 0;
    int32_t OriginX = 0, OriginY = 0; // of the shown view; (0, 0) on the cab
    bool Left = false;
};

// A press counts only while no handler has set KeyRepeatDelay in this tick or before.
bool Click(const TMouseTick& m) {
    return m.Left && KeyRepeatDelay == 0;
}

// Strict bounds: a pixel on the box's edge is outside.
bool Inside(int32_t mx, int32_t my, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return mx > x1 && mx < x2 && my > y1 && my < y2;
}

// Null for the cab (0), the lean-out (-1), and any index past PanelViewCount or the vector;
// element 0 is never returned.
TPanelView* View(int32_t k) {
    if (k < 1 || k > PanelViewCount || static_cast<size_t>(k) >= PanelViews.size()) return nullptr;
    return &PanelViews[static_cast<size_t>(k)];
}

// A texture of 0 or below has size 0 by 0, so PictureHit never hits it.
void TextureSize(int32_t texture, int32_t& w, int32_t& h) {
    w = h = 0;
    if (texture > 0) PanelEngineTextureSize(texture, w, h);
}

// A ventil is held open while pressed; a Ctrl-click latches it until a plain click.
void VentilClicks(const TMouseTick& m) {
    if (CurrentView <= 0) return;
    const bool ctrl = IsKeyPressed != nullptr && IsKeyPressed(VK_CONTROL);
    // Index 0 is unused, so the loop is capped at the vector's size minus one.
    const int count = std::min<int>(VentilCount, static_cast<int>(::Ventils.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        TVentil& v = ::Ventils[static_cast<size_t>(i)];
        if (m.Left && v.View == CurrentView &&
            PictureHit(CommonTextureAt(9), v.X, v.Y, v.Scale, m.OriginX, m.OriginY, m.X, m.Y)) {
            // Uses m.Left, not Click, so the ventil stays open while the button is held. A plain
            // click on a latched ventil sets 1, and the tick after release drops it to 0.
            v.Override = ctrl ? 2 : 1;
            KeyRepeatDelay = 10;
        } else if (v.Override < 2) {
            v.Override = 0;
        }
    }
}

// A burning element the driver has seen stops flashing.
void HeatedElementClicks(const TMouseTick& m) {
    if (!Click(m)) return;
    const TPanelView* plan = View(1);
    // Element boxes are offset by the plan's origin (view 1), whatever view is shown.
    const int32_t ox = plan ? plan->OriginX : 0, oy = plan ? plan->OriginY : 0;
    const int count =
        std::min<int>(HeatedElementCount, static_cast<int>(HeatedElements.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        THeatedElement& e = HeatedElements[static_cast<size_t>(i)];
        if (e.View == CurrentView && e.State == kHeatBurning &&
            Inside(m.X, m.Y, e.X1 + ox, e.Y1 + oy, e.X2 + ox, e.Y2 + oy)) {
            e.State = kHeatSeen;
            KeyRepeatDelay = 10;
        }
    }
}

void ViewNavigation(const TMouseTick& m) {
    if (!Click(m)) return;
    for (int32_t k = 1; k <= PanelViewCount; ++k) {
        const TPanelView* v = View(k);
        // Read inside the loop: after a jump, the remaining views are tested against the new
        // view's zones and origin.
        const TPanelView* shown = View(CurrentView);
        const int32_t ox = shown ? shown->OriginX : 0, oy = shown ? shown->OriginY : 0;
        if (v != nullptr && v->Kind == CurrentView &&
            Inside(m.X, m.Y, v->X1 + ox, v->Y1 + oy, v->X2 + ox, v->Y2 + oy)) {
            CurrentView = k;
            KeyRepeatDelay = 10;
        }
    }
    const TPanelView* plan = View(1);
    const int32_t px = plan ? plan->OriginX : 0, py = plan ? plan->OriginY : 0;
    if (CurrentView == 1 && Inside(m.X, m.Y, PlanCabZone.X1 + px, PlanCabZone.Y1 + py,
                                   PlanCabZone.X2 + px, PlanCabZone.Y2 + py))
        CurrentView = 0;
    // The lean-out zone on the plan works only while TrainSpeed is below 10.
    if (CurrentView == 1 && TrainSpeed < 10.0 &&
        Inside(m.X, m.Y, PlanLeanOutZone.X1 + px, PlanLeanOutZone.Y1 + py, PlanLeanOutZone.X2 + px,
               PlanLeanOutZone.Y2 + py))
        CurrentView = -1;
}

// A closed door is clicked anywhere; an open one on the 20-pixel strip it left.
void Doors(const TMouseTick& m) {
    const int count = std::min<int>(PanelDoorCount, static_cast<int>(PanelDoors.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        TPanelDoor& d = PanelDoors[static_cast<size_t>(i)];
        if (d.View != CurrentView || !Click(m)) continue;
        // State 1 takes the whole box, State 0 only a strip. Example: X1 100, X2 300 gives w 180;
        // with State 0 and Sliding 1 the strip is 280..300, with Sliding 0 it is 100..120.
        const int32_t w = d.X2 - d.X1 - 20, s = 1 - d.State;
        const int32_t x1 = d.X1 + m.OriginX + w * s * d.Sliding;
        const int32_t x2 = d.X2 + m.OriginX - w * s * (1 - d.Sliding);
        if (!Inside(m.X, m.Y, x1, d.Y1 + m.OriginY, x2, d.Y2 + m.OriginY)) continue;
        d.State = d.State ? 0 : 1;
        KeyRepeatDelay = 10;
        // The door's state becomes its circuit node's Closed when that node exists.
        if (d.NodeId > 0 && FindCircuitNode(d.NodeId) != 0)
            CircuitNodeById(d.NodeId).Closed = d.State;
    }
}

// State above 0 picks its own texture; otherwise -1 when its node is closed, else 0. The index is
// shifted by kLowestSwitchState so that negative states fit the array.
int32_t SwitchTexture(const TPanelSwitch& s) {
    int k = 0;
    if (s.State > 0)
        k = s.State;
    else if (FindCircuitNode(s.NodeId) != 0 && CircuitNodeById(s.NodeId).Closed == 1)
        k = -1;
    return s.Textures[k - kLowestSwitchState];
}

// With on and off positions the state runs 0, 1, 2, 0; with only on it goes 0 and 1; with only off
// 0 and 2. ClosesNode closes the node whatever the new state.
void ClickSwitch(TPanelSwitch& s) {
    const bool node = FindCircuitNode(s.NodeId) != 0;
    if (s.ClosesNode == 1 && node) CircuitNodeById(s.NodeId).Closed = 1;
    if (s.HasOn && s.HasOff)
        s.State = static_cast<int8_t>(s.State >= 2 ? 0 : s.State + 1);
    else if (s.HasOn)
        s.State = static_cast<int8_t>(s.State == 1 ? 0 : 1);
    else if (s.HasOff)
        s.State = static_cast<int8_t>(s.State == 2 ? 0 : 2);
    if (node) CircuitNodeById(s.NodeId).ClickMuted = s.HasOn >= 1 ? 1 : 0;
}

void PictureClicks(const TMouseTick& m) {
    if (!Click(m)) return;
    bool acted = false;
    int32_t w5 = 0, h5 = 0, w6 = 0, h6 = 0;
    TextureSize(CommonTextureAt(5), w5, h5);
    TextureSize(CommonTextureAt(6), w6, h6);
    // Tool icons sit at the screen's top-left, texture 5 then texture 6 beside it, in screen
    // coordinates: the first toggles the tool armed or idle, the second picks wire removal (-1).
    if (m.X > 0 && m.X < w5 && m.Y > 0 && m.Y < h5) {
        JumperTool = JumperTool == 0 ? 1 : 0;
        acted = true;
    }
    if (m.X > w5 && m.X < w5 + w6 && m.Y > 0 && m.Y < h6) {
        JumperTool = -1;
        acted = true;
    }
    acted |= ClickCabControls(CurrentCabTick(), ClickSound);
    for (int i = 1; i <= std::min<int>(HandbrakeCount, kMaxHandbrakes); ++i) {
        THandbrake& h = Handbrakes[static_cast<size_t>(i)];
        const int32_t texture = h.Applied ? h.TextureApplied : h.TextureReleased;
        if (h.View == CurrentView &&
            PictureHit(texture, h.X, h.Y, h.Scale, m.OriginX, m.OriginY, m.X, m.Y)) {
            h.Applied = h.Applied ? 0 : 1;
            acted = true;
        }
    }
    // Switches take clicks only while the tool is idle, so an armed press is left to JumperStep.
    if (JumperTool == 0) {
        const int count =
            std::min<int>(PanelSwitchCount, static_cast<int>(PanelSwitches.size()) - 1);
        for (int i = 1; i <= count; ++i) {
            TPanelSwitch& s = PanelSwitches[static_cast<size_t>(i)];
            if (s.View == CurrentView &&
                PictureHit(SwitchTexture(s), s.X, s.Y, s.Scale, m.OriginX, m.OriginY, m.X, m.Y)) {
                ClickSwitch(s);
                acted = true;
            }
        }
    }
    // The delay is set once after all checks, so every picture under the pointer acts on this
    // click.
    if (acted) KeyRepeatDelay = 10;
}

void LeaveView(const TMouseTick& m) {
    const TPanelView* v = View(CurrentView);
    if (v == nullptr || !Click(m)) return;
    // Screen coordinates are compared with the view's Width and Height; a click right of or below
    // them goes up to the view's Kind.
    if (m.X > v->Width || m.Y > v->Height) {
        CurrentView = v->Kind;
        KeyRepeatDelay = 10;
    }
}

// Right drag turns the view a degree per pixel; a right click (under 3 pixels of
// travel) opens the locomotive plan from the cab, or goes back up from a view.
void RightButton(const TMouseTick& m) {
    const bool right = IsRightMouseButtonPressed != nullptr && IsRightMouseButtonPressed();
    if (right) {
        if (RightDragActive == 0) {
            RightDragStartX = static_cast<float>(m.X);
            RightDragStartY = static_cast<float>(m.Y);
            RightDragYaw = static_cast<float>(ViewYaw);
            RightDragPitch = static_cast<float>(ViewPitch);
            RightDragActive = 1;
        } else if (EscDialog == 0) {
            ViewYaw = RightDragYaw + (m.X - RightDragStartX);
            ViewPitch = RightDragPitch + (RightDragStartY - m.Y);
        }
        return;
    }
    if (RightDragActive == 0) return;
    RightDragActive = 0;
    // Example: releasing 2 pixels from the start is a click; 3 or more is a drag and does nothing
    // more.
    if (std::abs(m.X - RightDragStartX) >= 3.0f || std::abs(m.Y - RightDragStartY) >= 3.0f) return;
    // From the cab or lean-out the offsets are reset (Z only above 2.0, X only from the lean-out),
    // and the plan opens when any view exists.
    if (CurrentView <= 0) {
        ViewOffsetY = 0.0;
        if (ViewOffsetZ > 2.0) ViewOffsetZ = 0.0;
        if (CurrentView == -1) ViewOffsetX = 0.0;
        if (PanelViewCount > 0) CurrentView = 1;
    } else if (const TPanelView* v = View(CurrentView)) {
        CurrentView = v->Kind;
    }
    // Every right click returns the scheme to its first page.
    CurrentSchemePage = 0;
}

int32_t FindTerminal(const TMouseTick& m) {
    int32_t found = 0;
    const int count = std::min<int>(TerminalCount, static_cast<int>(Terminals.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const TTerminal& t = Terminals[static_cast<size_t>(i)];
        // A square test of side 2 × Radius; the highest matching index wins.
        if (t.View == CurrentView && std::abs(m.X - (t.X + m.OriginX)) <= t.Radius &&
            std::abs(m.Y - (t.Y + m.OriginY)) <= t.Radius)
            found = i;
    }
    return found;
}

void JumperStep(const TMouseTick& m) {
    if (CurrentView <= 0) return;
    PickedTerminal = 0;
    // Press with the tool armed starts a wire at the terminal and waits for release (2); release
    // ends it on the terminal under the pointer, or removes the unfinished wire when there is
    // none.
    if (m.Left && JumperTool == 1) {
        PickedTerminal = FindTerminal(m);
        // All 30 wires in use: the press starts nothing and the tool stays armed.
        if (PickedTerminal > 0 && AddJumper(PickedTerminal, static_cast<uint8_t>(CurrentView)))
            JumperTool = 2;
    } else if (!m.Left && JumperTool == 2) {
        PickedTerminal = FindTerminal(m);
        if (PickedTerminal > 0 && JumperCount >= 1)
            Jumpers[static_cast<size_t>(JumperCount)].B = PickedTerminal;
        else
            RemoveLastJumper();
        JumperTool = 0;
    } else if (JumperTool == -1) {
        if (JumperCount >= 1) {
            const uint8_t view = Jumpers[static_cast<size_t>(JumperCount)].View;
            if (view == CurrentView)
                RemoveLastJumper();
            else
                CurrentView = view;
        }
        JumperTool = 0;
    }
}

} // namespace

bool PictureHit(int32_t texture, int32_t x, int32_t y, float scale, int32_t ox, int32_t oy,
                int32_t mx, int32_t my) {
    int32_t w = 0, h = 0;
    TextureSize(texture, w, h);
    const double left = x + ox, top = y + oy;
    return mx > left && mx < left + w * static_cast<double>(scale) && my > top &&
           my < top + h * static_cast<double>(scale);
}

void ProcessPanelMouse() {
    TMouseTick m;
    if (GetMousePos != nullptr) {
        MorvanePoint p{0, 0};
        GetMousePos(&p);
        m.X = p.X;
        m.Y = p.Y;
    }
    m.Left = IsLeftMouseButtonPressed != nullptr && IsLeftMouseButtonPressed();
    auto origin = [&m] {
        const TPanelView* v = View(CurrentView);
        m.OriginX = v ? v->OriginX : 0;
        m.OriginY = v ? v->OriginY : 0;
    };
    origin();
    VentilClicks(m);
    HeatedElementClicks(m);
    ViewNavigation(m);
    // ViewNavigation may have changed the view, so later handlers need its origin.
    origin();
    Doors(m);
    PictureClicks(m);
    LeaveView(m);
    RightButton(m);
    // LeaveView and RightButton may have changed the view before the jumper reads terminals.
    origin();
    JumperStep(m);
    if (CurrentView > 0) AirCockClick();
}

// Clears only this file's globals; JumperTool and CurrentView keep their values.
void ResetPanelMouse() {
    PickedTerminal = 0;
    RightDragActive = 0;
    RightDragStartX = RightDragStartY = RightDragYaw = RightDragPitch = 0.0f;
}
