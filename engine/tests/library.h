// Loads a built engine library by path and binds every entry, as the simulator does.
#pragma once

#include "engine/Morvane.h"
#include "engine/mvm_format.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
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

// A folder of the system's temporary folder for a test's files.
inline std::filesystem::path TestDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// A unit square in the x-y plane facing +z, centred on the origin.
inline MvmModel UnitSquare() {
    MvmModel m;
    m.VertexCount = 4;
    m.Uvs = {0, 1, 1, 1, 1, 0, 0, 0};
    m.Indices = {0, 1, 2, 0, 2, 3};
    MvmFrame f;
    f.Positions = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    f.Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.Frames.push_back(f);
    return m;
}

// The window backend at 320 x 240 (60 degrees, 0.1 to 100 m) until `until` seconds,
// saving the last frame to `shot`; false when an option is refused.
inline bool RunSmallWindow(MorvaneLibrary& e, const char* until, const std::string& shot,
                           int32_t bits, MorvaneProc init, MorvaneProc process, MorvaneProc draw) {
    if (e.MorvaneSetOption("backend", "window") != 1 || e.MorvaneSetOption("until", until) != 1 ||
        e.MorvaneSetOption("screenshot", shot.c_str()) != 1)
        return false;
    e.SetEngineInitParametrs(320, 240, bits, 60, 0, 0, 0, 1);
    e.SetViewAngle(60);
    e.SetCutingPlanes(0.1f, 100);
    e.RegProcedure(MORVANE_PROC_INIT, init);
    e.RegProcedure(MORVANE_PROC_PROCESS, process);
    e.RegProcedure(MORVANE_PROC_DRAW, draw);
    e.StartEngine();
    return true;
}
