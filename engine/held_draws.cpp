// The held draws of a frame and their three passes: the front's mask, what lies behind
// it outside the mask, then the front as it was drawn.
#include "engine/held_draws.h"

#include "engine/engine_internal.h"

#include <epoxy/gl.h>

#include <vector>

bool HeldDrawsNow = false;

namespace {

enum class Phase { Live, Behind, Front };

struct THeld {
    HeldKind Kind;
    std::function<void()> Call;
};

Phase Holding = Phase::Live;
bool Replaying = false;
MaskStep Step = MaskStep::None;
bool StencilAvailable = false;
// The frame's draws, an occluder's among them as one, and the occluder's own.
std::vector<THeld> FrameCalls, Behind, Front;
bool FrameHeld = false;

// HeldDrawsNow follows the three above.
void Refresh() {
    HeldDrawsNow = !Replaying && (Holding != Phase::Live || FrameHeld);
}

void ReplayAll(const std::vector<THeld>& calls) {
    for (const THeld& h : calls) h.Call();
}

// What a skipped render target's draws leave behind (colour, picture) is not known
// here: the front's draws count only once they set their own.
void ForgetInheritedLook() {
    Render.Colour.Alpha = 0;
    glColor4ub(255, 255, 255, 0);
    Render.Texture[0] = 0;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
}

// The calls that set state and, in a mask pass, the draws that pass lays: a render
// target's block is left out whole, for it draws elsewhere under a camera of its own.
void ReplayState(const std::vector<THeld>& calls, MaskStep step) {
    int target = 0;
    Step = step;
    for (const THeld& h : calls) {
        if (h.Kind == HeldKind::TargetStart) ++target;
        if (target == 0) {
            if (h.Kind == HeldKind::State || (h.Kind == HeldKind::Model && step != MaskStep::None))
                h.Call();
            if (h.Kind == HeldKind::Draw && step == MaskStep::Cover) {
                glStencilFunc(GL_ALWAYS, 0, 0xFF);
                h.Call();
            }
        }
        if (h.Kind == HeldKind::TargetEnd && target > 0 && --target == 0) ForgetInheritedLook();
    }
    Step = MaskStep::None;
}

void PushMatrices() {
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void PopMatrices() {
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void SaveState() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    PushMatrices();
}

void RestoreState(const RenderState& saved) {
    PopMatrices();
    glPopAttrib();
    Render = saved;
    SetShader(saved.Shader);
    glActiveTexture(Render.Layer == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
}

// Stencil 1 where the front hides what is behind it, then the hiding parts' depth a
// little farther than they are: what the front draws behind its own walls fails the
// depth test before it is shaded, and the walls still pass where they are the nearest.
void LayMask(const std::vector<THeld>& behind, const std::vector<THeld>& front) {
    const RenderState saved = Render;
    SaveState();
    // The front begins with the state the draws behind it leave.
    ReplayState(behind, MaskStep::None);
    const RenderState atFront = Render;
    SaveState();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    ReplayState(front, MaskStep::Cover);
    RestoreState(atFront);
    glClear(GL_DEPTH_BUFFER_BIT);
    SaveState();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Only under the mask: where the view stays open the world is drawn into a clear depth.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 4.0f);
    ReplayState(front, MaskStep::Depth);
    RestoreState(atFront);
    RestoreState(saved);
}

// The front's mask needs a stencil, and the window as the target.
void DrawOccluded(const std::vector<THeld>& behind, const std::vector<THeld>& front) {
    const bool mask = StencilAvailable && !front.empty() && !Render.RenderTarget;
    const bool outer = Replaying;
    Replaying = true;
    Refresh();
    if (mask) {
        LayMask(behind, front);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    ReplayAll(behind);
    if (mask) glDisable(GL_STENCIL_TEST);
    ReplayAll(front);
    Replaying = outer;
    Refresh();
}

// The occluder's draws go into the frame's list as one, drawn in their place (at once
// outside a held frame).
void CloseOccluder() {
    Holding = Phase::Live;
    Refresh();
    if (!FrameHeld) {
        DrawOccluded(Behind, Front);
        Behind.clear();
        Front.clear();
        return;
    }
    FrameCalls.push_back({HeldKind::Draw, [behind = std::move(Behind), front = std::move(Front)] {
                              DrawOccluded(behind, front);
                          }});
    Behind.clear();
    Front.clear();
}

} // namespace

bool HoldDraw(HeldKind kind, std::function<void()> call) {
    if (Replaying) return false;
    switch (Holding) {
    case Phase::Live:
        if (!FrameHeld) return false;
        FrameCalls.push_back({kind, std::move(call)});
        return true;
    case Phase::Behind:
        Behind.push_back({kind, std::move(call)});
        return true;
    case Phase::Front:
        Front.push_back({kind, std::move(call)});
        return true;
    }
    return false;
}

MaskStep CurrentMaskStep() {
    return Step;
}

void HoldFrame() {
    FrameHeld = GlActive;
    Refresh();
}

void FlushHeldDraws() {
    if (Holding != Phase::Live) CloseOccluder();
    FrameHeld = false;
    Refresh();
    Replaying = true;
    Refresh();
    ReplayAll(FrameCalls);
    Replaying = false;
    Refresh();
    FrameCalls.clear();
}

void SetStencilAvailable(bool available) {
    StencilAvailable = available;
}

extern "C" void MorvaneOccluder(int32_t step) {
    if (!GlActive) return;
    if (step == MORVANE_OCCLUDE_HOLD && Holding == Phase::Live)
        Holding = Phase::Behind;
    else if (step == MORVANE_OCCLUDE_FRONT && Holding == Phase::Behind)
        Holding = Phase::Front;
    else if (step == MORVANE_OCCLUDE_DRAW && Holding != Phase::Live)
        CloseOccluder();
    Refresh();
}
