#include "platform/clipboard.h"

#include <SDL.h>

namespace {
TClipboardHooks hooks;
}

std::string GetClipboardText() {
    if (hooks.Get) return hooks.Get();
    // Without an initialised video subsystem there is no clipboard to read.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string result(text);
    SDL_free(text);
    return result;
}

bool SetClipboardText(const std::string& text) {
    if (hooks.Set) return hooks.Set(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool FindWindowByTitle(const std::string& title) {
    if (hooks.Find) return hooks.Find(title);
    return false;
}

void SetClipboardHooks(const TClipboardHooks& replacement) {
    hooks = replacement;
}
