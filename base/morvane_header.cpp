#include "base/morvane_header.h"

#include "platform/message_box.h"
#include "platform/process.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>

#define MORVANE_DEFINE_CELL(Ret, Name, Params, Args) Ret(*Name) Params = nullptr;
MORVANE_ENTRIES(MORVANE_DEFINE_CELL)
#undef MORVANE_DEFINE_CELL

namespace {

void* library = nullptr;

void Fail(const std::string& text) {
    ShowErrorBox(kMorvaneCaption, text);
}

template <typename Cell> void Bind(Cell& cell, const char* name) {
    cell = reinterpret_cast<Cell>(dlsym(library, name));
}

void UnbindAll() {
#define MORVANE_CLEAR_CELL(Ret, Name, Params, Args) Name = nullptr;
    MORVANE_ENTRIES(MORVANE_CLEAR_CELL)
#undef MORVANE_CLEAR_CELL
}

// Every entry is called somewhere without a test of its cell, so a library that
// lacks one cannot run the simulator.
std::string FirstMissingEntry() {
#define MORVANE_CHECK_CELL(Ret, Name, Params, Args)                                                \
    if (Name == nullptr) return #Name;
    MORVANE_ENTRIES(MORVANE_CHECK_CELL)
#undef MORVANE_CHECK_CELL
    return {};
}

} // namespace

void BindMorvaneApi1() {
#define MORVANE_BIND_CELL(Ret, Name, Params, Args) Bind(Name, #Name);
    MORVANE_ENTRIES_V1(MORVANE_BIND_CELL)
}

void BindMorvaneApi2() {
    MORVANE_ENTRIES_V2(MORVANE_BIND_CELL)
    MORVANE_ENTRIES_RUN(MORVANE_BIND_CELL)
    MORVANE_ENTRIES_STATE(MORVANE_BIND_CELL)
#undef MORVANE_BIND_CELL
}

bool LoadMorvane(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        Fail("Morvane DLL (\"" + fileName + "\") not found!");
        return false;
    }
    // A name without a folder would be searched on the library path instead.
    const std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        std::fprintf(stderr, "%s\n", reason ? reason : "dlopen failed");
        Fail("Couldn't load Morvane DLL for unknown reason!");
        return false;
    }
    auto version = reinterpret_cast<uint8_t (*)()>(dlsym(library, "DLL_ver"));
    if (!version) {
        Fail("Corrupted Morvane DLL!");
        dlclose(library);
        library = nullptr;
        return false;
    }
    if (version() < 2) {
        Fail(std::string("Application was compiled for Morvane version 1.1!") + '\r' +
             "Please, upgrade your Morvane DLL.");
        dlclose(library);
        library = nullptr;
        return false;
    }
    if (version() >= 1) BindMorvaneApi1();
    if (version() >= 2) BindMorvaneApi2();
    const std::string missing = FirstMissingEntry();
    if (!missing.empty()) {
        Fail("Morvane DLL lacks the entry \"" + missing + "\"!");
        UnbindAll();
        dlclose(library);
        library = nullptr;
        return false;
    }
    return true;
}

void FreeMorvane(bool terminate) {
    if (terminate) TerminateProcessNow(0);
    UnbindAll();
    if (library && dlclose(library) != 0) Fail("Couldn't free Morvane DLL!");
    library = nullptr;
}

std::string MorvaneFileName(bool weakComputer) {
    return weakComputer ? "Morvane_comp.so" : "Morvane.so";
}

bool DrawingSeen() {
    return !MorvaneDrawingSeen || MorvaneDrawingSeen() != 0;
}
