#include "engine/window_calls.h"

TWindowCalls WindowLib;

namespace {
LazyLibrary SdlLibrary({"libSDL2-2.0.so.0"}, {WINDOW_SDL_ENTRIES(LAZY_ENTRY, WindowLib)});
LazyLibrary GluLibrary({"libGLU.so.1"}, {WINDOW_GLU_ENTRIES(LAZY_ENTRY, WindowLib)});
} // namespace

bool OpenWindowLibraries(std::string& error) {
    for (LazyLibrary* library : {&SdlLibrary, &GluLibrary}) {
        if (!library->Open()) {
            error = library->Error();
            return false;
        }
    }
    return true;
}
