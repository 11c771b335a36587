// A shared library opened at its first use rather than linked: a run that never needs
// it (headless, silent) never maps it, which is most of a short run's start. Header
// only, so the engine library uses it as the program does.
//
// The entries a file calls are listed once, as X(api, name), and read by name into a
// struct of cells typed from the library's own declarations:
//
//     #define SOUND_ENTRIES(X, api) X(api, alGetError) X(api, alGenBuffers)
//     struct { SOUND_ENTRIES(LAZY_CELL, ) } Al;
//     LazyLibrary AlLibrary({"libopenal.so.1"}, {SOUND_ENTRIES(LAZY_ENTRY, Al)});
//     if (AlLibrary.Open()) Al.alGetError();
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#define LAZY_CELL(api, name) decltype(&::name) name = nullptr;
#define LAZY_ENTRY(api, name)                                                                      \
    LazyLibrary::Entry{                                                                            \
        #name, [](void* address) { api.name = reinterpret_cast<decltype(api.name)>(address); }},

class LazyLibrary {
public:
    struct Entry {
        const char* Name;
        void (*Set)(void* address); // fills the cell; nullptr clears it
    };

    // `files`: the names to try in turn (the run-time names, with their major version).
    LazyLibrary(std::initializer_list<const char*> files, std::initializer_list<Entry> entries)
        : files_(files), entries_(entries) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens the library and fills every cell, once; false when no file loads or an
    // entry is missing, and then every cell stays empty and Error() says why. A failed
    // open is not tried again.
    bool Open() {
        std::lock_guard lock(mutex_);
        if (!tried_) {
            tried_ = true;
            open_ = Load();
        }
        return open_;
    }

    // True when this process has the library mapped already (by whoever opened it),
    // without loading it: state that lives in the library cannot exist otherwise.
    bool Mapped() const {
        for (const char* file : files_) {
            if (void* handle = dlopen(file, RTLD_NOW | RTLD_NOLOAD)) {
                dlclose(handle);
                return true;
            }
        }
        return false;
    }

    std::string Error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    bool Load() {
        void* handle = nullptr;
        for (const char* file : files_)
            if ((handle = dlopen(file, RTLD_NOW | RTLD_LOCAL))) break;
        if (!handle) {
            const char* why = dlerror();
            error_ = why ? why : "cannot open " + std::string(files_.empty() ? "" : files_[0]);
            return false;
        }
        for (const Entry& entry : entries_) {
            void* address = dlsym(handle, entry.Name);
            if (!address) {
                error_ = std::string("the library lacks ") + entry.Name;
                for (const Entry& e : entries_) e.Set(nullptr);
                dlclose(handle);
                return false;
            }
            entry.Set(address);
        }
        // Kept open for the life of the process: its code may hold threads and handlers.
        return true;
    }

    std::vector<const char*> files_;
    std::vector<Entry> entries_;
    mutable std::mutex mutex_;
    bool tried_ = false, open_ = false;
    std::string error_;
};
