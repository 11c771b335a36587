// Window input as X delivers it, for tests of the window backend: each SDL event is
// preceded by its window-system event carrying the server's time, as SDL reports them.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <cstdint>

// The user's side: pushes what the server delivers, with the server's clock some way off
// SDL's.
class FakeServer {
public:
    explicit FakeServer(void* sdl)
        : push_(sdl ? reinterpret_cast<int (*)(SDL_Event*)>(dlsym(sdl, "SDL_PushEvent")) : nullptr),
          ticks_(sdl ? reinterpret_cast<Uint32 (*)()>(dlsym(sdl, "SDL_GetTicks")) : nullptr) {}
    bool Ready() const { return push_ != nullptr && ticks_ != nullptr; }
    uint32_t Now() const { return ticks_() + 7'000'000u; }

    void Key(SDL_Scancode code, bool down, uint32_t at) {
        Stamp(down ? KeyPress : KeyRelease, at);
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.scancode = code;
        push_(&ev);
    }
    void Move(int32_t x, int32_t y, uint32_t at) {
        Stamp(MotionNotify, at);
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = x;
        ev.motion.y = y;
        push_(&ev);
    }
    void Button(bool down, int32_t x, int32_t y, uint32_t at) {
        Stamp(down ? ButtonPress : ButtonRelease, at);
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        push_(&ev);
    }

    // The pointer leaves the window: SDL gives the window event alone, without a time of
    // the server's.
    void Leave() {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_LEAVE;
        push_(&ev);
    }

    void Quit() {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        push_(&ev);
    }

private:
    void Stamp(int type, uint32_t at) {
        SDL_SysWMmsg msg{};
        SDL_VERSION(&msg.version);
        msg.subsystem = SDL_SYSWM_X11;
        msg.msg.x11.event.type = type;
        if (type == MotionNotify)
            msg.msg.x11.event.xmotion.time = at;
        else if (type == ButtonPress || type == ButtonRelease)
            msg.msg.x11.event.xbutton.time = at;
        else
            msg.msg.x11.event.xkey.time = at;
        SDL_Event ev{};
        ev.type = SDL_SYSWMEVENT;
        ev.syswm.msg = &msg;
        push_(&ev); // SDL copies the message
    }
    int (*push_)(SDL_Event*);
    Uint32 (*ticks_)();
};
