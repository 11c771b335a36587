// Draws held back within a frame. The program's drawing code runs where it always ran;
// only its GL work waits: until the draw procedure returns, and within it for an
// occluder (MorvaneOccluder), whose front layer (a cab around the eye) lays its opaque
// parts first so that what lies behind them is never shaded.
#pragma once

#include <functional>

enum class HeldKind {
    State,       // transforms, colour, textures, lights: replayed in every pass
    Model,       // DrawModel: the mask pass draws it when it hides what is behind
    Draw,        // any other picture: the mask leaves it open
    Later,       // left out of the mask: texts (noted for the dump), shader parameters
    TargetStart, // a render target's draws are not part of the mask
    TargetEnd,
};

// Keeps the call for later and answers true while draws are held; false otherwise
// (the entry then does its work at once).
bool HoldDraw(HeldKind kind, std::function<void()> call);

// The mask's passes over the front. Cover: every model and picture lays its depth, and
// the stencil becomes 1 under a draw that hides what is behind it and 0 under any
// other, in the order drawn (a window drawn before the wall behind it keeps the view
// open). Depth: the hiding models alone lay their depth again, a little farther.
enum class MaskStep { None, Cover, Depth };
MaskStep CurrentMaskStep();

// The window's draw procedure begins: its draws are held until it returns, so the
// renderer's work is done after the procedure has let go of what it locked.
void HoldFrame();

// The draw procedure returned: the frame's held draws are drawn (an occluder left open
// draws what it holds).
void FlushHeldDraws();

// The window's framebuffer has a stencil; without one the held draws are drawn in order.
void SetStencilAvailable(bool available);

// True while a call would be kept. Asked first, so a frame that holds nothing (every
// headless one) wraps no call.
extern bool HeldDrawsNow;
inline bool HoldingDraws() {
    return HeldDrawsNow;
}

// An entry's first line: while draws are held, the call is kept (its arguments by value)
// and the entry returns.
#define MORVANE_HOLD(kind, call)                                                                   \
    if (HoldingDraws() && HoldDraw(HeldKind::kind, [=] { call; })) return
