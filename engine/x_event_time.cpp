// Apart from the rest of the engine: the X headers define names (Window, Font, None)
// the engine uses for its own.
#include "engine/engine_internal.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

bool ServerEventTime(const SDL_Event& e, uint32_t& kind, uint32_t& ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr ||
        e.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    switch (x.type) {
    case KeyPress:
    case KeyRelease:
        kind = x.type == KeyPress ? SDL_KEYDOWN : SDL_KEYUP;
        ms = static_cast<uint32_t>(x.xkey.time);
        return true;
    case ButtonPress:
    case ButtonRelease:
        kind = x.type == ButtonPress ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ms = static_cast<uint32_t>(x.xbutton.time);
        return true;
    case MotionNotify:
        kind = SDL_MOUSEMOTION;
        ms = static_cast<uint32_t>(x.xmotion.time);
        return true;
    default:
        return false;
    }
#else
    (void)e;
    (void)kind;
    (void)ms;
    return false;
#endif
}
