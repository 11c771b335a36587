// SDL and GLU, which only the window backend calls: opened when the window opens, so
// a headless run never loads them.
#pragma once

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
// GLU after epoxy, which must come before any GL header.
#include <GL/glu.h>

#include <string>

#include "platform/lazy_library.h"

#define WINDOW_SDL_ENTRIES(X, api)                                                                 \
    X(api, SDL_CreateWindow)                                                                       \
    X(api, SDL_DestroyWindow)                                                                      \
    X(api, SDL_EventState)                                                                         \
    X(api, SDL_GL_CreateContext)                                                                   \
    X(api, SDL_GL_DeleteContext)                                                                   \
    X(api, SDL_GL_SetAttribute)                                                                    \
    X(api, SDL_GL_SetSwapInterval)                                                                 \
    X(api, SDL_GL_SwapWindow)                                                                      \
    X(api, SDL_GetError)                                                                           \
    X(api, SDL_GetTicks)                                                                           \
    X(api, SDL_Init)                                                                               \
    X(api, SDL_PollEvent)                                                                          \
    X(api, SDL_Quit)                                                                               \
    X(api, SDL_RaiseWindow)                                                                        \
    X(api, SDL_SetWindowInputFocus)
#define WINDOW_GLU_ENTRIES(X, api)                                                                 \
    X(api, gluDeleteQuadric)                                                                       \
    X(api, gluLookAt)                                                                              \
    X(api, gluNewQuadric)                                                                          \
    X(api, gluPerspective)                                                                         \
    X(api, gluQuadricTexture)                                                                      \
    X(api, gluSphere)

struct TWindowCalls {
    WINDOW_SDL_ENTRIES(LAZY_CELL, )
    WINDOW_GLU_ENTRIES(LAZY_CELL, )
};
extern TWindowCalls WindowLib;

// Opens both libraries (once); false with the reason when one is missing.
bool OpenWindowLibraries(std::string& error);

// The X server gone under the window (killed, or the connection cut): Xlib would end the
// process from inside whichever call found it, with the engine's threads still running
// and the run's files left open. Watched, the window's connection fails its calls from
// then on instead, and DisplayLost() turns true for the frame loop to end the run as a
// quit does; so does a request the server refuses on that connection (named once on
// stderr), which is how the GL driver reports a swap whose connection broke. False when
// the window is not on X or this Xlib cannot keep the process.
bool WatchForLostDisplay(SDL_Window* window);
bool DisplayLost();
