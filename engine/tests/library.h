// Loads a built engine library by path and binds every entry, as the simulator does.
#pragma once

#include "engine/Morvane.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

struct MorvaneLibrary {
#define MORVANE_CELL(ret, name, params, args) ret(*name) params = nullptr;
    MORVANE_ENTRIES(MORVANE_CELL)
#undef MORVANE_CELL
    void* Handle = nullptr;
    std::string Missing;

    // file: relative to the build folder.
    bool Open(const std::string& file) {
        const char* dir = std::getenv("MAGISTRAL_BUILD_DIR");
        const std::string path = std::string(dir ? dir : ".") + "/" + file;
        Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle) {
            Missing = dlerror();
            return false;
        }
#define MORVANE_BIND(ret, name, params, args)                                                      \
    name = reinterpret_cast<ret(*) params>(dlsym(Handle, #name));                                  \
    if (!name) Missing += #name " ";
        MORVANE_ENTRIES(MORVANE_BIND)
#undef MORVANE_BIND
        return Missing.empty();
    }
};

// Every test process loads one library once; its state lives until the process ends.
inline MorvaneLibrary& Engine() {
    static MorvaneLibrary lib;
    static bool opened = lib.Open("Morvane.so");
    (void)opened;
    return lib;
}
