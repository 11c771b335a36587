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
    X(api, SDL_GetNumVideoDrivers)                                                                 \
    X(api, SDL_GetTicks)                                                                           \
    X(api, SDL_GetVideoDriver)                                                                     \
    X(api, SDL_Init)                                                                               \
    X(api, SDL_PollEvent)                                                                          \
    X(api, SDL_Quit)                                                                               \
    X(api, SDL_RaiseWindow)                                                                        \
    X(api, SDL_SetHint)                                                                            \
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

// The X server gone (killed, or the connection cut), from the program's first connection
// to it to its end. Xlib's own handlers would end the process from inside whichever call
// found it, with the engine's threads still running and the run's files left open.
//
// Before SDL's first connection (inside RunGuarded: it is the first): Xlib's and the
// extension library's error handlers are replaced process-wide, and a connection of the
// engine's own (which makes no requests) tells whether the server is still there: the
// server's end closes it.
void StartXWatch();
// Runs SDL's calls that make or close the window (`calls`, with only trivially
// destructible locals: it may be left by a jump). A loss inside them, found by Xlib on a
// connection not watched (SDL's and the GL driver's before the window exists, SDL's
// second one as it quits) or as a library's fault on a reply the broken connection never
// gave, returns here: false then, and nothing of SDL's may be called again.
bool RunGuarded(void (*calls)(void*), void* data);
// After the window closed whole: the engine thread as it was before StartXWatch.
void EndXWatch();
// The engine's own connection closed by the server (within `waitMs`): it is gone.
bool XServerGone(int waitMs = 0);
// Once the window is made: its connection fails its calls from then on instead of ending
// the process, and DisplayLost() turns true for the frame loop to end the run as a quit
// does; so does a request refused on that connection, which is how the GL driver reports
// a swap whose connection broke (named once on stderr while the server is still there).
// Nothing to watch when the window is not on X.
void WatchForLostDisplay(SDL_Window* window);
// The loss found on a connection, or the engine's own closed by the server.
bool DisplayLost();
