// The SDL calls of the program itself (message boxes, the clipboard). SDL is opened at
// the first such call, so a headless run never loads it.
#pragma once

#include <SDL.h>

#include "platform/lazy_library.h"

#define SDL_CALL_ENTRIES(X, api)                                                                   \
    X(api, SDL_WasInit)                                                                            \
    X(api, SDL_GetClipboardText)                                                                   \
    X(api, SDL_SetClipboardText)                                                                   \
    X(api, SDL_free)                                                                               \
    X(api, SDL_ShowSimpleMessageBox)

struct TSdlCalls {
    SDL_CALL_ENTRIES(LAZY_CELL, )
};
extern TSdlCalls Sdl;
extern LazyLibrary SdlLibrary;
