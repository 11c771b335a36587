/*
 * Defines the SDL call table and its loader; the cells stay null until SdlLibrary.Open() succeeds.
 */
#include "platform/sdl_calls.h"

TSdlCalls Sdl;
LazyLibrary SdlLibrary({"libSDL2-2.0.so.0"}, {SDL_CALL_ENTRIES(LAZY_ENTRY, Sdl)});
